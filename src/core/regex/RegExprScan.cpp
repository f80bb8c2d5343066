// Required-literal scans and start-position sequences.
#include "core/regex/RegExprScan.h"

#include <algorithm>
#include <cstring>

#include "platform/text/Unicode.h"

namespace regexpr {

namespace {

#if defined(__GLIBC__)

std::size_t Offset(std::string_view hay, const void* hit) {
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - hay.data()) : std::string_view::npos;
}

// The first occurrence at or after from: memchr for the needle's rarest byte, each
// candidate compared in full; where candidates fail too often, memmem (linear in the
// worst case) takes over from the last one tried.
std::size_t FindByRareByte(std::string_view hay, std::size_t from, std::string_view needle) {
    const std::size_t k = RarestByte(needle);
    const std::size_t lastStart = hay.size() - needle.size();  // callers checked it fits
    std::size_t misses = 0;
    for (std::size_t at = from; at <= lastStart;) {
        const std::size_t hit = Offset(hay, std::memchr(hay.data() + at + k, needle[k], lastStart - at + 1));
        if (hit == std::string_view::npos)
            return hit;
        const std::size_t start = hit - k;
        if (std::memcmp(hay.data() + start, needle.data(), needle.size()) == 0)
            return start;
        at = start + 1;
        if (++misses > 16 + (at - from) / 64)
            return Offset(hay, memmem(hay.data() + at, hay.size() - at, needle.data(), needle.size()));
    }
    return std::string_view::npos;
}
#endif

}  // namespace

// How often an ASCII byte stands in program text, per 10,000 bytes (measured on PL/SQL
// sources; letters in lower case, with their upper case separately).
int ByteFrequency(char32_t c) {
    static constexpr unsigned short kLower[26] = {469, 121, 299, 189, 877, 123, 98,  121, 386, 24, 17, 336, 154,
                                                  475, 391, 202, 18,  454, 402, 640, 308, 69,  50, 56, 65,  3};
    static constexpr unsigned short kUpper[26] = {20, 5,  12, 7, 15, 4,  1,  4, 24, 1, 3, 37, 3,
                                                  20, 16, 11, 6, 14, 30, 22, 9, 6,  6, 1, 6,  1};
    if (c >= 'a' && c <= 'z')
        return kLower[c - 'a'];
    if (c >= 'A' && c <= 'Z')
        return kUpper[c - 'A'];
    if (c >= '0' && c <= '9')
        return c <= '2' ? 30 : 5;
    switch (c) {
        case ' ': return 1801;
        case '\n': return 267;
        case '\r': return 100;
        case '_': return 438;
        case '.': return 90;
        case '(':
        case ')': return 85;
        case ';': return 80;
        case ',': return 75;
        case '\'':
        case '-': return 49;
        case '=':
        case ':': return 37;
        case '/': return 34;
        case '|':
        case '*': return 25;
        case '"': return 15;
        default: return 3;
    }
}

std::size_t RarestByte(std::string_view needle) {
    std::size_t k = 0;
    for (std::size_t i = 1; i < needle.size(); ++i)
        if (ByteFrequency(static_cast<unsigned char>(needle[i])) < ByteFrequency(static_cast<unsigned char>(needle[k])))
            k = i;
    return k;
}

std::size_t FindBytes(std::string_view hay, std::size_t from, std::string_view needle) {
#if defined(__GLIBC__)
    // glibc's memmem is linear in the worst case, which a plain search is not, but it
    // walks byte by byte; short texts (a line) are searched faster by the plain search.
    if (from > hay.size() || hay.size() - from < 4096 || needle.size() > hay.size() - from || needle.size() < 2)
        return hay.find(needle, from);
    return FindByRareByte(hay, from, needle);
#else
    return hay.find(needle, from);
#endif
}

