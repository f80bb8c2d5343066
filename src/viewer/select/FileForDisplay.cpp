#include "viewer/select/FileForDisplay.h"

#include <exception>
#include <functional>
#include <string_view>

#include "core/regex/RegExpr.h"
#include "core/run/RunControl.h"
#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "platform/text/Unicode.h"
#include "search/check/FileCheck.h"
#include "search/load/FileLoader.h"

namespace {

// The file shown last is read into this buffer; a large one is let go after use.
thread_local std::string tShownFileBuffer;

// NUL, DEL and byte 255 become blanks, as the search reads them (a loop the compiler
// vectorises: a big file passes here whole).
void NulsToBlanks(char* text, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        text[i] = (b == 0 || b == 127 || b == 255) ? ' ' : text[i];
    }
}

// The byte after the longest run of whole characters from `from` on that takes at most
// `width` UTF-16 units.
std::size_t PartEnd(std::string_view line, std::size_t from, int width) {
    int units = 0;
    std::size_t b = from;
    for (; b < line.size(); ++b) {
        const int w = utf8::Utf16Width(static_cast<unsigned char>(line[b]));
        if (w && units + w > width)
            break;
        units += w;
    }
    return b;
}

// The byte where the character `count` characters before the one at `pos` begins (0
// when the line has fewer).
std::size_t CharsBack(std::string_view line, std::size_t pos, std::size_t count) {
    for (; pos > 0 && count > 0; --count) {
        --pos;
        while (pos > 0 && utf8::Utf16Width(static_cast<unsigned char>(line[pos])) == 0)
            --pos;
    }
    return pos;
}

// The bytes of the expression's first match in text. An engine that gives up, or an
// expression that does not compile, finds nothing; with giveUpMatches a text the engine
// gives up on counts as matched (start and end 0), as the search counts it.
bool FirstMatchIn(TRegExpr& re, std::string_view text, std::size_t& start, std::size_t& end,
                  bool giveUpMatches = false) {
    start = end = 0;
    try {
        re.AssignInputView(text);  // read in place: the input is reset before the text goes
        if (!re.Exec())
            return false;
    } catch (const ERegExpr& e) {
        return giveUpMatches && e.ErrorCode == TRegExpr::kErrStepLimit;
    } catch (const std::exception&) {
        return false;
    }
    start = static_cast<std::size_t>(re.MatchStart(0) - 1);  // 1-based
    end = start + static_cast<std::size_t>(re.MatchLength(0));
    return true;
}

}  // namespace

bool LoadFileForDisplay(AppState& s, const Rec_Sel& rec, int width, MemoLines& lines, LineParts& parts) {
    lines.clear();
    parts.clear();
    const std::string path = FileOfHit(rec);
    FileText file;
    std::int64_t size = -1;
    const auto beforeRead = [&s] {
        SetStatusPanel(s, PanelState, "Loading for display", ClrGreen);
        ProcessPendingEvents(s);
    };
    const FileRead read = ReadFileText(path, AvailableMemory(s), true, tShownFileBuffer, file, size, beforeRead);
    if (read != FileRead::Read) {
        lines = UnreadFileView(read, path, size);
        return false;
    }
    NulsToBlanks(file.data, file.size);
    const std::string_view text = file.View();
    TRegExpr& re = *s.SearchRegex;
    std::size_t ms = 0;
    std::size_t me = 0;
    // The clean-up follows a match of the whole text; a text without one is shown as read.
    const bool controls = CleansControls(rec);
    const bool cleans = (controls || rec.SnapDelStrSpace) && FirstMatchIn(re, text, ms, me, true);
    const std::vector<std::string_view> views = MemoLineViews(text);
    lines.reserve(views.size());
    for (std::string_view line : views) {
        // Trailing blanks and control characters go (the same before and after the
        // control characters become blanks); a line left empty stays.
        while (cleans && !line.empty() && static_cast<unsigned char>(line.back()) <= 32)
            line.remove_suffix(1);
        const std::size_t headEnd =
            line.size() <= static_cast<std::size_t>(width) ? line.size() : PartEnd(line, 0, width);
        if (headEnd == line.size()) {
            lines.emplace_back(line);
        } else {
            std::size_t from = 0;
            if (FirstMatchIn(re, line, ms, me) && me > headEnd)
                from = CharsBack(line, ms, kLeadChars);
            const std::size_t to = from ? PartEnd(line, from, width) : headEnd;
            lines.emplace_back(line.substr(from, to - from));
            const std::size_t before = utf8::Length(line.substr(0, from));
            parts.push_back({lines.size() - 1, before, before + utf8::Length(line.substr(from))});
        }
        if (controls && cleans)
            ConvertChr(lines.back(), CtlToBlankTable);
    }
    re.AssignInputString({});
    ReleaseLargeBuffer(tShownFileBuffer);
    return true;
}
