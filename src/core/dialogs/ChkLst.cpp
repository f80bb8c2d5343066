/*
 * Converts between settings-file sections and check items. A section's entries become key and tick
 * pairs, with the tick read from the first character of each value, and saving rewrites only that
 * character. Also holds the fixed table of the four lists and the docking rectangle.
 */
#include "core/dialogs/ChkLst.h"

#include <stdexcept>

#include "core/settings/Settings.h"
#include "core/util/TextUtil.h"
#include "platform/settings/IniFile.h"

const std::vector<ChkLstKind>& ChkLstKinds() {
    // A function-local static, so the references handed out by ChkLstKindByClass stay valid for
    // the rest of the program.
    static const std::vector<ChkLstKind> kKinds = {
        {"TFChkLChNm", "LISTA OB NUME", "Search objects names", 264},
        {"TFChkLChCl", "LISTA OB COL", "Search columns names", 276},
        {"TFChkLChOt", "LISTA OB OTHER", "Search other objects", 263},
        {"TFChkLChAp", "LISTA OB APEX", "Search APEX objects", 570},
    };
    return kKinds;
}

const ChkLstKind& ChkLstKindByClass(std::string_view className) {
    for (const auto& k : ChkLstKinds())
        if (className == k.className)
            return k;
    throw std::out_of_range("no check list " + std::string(className));
}

bool IsTickedValue(std::string_view value) {
    const std::string t = Trim(value);
    return !t.empty() && t.front() == 'Y';
}

std::string TickedValue(std::string_view value, bool checked) {
    // Example: "Nabc" ticked gives "Yabc"; "N" or "" gives just "Y", because a value of one
    // character or none has no rest to keep.
    std::string out = checked ? "Y" : "N";
    if (value.size() > 1)
        out += value.substr(1);
    return out;
}

std::vector<CheckItem> GetLChkNm(const std::string& file, const std::string& section) {
    std::vector<CheckItem> items;
    for (const auto& [key, value] : ini::ReadSection(file, section))
        items.push_back({key, IsTickedValue(value)});
    return items;
}

void LstChkNm(const std::string& file, const std::string& section, const std::vector<CheckItem>& items) {
    for (const auto& item : items)
        PutValoareIni(file, section, item.key, TickedValue(GetValoareIni(file, section, item.key), item.checked));
}

void SelectAll(std::vector<CheckItem>& items, bool checked) {
    for (auto& item : items)
        item.checked = checked;
}

void InvertSelection(std::vector<CheckItem>& items) {
    for (auto& item : items)
        item.checked = !item.checked;
}

FrameRect DockToRightEdge(const FrameRect& mainWindow, int dialogWidth) {
    // Example: a main window at 100,50 sized 1000x700 with width 264 gives left 100+1000-264-4 =
    // 832, top 54, width 264 and height 700-8 = 692.
    return {mainWindow.left + mainWindow.width - dialogWidth - 4, mainWindow.top + 4, dialogWidth,
            mainWindow.height - 8};
}