std::size_t FindLastBytes(std::string_view hay, std::size_t from, std::string_view needle) {
    if (needle.size() > hay.size() || from > hay.size() - needle.size())
        return std::string_view::npos;
    // Candidates by their first byte, from the last possible start backwards.
    for (std::size_t end = hay.size() - needle.size() + 1; end > from;) {
#if defined(__GLIBC__)
        const void* hit = memrchr(hay.data() + from, needle[0], end - from);
        if (!hit)
            return std::string_view::npos;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - hay.data());
#else
        std::size_t at = end - 1;
        while (at > from && hay[at] != needle[0])
            --at;
        if (hay[at] != needle[0])
            return std::string_view::npos;
#endif
        if (std::memcmp(hay.data() + at, needle.data(), needle.size()) == 0)
            return at;
        end = at;
    }
    return std::string_view::npos;
}

namespace {

std::size_t FindFoldedWith(std::string_view hay, std::size_t from, const FoldedText& needle, ByteScan& scan) {
    for (std::size_t at = scan.Next(from); at < hay.size(); at = scan.Next(at + 1)) {
        std::size_t end;
        if (MatchFolded(hay, at, needle, end))
            return at;
    }
    return std::string_view::npos;
}

}  // namespace

std::size_t FindFolded(std::string_view hay, std::size_t from, const FoldedText& needle) {
    if (needle.empty())
        return from <= hay.size() ? from : std::string_view::npos;
    const unsigned char a = FirstByte(needle[0].first), b = FirstByte(needle[0].second);
    ByteScan scan(hay.data(), hay.size(), static_cast<char>(a), a == b ? -1 : b);
    return FindFoldedWith(hay, from, needle, scan);
}

std::size_t FindFolded(std::string_view hay, std::size_t from, const FoldedText& needle, TextScans& scans) {
    if (needle.empty())
        return from <= hay.size() ? from : std::string_view::npos;
    const unsigned char a = FirstByte(needle[0].first), b = FirstByte(needle[0].second);
    return FindFoldedWith(hay, from, needle,
                          scans.LiteralBytes(hay.data(), hay.size(), static_cast<char>(a), a == b ? -1 : b));
}

std::size_t FindLastFolded(std::string_view hay, std::size_t from, const FoldedText& needle) {
    if (needle.empty())
        return hay.size();
    const char a = static_cast<char>(FirstByte(needle[0].first));
    const char b = static_cast<char>(FirstByte(needle[0].second));
    for (std::size_t at = hay.size(); at > from;) {
        --at;
        std::size_t end;
        if ((hay[at] == a || hay[at] == b) && MatchFolded(hay, at, needle, end))
            return at;
    }
    return std::string_view::npos;
}

std::size_t ByteScan::Next(std::size_t from) {
    if (from >= len_)
        return len_;
    if (fromA_ == kUnknown || from < fromA_ || from > nextA_) {
        nextA_ = Find(a_, from);
        fromA_ = from;
    }
    if (b_ < 0)
        return nextA_;
    if (fromB_ == kUnknown || from < fromB_ || from > nextB_) {
        nextB_ = Find(static_cast<char>(b_), from);
        fromB_ = from;
    }
    return std::min(nextA_, nextB_);
}

std::size_t TextScans::NextBreak(std::string_view in, std::size_t from) {
    // Bounded by the text's size: a text read in place has no NUL after it.
    return Kept(breaks_, in.data(), in.size(), '\r', '\n').Next(from);
}

ByteScan& TextScans::Kept(ByteScan& kept, const char* s, std::size_t len, char a, int b) {
    if (!kept.Scans(s, len, a, b))
        kept = ByteScan(s, len, a, b);
    return kept;
}

std::size_t ByteScan::Find(char c, std::size_t from) const {
    const void* hit = std::memchr(s_ + from, c, len_ - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - s_) : len_;
}

std::size_t ByteStarts::Next() {
    const std::size_t at = scan_.Next(from_);
    if (at >= len_)
        return kNone;
    from_ = at + 1;
    return at;
}

