#include "search/check/HitCheck.h"

#include <chrono>
#include <string>

#include "core/lines/MarkupLine.h"
#include "core/run/RunControl.h"
#include "core/session/ConnEvents.h"
#include "core/state/AppState.h"
#include "platform/text/Unicode.h"
#include "search/check/FileCheck.h"
#include "search/check/LineCheck.h"
#include "search/hits/HitTables.h"
#include "search/load/CommentBlocks.h"
#include "search/load/MemoText.h"
#include "search/load/SourceLoaders.h"
#include "search/load/TableListing.h"

namespace {

std::string ApexObjectText(const Rec_Sel& rec) {
    return "App.Id: " + std::to_string(rec.APP_ID) + "  Page Id: " + std::to_string(rec.PAGE_ID) +
           "  Sequence: " + rec.SEQUENCE + " (" + rec.OBJNAME + ")";
}

bool IsApex(const AppState& s) { return s.SearchTypeIdx == 1; }

// The clock panel shows whole seconds: writing it for every analysed item, as many
// as a hundred thousand a second, cost more than the items' checks. The clock itself
// is read every 64th item.
void ShowElapsedAtTimes(AppState& s) {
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
    if (shown.text.empty() || shown.tip != rec.TIP || shown.owner != rec.OWNER || shown.name != rec.NAME ||
        shown.folder != rec.FolderPath || shown.file != rec.FullName) {
        shown = {rec.TIP, rec.OWNER, rec.NAME, rec.FolderPath, rec.FullName, "Analyzed: " + CodeObjectText(rec)};
    }
    return shown.text;
}

// The progress of one analysed item of the code (apex false) or APEX search:
// counts, panels, "Can Stop" by that search's own counters, Stop, events.
void Progress(AppState& s, const Rec_Sel& rec, bool showObject, bool apex) {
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
        if (found > s.CanStopFound || analyzed > s.CanStopAnalyzed)
            ShowPhase(s, RunPhase::CanStop);
    }
    ApplyStop(s);
    ProcessPendingEvents(s);
}

// One log line for a line the expression gave up on, and the count.
void ReportSkippedLine(AppState& s, const Rec_Sel& rec) {
    ++s.RegexSkippedLines;
    if (!s.LogWriter)
        return;
    const std::string object =
        IsApex(s) ? ApexObjectText(rec) : (rec.TIP == "FOLDER" ? FileOfHit(rec) : CodeObjectText(rec));
    s.LogWriter->AddLine(MarkupLine()
                             .Stamp(TimeOfDayText(s.UserFormats), MarkupLine::Gap::After)
                             .Text(Ink::RedBold, "Line not checked")
                             .Text(Ink::BlueItalic, ": the search expression gave up (too many steps) on ")
                             .Value(Ink::Red, object)
                             .Text(Ink::BlueItalic, ", line ")
                             .Text(Ink::Red, std::to_string(rec.LINE)));
}

// The decision for one line, without the progress.
bool JudgeLine(AppState& s, Rec_Sel& rec, std::string_view line, bool asName) {
    // An APEX value's blocks are located by CautInMemoApex; nothing is loaded for it.
    if (!asName && !rec.CurComments && !IsApex(s))
        LoadForCheck(s, rec);
    bool gaveUp = false;
    const std::vector<std::size_t> matches = AcceptedMatches(*s.SearchRegex, line, rec.CurWhole, gaveUp);
    bool hit;
    if (matches.empty())
        hit = false;
    else if (asName || rec.CurComments)
        hit = true;
    else
        hit = HasCodeMatch(line, matches, PlaceOfLine(rec, rec.LINE), [&s] {
            // A very long line lets the window work while its comments are read.
            ProcessPendingEvents(s);
            return !s.StopFlag;
        });
    if (gaveUp && !hit)
        ReportSkippedLine(s, rec);
    return hit;
}

bool CheckLine(AppState& s, Rec_Sel& rec, std::string_view line, bool asName) {
    const bool hit = JudgeLine(s, rec, line, asName);
    Progress(s, rec, !hit, IsApex(s));
    return hit;
}

// Whether the expression matches somewhere in the memo's whole text. An engine
// that gives up says so and leaves the answer to the line checks.
bool MayMatch(TRegExpr& re, const MemoLines& memo, bool& gaveUp) {
    gaveUp = false;
    try {
        re.AssignInputString(MemoText(memo));
        return re.Exec();
    } catch (const ERegExpr& e) {
        if (e.ErrorCode != TRegExpr::kErrStepLimit)
            throw;
        gaveUp = true;
        return true;
    }
}

}  // namespace

bool CautIndCmntCv(AppState& s, Rec_Sel& rec, std::string_view line) {
    const bool asName = rec.TIP_S == "N" || rec.TIP_S == "C";
    return CheckLine(s, rec, line, asName);
}

