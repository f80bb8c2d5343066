#include "search/load/FileLoader.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/session/ConnEvents.h"
#include "core/lines/CmpParsG.h"
#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "platform/text/Unicode.h"
#include "search/load/SourceLoaders.h"
#include "core/run/RunControl.h"

namespace {

// Lines up to this many characters are never cut.
constexpr std::size_t LongLine = 1024;
// Characters kept in front of a match that starts a piece.
constexpr std::size_t MatchLead = 48;

enum class FileLoad { NotLoaded, NoMatch, Matched };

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

bool ReadWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // One read of the size the file has now; whatever it has beyond that is read on.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    text.clear();
    if (!ec && size > 0) {
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(size));
        text.resize(static_cast<std::size_t>(in.gcount()));
        if (in.bad())
            return false;
        if (!in)
            return true;  // end reached before the size: the file shrank
    }
    text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// NUL, DEL and byte 255 become blanks (as NulToBlankTable does), in a loop the
// compiler vectorises: every byte of every searched file passes here.
void BlankOutNul(std::string& text) {
    for (char& c : text) {
        const auto b = static_cast<unsigned char>(c);
        c = (b == 0 || b == 127 || b == 255) ? ' ' : c;
    }
}

void CutLongLines(TRegExpr& re, MemoLines& memo) {
    for (std::size_t i = memo.size(); i-- > 0;) {
        if (memo[i].size() <= LongLine || utf8::Length(memo[i]) <= LongLine)
            continue;
        bool gaveUp = false;
        MemoLines pieces = CutLongLine(re, memo[i], gaveUp);
        if (pieces.size() < 2)
            continue;
        memo[i] = std::move(pieces[0]);
        memo.insert(memo.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::make_move_iterator(pieces.begin() + 1),
                    std::make_move_iterator(pieces.end()));
    }
}

void CleanUp(const Rec_Sel& rec, MemoLines& memo) {
    const bool controls = CleansControls(rec);
    if (controls)
        for (auto& line : memo)
            ConvertChr(line, CtlToBlankTable);
    if (!controls && !rec.SnapDelStrSpace)
        return;
    for (auto& line : memo)
        line = TrimRightCtl(line);
    if (rec.SnapDelStrSpace)
        memo.erase(std::remove_if(memo.begin(), memo.end(), [](const std::string& l) { return l.empty(); }),
                   memo.end());
}

// Loads the file into memo; in display use a refusal is written into memo, in
// search use into the log (memo then stays empty).
FileLoad LoadFile(AppState& s, const Rec_Sel& rec, MemoLines& memo, bool display) {
    const std::string path = FileOfHit(rec);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    std::string text;
    if (!ec && MemoryRefuses(size, AvailableMemory(s), display)) {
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
    if (ec || !ReadWholeFile(path, text)) {
        // Removed or locked since it was found: nothing loaded, the work goes on.
        if (display) {
            memo = {"The file cannot be read.", "File " + path};
        } else if (s.LogWriter) {
            s.LogWriter->AddLine("<^A>" + TimeOfDayText(s.UserFormats) + "^>  <^R>The file cannot be read.^>");
            s.LogWriter->AddLine(std::string(8, ' ') + " <^ai> File: ^><^r>" + EscapeMarkup(path) + "^>");
        }
        return FileLoad::NotLoaded;
    }

    BlankOutNul(text);
    memo = SplitMemoText(text);
    text.clear();

    TRegExpr& re = *s.SearchRegex;
    if (s.NameRegexLoaded) {
        re.AssignExpression(s.SelP1.TextRegex);
        s.NameRegexLoaded = false;
    }
    bool matched = true;  // an engine that gives up on the whole text leaves it to the line checks
    try {
        re.AssignInputString(MemoText(memo));
        matched = re.Exec();
    } catch (const ERegExpr& e) {
        if (e.ErrorCode != TRegExpr::kErrStepLimit)
            throw;
    }
    if (!matched)
        return FileLoad::NoMatch;

    CutLongLines(re, memo);
    CleanUp(rec, memo);
    return FileLoad::Matched;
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
    std::string text;
    if (!ReadWholeFile("/proc/meminfo", text))
        return 0;
    return ParseMemAvailable(text);
}

MemoLines CutLongLine(TRegExpr& re, const std::string& line, bool& gaveUp) {
    gaveUp = false;
    MemoLines pieces;
    std::string buffer;
    std::size_t bufferChars = 0;
    std::size_t pos = 0;   // where the rest of the line begins
    std::size_t from = 0;  // where the next match is looked for
    re.AssignInputString(line);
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

bool LoadFileToMemo(AppState& s, Rec_Sel& rec) {
    MemoLines lines;
    const FileLoad load = LoadFile(s, rec, lines, false);
    if (load == FileLoad::NotLoaded)
        return false;
    rec.Memo1 = std::move(lines);
    FinishMemo1(s, rec);
    return load == FileLoad::Matched;
}

bool LoadFileToMemo(AppState& s, const Rec_Sel& rec, MemoLines& view) {
    view.clear();
    return LoadFile(s, rec, view, true) == FileLoad::Matched;
}
