/*
 * Finds a pattern in UTF-8 text by trying each character start in turn, forward from the
 * selection's end or backward from just before its start. It takes the first candidate that
 * MatchAt accepts and, for whole-word finds, that WordBounded also accepts. The selection is first
 * ordered and clamped to the text, and a miss collapses it to the end the search started from.
 */
#include "viewer/find/FindInText.h"

#include <algorithm>

#include "platform/text/Unicode.h"

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Length in bytes of the match of pattern at text[pos...], or npos.
std::size_t MatchAt(std::string_view text, std::size_t pos, std::string_view pattern, bool matchCase) {
    if (matchCase)
        return text.compare(pos, pattern.size(), pattern) == 0 ? pattern.size() : std::string_view::npos;
    std::size_t t = pos;
    std::size_t p = 0;
    while (p < pattern.size()) {
        if (t >= text.size())
            return std::string_view::npos;
        std::size_t tl = 0;
        std::size_t pl = 0;
        const char32_t tc = utf8::Decode(text, t, tl);
        const char32_t pc = utf8::Decode(pattern, p, pl);
        // Case-insensitive finds compare whole code points, equal outright or after ToUpper, so
        // the matched text can differ in byte length from the pattern; the returned length counts
        // text bytes.
        if (tc != pc && utf8::ToUpper(tc) != utf8::ToUpper(pc))
            return std::string_view::npos;
        t += tl;
        p += pl;
    }
    return t - pos;
}

bool WordBounded(std::string_view text, std::size_t start, std::size_t end) {
    if (start > 0 && IsFindWordChar(text[start - 1]))
        return false;
    return end >= text.size() || !IsFindWordChar(text[end]);
}

}  // namespace

bool IsFindWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

FindOutcome FindInText(std::string_view text, std::string_view pattern, const FindOptions& options,
                       std::size_t selStart, std::size_t selEnd) {
    // Reversed or out-of-range offsets are tolerated: for example, (9, 2) in a 5-byte text becomes
    // (2, 5).
    if (selStart > selEnd)
        std::swap(selStart, selEnd);
    selStart = std::min(selStart, text.size());
    selEnd = std::min(selEnd, text.size());

    auto accept = [&](std::size_t s, std::size_t len) {
        return len != std::string_view::npos && (!options.wholeWord || WordBounded(text, s, s + len));
    };

    if (!pattern.empty()) {
        if (!options.backwards) {
            for (std::size_t s = options.entireScope ? 0 : selEnd; s < text.size(); ++s) {
                if (IsContinuation(text[s]))
                    continue;
                const std::size_t len = MatchAt(text, s, pattern, options.matchCase);
                if (accept(s, len))
                    return FindOutcome{true, s, s + len, s + len};
            }
        } else {
            const std::size_t limit = options.entireScope ? text.size() : selStart;
            for (std::size_t s = limit; s-- > 0;) {
                if (IsContinuation(text[s]))
                    continue;
                const std::size_t len = MatchAt(text, s, pattern, options.matchCase);
                // A backward match must end at or before limit. For example, with text "abab",
                // selection (3,3) and pattern "ab", the match at s=2 ends at 4 > 3 and is skipped,
                // while s=0 gives selection (0,2) with the caret at 0.
                if (len != std::string_view::npos && s + len <= limit && accept(s, len))
                    return FindOutcome{true, s, s + len, s};
            }
        }
    }
    const std::size_t at = options.backwards ? selStart : selEnd;
    return FindOutcome{false, at, at, at};
}
