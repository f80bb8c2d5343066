// Tested by tests/core/connect/conectdialogs_test.cpp
#pragma once

#include <QDialog>

#include "core/connect/DialogRules.h"

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class THistCombo;
struct AppState;

// What both connection dialogs share: a panel of entry fields over Connect and
// Cancel, the password field, the connect-as box and its rule. Esc and the
// window's close act as Cancel.
class TConBase : public QDialog {
    Q_OBJECT
public:
    void reject() override;

    QLineEdit* Passw = nullptr;
    QComboBox* ConectAs = nullptr;

protected:
    TConBase(AppState& state, Rec_Prj& rec, const QString& caption, QWidget* parent);

    // A history box with its label and its small delete button, on the next row.
    THistCombo* AddHistoryRow(const QString& label, const QString& name, const QString& delName);
    void AddPasswordRow();
    void AddConnectAsRow();
    void AddRow(const QString& label, QWidget* field);
    QPushButton* AddButtons(const QString& connectName, const QString& cancelName);

    // The connect-as rule on the user box, now and on every change.
    void FollowUser(THistCombo* userBox);
    // A box of this dialog left pending (Enter pressed in it) is committed before it goes.
    void CommitPending();
    void showEvent(QShowEvent* event) override;

    AppState& state_;
    Rec_Prj& rec_;

private:
    QGridLayout* grid_ = nullptr;
    int row_ = 0;
};

// Shows a connection dialog modally with the default cursor, then frees it.
void RunConDialog(TConBase& dialog);
