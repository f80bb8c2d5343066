#include "core/dialogs/OptMenu2.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/dialogs/ChkLstCh.h"
#include "core/dialogs/OptSettings.h"
#include "core/state/AppState.h"

TFormOptM2::TFormOptM2(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName(QStringLiteral("FormOptM2"));
    dialogs::SetNoBorderIcons(this);
    setWindowTitle(QStringLiteral("Lorvane (additional settings)"));
    onError = dialogs::MessageBoxReport(this);
    openCheckList = [this](const char* className) { OpenCheckList(state_, className, this, onError); };

    auto* outer = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("RzPanel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(panel);
    auto* layout = new QVBoxLayout(panel);

    auto* heading = new QLabel(QStringLiteral("Additional settings (APEX)"), panel);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);

    auto* sortBox = new QGroupBox(QStringLiteral("Order of the hit list"), panel);
    auto* sortLayout = new QVBoxLayout(sortBox);
    const struct {
        const char* key;
        QStringList texts;
    } groups[] = {
        {"SortR_P2",
         {QStringLiteral("Application, Page, Sequence"), QStringLiteral("Object type, Usage type, Application"),
          QStringLiteral("Usage type, Object type, Application"), QStringLiteral("Page, Application, Sequence"),
          QStringLiteral("Sequence, Page, Application"), QStringLiteral("Application, Object type, Usage type")}},
        {"SortO_P2", {QStringLiteral("Ascending"), QStringLiteral("Descending")}},
    };
    for (const auto& g : groups) {
        const SortGroup& group = SortGroupByKey(g.key);
        auto* row = new QHBoxLayout;
        const int selected = LoadSortGroup(state_, group);
        QList<QToolButton*> buttons;
        for (int i = 1; i <= group.count; ++i) {
            const std::string name = std::string(group.buttonPrefix) + std::to_string(i);
            auto* b = dialogs::MakeToggle(name.c_str(), g.texts.value(i - 1), sortBox);
            b->setChecked(i == selected);
            buttons.append(b);
            row->addWidget(b);
        }
        const SortGroup* gp = &group;
        for (int i = 0; i < buttons.size(); ++i)
            connect(buttons[i], &QToolButton::clicked, this, [this, gp, buttons, i] {
                for (int j = 0; j < buttons.size(); ++j)
                    buttons[j]->setChecked(j == i);
                try {
                    WriteSortGroup(state_, *gp, i + 1);
                } catch (const std::exception& e) {
                    if (onError && !writeErrorShown_)
                        onError(std::string("The setting could not be saved: ") + e.what());
                    writeErrorShown_ = true;
                }
            });
        sortLayout->addLayout(row);
    }
    layout->addWidget(sortBox);

    auto* choose = new QPushButton(QStringLiteral("Choice of objects of APEX search"), panel);
    choose->setObjectName(QStringLiteral("ChObAp"));
    choose->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, [this] {
        if (openCheckList)
            openCheckList("TFChkLChAp");
    });
    layout->addWidget(choose);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* close = dialogs::MakeCloseButton(panel);
    connect(close, &QToolButton::clicked, this, [this] { QDialog::done(QDialog::Accepted); });
    bottom->addWidget(close);
    layout->addLayout(bottom);
}

void TFormOptM2::keyPressEvent(QKeyEvent* event) {
    // Escape and Enter do not close this dialog.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void OpenOptM2(AppState& state, QWidget* parent) {
    TFormOptM2 dialog(state, parent);
    dialogs::ExecWithDefaultCursor(dialog);
}
