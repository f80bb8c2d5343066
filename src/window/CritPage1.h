// Tested by tests/window/window_ui_test.cpp
#pragma once

#include <functional>

#include "window/CritPageBase.h"

class QLineEdit;

// Criteria page 1, the code search (RzPanel1 on TabSh1_01); as a passive copy
// (controls named _P3, no handlers) it is the third page.
class TCritPage1 : public TCritPageBase {
    Q_OBJECT
public:
    TCritPage1(AppState& state, mw::PressRouter& router, bool passive, QWidget* parent = nullptr);

    // The folder edit of the additional folder search.
    QLineEdit* FolderEdit() const { return folder_; }
    void ShowExtraSearchDir(const std::string& folder);
    // Asks the user for a folder (empty: cancelled); a file dialog by default.
    std::function<QString(const QString& start)> chooseFolder;
    // AdditBtnSrhFld_P1ButtonClick.
    void ChooseFolder();
    // The Search button raises ExclNmObj_P1 for "all names".
    void RaiseExclNmObj();

private:
    void ScopeClick(Scope which, QToolButton* clicked);
    void ShowScope(const ScopeButtons& b);

    QToolButton* user_ = nullptr;
    QToolButton* all_ = nullptr;
    QToolButton* regex_ = nullptr;
    QToolButton* exclNm_ = nullptr;
    THistCombo* schemas_ = nullptr;
    QToolButton* delSchemas_ = nullptr;
    QLineEdit* folder_ = nullptr;
};
