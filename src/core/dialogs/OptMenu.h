// Tested by tests/core/dialogs/dialogs_ui_test.cpp
#pragma once

#include <QDialog>
#include <functional>

#include "core/dialogs/DialogCommon.h"

struct AppState;
struct SortGroup;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// Additional settings of the code search. Every change is stored at once in
// section "SETUP" of the copy's settings file and in the state; the system-schema
// memo is saved whenever the dialog closes. There is no Cancel.
class TFormOptM : public QDialog {
    Q_OBJECT
public:
    explicit TFormOptM(AppState& state, QWidget* parent = nullptr);

    dialogs::ErrorReport onError;
    // Opens a check list by class name; by default modally over this dialog.
    std::function<void(const char* className)> openCheckList;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    QWidget* BuildSortGroup(const SortGroup& group, const QStringList& texts);
    void SaveAndClose();
    void Guard(const std::function<void()>& write);

    AppState& state_;
    QPlainTextEdit* memo_;
    bool closing_ = false;
    bool writeErrorShown_ = false;
};

// Opens the dialog modally over parent with the default cursor.
void OpenOptM(AppState& state, QWidget* parent);
