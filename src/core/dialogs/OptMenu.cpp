#include "core/dialogs/OptMenu.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/dialogs/ChkLstCh.h"
#include "core/dialogs/OptSettings.h"
#include "core/settings/Settings.h"
#include "core/state/AppState.h"

using dialogs::Q;
using dialogs::S;

namespace {

// Captions of the toggles, by control name.
QString ToggleText(std::string_view name) {
    if (name == "InclRecBin")
        return QStringLiteral("Search the recycle bin too (Oracle 10g or later)");
    if (name == "ExclSpBeg")
        return QStringLiteral("Cut blanks at both ends of a value before a begins-with or ends-with search");
    if (name == "FndOnlyCurDir")
        return QStringLiteral("Folder search in the chosen folder only (no sub-folders)");
    if (name == "DelSpSmbFMB")
        return QStringLiteral("FMB");
    if (name == "DelSpSmbRDF")
        return QStringLiteral("RDF");
    if (name == "DelSpSmbSQL")
        return QStringLiteral("SQL");
    if (name == "DelSpSmbTXT")
        return QStringLiteral("TXT");
    if (name == "DelSpSmbOth")
        return QStringLiteral("Other");
    return QStringLiteral("Remove empty lines of shown files");
}

}  // namespace

TFormOptM::TFormOptM(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName(QStringLiteral("FormOptM"));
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

    auto* heading = new QLabel(QStringLiteral("Additional settings (Code Search)"), panel);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);

    // Limits.
    auto* limits = new QGridLayout;
    const QString limitTexts[] = {QStringLiteral("Most lines of a hit list:"),
                                  QStringLiteral("Analysed objects before \"Can Stop\" shows:"),
                                  QStringLiteral("Found objects before \"Can Stop\" shows:")};
    int row = 0;
    for (const LimitField& field : LimitFields()) {
        auto* edit = new QLineEdit(panel);
        edit->setObjectName(QString::fromLatin1(field.control));
        edit->setMaxLength(kLimitMaxLength);
        edit->setAlignment(Qt::AlignRight);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        edit->setText(Q(ShownLimit(GetValoareIni(state_.InstanceIniPath, "SETUP", field.key), field.def)));
        const LimitField* f = &field;
        connect(edit, &QLineEdit::textEdited, this,
                [this, f](const QString& text) { Guard([&] { WriteLimit(state_, *f, S(text)); }); });
        connect(edit, &QLineEdit::editingFinished, this, [this, f, edit] {
            Guard([&] { edit->setText(Q(WriteLimit(state_, *f, S(edit->text())))); });
        });
        limits->addWidget(new QLabel(limitTexts[row], panel), row, 0);
        limits->addWidget(edit, row, 1);
        ++row;
    }
    layout->addLayout(limits);

    // Toggles.
    auto* cleanBox = new QGroupBox(QStringLiteral("Clean control characters and trailing blanks of shown files"), panel);
    auto* cleanRow = new QHBoxLayout(cleanBox);
    for (const ToggleField& field : CodeDialogToggles()) {
        const std::string_view name = field.control;
        LoadToggle(state_, field);
        const bool cleaning = name.substr(0, 8) == "DelSpSmb";
        auto* b = dialogs::MakeToggle(field.control, ToggleText(name), cleaning ? static_cast<QWidget*>(cleanBox) : panel);
        b->setChecked(state_.*(field.member));
        const ToggleField* f = &field;
        connect(b, &QToolButton::clicked, this,
                [this, f](bool down) { Guard([&] { WriteToggle(state_, *f, down); }); });
        if (cleaning) {
            cleanRow->addWidget(b);
            if (name == "DelSpSmbOth")
                layout->addWidget(cleanBox);
        } else {
            layout->addWidget(b);
        }
    }

    // Sort order of the code hit list.
    auto* sortBox = new QGroupBox(QStringLiteral("Order of the hit list"), panel);
    auto* sortLayout = new QVBoxLayout(sortBox);
    sortLayout->addWidget(BuildSortGroup(SortGroupByKey("SortR_P1"),
                                         {QStringLiteral("Name, Type"), QStringLiteral("Name, Owner"),
                                          QStringLiteral("Type, Name"), QStringLiteral("Type, Owner"),
                                          QStringLiteral("Owner, Name"), QStringLiteral("Owner, Type")}));
    sortLayout->addWidget(BuildSortGroup(SortGroupByKey("SortO_P1"),
                                         {QStringLiteral("Ascending"), QStringLiteral("Descending")}));
    layout->addWidget(sortBox);

    // The excluded system schemas.
    layout->addWidget(new QLabel(QStringLiteral("System schemas left out of a search in all schemas:"), panel));
    memo_ = new QPlainTextEdit(panel);
    memo_->setObjectName(QStringLiteral("LstSysMem"));
    memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo_->clear();
    memo_->appendPlainText(Q(LoadSysSchemaMemo(state_)));
    layout->addWidget(memo_, 1);

    // The check lists.
    const struct {
        const char* name;
        const char* text;
        const char* list;
    } lists[] = {{"ChObNm", "Choice of objects of names search", "TFChkLChNm"},
                 {"ChObCl", "Choice of objects of search of columns", "TFChkLChCl"},
                 {"ChObOt", "Choice of other of object types", "TFChkLChOt"}};
    for (const auto& l : lists) {
        auto* b = new QPushButton(QString::fromLatin1(l.text), panel);
        b->setObjectName(QString::fromLatin1(l.name));
        b->setAutoDefault(false);
        const char* className = l.list;
        connect(b, &QPushButton::clicked, this, [this, className] {
            if (openCheckList)
                openCheckList(className);
        });
        layout->addWidget(b);
    }

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* close = dialogs::MakeCloseButton(panel);
    connect(close, &QToolButton::clicked, this, &TFormOptM::SaveAndClose);
    bottom->addWidget(close);
    layout->addLayout(bottom);
}

