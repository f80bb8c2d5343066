// Tested by tests/core/dialogs/chklst_test.cpp
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The object-type check lists: each shows the entries of one section of the
// program-wide settings file and writes the ticks back into the first character
// of each value. The rest of a value belongs to the search and is never changed.

struct ChkLstKind {
    const char* className;  // TFChkLChNm ...
    const char* section;    // "LISTA OB NUME" ...
    const char* heading;
    int width;  // frame width of the dialog
};
// Nm, Cl, Ot, Ap in this order.
const std::vector<ChkLstKind>& ChkLstKinds();
const ChkLstKind& ChkLstKindByClass(std::string_view className);

struct CheckItem {
    std::string key;
    bool checked = false;
};

// Ticked exactly when the trimmed value begins with an upper-case "Y".
bool IsTickedValue(std::string_view value);
// The value with its first character replaced by "Y" or "N"; an empty value
// becomes "Y" or "N" alone.
std::string TickedValue(std::string_view value, bool checked);

// One item per entry of the section, in file order (empty when the section is missing).
std::vector<CheckItem> GetLChkNm(const std::string& file, const std::string& section);
// Writes the ticks back: each key's current value is re-read and rewritten with
// its new first character. Nothing is written for an empty list. Throws
// ini::Error when the file cannot be written.
void LstChkNm(const std::string& file, const std::string& section, const std::vector<CheckItem>& items);

void SelectAll(std::vector<CheckItem>& items, bool checked);
void InvertSelection(std::vector<CheckItem>& items);

// Frame rectangle of a window: left, top, width, height.
struct FrameRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const FrameRect&) const = default;
};
// A check list docks to the right edge of the main window, 4 pixels in from its
// right edge, top and bottom.
FrameRect DockToRightEdge(const FrameRect& mainWindow, int dialogWidth);
