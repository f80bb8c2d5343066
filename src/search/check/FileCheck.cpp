#include "search/check/FileCheck.h"

#include <algorithm>
#include <utility>

#include "core/run/RunControl.h"
#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "platform/text/Unicode.h"
#include "search/check/LineCheck.h"
#include "search/load/SourceLoaders.h"

namespace {

// Lines up to this many characters are never cut.
constexpr std::size_t LongLine = LongLineChars;
// Characters kept in front of a match that starts a piece.
constexpr std::size_t MatchLead = 48;

// Matched: the memo's lines were cut or cleaned after the whole text matched;
// AsTested: the memo's whole text is the very text that matched.
// AsText: the lines were not made (see LoadFile); InRegex: nor the CR LF text.
enum class FileLoad { NotLoaded, NoMatch, Matched, AsTested, AsText, InRegex };

std::size_t Chars(std::string_view s, std::size_t begin, std::size_t end) {
    return utf8::Length(s.substr(begin, end - begin));
}

// The file kind: the upper-cased extension with its dot, empty without one.
std::string FileKind(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return utf8::Upper(name.substr(dot));
}

}  // namespace

bool CleansControls(const Rec_Sel& rec) {
    if (!rec.SnapDelSpSmbFMB && !rec.SnapDelSpSmbRDF && !rec.SnapDelSpSmbSQL && !rec.SnapDelSpSmbTXT &&
        !rec.SnapDelSpSmbOTH)
        return false;  // whatever the file's kind
    const std::string kind = FileKind(Trim(rec.FullName));
    if (kind == ".FMB")
        return rec.SnapDelSpSmbFMB;
    if (kind == ".RDF")
        return rec.SnapDelSpSmbRDF;
    if (kind == ".SQL")
        return rec.SnapDelSpSmbSQL;
    if (kind == ".TXT")
        return rec.SnapDelSpSmbTXT;
    return rec.SnapDelSpSmbOTH;
}

namespace {

// The lines of a text as CrLfText gives it; keepOn is asked while a long one is made,
// and once it answers false no more lines are made (false).
bool SplitCrLfText(std::string_view text, MemoLines& lines, const KeepOn& keepOn) {
    const std::vector<std::string_view> views = CrLfLines(text);
    lines.clear();
    lines.reserve(views.size());
    for (const std::string_view view : views) {
        lines.emplace_back();
        if (view.size() > KeepOnEvery && !ReserveTouched(lines.back(), view.size(), keepOn))
            return false;
        lines.back().assign(view);
    }
    return true;
}

// NUL, DEL and byte 255 become blanks (as NulToBlankTable does), in a loop the
// compiler vectorises: every byte of every searched file passes here.
void BlankOutNul(char* text, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        text[i] = (b == 0 || b == 127 || b == 255) ? ' ' : text[i];
    }
}

// Every memo line its own text line, before lines are cut or left out.
void NumberLines(std::vector<int>& fileLines, std::size_t count) {
    if (!fileLines.empty())
        return;
    fileLines.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        fileLines[i] = static_cast<int>(i) + 1;
}

// Whether a line was cut. withComments: the check tells code from comments, so no cut
// may change what is comment. fileLines (see Memo1FileLines) gives each piece its line.
// keepOn is asked while a long line is cut (see CutPlaces); once it answers false the
// lines are cut no further, and stopped is set when it does so before they are made.
bool CutLongLines(TRegExpr& re, MemoLines& memo, bool withComments, std::vector<int>& fileLines, const KeepOn& keepOn,
                  bool& stopped) {
    // The lines cut, each with where its pieces begin.
    std::vector<std::pair<std::size_t, std::vector<std::size_t>>> cuts;
    std::size_t added = 0;
    // Whether the line after those read so far begins inside a block comment: the lines
    // before a long line are read only once one must be placed.
    bool inBlock = false;
    std::size_t read = 0;
    for (std::size_t i = 0; i < memo.size(); ++i) {
        const std::string& line = memo[i];
        if (!IsLongLine(line))
            continue;
        bool gaveUp = false;
        std::vector<std::size_t> starts = CutPlaces(re, line, gaveUp, keepOn);
        if (starts.size() >= 2 && withComments) {
            for (; read < i; ++read)
                inBlock = CommentOpenAtEnd(memo[read], inBlock) == OpenComment::Block;
            if (inBlock && line.find("*/") == std::string::npos)
                continue;  // wholly inside a block: nothing of it is code, nothing is cut
            LineComments comments(line, inBlock, keepOn);
            starts = KeepCommentsWhole(comments, starts);
        }
        if (starts.size() < 2)
            continue;
        added += starts.size() - 1;
        cuts.emplace_back(i, std::move(starts));
    }
    if (cuts.empty())
        return false;
    // Stop while a line was cut: the lines are not made again.
    if (keepOn && !keepOn()) {
        stopped = true;
        return false;
    }
    // The memo again, its lines moved and each piece copied once; a cut line keeps its
    // first piece in place.
    MemoLines out;
    out.reserve(memo.size() + added);
    fileLines.clear();
    fileLines.reserve(memo.size() + added);
    const auto keep = [&](std::size_t i) {
        out.push_back(std::move(memo[i]));
        fileLines.push_back(static_cast<int>(i) + 1);
    };
    std::size_t next = 0;
    for (const auto& [i, starts] : cuts) {
        while (next < i)
            keep(next++);
        keep(next++);
        const std::string_view line = out.back();
        for (std::size_t k = 1; k < starts.size(); ++k) {
            const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : line.size();
            out.emplace_back(line.substr(starts[k], end - starts[k]));
            fileLines.push_back(static_cast<int>(i) + 1);
        }
        out[out.size() - starts.size()].resize(starts[1]);
    }
    while (next < memo.size())
        keep(next++);
    memo = std::move(out);
    return true;
}

