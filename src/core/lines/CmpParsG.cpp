/*
 * Colours one line of source text for a view. ParseColourRules and LoadColourRules read a
 * bar-separated rule file into base formats and token rules. CmpParsLinePass::Process then cleans
 * the line, strips inline <^..>..^> colour markup into spans, and tracks block-comment depth
 * across calls. It builds a per-byte format from the base format, comment zones, token rules and
 * finally the spans, then merges it into runs. EscapeMarkup wraps values in invisible
 * noncharacters so their bytes are never read as markup or markers. Depth and line count persist
 * between calls until Reset.
 */
#include "core/lines/CmpParsG.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/text/Ascii.h"
#include "platform/text/Unicode.h"

namespace {

// Invisible wrap of a literal value: noncharacters, which no real text holds. Qt
// keeps U+FDD0 and U+FDD1 as frame markers, so the wrap uses the next two.
constexpr char32_t kLiteralOpen = 0xFDD2;
constexpr char32_t kLiteralClose = 0xFDD3;
constexpr char32_t kNoncharFirst = 0xFDD0;
constexpr char32_t kNoncharLast = 0xFDEF;

// A word-bound token must have one of these, or a line end, on each side.
constexpr std::string_view kWordNeighbours = " ,.;()%";
// Any of these characters in a value makes EscapeMarkup wrap it.
constexpr std::string_view kMarkerChars = "<^>-/*#";

// Comment text: green, bold and italic.
const LineFormat kCommentFormat{LineColour::Green, true, true};

bool IsNonchar(char32_t cp) { return cp >= kNoncharFirst && cp <= kNoncharLast; }

// Characters that would end a line in the view, besides the masked control bytes.
bool IsLineBreaking(char32_t cp) { return cp == 0x2028 || cp == 0x2029; }

// The line as the pass works on it: masked, valid UTF-8, and per byte whether it
// belongs to a literal value.
struct WorkLine {
    std::string text;
    // One flag per byte of text, nonzero inside a literal; Erase keeps it the same length as text.
    std::vector<char> literal;

    // First occurrence of what at or after from whose bytes are all outside literals.
    std::size_t Find(std::string_view what, std::size_t from = 0) const {
        // A candidate is skipped if any of its bytes is literal, so a marker inside an escaped
        // value never matches. The search then moves on by one byte.
        if (what.empty())
            return std::string::npos;
        for (auto p = text.find(what, from); p != std::string::npos; p = text.find(what, p + 1)) {
            if (std::none_of(literal.begin() + static_cast<std::ptrdiff_t>(p),
                             literal.begin() + static_cast<std::ptrdiff_t>(p + what.size()),
                             [](char c) { return c != 0; }))
                return p;
        }
        return std::string::npos;
    }

