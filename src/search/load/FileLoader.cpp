#include "search/load/FileLoader.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>

#include "core/lines/CmpParsG.h"
#include "core/run/RunControl.h"
#include "core/session/ConnEvents.h"
#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "platform/sys/Sys.h"
#include "platform/text/Unicode.h"
#include "search/check/CommentBlocks.h"
#include "search/check/LineCheck.h"
#include "search/check/TextHits.h"
#include "search/load/SourceLoaders.h"

namespace {

// Lines up to this many characters are never cut.
constexpr std::size_t LongLine = 1024;
// Characters kept in front of a match that starts a piece.
constexpr std::size_t MatchLead = 48;

// Matched: the memo's lines were cut or cleaned after the whole text matched;
// AsTested: the memo's whole text is the very text that matched.
// AsText: the lines were not made (see LoadFile); InRegex: nor the CR LF text.
enum class FileLoad { NotLoaded, NoMatch, Matched, AsTested, AsText, InRegex };

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte where the character before the one at pos begins.
std::size_t StepBack(const std::string& s, std::size_t pos) {
    --pos;
    while (pos > 0 && IsContinuation(s[pos]))
        --pos;
    return pos;
}

std::size_t Chars(const std::string& s, std::size_t begin, std::size_t end) {
    return utf8::Length(std::string_view(s).substr(begin, end - begin));
}

// The file kind: the upper-cased extension with its dot, empty without one.
std::string FileKind(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return utf8::Upper(name.substr(dot));
}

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

// A small file of unknown size (/proc/meminfo), read to its end.
bool ReadWholeFile(const std::string& path, std::string& text) {
    // C stdio without a buffer: reads go straight to the file.
    std::FILE* const f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::setvbuf(f, nullptr, _IONBF, 0);
    text.clear();
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        text.append(chunk, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// A search reads one file after another into this buffer. It only grows (up to
// KeepReadBuffer, beyond which it is let go after use), so a file costs neither an
// allocation nor the clearing of its bytes before the read.
thread_local std::string tReadBuffer;
constexpr std::size_t KeepReadBuffer = std::size_t{4} << 20;

void ReleaseLargeReadBuffer() {
    if (tReadBuffer.size() > KeepReadBuffer)
        std::string().swap(tReadBuffer);
}

// Reads an open file of the given size into buf's first n bytes; whatever it has
// grown by since it was measured is read on.
bool ReadOpenFile(int fd, std::uint64_t size, std::string& buf, std::size_t& n) {
    n = 0;
    std::size_t want = static_cast<std::size_t>(size) + 1;
    for (;;) {
        if (buf.size() < n + want)
            buf.resize(n + want);
        const std::int64_t got = sys::ReadAt(fd, buf.data() + n, want, static_cast<std::int64_t>(n));
        if (got < 0)
            return false;
        n += static_cast<std::size_t>(got);
        if (static_cast<std::size_t>(got) < want)
            return true;
        want = 65536;
    }
}

// Files up to this size are read without asking their size first.
constexpr std::size_t QuickReadBytes = std::size_t{128} << 10;

enum class QuickRead { Done, TooBig, Failed };

// Reads an open file into buf's first n bytes in one call when it is smaller than the
// buffer and no file that small is refused for memory; TooBig leaves the file to be
// measured and read again from its start.
QuickRead ReadSmallFile(int fd, std::uint64_t available, std::string& buf, std::size_t& n) {
    if (buf.size() < QuickReadBytes)
        buf.resize(QuickReadBytes);
    const std::size_t want = buf.size();
    if (MemoryRefuses(want, available, false))
        return QuickRead::TooBig;
    const std::int64_t got = sys::ReadAt(fd, buf.data(), want, 0);
    if (got < 0)
        return QuickRead::Failed;
    if (static_cast<std::size_t>(got) >= want)
        return QuickRead::TooBig;
    n = static_cast<std::size_t>(got);
    return QuickRead::Done;
}

// The lines of a text as CrLfText gives it.
MemoLines SplitCrLfText(std::string_view text) {
    const std::vector<std::string_view> views = CrLfLines(text);
    return MemoLines(views.begin(), views.end());
}

// NUL, DEL and byte 255 become blanks (as NulToBlankTable does), in a loop the
// compiler vectorises: every byte of every searched file passes here.
void BlankOutNul(char* text, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        text[i] = (b == 0 || b == 127 || b == 255) ? ' ' : text[i];
    }
}

// The pieces of a cut line joined again wherever the cut would fall inside a comment (or
// between a delimiter's two characters): each piece then begins in code, as its line
// does, and the comment location over the pieces reads the line as it is.
MemoLines KeepCommentsWhole(const std::string& line, MemoLines pieces, LinePlace place) {
    if (place == LinePlace::InsideBlock)
        return {line};
    const std::vector<CommentSpan> spans = CommentSpans(line, place == LinePlace::ClosesBlock);
    MemoLines kept;
    std::size_t at = 0;
    for (std::string& piece : pieces) {
        const std::size_t size = piece.size();
        const bool inComment = std::any_of(spans.begin(), spans.end(), [at](const CommentSpan& span) {
            return span.begin < at && (at < span.end || span.toLineEnd);
        });
        if (kept.empty() || !inComment)
            kept.push_back(std::move(piece));
        else
            kept.back() += piece;
        at += size;
    }
    return kept;
}

// Whether a line was cut. withComments: the check tells code from comments, so no cut
// may change what is comment.
bool CutLongLines(TRegExpr& re, MemoLines& memo, bool withComments) {
    bool cut = false;
    // The comment blocks of the uncut text, located once a line is long enough to be cut.
    Rec_Sel blocks;
    bool located = false;
    for (std::size_t i = memo.size(); i-- > 0;) {
        if (memo[i].size() <= LongLine || utf8::Length(memo[i]) <= LongLine)
            continue;
        bool gaveUp = false;
        MemoLines pieces = CutLongLine(re, memo[i], gaveUp);
        if (pieces.size() >= 2 && withComments) {
            if (!located) {
                blocks.Memo1.assign(memo.begin(), memo.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                FrmLstCmnt(blocks);
                located = true;
            }
            pieces = KeepCommentsWhole(memo[i], std::move(pieces), PlaceOfLine(blocks, static_cast<int>(i) + 1));
        }
        if (pieces.size() < 2)
            continue;
        memo[i] = std::move(pieces[0]);
        memo.insert(memo.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::make_move_iterator(pieces.begin() + 1),
                    std::make_move_iterator(pieces.end()));
        cut = true;
    }
    return cut;
}

// Whether a clean-up applied (it may have changed the lines).
bool CleanUp(const Rec_Sel& rec, MemoLines& memo) {
    const bool controls = CleansControls(rec);
    if (controls)
        for (auto& line : memo)
            ConvertChr(line, CtlToBlankTable);
    if (!controls && !rec.SnapDelStrSpace)
        return false;
    for (auto& line : memo)
        line = TrimRightCtl(line);
    if (rec.SnapDelStrSpace)
        memo.erase(std::remove_if(memo.begin(), memo.end(), [](const std::string& l) { return l.empty(); }),
                   memo.end());
    return true;
}

// Loads the file into memo; in display use a refusal is written into memo, in
// search use into the log (memo then stays empty). When asText is given and the
// file's lines would come out of the whole text unchanged (comments counted, no
// clean-up, no line long enough to be cut), a matching file is not split: the
// whole text goes to *asText and FileLoad::AsText comes back. The form may let more
// through (see SearchForm): comments excluded in a file without a TAB (Text), and an
// expression whose matches keep within lines run on the file as read (Scan): on
// FileLoad::InRegex the search expression holds that text at its first match.
FileLoad LoadFile(AppState& s, const Rec_Sel& rec, MemoLines& memo, bool display, bool keepUnmatched,
                  std::string* asText = nullptr, SearchForm form = SearchForm::Lines) {
    const std::string path = FileOfHit(rec);
    // One open and one look at the open file: no second look-up of the path.
    const int fd = sys::OpenRead(path);
    const std::uint64_t available = AvailableMemory(s);
    std::size_t bytes = 0;
    // In search use a file that proves smaller than the read buffer is read without
    // asking its size first (one call fewer per file) when no such file can be refused.
    const QuickRead quick = fd >= 0 && !display ? ReadSmallFile(fd, available, tReadBuffer, bytes) : QuickRead::TooBig;
    bool read = quick == QuickRead::Done;
    if (quick == QuickRead::TooBig) {
        const std::int64_t size = fd >= 0 ? sys::FileSize(fd) : -1;
        if (size >= 0 && MemoryRefuses(static_cast<std::uint64_t>(size), available, display)) {
            sys::CloseFile(fd);
            const std::string sizeText = std::to_string(size);
            if (display) {
                memo = {"The file is not displayed due to lack of available memory.",
                        "File " + path + " is too large.  Size: " + sizeText};
            } else if (s.LogWriter) {
                s.LogWriter->AddLine("<^A>" + TimeOfDayText(s.UserFormats) +
                                     "^>  <^R>The file has not been processed due to lack of available memory.^>");
                s.LogWriter->AddLine(std::string(8, ' ') + " <^ai> File: ^><^r>" + EscapeMarkup(path) +
                                     "^><^ai> is too large.  Size: ^> <^r>" + sizeText + "^>");
            }
            return FileLoad::NotLoaded;
        }
        if (display) {
            SetStatusPanel(s, PanelState, "Loading for display", ClrGreen);
            ProcessPendingEvents(s);
        }
        read = size >= 0 && ReadOpenFile(fd, static_cast<std::uint64_t>(size), tReadBuffer, bytes);
    }
    if (fd >= 0)
        sys::CloseFile(fd);
    if (!read) {
        // Removed or locked since it was found: nothing loaded, the work goes on.
        ReleaseLargeReadBuffer();
        if (display) {
            memo = {"The file cannot be read.", "File " + path};
        } else if (s.LogWriter) {
            s.LogWriter->AddLine("<^A>" + TimeOfDayText(s.UserFormats) + "^>  <^R>The file cannot be read.^>");
            s.LogWriter->AddLine(std::string(8, ' ') + " <^ai> File: ^><^r>" + EscapeMarkup(path) + "^>");
        }
        return FileLoad::NotLoaded;
    }

    const std::string_view raw(tReadBuffer.data(), bytes);
    bool blanked = false;  // NUL, DEL and byte 255 made blanks (before any test that may see them)
    const auto blankOut = [&] {
        if (!blanked)
            BlankOutNul(tReadBuffer.data(), bytes);
        blanked = true;
    };
    TRegExpr& re = *s.SearchRegex;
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
        if (!keepUnmatched) {
            const std::string& must = re.MustHaveLiteral();
            if (!must.empty() && must.find_first_of("\r\n") == std::string::npos) {
                if (must.find_first_of(std::string_view(" \x7F\xFF", 3)) != std::string::npos)
                    blankOut();
                if (!HoldsBytes(raw, must)) {
                    ReleaseLargeReadBuffer();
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
        if (asText && form == SearchForm::Scan && !CleansControls(rec) && !rec.SnapDelStrSpace &&
            LinesAtMost(raw, LongLine) && IsLineLocal(re.Expression(), &blanks) &&
            (rec.CurComments || (!blanks && s.CmtTabWidth > 0) || raw.find('\t') == std::string_view::npos)) {
            re.AssignInputString(raw);
            const bool found = re.Exec();
            ReleaseLargeReadBuffer();
            return found ? FileLoad::InRegex : FileLoad::NoMatch;
        }
        CrLfTextInto(raw, text, &longest);
        ReleaseLargeReadBuffer();
        re.AssignInputString(text);
        matched = re.Exec();
    } catch (const ERegExpr& e) {
        if (e.ErrorCode != TRegExpr::kErrStepLimit)
            throw;
        gaveUp = true;
        blankOut();
        if (text.empty() && !raw.empty())
            CrLfTextInto(raw, text, &longest);
        ReleaseLargeReadBuffer();
    }
    if (!matched && !keepUnmatched) {
        text.clear();
        return FileLoad::NoMatch;
    }
    // Outside comments the lines are read as the comment locator leaves them, a TAB made
    // blanks: only a text without one reads the same.
    if (matched && !gaveUp && asText && !CleansControls(rec) && !rec.SnapDelStrSpace && longest <= LongLine &&
        (rec.CurComments || (form != SearchForm::Lines && text.find('\t') == std::string::npos)))
        return FileLoad::AsText;  // the text stays in *asText
    memo = SplitCrLfText(text);
    text.clear();
    if (!matched)
        return FileLoad::NoMatch;

    const bool cut = CutLongLines(re, memo, !rec.CurComments);
    const bool cleaned = CleanUp(rec, memo);
    return cut || cleaned || gaveUp ? FileLoad::Matched : FileLoad::AsTested;
}

}  // namespace

std::string FileOfHit(const Rec_Sel& rec) { return AddPth("\\" + Trim(rec.FullName), Trim(rec.FolderPath)); }

bool MemoryRefuses(std::uint64_t fileSize, std::uint64_t available, bool display) {
    if (available == 0)
        return false;
    if (fileSize > available)
        return true;
    // fileSize / available > limit, in whole numbers (both are at most 2^56 here).
    constexpr std::uint64_t cap = std::uint64_t{1} << 56;
    if (available > cap) {
        const std::uint64_t shift = available / cap + 1;
        available /= shift;
        fileSize /= shift;
    }
    return display ? fileSize * 100 > available * 9 : fileSize * 10 > available;
}

std::uint64_t ParseMemAvailable(std::string_view meminfo) {
    const std::string_view key = "MemAvailable:";
    std::size_t at = meminfo.find(key);
    if (at == std::string_view::npos || (at > 0 && meminfo[at - 1] != '\n'))
        return 0;
    at += key.size();
    while (at < meminfo.size() && meminfo[at] == ' ')
        ++at;
    std::uint64_t kb = 0;
    const auto [end, err] = std::from_chars(meminfo.data() + at, meminfo.data() + meminfo.size(), kb);
    if (err != std::errc() || end == meminfo.data() + at)
        return 0;
    return kb * 1024;
}

std::uint64_t AvailableMemory(const RunState& s) {
    if (s.AvailableMemory)
        return s.AvailableMemory();
    // A folder search asks for every file; reading /proc/meminfo each time cost more
    // than reading a small file. A figure younger than 50 ms is as good as a new one.
    static std::mutex guard;
    static std::chrono::steady_clock::time_point taken;
    static std::uint64_t last = 0;
    static bool known = false;
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(guard);
    if (known && now - taken < std::chrono::milliseconds(50))
        return last;
    std::string text;
    last = ReadWholeFile("/proc/meminfo", text) ? ParseMemAvailable(text) : 0;
    taken = now;
    known = true;
    return last;
}

MemoLines CutLongLine(TRegExpr& re, const std::string& line, bool& gaveUp) {
    gaveUp = false;
    MemoLines pieces;
    std::string buffer;
    std::size_t bufferChars = 0;
    std::size_t pos = 0;       // where the rest of the line begins
    std::size_t from = 0;      // where the next match is looked for
    re.AssignInputView(line);  // read in place: re is used only here
    const std::size_t size = re.InputString().size();
    try {
        while (from <= size && re.ExecFromOffset(static_cast<int>(from) + 1)) {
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
                if (bufferChars + end >= LongLine) {
                    pieces.push_back(std::move(buffer));
                    buffer.clear();
                    bufferChars = 0;
                }
                buffer.append(line, pos, me - pos);
                bufferChars += end - 1;
            } else {
                if (!buffer.empty()) {
                    pieces.push_back(std::move(buffer));
                    buffer.clear();
                    bufferChars = 0;
                }
                std::size_t lead = ms;
                if (start > MatchLead) {
                    for (std::size_t k = 0; k < MatchLead; ++k)
                        lead = StepBack(line, lead);
                    bufferChars = MatchLead + matchChars;
                } else {
                    bufferChars = matchChars;
                }
                pieces.push_back(line.substr(pos, lead - pos));
                buffer.assign(line, lead, me - lead);
            }
            pos = me;
            from = me;
        }
    } catch (const ERegExpr& e) {
        if (e.ErrorCode != TRegExpr::kErrStepLimit)
            throw;
        gaveUp = true;
    }
    if (!buffer.empty())
        pieces.push_back(std::move(buffer));
    if (pos < line.size())
        pieces.push_back(line.substr(pos));
    return pieces;
}

namespace {

// Memo1 holds no object: nothing reuses it.
void ForgetMemo1(Rec_Sel& rec) {
    rec.Memo1.clear();
    rec.MemoTip.clear();
    rec.MemoOwner.clear();
    rec.MemoName.clear();
}

bool ToMemo1(AppState& s, Rec_Sel& rec, FileLoad load, MemoLines& lines, bool keepUnmatched, bool* asTested) {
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
    FinishMemo1(s, rec);
    return load != FileLoad::NoMatch;
}

}  // namespace

bool LoadFileToMemo(AppState& s, Rec_Sel& rec, bool keepUnmatched, bool* asTested) {
    MemoLines lines;
    const FileLoad load = LoadFile(s, rec, lines, false, keepUnmatched);
    return ToMemo1(s, rec, load, lines, keepUnmatched, asTested);
}

SearchLoad LoadFileForSearch(AppState& s, Rec_Sel& rec, std::string& text, bool& asTested, SearchForm form) {
    MemoLines lines;
    text.clear();
    const FileLoad load = LoadFile(s, rec, lines, false, false, &text, form);
    if (!ToMemo1(s, rec, load, lines, false, &asTested))
        return SearchLoad::None;
    if (load == FileLoad::InRegex)
        return SearchLoad::InRegex;
    return load == FileLoad::AsText ? SearchLoad::Text : SearchLoad::Memo;
}

bool LoadFileToMemo(AppState& s, const Rec_Sel& rec, MemoLines& view) {
    view.clear();
    const FileLoad load = LoadFile(s, rec, view, true, true);
    return load == FileLoad::Matched || load == FileLoad::AsTested;
}
