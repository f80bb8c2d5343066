/*
 * Builds the body that both connection dialogs share. The constructor sets up a vertical layout
 * that holds a grid, and each Add* helper fills the grid's next row, counted by row_. AddButtons
 * then puts the Connect/Cancel row under the grid. FollowUser keeps the connect-as box in step
 * with the user box, CommitPending saves a pending history box, and reject marks the record
 * cancelled. A subclass must call AddPasswordRow and AddConnectAsRow before FollowUser runs or the
 * dialog is shown, because both dereference Passw and ConectAs.
 */
#include "core/connect/ConectBase.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/connect/DialogRules.h"
#include "core/settings/HistoryCombo.h"
#include "core/state/AppState.h"
#include "core/util/QtText.h"

namespace {
// Oracle passwords are at most 30 characters in the forms the dialogs accept.
constexpr int kMaxPassword = 30;
}  // namespace

TConBase::TConBase(AppState& state, Rec_Prj& rec, const QString& caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state), rec_(rec) {
    setWindowTitle(caption);
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    grid_ = new QGridLayout;
    outer->addLayout(grid_);
    // With SetFixedSize the dialog always takes its layout's size hint, so it cannot be resized
    // and grows as rows are added.
    outer->setSizeConstraint(QLayout::SetFixedSize);
}

// row_ is the first empty grid row: the label goes in column 0 and the field in column 1, and
// setBuddy lets the label's mnemonic move focus to the field.
void TConBase::AddRow(const QString& label, QWidget* field) {
    auto* l = new QLabel(label, this);
    l->setBuddy(field);
    grid_->addWidget(l, row_, 0);
    grid_->addWidget(field, row_, 1);
    // AddHistoryRow reads row_ - 1 afterwards to place its delete button on this same row.
    ++row_;
}

THistCombo* TConBase::AddHistoryRow(const QString& label, const QString& name, const QString& delName) {
    auto* box = new THistCombo(state_, name, this);
    box->setMinimumWidth(220);
    AddRow(label, box);
    auto* del = new QToolButton(this);
    del->setObjectName(delName);
    del->setText(QStringLiteral("x"));
    // Keeping the button out of the focus chain lets Tab move from field to field.
    del->setFocusPolicy(Qt::NoFocus);
    grid_->addWidget(del, row_ - 1, 2);
    // The box and the button are both children of this dialog, so the captured box lives as long
    // as the connection.
    connect(del, &QToolButton::clicked, this, [this, box] { DelRCBox(state_, *box); });
    return box;
}

void TConBase::AddPasswordRow() {
    Passw = new QLineEdit(this);
    Passw->setObjectName(QStringLiteral("Passw"));
    Passw->setEchoMode(QLineEdit::Password);
    Passw->setMaxLength(kMaxPassword);
    AddRow(QStringLiteral("Password:"), Passw);
}

void TConBase::AddConnectAsRow() {
    // Not editable: the connect procedure needs an index of one of the three items.
    ConectAs = new QComboBox(this);
    ConectAs->setObjectName(QStringLiteral("ConectAs"));
    // The index, not the text, is what the Connect handlers store in rec.ConnectAs: Normal 0,
    // SysOper 1, SysDba 2.
    ConectAs->addItems({QStringLiteral("Normal"), QStringLiteral("SysOper"), QStringLiteral("SysDba")});
    AddRow(QStringLiteral("Connect As:"), ConectAs);
}

QPushButton* TConBase::AddButtons(const QString& connectName, const QString& cancelName) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("Connect"), this);
    ok->setObjectName(connectName);
    // As the default button, Connect is pressed by Enter in any field.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(cancelName);
    row->addWidget(ok);
    row->addWidget(cancel);
    // layout() is the QVBoxLayout made in the constructor, so the cast holds.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    // Cancel goes through reject, so it marks the record cancelled just as Esc does.
    connect(cancel, &QPushButton::clicked, this, &TConBase::reject);
    return ok;
}

void TConBase::FollowUser(THistCombo* userBox) {
    const auto rule = [this, userBox] { ConectAs->setCurrentIndex(ConnectAsRule(S(userBox->currentText()))); };
    connect(userBox, &QComboBox::editTextChanged, this, rule);
    // Run once now so the box matches the user text shown before any edit.
    rule();
}

void TConBase::CommitPending() {
    for (auto* box : findChildren<THistCombo*>()) {
        // PendingCombo is kept as a HistoryBox pointer, so each box is compared through that base
        // type.
        if (state_.PendingCombo == static_cast<HistoryBox*>(box)) {
            state_.FocusJumpFlag = "N";
            SvLstCmBox(state_, box);
        }
    }
}

void RunConDialog(TConBase& dialog) {
    // The default cursor while the user types, whatever the caller shows; given back on every way out.
    struct CursorScope {
        CursorScope() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
        ~CursorScope() { QApplication::restoreOverrideCursor(); }
        CursorScope(const CursorScope&) = delete;
        CursorScope& operator=(const CursorScope&) = delete;
    } cursor;
    dialog.exec();
}

void TConBase::reject() {
    // The record is marked before QDialog::reject ends exec, so the caller finds it cancelled.
    SetCancelled(rec_);
    QDialog::reject();
}

void TConBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Passw must already exist here: AddPasswordRow has to run before the dialog is shown.
    Passw->setFocus(Qt::OtherFocusReason);
}
