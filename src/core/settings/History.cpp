/*
 * Keeps each named entry box's input history in section "GR_" + name of the copy's settings file,
 * as keys 101, 102, … holding ">" and an entry, plus CNT, IND (1-based selection, 0 for none) and
 * CNTMAX. Commit moves the trimmed text to the top of the box and rewrites the whole section, and
 * GtLstCmBox reads it back with tolerance for hand edits. RefuseText records one refused text per
 * box name in RefusedTexts, which Commit then skips. AcceptText drops that record and commits.
 */
#include "core/settings/History.h"

#include <algorithm>

#include "core/lines/MarkupLine.h"
#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "platform/settings/IniFile.h"
#include "platform/text/Unicode.h"

namespace {

constexpr int kDefaultCntMax = 20;
// Caps both CNTMAX and the number of entries GtLstCmBox reads.
constexpr int kMaxStoredEntries = 1000;

// A box named "Find" keeps its history in "GR_Find".
std::string Section(const HistoryBox& box) { return "GR_" + box.Name(); }

int ReadCntMax(const std::string& file, const std::string& section) {
    const int v = StrToIntDef(GetValoareIni(file, section, "CNTMAX"), kDefaultCntMax);
    // A CNTMAX of "5000" gives 1000, and "-3" gives 0, which stores no entries at all; a missing
    // or non-numeric value gives 20.
    return std::clamp(v, 0, kMaxStoredEntries);
}

// Upper-cases both sides, so "abc" finds "ABC"; returns the first match, or -1.
int IndexOfNoCase(const std::vector<std::string>& items, const std::string& text) {
    const std::string key = utf8::Upper(text);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (utf8::Upper(items[i]) == key)
            return static_cast<int>(i);
    return -1;
}

// Rewrites the whole section in one atomic replace. The callers are event
// handlers: a file that cannot be written costs the saved history, not the program.
void StoreSection(AppState& state, const std::string& section, const std::vector<std::string>& items, int selected,
                  int cntMax) {
    const std::string& file = state.InstanceIniPath;
    // The box keeps every item, but only the first cntMax reach the file: 25 items with CNTMAX 20
    // store keys 101..120 and CNT 20.
    const int count = std::min(static_cast<int>(items.size()), cntMax);
    ini::Entries entries;
    for (int i = 0; i < count; ++i)
        entries.emplace_back(std::to_string(101 + i), ">" + items[static_cast<std::size_t>(i)]);
    entries.emplace_back("CNT", std::to_string(count));
    // selected -1 stores IND 0 (nothing selected); selected 0 with no items also stores 0 because
    // IND is capped at count.
    entries.emplace_back("IND", std::to_string(std::min(selected + 1, count)));
    entries.emplace_back("CNTMAX", std::to_string(cntMax));
    try {
        ini::ReplaceSection(file, section, entries);
    } catch (const ini::Error& e) {
        // Without a LogWriter the failure goes unreported.
        if (state.LogWriter)
            state.LogWriter->AddLine(MarkupLine().Text(Ink::RedBold, "History not saved:").Text(" ").Value(e.what()));
    }
}

bool SameNoCase(const std::string& a, const std::string& b) { return utf8::Upper(a) == utf8::Upper(b); }

// The refusal recorded for this box name, or end() when there is none.
auto RefusalOf(HistoryState& state, const std::string& name) {
    return std::find_if(state.RefusedTexts.begin(), state.RefusedTexts.end(),
                        [&](const auto& r) { return r.first == name; });
}

// Steps 2.1 to 2.4 of a commit: the box's text to the top of its list and history.
void Commit(AppState& state, HistoryBox& box) {
    const std::string t = Trim(box.Text());
    if (t.empty())
        return;
    // A refused text stays out of the history, even when retyped in other case, until AcceptText
    // drops the refusal.
    if (const auto r = RefusalOf(state, box.Name()); r != state.RefusedTexts.end() && SameNoCase(r->second, t))
        return;
    const std::string section = Section(box);
    // CNTMAX is read again on every commit, so a hand-edited limit applies from the next commit.
    const int cntMax = ReadCntMax(state.InstanceIniPath, section);
    std::vector<std::string> items = box.Items();
    const int found = IndexOfNoCase(items, t);
    // With items ["b","A","c"] and text "a", found is 1 and the list becomes ["a","b","c"]; the
    // newly typed spelling replaces the old one. At found 0 the list stays as it is.
    if (found < 0) {
        items.insert(items.begin(), t);
    } else if (found > 0) {
        items.erase(items.begin() + found);
        items.insert(items.begin(), t);
    }
    box.SetItems(items);
    box.SetCurrentIndex(0);
    // Set after the index so the box shows the trimmed text rather than the item's old spelling.
    box.SetText(t);
    StoreSection(state, section, items, 0, cntMax);
}

}  // namespace

void SvLstCmBox(AppState& state, HistoryBox* box) {
    // Before start-up ends, nothing changes: no commit, no focus move, and FocusJumpFlag and
    // PendingCombo stay as they are.
    if (!state.StartupDone)
        return;
    if (box && !box->Name().empty())
        Commit(state, *box);
    if (state.FocusJumpFlag == "Y" && state.FocusButtonF)
        state.FocusButtonF();
    // Resetting to "Y" makes an "N" set by a focus-out event last for this one call.
    state.FocusJumpFlag = "Y";
    state.PendingCombo = nullptr;
}