// Whether a clean-up applied (it may have changed the lines); fileLines as CutLongLines keeps it.
// Trailing blanks go at the end of a file's line: the pieces of a cut line, joined, are
// the line cleaned as a whole.
bool CleanUp(const Rec_Sel& rec, MemoLines& memo, std::vector<int>& fileLines) {
    const bool controls = CleansControls(rec);
    if (controls)
        for (auto& line : memo)
            ConvertChr(line, CtlToBlankTable);
    if (!controls && !rec.SnapDelStrSpace)
        return false;
    const bool pieces = fileLines.size() == memo.size();
    for (std::size_t i = memo.size(); i-- > 0;) {
        if (pieces && i + 1 < memo.size() && fileLines[i + 1] == fileLines[i] && !memo[i + 1].empty())
            continue;  // inside the line, before a piece that keeps text
        memo[i] = TrimRightCtl(memo[i]);
    }
    const auto empty = [](const std::string& l) { return l.empty(); };
    if (!rec.SnapDelStrSpace || std::none_of(memo.begin(), memo.end(), empty))
        return true;
    NumberLines(fileLines, memo.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < memo.size(); ++i) {
        if (memo[i].empty())
            continue;
        if (kept != i)
            memo[kept] = std::move(memo[i]);
        fileLines[kept++] = fileLines[i];
    }
    memo.resize(kept);
    fileLines.resize(kept);
    return true;
}