QWidget* TFormOptM::BuildSortGroup(const SortGroup& group, const QStringList& texts) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const int selected = LoadSortGroup(state_, group);
    QList<QToolButton*> buttons;
    for (int i = 1; i <= group.count; ++i) {
        const std::string name = std::string(group.buttonPrefix) + std::to_string(i);
        auto* b = dialogs::MakeToggle(name.c_str(), texts.value(i - 1), row);
        b->setChecked(i == selected);
        buttons.append(b);
        layout->addWidget(b);
    }
    const SortGroup* g = &group;
    for (int i = 0; i < buttons.size(); ++i)
        connect(buttons[i], &QToolButton::clicked, this, [this, g, buttons, i] {
            for (int j = 0; j < buttons.size(); ++j)
                buttons[j]->setChecked(j == i);
            Guard([&] { WriteSortGroup(state_, *g, i + 1); });
        });
    return row;
}

void TFormOptM::Guard(const std::function<void()>& write) {
    try {
        write();
    } catch (const std::exception& e) {
        // One report per dialog: a read-only file would otherwise report every keystroke.
        if (onError && !writeErrorShown_)
            onError(std::string("The setting could not be saved: ") + e.what());
        writeErrorShown_ = true;
    }
}

void TFormOptM::SaveAndClose() {
    if (closing_)
        return;
    closing_ = true;
    const QStringList lines = memo_->toPlainText().split(QLatin1Char('\n'));
    std::vector<std::string> memoLines;
    for (const QString& line : lines)
        memoLines.push_back(S(line));
    try {
        SaveSysSchemaList(state_, memoLines);
    } catch (const std::exception& e) {
        if (onError)
            onError(std::string("The system schema list could not be saved: ") + e.what());
    }
    QDialog::done(QDialog::Accepted);
    closing_ = false;
}

void TFormOptM::mousePressEvent(QMouseEvent* event) {
    if (dialogs::IsBackgroundPress(this, event->position().toPoint()))
        SaveAndClose();
}

void TFormOptM::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void TFormOptM::keyPressEvent(QKeyEvent* event) {
    if (dialogs::NoFieldHasFocus(this) || event->key() == Qt::Key_Escape)
        SaveAndClose();
    else
        QDialog::keyPressEvent(event);
}

void TFormOptM::reject() { SaveAndClose(); }

void OpenOptM(AppState& state, QWidget* parent) {
    TFormOptM dialog(state, parent);
    dialogs::ExecWithDefaultCursor(dialog);
}
