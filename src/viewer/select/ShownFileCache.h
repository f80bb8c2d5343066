// Tested by tests/viewer/select/shownfilecache_test.cpp
#pragma once

#include <cstdint>
#include <string>

#include "search/load/MemoText.h"
#include "viewer/views/LinePart.h"

struct AppState;
struct Rec_Sel;

// The lines of the big file a click showed last. Loading a file for display reads
// it whole and makes its lines; another click on a hit of the same file, unchanged on
// disk and loaded the same way, is shown from the lines kept.
class ShownFileCache {
public:
    // Smaller files are loaded at every click: it costs them little.
    static constexpr std::uintmax_t kMinBytes = std::uintmax_t{1} << 20;

    // CompMemoOb_1 for the code hit in rec, with its answer. The lines of a big file are lent to view
    // (a copy of many megabytes would cost as much as the rest of the click): Keep
    // takes them back once they are shown.
    // parts as CompMemoOb_1 gives them.
    int CompMemo(AppState& s, Rec_Sel& rec, MemoLines& view, LineParts* parts = nullptr);
    void Keep(MemoLines& view);

private:
    std::string key_;  // empty: nothing kept
    MemoLines lines_;
    LineParts parts_;
    bool lent_ = false;  // lines_ are with the caller
};