    void Erase(std::size_t pos, std::size_t len) {
        text.erase(pos, len);
        literal.erase(literal.begin() + static_cast<std::ptrdiff_t>(pos),
                      literal.begin() + static_cast<std::ptrdiff_t>(pos + len));
    }
};

// Works per code point. Line-ending controls and U+2028/U+2029 become '?', wrap markers are
// dropped and only change the literal depth, other noncharacters become '?', and a lone invalid
// byte becomes U+FFFD. Nested wraps count, and an unmatched close is ignored.
WorkLine Normalise(std::string_view line) {
    WorkLine w;
    w.text.reserve(line.size());
    w.literal.reserve(line.size());
    int literalDepth = 0;
    auto put = [&](std::string_view bytes) {
        w.text.append(bytes);
        w.literal.insert(w.literal.end(), bytes.size(), literalDepth > 0 ? 1 : 0);
    };
    for (std::size_t pos = 0; pos < line.size();) {
        std::size_t len = 1;
        const char32_t cp = utf8::Decode(line, pos, len);
        const std::string_view bytes = line.substr(pos, len);
        pos += len;
        if (cp == 0 || cp == 9 || cp == 10 || cp == 11 || cp == 13 || IsLineBreaking(cp)) {
            put("?");
        } else if (cp == kLiteralOpen) {
            ++literalDepth;
        } else if (cp == kLiteralClose) {
            if (literalDepth > 0)
                --literalDepth;
        } else if (IsNonchar(cp)) {
            put("?");
        } else if (len == 1 && cp >= 0x80) {
            put("\xEF\xBF\xBD");  // a byte that is no UTF-8: shown as the replacement character
        } else {
            put(bytes);
        }
    }
    return w;
}

struct Span {
    std::size_t start;
    std::size_t end;
    char colour;
    char style;
};

// Keeps a recorded boundary on the same character when bytes before it are removed.
void ShiftBoundary(std::size_t& x, std::size_t pos, std::size_t len) {
    if (x >= pos + len)
        x -= len;
    else if (x > pos)
        x = pos;
}

// Removes the inline markup from the line and returns the spans, in final-text offsets.
std::vector<Span> TakeSpans(WorkLine& w) {
    std::vector<Span> spans;
    auto erase = [&](std::size_t pos, std::size_t len) {
        w.Erase(pos, len);
        for (auto& s : spans) {
            ShiftBoundary(s.start, pos, len);
            ShiftBoundary(s.end, pos, len);
        }
    };
    while (spans.size() < CmpParsLinePass::MaxSpans) {
        const std::size_t t = w.Find("<^");
        if (t == std::string::npos)
            break;
        const std::size_t e = w.Find(">", t + 2);
        if (e == std::string::npos)
            break;
        // Searched from the line start, so a stray ^> before the tag's > ends the scan.
        std::size_t q = w.Find("^>");
        if (q == std::string::npos || q <= e)
            break;
        const char colour = w.text[t + 2];
        // With no style letter, as in <^R>, the style read is the closing '>', which Process
        // treats as not italic.
        const char style = t + 3 <= e ? w.text[t + 3] : '\0';
        const std::size_t tagLen = e + 1 - t;
        erase(t, tagLen);
        q -= tagLen;
        // The span is pushed between the two erases, and its end q sits exactly at the second
        // erase's start, so ShiftBoundary leaves it in place.
        spans.push_back({t, q, colour, style});
        erase(q, 2);
    }
    return spans;
}

LineFormat RuleFormat(const ColourRule& rule) {
    const bool bold = rule.style == 'Y' || rule.style == 'B';
    const bool italic = rule.style == 'Y' || rule.style == 'I';
    return {ColourOfLetter(rule.colour), bold, italic};
}

// Letters anywhere in the field count in either case: "bi" or "IB" give 'Y', "b" gives 'B', "i"
// gives 'I', and anything else gives 'N'.
char StyleCode(std::string_view letters) {
    bool bold = false;
    bool italic = false;
    for (char c : letters) {
        bold = bold || c == 'B' || c == 'b';
        italic = italic || c == 'I' || c == 'i';
    }
    return bold && italic ? 'Y' : bold ? 'B' : italic ? 'I' : 'N';
}

// Always returns at least one field: "" gives one empty field, and "a|" gives "a" and "".
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    for (;;) {
        const auto bar = line.find('|', from);
        fields.push_back(line.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from));
        if (bar == std::string_view::npos)
            return fields;
        from = bar + 1;
    }
}

// Lines starting with [], [1], [2] or [3] followed by |[ are base lines for slots 0 to 3; any
// other line is a token rule.
int BaseSlot(std::string_view line) {
    static constexpr std::string_view heads[] = {"[]|[", "[1]|[", "[2]|[", "[3]|["};
    for (int i = 0; i < 4; ++i)
        if (line.starts_with(heads[i]))
            return i;
    return -1;
}

}  // namespace

// Only the upper-case letters listed map to colours, and anything else, lower case included, is
// black. Callers that ignore case upper-case the letter first.
TColor ColourOfLetter(char letter) {
    switch (letter) {
        case 'R': return LineColour::Red;
        case 'A': return LineColour::Blue;
        case 'M': return LineColour::Maroon;
        case 'G': return LineColour::Green;
        case 'L': return LineColour::Lime;
        case 'O': return LineColour::Olive;
        case 'C': return LineColour::Cream;
        default: return LineColour::Black;
    }
}