bool CautNameCv(AppState& s, Rec_Sel& rec, std::string_view name) { return CheckLine(s, rec, name, true); }

bool ConfirmInMemo(AppState& s, Rec_Sel& rec, bool wholeTextMatches) {
    bool gaveUp = false;
    if (!wholeTextMatches && !MayMatch(*s.SearchRegex, rec.Memo1, gaveUp))
        return false;
    if (rec.CurComments && !rec.CurWhole && !gaveUp)
        return true;
    // The lines one by one. A reload inside the check puts the same object's text into
    // Memo1, so the loop reads it by index.
    for (std::size_t i = 0; i < rec.Memo1.size() && !s.StopFlag; ++i) {
        rec.LINE = static_cast<int>(i) + 1;
        const std::string line = rec.Memo1[i];
        if (CautIndCmntCv(s, rec, line)) {
            // A file's line cut into pieces is stored as the file's line.
            if (rec.TIP == "FOLDER")
                rec.LINE = FileLineOfMemo1(rec, rec.LINE);
            return true;
        }
    }
    return false;
}

bool ConfirmInLines(AppState& s, Rec_Sel& rec, std::string_view text) {
    if (!rec.CurWhole)
        return true;
    CrLfLineReader lines(text);
    std::string_view line;
    for (int i = 1; !s.StopFlag && lines.Next(line); ++i) {
        rec.LINE = i;
        if (CautIndCmntCv(s, rec, line))
            return true;
    }
    return false;
}

namespace {

bool Store(AppState& s, Rec_Sel& rec, dbf::Table& table, bool hit) {
    if (!hit) {
        WrPanels(s, rec, true);
        return false;
    }
    SalvezInDbf(s, rec, table);
    return true;
}

}  // namespace

bool CautInMemo(AppState& s, Rec_Sel& rec, dbf::Table& table, bool wholeTextMatches) {
    return Store(s, rec, table, ConfirmInMemo(s, rec, wholeTextMatches));
}

bool CautInLines(AppState& s, Rec_Sel& rec, dbf::Table& table, std::string_view text) {
    return Store(s, rec, table, ConfirmInLines(s, rec, text));
}

bool CautAtLine(AppState& s, Rec_Sel& rec, dbf::Table& table, int line, int linesChecked) {
    if (linesChecked > 0) {
        // One showing for all the lines judged.
        s.AnalyzedCount1 += linesChecked - 1;
        Progress(s, rec, true, false);
    }
    if (line <= 0) {
        WrPanels(s, rec, true);
        return false;
    }
    rec.LINE = line;
    SalvezInDbf(s, rec, table);
    return true;
}

bool CautInMemoApex(AppState& s, Rec_Sel& rec, dbf::Table& table) {
    bool gaveUp = false;
    if (!MayMatch(*s.SearchRegex, rec.Memo1, gaveUp)) {
        WrPanelsApex(s, rec, true);
        return false;
    }
    if (!rec.CurComments)
        FrmLstCmnt(rec, s.CmtTabWidth);  // this value's own blocks
    for (std::size_t i = 0; i < rec.Memo1.size(); ++i) {
        rec.LINE = static_cast<int>(i) + 1;
        const std::string line = rec.Memo1[i];
        if (CheckLine(s, rec, line, false)) {
            SalvezInDbfApex(s, rec, table);
            return true;
        }
    }
    return false;
}

void LoadForCheck(AppState& s, Rec_Sel& rec) {
    if (ReuseMemo1(s, rec))
        return;
    const std::string& key = rec.TIP_S == "N" ? std::string("OBJECT_NAME") : rec.TIP;
    if (key == "VIEW") {
        LoadViewToMemo(s, rec);
    } else if (key == "MVIEW") {
        LoadMViewToMemo(s, rec);
    } else if (key == "FOLDER") {
        LoadFileToMemo(s, rec, true);
    } else if (key == "OLD_JOB" || key == "JOB" || key == "PROGRAM") {
        LoadOJobToMemo(s, rec);
    } else if (key == "OBJECT_NAME") {
        LoadNmToMemo(s, rec);
    } else {
        // The unit's own wrapping decides how its rows become lines.
        rec.WRAPPED = IsWrapCheckType(rec.TIP) && ChkIsWrapped(s, rec);
        LoadOraToMemo(s, rec);
    }
    if (!MemoKeyMatches(rec)) {
        // Not loaded (a file refused or gone): no text, no blocks.
        rec.Memo1.clear();
        FrmLstCmnt(rec, s.CmtTabWidth);
    }
}

void WrPanels(AppState& s, const Rec_Sel& rec, bool show) { Progress(s, rec, show, false); }

void WrPanelsApex(AppState& s, const Rec_Sel& rec, bool show) { Progress(s, rec, show, true); }
