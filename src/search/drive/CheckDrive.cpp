/*
 * Drives the progress, pump and Stop handling around the hit checks of the code and APEX searches.
 * A check's verdict goes through Judged or Store: a line or object without a hit reaches
 * ItemProgress, and a stored hit is followed by the pump. ItemProgress counts the item for the
 * running search type, refreshes the status bar when there is one, then applies a pending Stop and
 * pumps events. Thread-local caches hold the clock panel back and reuse an object's "Analyzed: "
 * text.
 */
#include "search/drive/CheckDrive.h"

#include <chrono>
#include <string>

#include "core/run/RunControl.h"
#include "core/state/AppState.h"
#include "search/hits/HitTables.h"

namespace {

bool IsApex(const AppState& s) { return s.SearchTypeIdx == 1; }

// The clock panel shows whole seconds: writing it for every analysed item, as many
// as a hundred thousand a second, cost more than the items' checks. The clock itself
// is read every 64th item.
void ShowElapsedAtTimes(AppState& s) {
    // Per-thread state: the call counter spans every search run on the thread, so the clock is
    // read on every 64th call and shown at most once per 100 ms.
    static thread_local std::chrono::steady_clock::time_point shown;
    static thread_local unsigned items = 0;
    if (++items % 64 != 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - shown < std::chrono::milliseconds(100))
        return;
    shown = now;
    ShowElapsed(s);
}

// "Analyzed: " and the object's text (CodeObjectText), made again only for another
// object: the lines of one object are analysed one after another.
const std::string& AnalyzedCodeText(const Rec_Sel& rec) {
    struct Shown {
        std::string tip, owner, name, folder, file, text;
    };
    static thread_local Shown shown;
    // Rebuilt on first use (empty text) or when any of the five identifying fields changes; the
    // result is never empty afterwards, because of its prefix.
    if (shown.text.empty() || shown.tip != rec.TIP || shown.owner != rec.OWNER || shown.name != rec.NAME ||
        shown.folder != rec.FolderPath || shown.file != rec.FullName) {
        shown = {rec.TIP, rec.OWNER, rec.NAME, rec.FolderPath, rec.FullName, "Analyzed: " + CodeObjectText(rec)};
    }
    return shown.text;
}

// A line judged by itself: the verdict, then its progress.
bool Judged(AppState& s, const Rec_Sel& rec, bool hit) {
    // A hit counts as analysed but does not show the object.
    ItemProgress(s, rec, !hit, IsApex(s));
    return hit;
}

}  // namespace

void ItemProgress(AppState& s, const Rec_Sel& rec, bool showObject, bool apex) {
    // A reference, so the increment below lands on the running search's own counter.
    int& analyzed = apex ? s.AnalyzedCount2 : s.AnalyzedCount1;
    const int found = apex ? s.FoundCount2 : s.FoundCount1;
    ++analyzed;
    if (s.StatusBar) {
        if (showObject && apex)
            ShowObject(s, "Analyzed: " + ApexObjectText(rec), ClrBlue);
        else if (showObject)
            ShowObject(s, AnalyzedCodeText(rec), ClrBlue);
        ShowCounts(s, apex ? 1 : 0);
        ShowElapsedAtTimes(s);
        // For example, with CanStopAnalyzed at 1000, "Can Stop" shows from the 1001st item on.
        if (found > s.CanStopFound || analyzed > s.CanStopAnalyzed)
            ShowPhase(s, RunPhase::CanStop);
    }
    ApplyStop(s);
    ProcessPendingEvents(s);
}

bool KeepWorking(AppState& s) {
    ProcessPendingEvents(s);
    if (!s.StopFlag)
        return true;
    ApplyStop(s);
    return false;
}

CheckPace PaceOf(AppState& s, const Rec_Sel& rec) {
    // The pace captures s and rec by reference, so it must not outlive them; the per-line callback
    // ends the check once Stop is set.
    return {[&s, &rec](bool hit) {
                Judged(s, rec, hit);
                return !s.StopFlag;
            },
            [&s] { return KeepWorking(s); }};
}

bool StoreHit(AppState& s, Rec_Sel& rec, dbf::Table& table) {
    const bool counted = SalvezInDbf(s, rec, table);
    if (counted)
        ProcessPendingEvents(s);
    return counted;
}

bool CautIndCmntCv(AppState& s, Rec_Sel& rec, std::string_view line) {
    return Judged(s, rec, ConfirmLine(s, rec, line, [&s] { return KeepWorking(s); }));
}

bool CautNameCv(AppState& s, Rec_Sel& rec, std::string_view name) { return Judged(s, rec, ConfirmName(s, rec, name)); }

namespace {

// A miss shows the object and counts it; a hit is stored whether or not the sink counted it, and
// still returns true.
bool Store(AppState& s, Rec_Sel& rec, dbf::Table& table, bool hit) {
    if (!hit) {
        WrPanels(s, rec, true);
        return false;
    }
    StoreHit(s, rec, table);
    return true;
}

}  // namespace

bool CautInMemo(AppState& s, Rec_Sel& rec, dbf::Table& table, bool wholeTextMatches) {
    return Store(s, rec, table, ConfirmInMemo(s, rec, wholeTextMatches, PaceOf(s, rec)));
}

bool CautInLines(AppState& s, Rec_Sel& rec, dbf::Table& table, std::string_view text) {
    return Store(s, rec, table, ConfirmInLines(s, rec, text, PaceOf(s, rec)));
}

bool CautAtLine(AppState& s, Rec_Sel& rec, dbf::Table& table, int line, int linesChecked) {
    if (linesChecked > 0) {
        // One showing for all the lines judged.
        s.AnalyzedCount1 += linesChecked - 1;
        ItemProgress(s, rec, true, false);
    }
    // A miss leaves LINE as it was.
    if (line > 0)
        rec.LINE = line;
    return Store(s, rec, table, line > 0);
}

bool CautInMemoApex(AppState& s, Rec_Sel& rec, dbf::Table& table) {
    switch (ConfirmInMemoApex(s, rec, PaceOf(s, rec))) {
        case ValueCheck::NoMatch: WrPanelsApex(s, rec, true); return false;
        // No progress here: the value's judged lines already counted themselves through the pace.
        case ValueCheck::NoLine: return false;
        case ValueCheck::Hit: break;
    }
    if (SalvezInDbfApex(s, rec, table))
        ProcessPendingEvents(s);
    return true;
}

void WrPanels(AppState& s, const Rec_Sel& rec, bool show) { ItemProgress(s, rec, show, false); }

void WrPanelsApex(AppState& s, const Rec_Sel& rec, bool show) { ItemProgress(s, rec, show, true); }