// Each line is either a base line or a rule token|colour|zone|style|match. A leading UTF-8 byte
// order mark and CR line ends are dropped.
ColourRules ParseColourRules(std::string_view fileText) {
    ColourRules out;
    if (fileText.starts_with("\xEF\xBB\xBF"))
        fileText.remove_prefix(3);
    std::size_t from = 0;
    while (from < fileText.size()) {
        const auto nl = fileText.find('\n', from);
        std::string_view line = fileText.substr(from, nl == std::string_view::npos ? nl : nl - from);
        from = nl == std::string_view::npos ? fileText.size() : nl + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);

        const auto fields = SplitFields(line);
        // An index past the end yields the last field; for example, "if|R" reads zone, style and
        // match as "R" as well.
        auto field = [&](std::size_t i) { return fields[std::min(i, fields.size() - 1)]; };
        auto letter = [](std::string_view f) { return f.empty() ? '\0' : f.front(); };

        if (const int slot = BaseSlot(line); slot >= 0) {
            const char style = StyleCode(field(1));
            out.base[slot] = {ColourOfLetter(ascii::Upper(letter(field(2)))), style == 'Y' || style == 'B',
                              style == 'Y' || style == 'I'};
            continue;
        }
        ColourRule rule;
        // <@!@> stands for a bar token, which the field split would otherwise cut. An empty line
        // yields an empty token, which Process skips.
        rule.token = field(0) == "<@!@>" ? std::string("|") : std::string(field(0));
        rule.colour = letter(field(1));
        rule.zone = field(2);
        rule.style = StyleCode(field(3));
        rule.match = field(4);
        out.rules.push_back(std::move(rule));
    }
    return out;
}

bool LoadColourRules(const std::string& path, ColourRules& rules, std::string& error) {
    // Cleared first, so after a failure the caller holds no rules rather than stale ones.
    rules = ColourRules{};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Only a bad stream counts as a read failure; an empty file parses to no rules.
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    rules = ParseColourRules(text.str());
    error.clear();
    return true;
}

// A value with no marker characters and no bytes of the two-byte UTF-8 prefix shared by the
// noncharacter range is returned unchanged.
std::string EscapeMarkup(std::string_view value) {
    const bool plain =
        value.find_first_of(kMarkerChars) == std::string_view::npos && value.find("\xEF\xB7") == std::string_view::npos;
    if (plain)
        return std::string(value);
    std::string out;
    // Reserves room for the two three-byte wrap markers.
    out.reserve(value.size() + 6);
    utf8::Append(out, kLiteralOpen);
    for (std::size_t pos = 0; pos < value.size();) {
        std::size_t len = 1;
        const char32_t cp = utf8::Decode(value, pos, len);
        // Noncharacters inside become U+FFFD, so a value cannot carry a wrap marker of its own and
        // end its literal early.
        if (IsNonchar(cp))
            out += "\xEF\xBF\xBD";
        else
            out.append(value.substr(pos, len));
        pos += len;
    }
    utf8::Append(out, kLiteralClose);
    return out;
}

// Needed before a new text, because depth_ carries over from line to line.
void CmpParsLinePass::Reset() {
    lineCount_ = 0;
    depth_ = 0;
}