// The matcher's part of a file's load: the text the loader read is tested and, as
// the caller asks, made into the memo's lines (see LoadFileToMemo and SearchForm).
// When asText is given and the file's lines would come out of the whole text
// unchanged (comments counted, no clean-up, no line long enough to be cut), a
// matching file is not split: the whole text goes to *asText and FileLoad::AsText
// comes back. The form may let more through (see SearchForm): comments excluded in a
// file without a TAB (Text), and an expression whose matches keep within lines run on
// the file as read (Scan): on FileLoad::InRegex re holds that text at its first match.
FileLoad MatchFileText(TRegExpr& re, const Rec_Sel& rec, int cmtTabWidth, FileText& file, MemoLines& memo,
                       std::vector<int>& fileLines, bool keepUnmatched, std::string* asText, SearchForm form,
                       const KeepOn& keepOn) {
    fileLines.clear();
    const std::string_view raw = file.View();
    // A window of a file known to match has its lines checked even without a match of its own.
    const bool forced = file.fileMatches;
    bool itself = true;  // the text matches by itself
    // A window of a file read in windows is a run of whole lines; its edges are the file's
    // bytes just outside it, as that text reads them: a line break ends in LF and begins
    // with CR, NUL, DEL and byte 255 are blanks.
    const auto edge = [](int b, char lineBreak) {
        return b == '\n' || b == '\r' ? lineBreak : b == 0 || b == 127 || b == 255 ? ' ' : b;
    };
    const int before = file.before < 0 ? -1 : edge(file.before, '\n');
    const int after = file.after < 0 ? -1 : edge(file.after, '\r');
    bool blanked = false;  // NUL, DEL and byte 255 made blanks (before any test that may see them)
    const auto blankOut = [&] {
        if (!blanked)
            BlankOutNul(file.data, file.size);
        blanked = true;
    };
    // The whole text is tested in the form the memo gives it (CR LF after every
    // line) before any line is made: most files of a folder do not match, and
    // splitting them is most of the cost of a folder search. The search's form
    // goes straight into the caller's text, whose buffer is reused file after file.
    std::string own;
    std::string& text = asText ? *asText : own;
    text.clear();
    bool matched = true;  // an engine that gives up on the whole text leaves it to the line checks
    bool gaveUp = false;
    std::size_t longest = 0;
    try {
        // Bytes every match holds, without a line break in them, are found in the
        // file as read exactly when they are in its CR LF form: a file without them
        // is refused before that form is made.
        // Bytes without a blank, DEL or byte 255 are found alike before those bytes are
        // made blanks: a refused file is not rewritten.
        if (!keepUnmatched && !forced) {
            const std::string& must = re.MustHaveLiteral();
            if (!must.empty() && must.find_first_of("\r\n") == std::string::npos) {
                if (must.find_first_of(std::string_view(" \x7F\xFF", 3)) != std::string::npos)
                    blankOut();
                if (!HoldsBytes(raw, must)) {
                    return FileLoad::NoMatch;
                }
            }
        }
        blankOut();
        // Line breaks as read cannot change such matches, nor where their lines stand.
        // The line check outside comments reads lines whose TABs the comment locator
        // has made blanks: an expression that may match either keeps it for a file
        // with a TAB.
        bool blanks = false;
        if (asText && form == SearchForm::Scan && !forced && !CleansControls(rec) && !rec.SnapDelStrSpace &&
            LinesAtMost(raw, LongLine) && IsLineLocal(re.Expression(), &blanks) &&
            (rec.CurComments || (!blanks && cmtTabWidth > 0) || raw.find('\t') == std::string_view::npos)) {
            re.AssignInputString(raw);
            const bool found = re.Exec();
            return found ? FileLoad::InRegex : FileLoad::NoMatch;
        }
        if (raw.size() > KeepOnEvery && !ReserveTouched(text, raw.size() + raw.size() / 8 + 2, keepOn)) {
            text.clear();
            return FileLoad::NotLoaded;
        }
        CrLfTextInto(raw, text, &longest);
        if (longest > KeepOnEvery && keepOn && !keepOn()) {
            // A long line: the window works before the text is searched.
            text.clear();
            return FileLoad::NotLoaded;
        }
        // The caller's text outlives every use of re here; a text of our own is copied.
        if (asText)
            re.AssignInputView(text);
        else
            re.AssignInputString(text);
        re.SetInputEdges(before, after);
        itself = re.Exec();
        matched = itself || forced;
    } catch (const ERegExpr& e) {
        if (e.ErrorCode != TRegExpr::kErrStepLimit)
            throw;
        gaveUp = true;
        blankOut();
        if (text.empty() && !raw.empty())
            CrLfTextInto(raw, text, &longest);
    }
    if (!matched && !keepUnmatched) {
        text.clear();
        return FileLoad::NoMatch;
    }
    // Outside comments the lines are read as the comment locator leaves them, a TAB made
    // blanks: only a text without one reads the same.
    if (matched && itself && !gaveUp && asText && !CleansControls(rec) && !rec.SnapDelStrSpace && longest <= LongLine &&
        (rec.CurComments || (form != SearchForm::Lines && text.find('\t') == std::string::npos)))
        return FileLoad::AsText;  // the text stays in *asText
    if (matched && longest > LongLine && keepOn && !keepOn()) {
        // A line to cut: the window works before the lines are made, and Stop ends the
        // check there, the text not loaded.
        text.clear();
        return FileLoad::NotLoaded;
    }
    const bool made = SplitCrLfText(text, memo, keepOn);
    text.clear();
    if (!made) {
        memo.clear();
        return FileLoad::NotLoaded;  // Stop while a long line was made
    }
    if (!matched)
        return FileLoad::NoMatch;

    bool stopped = false;
    const bool cut = CutLongLines(re, memo, !rec.CurComments, fileLines, keepOn, stopped);
    if (stopped) {
        memo.clear();
        fileLines.clear();
        return FileLoad::NotLoaded;
    }
    const bool cleaned = CleanUp(rec, memo, fileLines);
    return cut || cleaned || gaveUp || !itself ? FileLoad::Matched : FileLoad::AsTested;
}

