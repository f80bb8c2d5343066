// Tested by tests/core/dialogs/dialogs_ui_test.cpp
#pragma once

#include <functional>

#include "core/dialogs/DialogCommon.h"

struct AppState;
class QPlainTextEdit;

// Additional settings of the code search. Every change is stored at once in
// section "SETUP" of the copy's settings file and in the state; the system-schema
// memo is saved whenever the dialog closes. There is no Cancel.
class TFormOptM : public TSaveOnCloseDialog {
    Q_OBJECT
public:
    explicit TFormOptM(AppState& state, QWidget* parent = nullptr);

    // Opens a check list by class name; by default modally over this dialog.
    std::function<void(const char* className)> openCheckList;

protected:
    void Save() override;
    const char* SaveFailureText() const override { return "The system schema list could not be saved: "; }
    bool KeyCloses() const override;

private:
    AppState& state_;
    QPlainTextEdit* memo_;
    dialogs::WriteGuard guard_{onError};
};

// Opens the dialog modally over parent with the default cursor.
void OpenOptM(AppState& state, QWidget* parent);
