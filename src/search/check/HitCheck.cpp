#include "search/check/HitCheck.h"

#include <string>

#include "core/lines/MarkupLine.h"
#include "core/session/ConnEvents.h"
#include "core/state/AppState.h"
#include "search/check/FileCheck.h"
#include "search/hits/HitTables.h"
#include "search/load/CommentBlocks.h"
#include "search/load/MemoText.h"
#include "search/load/SourceLoaders.h"
#include "search/load/TableListing.h"

namespace {

bool IsApex(const AppState& s) { return s.SearchTypeIdx == 1; }

// A buffer kept for the next check grows up to this size (a file's window and more).
constexpr std::size_t KeepCheckBuffer = std::size_t{4} << 20;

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

// The decision for one line.
// Name and column candidates are judged as names.
bool IsNameCandidate(const Rec_Sel& rec) { return rec.TIP_S == "N" || rec.TIP_S == "C"; }

// codeStarts: where the pieces of a file's cut line begin (see CommentReading).
bool JudgeLine(AppState& s, Rec_Sel& rec, std::string_view line, bool asName, const KeepOn& keepOn,
               const std::vector<std::size_t>* codeStarts = nullptr) {
    // An APEX value's blocks are located by ConfirmInMemoApex; nothing is loaded for it.
    if (!asName && !rec.CurComments && !IsApex(s))
        LoadForCheck(s, rec, keepOn);
    bool gaveUp = false;
    bool hit;
    const bool inCode = !asName && !rec.CurComments;
    if (IsLongLine(line)) {
        // Every match counts, the first in code decides; the window works meanwhile.
        const LinePlace place = inCode ? PlaceOfLine(rec, rec.LINE) : LinePlace::Code;
        const CommentReading comments{place == LinePlace::ClosesBlock, codeStarts};
        hit = place != LinePlace::InsideBlock &&
              HasAcceptedCodeMatch(*s.SearchRegex, line, rec.CurWhole, inCode ? &comments : nullptr, gaveUp, keepOn);
    } else {
        const std::vector<std::size_t> matches = AcceptedMatches(*s.SearchRegex, line, rec.CurWhole, gaveUp);
        if (matches.empty())
            hit = false;
        else if (!inCode)
            hit = true;
        else
            hit = HasCodeMatch(line, matches, PlaceOfLine(rec, rec.LINE), keepOn);
    }
    if (gaveUp && !hit)
        ReportSkippedLine(s, rec);
    return hit;
}

// The memo's whole text and the copy of the line being judged, kept from check to
// check: a file read in pieces checks one memo per piece, each of a piece's size, and
// the expression reads the whole text in place instead of keeping a copy of its own.
thread_local std::string tMemoText;
thread_local std::string tLineCopy;

// Whether the expression matches somewhere in the memo's whole text. An engine
// that gives up says so and leaves the answer to the line checks.
bool MayMatch(TRegExpr& re, const MemoLines& memo, bool& gaveUp, const KeepOn& keepOn = {}) {
    gaveUp = false;
    bool found = true;
    try {
        // The room for a long text is made with the window working (Stop: no match).
        std::size_t size = 0;
        for (const std::string& line : memo)
            size += line.size() + 2;
        if (size > KeepOnEvery && !ReserveTouched(tMemoText, size, keepOn))
            return false;
        MemoTextInto(memo, tMemoText);
        re.AssignInputView(tMemoText);  // read in place: the line checks give re their own text
        found = re.Exec();
    } catch (const ERegExpr& e) {
        if (e.ErrorCode != TRegExpr::kErrStepLimit)
            throw;
        gaveUp = true;
    }
    if (tMemoText.capacity() > KeepCheckBuffer) {
        // A big object's text is not kept, nor left for re to read.
        re.AssignInputView({});
        std::string().swap(tMemoText);
    }
    return found;
}

// Lines one by one (next gives each and sets LINE; false after the last) up to the
// first confirmed one, each heard by the driver; none once Stop is set. An APEX value's
// lines are judged as code whatever its field code.
// codeStarts, when next fills it, goes with each line to JudgeLine.
template <class Next>
bool FirstConfirmedLine(AppState& s, Rec_Sel& rec, const CheckPace& pace, bool apexValue, Next next,
                        const std::vector<std::size_t>* codeStarts = nullptr) {
    std::string_view line;
    while (!s.StopFlag && next(line)) {
        const bool hit = JudgeLine(s, rec, line, !apexValue && IsNameCandidate(rec), pace.keepOn, codeStarts);
        const bool goOn = !pace.judged || pace.judged(hit);
        if (hit)
            return true;
        if (!goOn)
            break;
    }
    return false;
}

// Memo1's lines, a file's cut line whole again (LINE: its first piece). A reload inside
// the check puts the same object's text into Memo1, so they are read by index, each as a
// copy.
bool FirstLineOfMemo(AppState& s, Rec_Sel& rec, const CheckPace& pace, bool apexValue) {
    std::size_t i = 0;
    std::string& copy = tLineCopy;
    std::vector<std::size_t> pieces;  // a cut line's pieces begin in code
    const bool hit = FirstConfirmedLine(
        s, rec, pace, apexValue,
        [&](std::string_view& line) {
            if (i >= rec.Memo1.size())
                return false;
            rec.LINE = static_cast<int>(i + 1);
            i = JoinMemo1Line(rec, i, copy, &pieces, pace.keepOn);
            line = copy;
            return true;
        },
        &pieces);
    if (copy.capacity() > KeepCheckBuffer)
        std::string().swap(copy);
    return hit;
}

}  // namespace