// A search's forms read one file after another into this buffer.
thread_local std::string tReadBuffer;

// Reads the file of the record and hands it to MatchFileText; a file not read is logged.
FileLoad LoadFile(AppState& s, const Rec_Sel& rec, MemoLines& memo, std::vector<int>& fileLines, bool keepUnmatched) {
    fileLines.clear();
    const std::string path = FileOfHit(rec);
    FileText file;
    std::int64_t size = -1;
    const FileRead read = ReadFileText(path, AvailableMemory(s), false, tReadBuffer, file, size);
    if (read != FileRead::Read) {
        LogUnreadFile(s, read, path, size);
        return FileLoad::NotLoaded;
    }
    // A long line lets the window work while it is cut, and Stop ends the cutting there.
    const KeepOn keepOn = [&s] {
        ProcessPendingEvents(s);
        return !s.StopFlag;
    };
    const FileLoad load = MatchFileText(*s.SearchRegex, rec, s.CmtTabWidth, file, memo, fileLines, keepUnmatched,
                                        nullptr, SearchForm::Lines, keepOn);
    ReleaseLargeBuffer(tReadBuffer);
    return load;
}

bool ToMemo1(AppState& s, Rec_Sel& rec, FileLoad load, MemoLines& lines, std::vector<int>& fileLines,
             bool keepUnmatched, bool* asTested) {
    if (asTested)
        *asTested = load == FileLoad::AsTested;
    if (load == FileLoad::NotLoaded)
        return false;
    if (load == FileLoad::AsText || load == FileLoad::InRegex || (load == FileLoad::NoMatch && !keepUnmatched)) {
        // Nothing was split.
        ForgetMemo1(rec);
        return load != FileLoad::NoMatch;
    }
    rec.Memo1 = std::move(lines);
    rec.Memo1FileLines = std::move(fileLines);
    FinishMemo1(s, rec);
    return load != FileLoad::NoMatch;
}

}  // namespace

void ForgetMemo1(Rec_Sel& rec) {
    rec.Memo1.clear();
    rec.Memo1FileLines.clear();
    rec.MemoTip.clear();
    rec.MemoOwner.clear();
    rec.MemoName.clear();
}

OpenComment CommentOpenAtEnd(std::string_view text, bool startsInBlock) {
    constexpr std::size_t none = std::string_view::npos;
    // Each delimiter's next place is looked up again only once the reading has passed
    // it: the text is searched once for each.
    std::size_t open = 0, dash = 0, pos = 0;
    if (startsInBlock) {
        const std::size_t close = text.find("*/");
        if (close == none)
            return OpenComment::Block;
        pos = close + 2;
    }
    bool openKnown = false, dashKnown = false;
    const auto next = [&](std::size_t& at, bool& known, std::string_view delimiter) {
        if (!known || (at != none && at < pos))
            at = text.find(delimiter, pos);
        known = true;
        return at;
    };
    while (pos < text.size()) {
        if (next(open, openKnown, "/*") == none && next(dash, dashKnown, "--") == none)
            return OpenComment::None;
        if (next(dash, dashKnown, "--") < open) {
            // A line comment: the rest of its line is text.
            const std::size_t end = text.find_first_of("\r\n", dash + 2);
            if (end == none)
                return OpenComment::Line;
            pos = end + 1;
            continue;
        }
        const std::size_t close = text.find("*/", open + 2);
        if (close == none)
            return OpenComment::Block;
        pos = close + 2;
    }
    return OpenComment::None;
}