void GtLstCmBox(const std::string& settingsPath, HistoryBox& box) {
    const std::string section = Section(box);
    const auto entries = ini::ReadSection(settingsPath, section);
    auto value = [&](const std::string& key) -> const std::string* {
        const std::string k = utf8::Upper(key);
        for (const auto& [name, v] : entries)
            if (utf8::Upper(name) == k)
                return &v;
        return nullptr;
    };
    const std::string* cntText = value("CNT");
    // A missing CNT reads as no entries. A non-numeric one becomes -1 and falls back to counting
    // consecutive keys: with keys 101, 102 and 104, cnt is 2.
    int cnt = cntText ? StrToIntDef(*cntText, -1) : 0;
    if (cnt < 0) {
        // A hand-edited count: take the numbered entries that are there.
        cnt = 0;
        while (value(std::to_string(101 + cnt)))
            ++cnt;
    }
    cnt = std::min(cnt, kMaxStoredEntries);
    std::vector<std::string> items;
    for (int i = 0; i < cnt; ++i) {
        const std::string* v = value(std::to_string(101 + i));
        // Missing or empty entries are skipped, so the list can be shorter than CNT, and IND
        // counts positions in that shorter list.
        if (!v || v->empty())
            continue;
        // The stored entry starts with a marker character; a hand-edited one may
        // start with any character, so drop a whole one.
        std::size_t markerLen = 1;
        utf8::Decode(*v, 0, markerLen);
        std::string rest = v->substr(markerLen);
        // The entry is kept untrimmed; only its blankness is tested.
        if (Trim(rest).empty())
            continue;
        items.push_back(rest);
    }
    box.SetItems(items);
    if (items.empty()) {
        box.SetCurrentIndex(-1);
        box.SetText("");
        return;
    }
    const std::string* indText = value("IND");
    // A missing, blank or non-numeric IND selects the first entry.
    int ind = indText && !Trim(*indText).empty() ? StrToIntDef(*indText, 1) : 1;
    if (ind == 0) {
        // Nothing selected (the last text was refused): the list without a text.
        box.SetCurrentIndex(-1);
        box.SetText("");
        return;
    }
    // IND 7 with three items falls back to the first item.
    if (ind < 1 || ind > static_cast<int>(items.size()))
        ind = 1;
    box.SetCurrentIndex(ind - 1);
    box.SetText(items[static_cast<std::size_t>(ind - 1)]);
}

void DelRCBox(AppState& state, HistoryBox& box) {
    const std::string t = Trim(box.Text());
    std::vector<std::string> items = box.Items();
    // Removes only the first case-insensitive match; with no match the list stays as it is, but
    // the box is still reset to its first item and the section rewritten.
    const int found = IndexOfNoCase(items, t);
    if (found >= 0)
        items.erase(items.begin() + found);
    box.SetItems(items);
    if (items.empty()) {
        box.SetCurrentIndex(-1);
        box.SetText("");
    } else {
        box.SetCurrentIndex(0);
        box.SetText(items.front());
    }
    const std::string section = Section(box);
    // An empty list stores IND 0; otherwise the first item stores IND 1.
    StoreSection(state, section, items, items.empty() ? -1 : 0, ReadCntMax(state.InstanceIniPath, section));
}

void RefuseText(AppState& state, HistoryBox& box) {
    const std::string t = Trim(box.Text());
    if (t.empty() || box.Name().empty())
        return;
    // Each box name has at most one refusal; a newer refused text replaces the older one.
    if (const auto r = RefusalOf(state, box.Name()); r != state.RefusedTexts.end())
        r->second = t;
    else
        state.RefusedTexts.emplace_back(box.Name(), t);
    std::vector<std::string> items = box.Items();
    if (const int found = IndexOfNoCase(items, t); found >= 0)
        items.erase(items.begin() + found);
    // The untrimmed text is saved before the list and index change and put back afterwards, so the
    // box still shows it for mending.
    const std::string shown = box.Text();
    box.SetItems(items);
    box.SetCurrentIndex(-1);
    box.SetText(shown);
    const std::string section = Section(box);
    // Stores IND 0, so GtLstCmBox at the next start shows the earlier entries with an empty box.
    StoreSection(state, section, items, -1, ReadCntMax(state.InstanceIniPath, section));
}

void AcceptText(AppState& state, HistoryBox& box) {
    const auto r = RefusalOf(state, box.Name());
    if (r == state.RefusedTexts.end())
        return;
    // The refusal is erased before the commit, because Commit would otherwise skip the text it
    // matches.
    state.RefusedTexts.erase(r);
    if (state.StartupDone)
        Commit(state, box);
}

void SetPendingCombo(HistoryState& state, HistoryBox* box) { state.PendingCombo = box; }

void ForgetPendingCombo(HistoryState& state, HistoryBox* box) {
    // Clears the pending box only when it is this box, so one box going away does not drop another
    // box's pending state.
    if (state.PendingCombo == box)
        state.PendingCombo = nullptr;
}
