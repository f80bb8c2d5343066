// Tested by tests/core/settings/history_test.cpp
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class HistoryBox;

// The input-history protocol of the window: the box whose typed text is not yet
// committed to its history, and where the focus goes after a commit.
struct HistoryState {
    HistoryBox* PendingCombo = nullptr;
    std::string FocusJumpFlag = "Y";
    bool StartupDone = false;
    std::function<void()> FocusButtonF;  // moves the keyboard focus to ButtonF
    // Texts a search refused, by box name: kept out of the stored history.
    std::vector<std::pair<std::string, std::string>> RefusedTexts;
};