std::vector<std::size_t> CutPlaces(TRegExpr& re, std::string_view line, bool& gaveUp, const KeepOn& keepOn) {
    gaveUp = false;
    if (line.empty())
        return {};
    std::vector<std::size_t> ends;  // where each piece ends
    std::size_t last = 0;           // where the piece being gathered begins: [last, pos) is gathered
    std::size_t gatheredChars = 0;
    const auto endPiece = [&](std::size_t at) {
        ends.push_back(at);
        last = at;
    };
    std::size_t pos = 0;       // where the rest of the line begins
    std::size_t from = 0;      // where the next match is looked for
    std::size_t heard = 0;     // from when keepOn was last asked
    re.AssignInputView(line);  // read in place: re is used only here
    const std::size_t size = re.InputString().size();
    try {
        while (from <= size) {
            if (keepOn && from - heard >= KeepOnEvery) {
                heard = from;
                if (!keepOn())
                    break;  // the rest stays whole
            }
            if (!re.ExecFromOffset(static_cast<int>(from) + 1))
                break;
            const auto ms = static_cast<std::size_t>(re.MatchStart(0) - 1);
            const std::size_t me = ms + static_cast<std::size_t>(re.MatchLength(0));
            if (me == pos) {
                // An empty match at the start of the rest cuts nothing: look one character on.
                if (pos >= size)
                    break;
                std::size_t len = 1;
                utf8::Decode(line, pos, len);
                from = pos + len;
                continue;
            }
            const std::size_t start = Chars(line, pos, ms) + 1;  // 1-based, in the rest
            const std::size_t matchChars = Chars(line, ms, me);
            const std::size_t end = start + matchChars;  // the character after the match
            if (end < LongLine) {
                if (gatheredChars + end >= LongLine) {
                    endPiece(pos);
                    gatheredChars = 0;
                }
                gatheredChars += end - 1;
            } else {
                if (pos > last) {
                    endPiece(pos);
                    gatheredChars = 0;
                }
                std::size_t lead = ms;
                if (start > MatchLead) {
                    // Back as Chars counted forward (a stray byte is one character): the
                    // lead stays within the rest.
                    for (std::size_t k = 0; k < MatchLead; ++k)
                        lead = utf8::StartBefore(line, lead, pos);
                    gatheredChars = MatchLead + matchChars;
                } else {
                    gatheredChars = matchChars;
                }
                endPiece(lead);  // the text before the lead, empty when the lead begins the rest
            }
            pos = me;
            from = me;
        }
    } catch (const ERegExpr& e) {
        if (e.ErrorCode != TRegExpr::kErrStepLimit)
            throw;
        gaveUp = true;
    }
    if (pos > last)
        endPiece(pos);
    if (pos < line.size())
        endPiece(line.size());
    // Every piece but the first begins where the one before it ends.
    ends.pop_back();
    ends.insert(ends.begin(), 0);
    return ends;
}

