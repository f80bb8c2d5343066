#include "search/folder/FolderSearch.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "core/lines/CmpParsG.h"
#include "core/regex/RegExpr.h"
#include "core/run/RunControl.h"
#include "core/session/ConnEvents.h"
#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "platform/sys/Sys.h"
#include "platform/sys/Utf8Path.h"
#include "platform/text/Unicode.h"
#include "search/check/HitCheck.h"
#include "search/check/TextHits.h"
#include "search/criteria/Criteria.h"
#include "search/folder/FileHits.h"
#include "search/hits/HitTables.h"
#include "search/load/FileLoader.h"
#include "search/load/MemoText.h"

namespace fs = std::filesystem;

namespace {

// The entries worth a look, in name order.
std::vector<sys::FolderEntry> ListFolder(const std::string& folder) {
    std::vector<sys::FolderEntry> entries = sys::ListFolder(folder);
    std::sort(entries.begin(), entries.end(),
              [](const sys::FolderEntry& a, const sys::FolderEntry& b) { return a.name < b.name; });
    return entries;
}

void LogRefusal(AppState& s, const std::string& text, const std::string& folder) {
    if (!s.LogWriter)
        return;
    s.LogWriter->AddLine("<^A>" + TimeOfDayText(s.UserFormats) + "^>  <^R>" + text + "^>" +
                         (folder.empty() ? std::string() : "<^ai> Folder: ^><^r>" + EscapeMarkup(folder) + "^>"));
}

// The line where the first match of the whole CR LF text begins: a match that spans
// lines is matched by none of them alone.
int LineOfWholeTextMatch(TRegExpr& re, std::string_view crLfText) {
    try {
        re.AssignInputView(crLfText);  // read in place: re is used only here
        if (!re.Exec())
            return 1;
    } catch (const ERegExpr& e) {
        if (e.ErrorCode != TRegExpr::kErrStepLimit)
            throw;
        return 1;
    }
    const auto start = static_cast<std::size_t>(re.MatchStart(0) - 1);
    return 1 +
           static_cast<int>(std::count(crLfText.begin(), crLfText.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
}

// The first line the expression matches; a line the engine gives up on counts. 0 when
// no line matches alone.
template <typename NextLine>
int FirstMatchingLine(TRegExpr& re, NextLine next) {
    std::string_view line;
    for (int i = 1; next(line); ++i) {
        try {
            re.AssignInputView(line);  // read in place: re is used only here
            if (re.Exec())
                return i;
        } catch (const ERegExpr& e) {
            if (e.ErrorCode != TRegExpr::kErrStepLimit)
                throw;
            return i;
        }
    }
    return 0;
}

int FirstMatchingLine(TRegExpr& re, const std::vector<std::string>& lines) {
    std::size_t i = 0;
    const int line = FirstMatchingLine(re, [&](std::string_view& out) {
        if (i >= lines.size())
            return false;
        out = lines[i++];
        return true;
    });
    return line > 0 ? line : LineOfWholeTextMatch(re, MemoText(lines));
}

int FirstMatchingLine(TRegExpr& re, std::string_view crLfText) {
    CrLfLineReader lines(crLfText);
    const int line = FirstMatchingLine(re, [&](std::string_view& out) { return lines.Next(out); });
    return line > 0 ? line : LineOfWholeTextMatch(re, crLfText);
}

// One file of the walk; text is the walk's buffer for a file's text, reused file after file.
void AnalyzeFile(AppState& s, const std::string& folder, const std::string& name, dbf::Table& table,
                 std::string& text) {
    Rec_Sel& rec = s.SelP1;
    const std::string fullName = Trim(name);
    ++s.AnalyzedCount1;
    // The filter sees the whole name: two names may share their first characters.
    rec.NAME = fullName;
    if (!GetNmInOb(rec, *s.SearchRegex, s.NameRegexLoaded))
        return;
    // Only a file that may be stored adds its long folder or name to the list.
    FillFileHit(rec, s.LongValueList, folder, fullName);
    SetStatusPanel(s, PanelObject, "Analyzed: " + FileOfHit(rec) + " (" + utf8::Lower(rec.TIP) + ")", ClrBlue);
    bool contentHit = false;
    bool asTested = false;
    // The quickest form that serves the check first; a form that cannot decide hands
    // the file to the next one.
    SearchLoad load = LoadFileForSearch(s, rec, text, asTested, SearchForm::Scan);
    bool decided = false;
    // A long file lets the window work while it is read, and Stop ends it there.
    const KeepOn keepOn = [&s] {
        ProcessPendingEvents(s);
        return !s.StopFlag;
    };
    if (load == SearchLoad::InRegex) {
        const TextHit hit = FirstHitInText(*s.SearchRegex, rec.CurWhole, rec.CurComments, keepOn);
        decided = hit.decided;
        if (decided)
            contentHit = CautAtLine(s, rec, table, hit.line, hit.linesChecked);
        else
            load = LoadFileForSearch(s, rec, text, asTested, SearchForm::Text);  // the lines one by one
    }
    if (load == SearchLoad::Text && (rec.CurWhole || !rec.CurComments)) {
        const TextHit hit = FirstHitByLines(*s.SearchRegex, text, rec.CurWhole, rec.CurComments, keepOn);
        decided = hit.decided;
        if (decided)
            contentHit = CautAtLine(s, rec, table, hit.line, hit.linesChecked);
        else if (!rec.CurComments)
            load = LoadFileForSearch(s, rec, text, asTested, SearchForm::Lines);  // the line check's own lines
    }
    if (!decided && (load == SearchLoad::Memo || load == SearchLoad::Text)) {
        // Lines were made only when the check needs them (text left empty).
        // When the lines are not checked one by one, the hit is at the first line
        // that holds the text.
        if (rec.CurComments && !rec.CurWhole)
            rec.LINE = text.empty() ? FirstMatchingLine(*s.SearchRegex, rec.Memo1)
                                    : FirstMatchingLine(*s.SearchRegex, std::string_view(text));
        contentHit = text.empty() ? CautInMemo(s, rec, table, asTested) : CautInLines(s, rec, table, text);
    }
    if (!contentHit && s.OptSrchObNm_P1) {
        if (s.NameRegexLoaded) {
            s.SearchRegex->AssignExpression(rec.TextRegex);
            s.NameRegexLoaded = false;
        }
        rec.LINE = 1;
        if (CautNameCv(s, rec, rec.FullName)) {
            rec.TIP_S = "N";
            SalvezInDbf(s, rec, table);
            rec.TIP_S = "F";
        }
    }
}

}  // namespace

void CautFi(AppState& s, const std::string& folder, const std::string& masks, dbf::Table& table) {
    const std::vector<std::string> maskList = SplitMasks(masks);
    // Depth first with an explicit stack: a deep tree cannot exhaust the call stack.
    struct Level {
        std::string folder;
        std::vector<sys::FolderEntry> entries;
        std::size_t next = 0;
    };
    std::vector<Level> stack;
    stack.push_back({folder, ListFolder(folder)});
    std::string text;
    while (!stack.empty() && s.FolderWalkOn) {
        Level& level = stack.back();
        if (level.next >= level.entries.size()) {
            stack.pop_back();
            continue;
        }
        // Taken out of the level (which a push below may move), never read there again.
        const sys::FolderEntry entry = std::move(level.entries[level.next++]);
        if (entry.folder) {
            if (!s.OptFndOnlyCurDir) {
                std::string sub = level.folder + entry.name + "/";
                std::vector<sys::FolderEntry> entries = ListFolder(sub);
                stack.push_back({std::move(sub), std::move(entries)});
            }
        } else if (MatchesAnyMask(entry.name, maskList)) {
            AnalyzeFile(s, level.folder, entry.name, table, text);
        }
        // Most entries never reach the hit check (no match, another mask): the walk lets
        // the window breathe and hears Stop after each one (the pump is throttled).
        ProcessPendingEvents(s);
        if (s.StopFlag)
            s.FolderWalkOn = false;
    }
}

bool RunFolderSearch(AppState& s, dbf::Table& table) {
    Rec_Sel& rec = s.SelP1;
    const std::string dir = Trim(s.ExtraSearchDir);
    if (dir.empty()) {
        LogRefusal(s, "The folder search is skipped: no additional search folder is set.", "");
        return false;
    }
    std::error_code ec;
    if (!fs::is_directory(sys::PathFromUtf8(dir), ec)) {
        LogRefusal(s, "The folder search is skipped: the additional search folder does not exist.", dir);
        return false;
    }
    rec.TIP_S = "F";
    rec.TIP = "FOLDER";
    rec.WRAPPED = false;
    s.FolderWalkOn = true;
    const std::string masks = Trim(rec.SnapMasks);
    CautFi(s, AddSlsh(dir), masks.empty() ? "*.*" : masks, table);
    return true;
}
