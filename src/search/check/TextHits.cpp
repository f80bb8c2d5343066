#include "search/check/TextHits.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/regex/RegExpr.h"
#include "platform/text/Unicode.h"
#include "search/check/LineCheck.h"
#include "search/load/MemoText.h"

namespace {

bool IsAsciiPunct(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~') ||
           c == ' ';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsBlank(char32_t c) { return c == ' ' || c == '\t'; }

// A character class after its "[" (at i): locality holds when it is not negated, holds
// no line break and no range that spans one. i ends past the "]"; blanks is set when
// the class holds a blank or a TAB.
bool LocalClass(std::string_view p, std::size_t& i, bool& blanks) {
    if (i < p.size() && p[i] == '^')
        return false;
    bool first = true;
    bool havePrev = false;  // the last member was a single character, which a "-" makes a range
    char32_t prev = 0;
    // One member character (an escape or a literal) at i; false when it is not allowed.
    const auto member = [&](char32_t& c) {
        if (i >= p.size())
            return false;
        if (p[i] == '\\') {
            if (i + 1 >= p.size())
                return false;
            const char e = p[i + 1];
            if (e == 't')
                c = '\t';
            else if (IsAsciiPunct(e))
                c = static_cast<unsigned char>(e);
            else
                return false;
            i += 2;
            return true;
        }
        if (p[i] == '\r' || p[i] == '\n' || p[i] == '[')
            return false;  // "[" may open a named class ("[:alpha:]")
        std::size_t len = 1;
        c = utf8::Decode(p, i, len);
        i += len;
        return true;
    };
    for (;;) {
        if (i >= p.size())
            return false;
        const char c = p[i];
        if (c == ']' && !first) {
            ++i;
            return true;
        }
        first = false;
        if (c == '-' && havePrev && i + 1 < p.size() && p[i + 1] != ']') {
            ++i;
            char32_t hi = 0;
            if (!member(hi))
                return false;
            const auto spans = [&](char32_t b) { return prev <= b && b <= hi; };
            if (spans('\n') || spans('\r'))
                return false;
            blanks = blanks || spans(' ') || spans('\t');
            havePrev = false;
            continue;
        }
        if (c == '\\' && i + 1 < p.size() && (p[i + 1] == 'd' || p[i + 1] == 'w')) {
            i += 2;
            havePrev = false;
            continue;
        }
        if (!member(prev))
            return false;
        blanks = blanks || IsBlank(prev);
        havePrev = true;
    }
}

// A counted repeat after its "{" (at i): "{n}", "{n,}" or "{n,m}". i ends past the "}".
bool CountedRepeat(std::string_view p, std::size_t& i) {
    const std::size_t digits = i;
    while (i < p.size() && IsDigit(p[i]))
        ++i;
    if (i == digits)
        return false;
    if (i < p.size() && p[i] == ',') {
        ++i;
        while (i < p.size() && IsDigit(p[i]))
            ++i;
    }
    if (i >= p.size() || p[i] != '}')
        return false;
    ++i;
    return true;
}

// Line breaks (CR LF, LF, a lone CR) in text[from, to); to is at most the text's size.
std::size_t CountBreaks(std::string_view text, std::size_t from, std::size_t to) {
    std::size_t n = 0;
    const std::size_t inner = std::min(to, text.size() - 1);  // text[i + 1] exists below it
    std::size_t i = from;
    for (; i < inner; ++i)
        n += static_cast<std::size_t>((text[i] == '\n') | ((text[i] == '\r') & (text[i + 1] != '\n')));
    if (i < to)  // the text's last byte
        n += static_cast<std::size_t>(text[i] == '\n' || text[i] == '\r');
    return n;
}

// Where block and line comments lie in a whole text, read as the line check reads
// them line by line: a "/*" in code opens a block up to its "*/", a "--" in code
// makes the rest of its line a comment (its end included), a "--" or "/*" inside a
// comment is text. Positions are asked in ascending order.
class CommentReader {
public:
    explicit CommentReader(std::string_view text) : text_(text) {}

    bool InComment(std::size_t pos) {
        for (;;) {
            if (!known_)
                NextComment();
            if (pos < begin_)
                return false;
            if (pos < end_)
                return true;
            from_ = end_;
            known_ = false;
        }
    }

private:
    static constexpr std::size_t kNone = std::string_view::npos;
    static constexpr std::size_t kUnknown = kNone - 1;

    // The next occurrence of a delimiter at or after from_, found again only once the
    // reading has passed the last one found: a text is searched once for each.
    std::size_t Next(std::size_t& at, std::string_view delimiter) const {
        if (at != kNone && (at == kUnknown || at < from_))
            at = text_.find(delimiter, from_);
        return at;
    }

    // The first comment from from_ on: [begin_, end_), both kNone when there is none.
    void NextComment() {
        known_ = true;
        const std::size_t open = Next(open_, "/*");
        const std::size_t dash = Next(dash_, "--");
        if (dash != kNone && (open == kNone || dash < open)) {
            begin_ = dash;
            end_ = LineEnd(dash) + 1;
        } else if (open != kNone) {
            begin_ = open;
            const std::size_t close = text_.find("*/", open + 2);
            end_ = close == kNone ? kNone : close + 2;
        } else {
            begin_ = end_ = kNone;
        }
    }

    // The position of the line break that ends the line holding pos (the text's size
    // when none does).
    std::size_t LineEnd(std::size_t pos) const {
        const char* const base = text_.data();
        const std::size_t size = text_.size();
        const void* lf = std::memchr(base + pos, '\n', size - pos);
        const std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - base) : size;
        const void* cr = std::memchr(base + pos, '\r', end - pos);
        return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - base) : end;
    }