namespace {

SearchLoad ToSearchLoad(AppState& s, Rec_Sel& rec, FileLoad load, MemoLines& lines, std::vector<int>& fileLines,
                        bool& asTested) {
    if (!ToMemo1(s, rec, load, lines, fileLines, false, &asTested))
        return SearchLoad::None;
    if (load == FileLoad::InRegex)
        return SearchLoad::InRegex;
    return load == FileLoad::AsText ? SearchLoad::Text : SearchLoad::Memo;
}

// The line where the first match of the whole CR LF text begins: a match that spans
// lines is matched by none of them alone. 0 when it begins after the last line, or when
// there is none (the text the file matched as read may be cleaned since).
int LineOfWholeTextMatch(TRegExpr& re, std::string_view crLfText) {
    try {
        re.AssignInputView(crLfText);  // read in place: re is used only here
        if (!re.Exec())
            return 0;  // the lines as checked (cleaned) hold no match
    } catch (const ERegExpr& e) {
        if (e.ErrorCode != TRegExpr::kErrStepLimit)
            throw;
        return 1;
    }
    const auto start = static_cast<std::size_t>(re.MatchStart(0) - 1);
    if (start >= crLfText.size())
        return 0;  // after the last line's break: on no line of the text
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

// The same over Memo1, a cut line read whole: the file's line.
int FirstMatchingFileLine(TRegExpr& re, const Rec_Sel& rec) {
    std::size_t next = 0;
    std::size_t first = 0;  // the memo line of the line read last
    std::string joined;
    const int line = FirstMatchingLine(re, [&](std::string_view& out) {
        if (next >= rec.Memo1.size())
            return false;
        first = next;
        next = JoinMemo1Line(rec, next, joined);
        out = joined;
        return true;
    });
    if (line > 0)
        return FileLineOfMemo1(rec, static_cast<int>(first) + 1);
    const int memoLine = LineOfWholeTextMatch(re, MemoText(rec.Memo1));
    return memoLine > 0 ? FileLineOfMemo1(rec, memoLine) : 0;
}

int FirstMatchingLine(TRegExpr& re, std::string_view crLfText) {
    CrLfLineReader lines(crLfText);
    const int line = FirstMatchingLine(re, [&](std::string_view& out) { return lines.Next(out); });
    return line > 0 ? line : LineOfWholeTextMatch(re, crLfText);
}

}  // namespace

bool LoadFileToMemo(AppState& s, Rec_Sel& rec, bool keepUnmatched, bool* asTested) {
    MemoLines lines;
    std::vector<int> fileLines;
    const FileLoad load = LoadFile(s, rec, lines, fileLines, keepUnmatched);
    return ToMemo1(s, rec, load, lines, fileLines, keepUnmatched, asTested);
}

std::size_t JoinMemo1Line(const Rec_Sel& rec, std::size_t first, std::string& out, std::vector<std::size_t>* pieces,
                          const KeepOn& keepOn) {
    const MemoLines& memo = rec.Memo1;
    const std::vector<int>& fileLines = rec.Memo1FileLines;
    // Other loaders leave the file lines of the last file behind.
    const bool cut = rec.TIP == "FOLDER" && fileLines.size() == memo.size();
    std::size_t end = first + 1;
    std::size_t size = memo[first].size();
    for (; cut && end < memo.size() && fileLines[end] == fileLines[first]; ++end)
        size += memo[end].size();
    // A long line is joined into room made for it at once, not grown piece by piece.
    if (size > KeepOnEvery)
        ReserveTouched(out, size, keepOn);
    else
        out.reserve(size);
    out.assign(memo[first]);
    if (pieces)
        pieces->assign(1, 0);
    std::size_t next = first + 1;
    if (cut)
        for (; next < end; ++next) {
            if (pieces)
                pieces->push_back(out.size());
            out += memo[next];
        }
    return next;
}

int FileLineOfMemo1(const Rec_Sel& rec, int line) {
    const std::vector<int>& lines = rec.Memo1FileLines;
    if (lines.size() != rec.Memo1.size() || line < 1 || line > static_cast<int>(lines.size()))
        return line;
    return lines[static_cast<std::size_t>(line) - 1];
}

SearchLoad MatchFileForSearch(AppState& s, Rec_Sel& rec, FileText& file, std::string& text, bool& asTested,
                              SearchForm form, const KeepOn& keepOn) {
    MemoLines lines;
    std::vector<int> fileLines;
    text.clear();
    const FileLoad load =
        MatchFileText(*s.SearchRegex, rec, s.CmtTabWidth, file, lines, fileLines, false, &text, form, keepOn);
    return ToSearchLoad(s, rec, load, lines, fileLines, asTested);
}

FileVerdict FirstHitInFile(AppState& s, Rec_Sel& rec, FileText& file, std::string& text, const KeepOn& keepOn) {
    TRegExpr& re = *s.SearchRegex;
    FileVerdict verdict;
    if (file.size == 0 && file.firstLine == 1 && file.last) {
        // No line at all: not even an expression that matches nothing finds one.
        verdict.decided = true;
        return verdict;
    }
    const auto decide = [&](const TextHit& hit) {
        verdict.decided = hit.decided;
        verdict.line = hit.line > 0 ? hit.line + file.firstLine - 1 : 0;
        verdict.linesChecked = hit.linesChecked;
        return hit.decided;
    };
    // The quickest form that serves the check first; a form that cannot decide hands
    // the text to the next one.
    SearchLoad load = MatchFileForSearch(s, rec, file, text, verdict.asTested, SearchForm::Scan, keepOn);
    if (load == SearchLoad::InRegex) {
        if (decide(FirstHitInText(re, rec.CurWhole, rec.CurComments, keepOn)))
            return verdict;
        load = MatchFileForSearch(s, rec, file, text, verdict.asTested, SearchForm::Text,
                                  keepOn);  // the lines one by one
    }
    if (load == SearchLoad::Text && (rec.CurWhole || !rec.CurComments)) {
        if (decide(FirstHitByLines(re, text, rec.CurWhole, rec.CurComments, keepOn)))
            return verdict;
        if (!rec.CurComments)
            load = MatchFileForSearch(s, rec, file, text, verdict.asTested, SearchForm::Lines,
                                      keepOn);  // the check's own lines
    }
    if (load != SearchLoad::Memo && load != SearchLoad::Text)
        return verdict;  // not matched
    verdict.lineCheck = load;
    // Lines were made only when the check needs them (text left empty). When the lines
    // are not checked one by one, the hit is at the first line that holds the text.
    if (rec.CurComments && !rec.CurWhole) {
        rec.LINE = text.empty() ? FirstMatchingFileLine(re, rec) : FirstMatchingLine(re, std::string_view(text));
        if (rec.LINE == 0) {
            // The text's match lies on none of its lines (after the last break): no hit.
            verdict.decided = true;
            verdict.lineCheck = SearchLoad::None;
        }
    }
    return verdict;
}
