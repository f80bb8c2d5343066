/*
 * Builds the APEX additional-settings dialog: a sort box bound to the SortR_P2 and SortO_P2
 * groups, and one button that opens the TFChkLChAp check list. Sort choices are written through
 * guard_ as they are clicked, so there is nothing left to save on close. Escape, Return and Enter
 * are swallowed and reject does nothing, so the close button's direct call to done is what ends
 * the dialog.
 */
#include "core/dialogs/OptMenu2.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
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
    QVBoxLayout* layout = dialogs::MakeOptionsPanel(this, QStringLiteral("Additional settings (APEX)"));
    QWidget* panel = layout->parentWidget();

    layout->addWidget(dialogs::MakeSortBox(
        state_, "SortR_P2",
        {QStringLiteral("Application, Page, Sequence"), QStringLiteral("Object type, Usage type, Application"),
         QStringLiteral("Usage type, Object type, Application"), QStringLiteral("Page, Application, Sequence"),
         QStringLiteral("Sequence, Page, Application"), QStringLiteral("Application, Object type, Usage type")},
        "SortO_P2", guard_, panel));

    auto* choose = new QPushButton(QStringLiteral("Choice of objects of APEX search"), panel);
    choose->setObjectName(QStringLiteral("ChObAp"));
    choose->setAutoDefault(false);
    // Tested when clicked, because openCheckList is public and can be replaced or cleared.
    connect(choose, &QPushButton::clicked, this, [this] {
        if (openCheckList)
            openCheckList("TFChkLChAp");
    });
    layout->addWidget(choose);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* close = dialogs::MakeCloseButton(panel);
    // Calls QDialog::done directly, because the overridden reject does nothing.
    connect(close, &QToolButton::clicked, this, [this] { QDialog::done(QDialog::Accepted); });
    bottom->addWidget(close);
    layout->addLayout(bottom);
}

// Swallowing these keys keeps QDialog from treating Escape as reject or Enter as the default
// button; every other key goes on to QDialog.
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