    std::string_view text_;
    std::size_t from_ = 0;  // where code goes on
    std::size_t open_ = kUnknown;
    std::size_t dash_ = kUnknown;
    bool known_ = false;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

}  // namespace

bool IsLineLocal(std::string_view p, bool* matchesBlanks) {
    bool blanks = false;
    if (!matchesBlanks)
        matchesBlanks = &blanks;
    *matchesBlanks = false;
    int depth = 0;
    std::size_t i = 0;
    while (i < p.size()) {
        const char c = p[i];
        switch (c) {
            case '\r':
            case '\n':
            case '^':
            case '$':
            case '.': return false;
            case '(':
                if (i + 1 < p.size() && p[i + 1] == '?') {
                    if (i + 2 >= p.size() || p[i + 2] != ':')
                        return false;  // look-arounds, inline modifiers, comments
                    i += 2;
                }
                ++i;
                ++depth;
                break;
            case ')':
                if (depth-- == 0)
                    return false;
                ++i;
                break;
            case '|':
            case '*':
            case '+':
            case '?': ++i; break;
            case '{':
                ++i;
                if (!CountedRepeat(p, i))
                    return false;
                break;
            case '[':
                ++i;
                if (!LocalClass(p, i, *matchesBlanks))
                    return false;
                break;
            case '\\': {
                if (i + 1 >= p.size())
                    return false;
                const char e = p[i + 1];
                if (e != 'd' && e != 'w' && e != 'S' && e != 't' && !IsAsciiPunct(e))
                    return false;
                *matchesBlanks = *matchesBlanks || e == 't' || e == ' ';
                i += 2;
                break;
            }
            default:
                *matchesBlanks = *matchesBlanks || IsBlank(static_cast<unsigned char>(c));
                ++i;
                break;
        }
    }
    return depth == 0;
}

TextHit FirstHitInText(TRegExpr& re, bool whole, bool comments, const KeepOn& keepOn) {
    const std::string_view text = re.InputString();
    std::size_t heard = 0;  // where keepOn was last asked
    CommentReader reader(text);
    int line = 1;
    std::size_t counted = 0;  // line breaks are counted up to here
    int capLine = 0;          // the line whose accepted matches are counted
    std::size_t accepted = 0;
    // Lines are judged one by one unless any match counts (comments counted, no whole words).
    const bool byLine = whole || !comments;
    try {
        for (bool found = true; found; found = re.ExecNext()) {
            const auto start = static_cast<std::size_t>(re.MatchStart(0) - 1);
            const auto length = static_cast<std::size_t>(re.MatchLength(0));
            if (length == 0)
                return {};  // an empty match may stand between CR and LF: no line has it
            if (keepOn && start - heard >= KeepOnEvery) {
                heard = start;
                if (!keepOn())
                    return {true, 0, 0};
            }
            const std::size_t end = start + length;
            if (whole && ((start > 0 && IsWordChar(text[start - 1])) || (end < text.size() && IsWordChar(text[end]))))
                continue;
            line += static_cast<int>(CountBreaks(text, counted, start));
            counted = start;
            if (!comments) {
                // A line's check looks at its first MaxLineMatches accepted matches only.
                if (line != capLine) {
                    capLine = line;
                    accepted = 0;
                }
                if (accepted++ >= MaxLineMatches || reader.InComment(start))
                    continue;
            }
            return {true, line, byLine ? line : 0};
        }
    } catch (const ERegExpr& e) {
        if (e.ErrorCode != TRegExpr::kErrStepLimit)
            throw;
        return {};
    }
    // No hit: every line was judged.
    int lines = 0;
    if (byLine && !text.empty()) {
        lines = static_cast<int>(CountBreaks(text, 0, text.size()));
        const char last = text.back();
        if (last != '\n' && last != '\r')
            ++lines;
    }
    return {true, 0, lines};
}

TextHit FirstHitByLines(TRegExpr& re, std::string_view crLfText, bool whole, bool comments, const KeepOn& keepOn) {
    CommentReader reader(crLfText);
    CrLfLineReader lines(crLfText);
    std::string_view line;
    int number = 0;
    std::size_t heard = 0;  // where keepOn was last asked
    while (lines.Next(line)) {
        ++number;
        const auto at = static_cast<std::size_t>(line.data() - crLfText.data());
        if (keepOn && at - heard >= KeepOnEvery) {
            heard = at;
            if (!keepOn())
                return {true, 0, number - 1};
        }
        bool gaveUp = false;
        const std::vector<std::size_t> starts = AcceptedMatches(re, line, whole, gaveUp);
        if (gaveUp)
            return {};
        for (const std::size_t start : starts)
            if (comments || !reader.InComment(at + start))
                return {true, number, number};
    }
    return {true, 0, number};
}

bool LinesAtMost(std::string_view text, std::size_t limit) {
    // A line longer than limit bytes covers a whole aligned block of limit / 2 bytes: when
    // every such block holds a line break, no line is that long.
    const std::size_t block = limit / 2;
    const char* const base = text.data();
    bool sure = block > 0;
    for (std::size_t at = 0; sure && at + block <= text.size(); at += block)
        sure = std::memchr(base + at, '\n', block) || std::memchr(base + at, '\r', block);
    if (sure)
        return true;
    // Each line's end looked up at once: a long line is not read byte by byte.
    const auto find = [&](std::size_t from, std::size_t to, char c) {
        const void* p = std::memchr(base + from, c, to - from);
        return p ? static_cast<std::size_t>(static_cast<const char*>(p) - base) : to;
    };
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = find(begin, text.size(), '\n');
        end = find(begin, end, '\r');
        if (end - begin > limit)
            return false;
        begin = end + ((end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ? 2 : 1);
    }
    return true;
}
