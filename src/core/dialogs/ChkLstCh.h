// Tested by tests/core/dialogs/dialogs_ui_test.cpp
#pragma once

#include <vector>

#include "core/dialogs/ChkLst.h"
#include "core/dialogs/DialogCommon.h"

struct AppState;
class QListWidget;
class QLabel;
class QPushButton;
class QToolButton;

// The check-list dialog shared by the four object-type lists. It shows the
// entries of its section of the program-wide settings file once, when it is
// first shown, docked to the right edge of the main window, and writes the
// ticks back when it closes, whichever way it closes.
class TFChkLCh : public TSaveOnCloseDialog {
    Q_OBJECT
public:
    TFChkLCh(AppState& state, const ChkLstKind& kind, QWidget* parent = nullptr);

    // Fills the list from the section (done by the first show).
    void GetLChkNm();
    // Writes the ticks back into the section.
    void LstChkNm();

    std::vector<CheckItem> Items() const;
    const ChkLstKind& Kind() const { return kind_; }

protected:
    void showEvent(QShowEvent* event) override;
    void Save() override;
    const char* SaveFailureText() const override { return "The choice could not be saved: "; }
    bool KeyCloses() const override;  // only while no control has the focus

private:
    void Dock();
    void SetAll(int how);  // 0 none, 1 all, 2 invert

    AppState& state_;
    const ChkLstKind& kind_;
    QListWidget* list_;
    bool loaded_ = false;
};

// Opens the check list of the given class ("TFChkLChNm" ...) modally over parent.
void OpenCheckList(AppState& state, const char* className, QWidget* parent, const dialogs::ErrorReport& onError);