std::size_t LineStarts::Next() {
    while (at_ != kNone) {
        const std::size_t at = at_;
        if (at >= len_) {
            at_ = kNone;
        } else {
            at_ = std::min(scans_.NextBreak(in_, at), len_ - 1) + 1;
        }
        const bool lineStart = at == from_ || at == 0 || s_[at - 1] == '\n' ||
                               (s_[at - 1] == '\r' && (insidePair_ || at >= len_ || s_[at] != '\n'));
        if (lineStart && first_[at < len_ ? static_cast<unsigned char>(s_[at]) : 0])
            return at;
    }
    return kNone;
}

std::size_t AsciiStarts::Next() {
    if (pairs_) {
        for (; at_ + 1 < len_; ++at_) {
            const auto b = static_cast<unsigned char>(s_[at_]);
            if (first_[b] && (*pairs_)[static_cast<std::size_t>(b) << 8 | static_cast<unsigned char>(s_[at_ + 1])])
                return at_++;
        }
        at_ = len_ + 1;  // a match needs two characters
        return kNone;
    }
    for (; at_ < len_; ++at_)
        if (first_[static_cast<unsigned char>(s_[at_])])
            return at_++;
    if (at_ == len_) {
        ++at_;
        if (first_[0])
            return len_;
    }
    return kNone;
}

std::size_t CharStarts::Next() {
    while (at_ <= in_.size()) {
        const std::size_t at = at_;
        const unsigned char b = at < in_.size() ? static_cast<unsigned char>(in_[at]) : 0;
        std::size_t l = 1;
        if (b >= 0x80)
            utf8::Decode(in_, at, l);
        at_ += l;
        if (first_[b])
            return at;
    }
    return kNone;
}

std::size_t LiteralStarts::Next() {
    if (from_ > in_.size())
        return kNone;
    const std::size_t o = exact_.empty() ? FindFolded(in_, from_, folded_, scans_) : FindBytes(in_, from_, exact_);
    if (o == std::string_view::npos) {
        from_ = in_.size() + 1;
        return kNone;
    }
    from_ = o + 1;
    return o;
}

std::size_t LiteralLines::Next() {
    TextScans& t = scans_;
    for (std::size_t at = inner_.Next(); at != kNone; at = inner_.Next()) {
        // From where the kept search began to the kept line, no line holds the literal
        // after the position (the literal must lie inside the match).
        if (t.haveLine && at >= t.scanFrom && at <= t.lineEnd) {
            if (at >= t.lineStart)
                return at;
            continue;
        }
        // Outside the kept line: the next line that holds the literal from here on.
        const std::size_t o = exact_.empty() ? FindFolded(in_, at, folded_, t) : FindBytes(in_, at, exact_);
        if (o == std::string_view::npos)
            return kNone;
        std::size_t ls = o;
        while (ls > at && in_[ls - 1] != '\r' && in_[ls - 1] != '\n')
            --ls;
        t.haveLine = true;
        t.scanFrom = at;
        t.lineStart = ls;
        t.lineEnd = t.NextBreak(in_, o);
        if (at >= ls)
            return at;
    }
    return kNone;
}

bool TextScans::LiteralFrom(std::string_view in, std::size_t from, std::string_view exact, const FoldedText& folded) {
    if (!haveAhead_ || from < aheadFrom_ || (ahead_ != std::string_view::npos && ahead_ < from)) {
        ahead_ = exact.empty() ? FindFolded(in, from, folded, *this) : FindBytes(in, from, exact);
        aheadFrom_ = from;
        haveAhead_ = true;
    }
    return ahead_ != std::string_view::npos;
}

std::size_t LiteralAheadStarts::Next() {
    const std::size_t at = inner_.Next();
    return at != kNone && scans_.LiteralFrom(in_, at, exact_, folded_) ? at : kNone;
}

}  // namespace regexpr
