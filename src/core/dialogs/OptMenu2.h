// Tested by tests/core/dialogs/dialogs_ui_test.cpp
#pragma once

#include <QDialog>
#include <functional>

#include "core/dialogs/DialogCommon.h"

struct AppState;

// Additional settings of the APEX search: the sort key and order of the APEX hit
// list and the choice of APEX component kinds. Closes only by its small button.
class TFormOptM2 : public QDialog {
    Q_OBJECT
public:
    explicit TFormOptM2(AppState& state, QWidget* parent = nullptr);

    dialogs::ErrorReport onError;
    std::function<void(const char* className)> openCheckList;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override {}  // no way out but the small button

private:
    AppState& state_;
    dialogs::WriteGuard guard_{onError};
};

void OpenOptM2(AppState& state, QWidget* parent);