StyledLine CmpParsLinePass::Process(std::string_view line) {
    ++lineCount_;
    WorkLine w = Normalise(line);

    // Block comments count lines, not positions: a line holding a start or a stop
    // marker moves the depth by one in each direction.
    bool stopLine = false;
    // Find skips literal bytes, so escaped text cannot open or close a comment. A line holding
    // both a start and a stop marker leaves the depth unchanged but still counts as a comment line
    // through stopLine.
    if (w.Find(StrCommentStart) != std::string::npos)
        ++depth_;
    if (w.Find(StrCommentStop) != std::string::npos) {
        --depth_;
        stopLine = true;
    }
    const bool commentLine = depth_ > 0 || stopLine;

    const std::vector<Span> spans = TakeSpans(w);
    const std::string& s = w.text;

    // Column (in characters) of every byte, for the zone limits.
    std::vector<std::size_t> column(s.size() + 1);
    // Example: "aé b", where é is two bytes, gives columns 0,1,1,2,3 and 4 at the end;
    // continuation bytes share the column of their lead byte.
    std::size_t leads = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            ++leads;
        column[i] = leads - 1;
    }
    column[s.size()] = leads;

    // Every byte starts in base slot 0. Later steps overwrite it in the order comment, hide
    // marker, token rules, spans, so the last step wins.
    std::vector<LineFormat> fmt(s.size(), rules_.base[0]);
    auto apply = [&](std::size_t from, std::size_t to, const LineFormat& f) {
        to = std::min(to, s.size());
        for (std::size_t i = from; i < to; ++i)
            fmt[i] = f;
    };

    // Code-zone rules apply only before this column. A comment cuts it to the comment's column,
    // and a comment line cuts it to 0.
    std::size_t codeLimit = CodeColumnLimit - 1;  // columns before the 400th
    if (commentLine) {
        apply(0, s.size(), kCommentFormat);
        codeLimit = 0;
    } else if (const auto c = w.Find(StrComment); c != std::string::npos) {
        apply(c, s.size(), kCommentFormat);
        codeLimit = column[c];
    }

    // Only the colour changes; bold and italic from the comment step stay.
    if (const auto h = w.Find(StrHideEndSimb); h != std::string::npos)
        for (std::size_t i = h; i < h + StrHideEndSimb.size(); ++i)
            fmt[i].colour = LineColour::Cream;

    std::string work;
    for (const ColourRule& rule : rules_.rules) {
        if (rule.token.empty())
            continue;
        const bool quoted = rule.token == "'";
        // A one-character token (however many bytes it takes) is coloured everywhere.
        const bool everywhere = rule.match == "A" || utf8::Length(rule.token) <= 1;
        const LineFormat f = RuleFormat(rule);
        // The trailing blank makes work[end] exist for a match that ends the line; a match
        // starting in that blank is not taken.
        work = s;
        work += ' ';
        for (std::size_t p = work.find(rule.token); p != std::string::npos && p < s.size();) {
            std::size_t end = p + rule.token.size();
            // For the quote token, the match runs to the next apostrophe within the line, so a
            // whole string literal is coloured; with no closing apostrophe, only the apostrophe
            // itself is.
            if (quoted) {
                const auto close = work.find('\'', p + 1);
                if (close != std::string::npos && close < s.size())
                    end = close + 1;
            }
            // Word tokens need a neighbour or a line end on each side; for example, IF matches in
            // "x IF(" but not in "XIFY".
            bool accept =
                everywhere || ((p == 0 || kWordNeighbours.find(work[p - 1]) != std::string_view::npos) &&
                               (end >= work.size() || kWordNeighbours.find(work[end]) != std::string_view::npos));
            // Zone R is code before codeLimit outside comment lines, C is comment lines from
            // column 1 on, and A is anywhere; any other zone colours nothing.
            if (rule.zone == "R")
                accept = accept && !commentLine && column[p] < codeLimit;
            else if (rule.zone == "C")
                accept = accept && commentLine && column[p] >= 1;
            else if (rule.zone != "A")
                accept = false;
            if (accept)
                apply(p, end, f);
            // The matched bytes become '^' of the same length, which keeps offsets. Since '^' is
            // not a word neighbour, a match directly after this one fails the boundary test.
            work.replace(p, end - p, end - p, '^');
            p = work.find(rule.token, end);
        }
    }

    for (const Span& span : spans) {
        if (span.end <= span.start)
            continue;
        // An upper-case colour letter makes the span bold and a lower-case one plain; italic comes
        // from the style letter.
        const bool bold = span.colour >= 'A' && span.colour <= 'Z';
        const bool italic = span.style == 'I' || span.style == 'i';
        apply(span.start, span.end, {ColourOfLetter(ascii::Upper(span.colour)), bold, italic});
    }

    StyledLine out;
    // Consecutive bytes with equal formats merge into one run of start, length and format, counted
    // in bytes of the final text.
    for (std::size_t i = 0; i < s.size();) {
        std::size_t j = i + 1;
        while (j < s.size() && fmt[j] == fmt[i])
            ++j;
        out.runs.push_back({i, j - i, fmt[i]});
        i = j;
    }
    out.text = std::move(w.text);
    return out;
}

// A fresh pass, so other lines' comment depth plays no part. It returns only the text with markup,
// wraps and control characters removed.
std::string MarkupToPlain(std::string_view line) {
    CmpParsLinePass pass;
    return pass.Process(line).text;
}