bool ConfirmLine(AppState& s, Rec_Sel& rec, std::string_view line, const KeepOn& keepOn) {
    return JudgeLine(s, rec, line, IsNameCandidate(rec), keepOn);
}

bool ConfirmName(AppState& s, Rec_Sel& rec, std::string_view name) { return JudgeLine(s, rec, name, true, {}); }

bool ConfirmInMemo(AppState& s, Rec_Sel& rec, bool wholeTextMatches, const CheckPace& pace) {
    bool gaveUp = false;
    if (!wholeTextMatches && !MayMatch(*s.SearchRegex, rec.Memo1, gaveUp, pace.keepOn))
        return false;
    if (rec.CurComments && !rec.CurWhole && !gaveUp)
        return true;
    if (!FirstLineOfMemo(s, rec, pace, false))
        return false;
    // A file's line cut into pieces is stored as the file's line.
    if (rec.TIP == "FOLDER")
        rec.LINE = FileLineOfMemo1(rec, rec.LINE);
    return true;
}

bool ConfirmInLines(AppState& s, Rec_Sel& rec, std::string_view text, const CheckPace& pace) {
    if (!rec.CurWhole)
        return true;
    CrLfLineReader lines(text);
    int i = 0;
    return FirstConfirmedLine(s, rec, pace, false, [&](std::string_view& line) {
        if (!lines.Next(line))
            return false;
        rec.LINE = ++i;
        return true;
    });
}

ValueCheck ConfirmInMemoApex(AppState& s, Rec_Sel& rec, const CheckPace& pace) {
    bool gaveUp = false;
    if (!MayMatch(*s.SearchRegex, rec.Memo1, gaveUp))
        return ValueCheck::NoMatch;
    if (!rec.CurComments)
        FrmLstCmnt(rec, s.CmtTabWidth);  // this value's own blocks
    return FirstLineOfMemo(s, rec, pace, true) ? ValueCheck::Hit : ValueCheck::NoLine;
}

void LoadForCheck(AppState& s, Rec_Sel& rec, const KeepOn& keepOn) {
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
        LoadOraToMemo(s, rec, keepOn);
    }
    if (!MemoKeyMatches(rec)) {
        // Not loaded (a file refused or gone): no text, no blocks.
        rec.Memo1.clear();
        FrmLstCmnt(rec, s.CmtTabWidth);
    }
}
