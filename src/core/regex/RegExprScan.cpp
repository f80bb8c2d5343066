// Required-literal scans and start-position sequences.
#include "core/regex/RegExprScan.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define REGEXPR_SSE2 1
#endif

#include "platform/text/Unicode.h"

namespace regexpr {

namespace {

#if defined(__GLIBC__)
std::size_t Offset(std::string_view hay, const void* hit) {
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - hay.data()) : std::string_view::npos;
}
#endif

// A search linear in the worst case, for where candidates keep failing.
std::size_t FindLinear(std::string_view hay, std::size_t from, std::string_view needle) {
#if defined(__GLIBC__)
    return Offset(hay, memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size()));
#else
    return hay.find(needle, from);
#endif
}

// A candidate's answer that sends the search on (no position or npos is ever that
// large); a plain value, not an optional, which would pass through memory in the loops.
constexpr std::size_t kGoOn = std::string_view::npos - 1;

#if defined(REGEXPR_SSE2)
// The byte c in every lane, from a register: a plain set1 may store the byte and load
// four from the stack, a load the store cannot forward, which stalls every call.
__m128i Splat(char c) {
    return _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(static_cast<unsigned char>(c) * 0x01010101u)), 0);
}

// Walks the starts from at to lastStart thirty-two a step (one branch for two vectors),
// then sixteen: candidates(base) gives the mask of the sixteen starts from base worth a
// check, verify(base, mask) an answer or kGoOn. The last starts are the sixteen ending at
// lastStart, those before at masked out. kGoOn when fewer than sixteen starts were left,
// from at on, for a plain loop.
template <class Candidates, class Verify>
std::size_t VectorWalk(std::size_t& at, std::size_t lastStart, Candidates candidates, Verify verify) {
    for (; at + 31 <= lastStart; at += 32)
        if (const unsigned mask = candidates(at) | candidates(at + 16) << 16; mask != 0)
            if (const std::size_t hit = verify(at, mask); hit != kGoOn)
                return hit;
    for (; at + 15 <= lastStart; at += 16)
        if (const unsigned mask = candidates(at); mask != 0)
            if (const std::size_t hit = verify(at, mask); hit != kGoOn)
                return hit;
    if (at > lastStart || lastStart < 15)
        return kGoOn;
    const std::size_t base = lastStart - 15;
    const std::size_t hit = verify(base, candidates(base) & (~0u << (at - base)));
    return hit == kGoOn ? std::string_view::npos : hit;
}
#endif

// The first occurrence at or after from: candidates where the needle's bytes at i and j
// (i below j) both stand, thirty-two positions a step, each compared in full. Bounded: where
// candidates keep failing, FindLinear takes over from the last one tried; otherwise the
// cost is up to the stretch's length times the needle's (for short stretches).
template <bool Bounded>
std::size_t FindByTwoBytes(std::string_view hay, std::size_t from, std::string_view needle, std::size_t i,
                           std::size_t j) {
    const char* h = hay.data();
    const std::size_t n = needle.size();
    const std::size_t lastStart = hay.size() - n;  // callers checked it fits
    std::size_t at = from;
    std::size_t misses = 0;
    // The candidate's answer: its start, the linear search's answer, or kGoOn.
    const auto check = [&](std::size_t start) {
        if (std::memcmp(h + start, needle.data(), n) == 0)
            return start;
        if (Bounded && ++misses > 16 + (start - from) / 64)
            return FindLinear(hay, start + 1, needle);
        return kGoOn;
    };
#if defined(REGEXPR_SSE2)
    const __m128i bi = Splat(needle[i]);
    const __m128i bj = Splat(needle[j]);
    const auto candidates = [&](std::size_t base) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + base + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + base + j));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, bi), _mm_cmpeq_epi8(b, bj))));
    };
    const auto verify = [&](std::size_t base, unsigned mask) {
        for (; mask != 0; mask &= mask - 1)
            if (const std::size_t hit = check(base + static_cast<std::size_t>(std::countr_zero(mask))); hit != kGoOn)
                return hit;
        return kGoOn;
    };
    if (const std::size_t hit = VectorWalk(at, lastStart, candidates, verify); hit != kGoOn)
        return hit;
#endif
    for (; at <= lastStart; ++at)
        if (h[at + i] == needle[i] && h[at + j] == needle[j])
            if (const std::size_t hit = check(at); hit != kGoOn)
                return hit;
    return std::string_view::npos;
}

#if defined(__GLIBC__)

// The first occurrence at or after from: memchr for the needle's rarest byte, each
// candidate compared in full; where candidates fail too often (the byte is common in this
// text), the two rarest bytes are looked for together.
std::size_t FindByRareByte(std::string_view hay, std::size_t from, std::string_view needle, const NeedlePlan& plan) {
    const std::size_t k = plan.rare;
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
        if (++misses > 8 + (at - from) / 256)
            return FindByTwoBytes<true>(hay, at, needle, std::min(k, plan.other), std::max(k, plan.other));
    }
    return std::string_view::npos;
}
#endif

// How often an ASCII byte stands in program text, per 10,000 bytes (measured on PL/SQL
// sources; letters in lower case, with their upper case separately).
constexpr int MeasuredFrequency(unsigned c) {
    constexpr unsigned short kLower[26] = {469, 121, 299, 189, 877, 123, 98,  121, 386, 24, 17, 336, 154,
                                           475, 391, 202, 18,  454, 402, 640, 308, 69,  50, 56, 65,  3};
    constexpr unsigned short kUpper[26] = {20, 5,  12, 7, 15, 4,  1,  4, 24, 1, 3, 37, 3,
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

// The same for every byte, looked up per byte of a needle.
struct FrequencyTable {
    unsigned short of[256];
    constexpr FrequencyTable() : of() {
        for (unsigned c = 0; c < 256; ++c)
            of[c] = static_cast<unsigned short>(MeasuredFrequency(c));
    }
};
constexpr FrequencyTable kFrequency;

}  // namespace

int ByteFrequency(char32_t c) { return c < 256 ? kFrequency.of[c] : 3; }

std::size_t RarestByte(std::string_view needle) { return needle.size() < 2 ? 0 : PlanNeedle(needle).rare; }

NeedlePlan PlanNeedle(std::string_view needle) {
    // Minimums of (frequency, offset) keys: the first of equals wins.
    const std::size_t n = std::min<std::size_t>(needle.size(), 0xFFFF);
    const auto key = [&](std::size_t q) {
        return static_cast<std::uint32_t>(ByteFrequency(static_cast<unsigned char>(needle[q]))) << 16 |
               static_cast<std::uint32_t>(q);
    };
    std::uint32_t first = std::min(key(0), key(1)), second = std::max(key(0), key(1));
    for (std::size_t q = 2; q < n; ++q) {
        const std::uint32_t k = key(q);
        second = std::min(second, std::max(first, k));
        first = std::min(first, k);
    }
    return {first & 0xFFFF, second & 0xFFFF};
}

std::size_t FindBytes(std::string_view hay, std::size_t from, std::string_view needle) {
    return FindBytes(hay, from, needle, needle.size() < 2 ? NeedlePlan{} : PlanNeedle(needle));
}

std::size_t FindBytes(std::string_view hay, std::size_t from, std::string_view needle, const NeedlePlan& plan) {
    if (from > hay.size() || needle.size() > hay.size() - from || needle.size() < 2)
        return hay.find(needle, from);
    // The plain search looks for the needle's first byte, often a common one (a blank
    // of an indented line). A short stretch (a line) is searched for two bytes at once.
    const std::size_t k = plan.rare, other = plan.other;
    if (hay.size() - from < 256)
        return FindByTwoBytes<false>(hay, from, needle, 0, k > 0 ? k : needle.size() - 1);
    // memchr outruns a pair of bytes looked for together only where its byte is rare: a
    // call per candidate soon costs more.
    constexpr int kCommonByte = 40;  // per 10,000 bytes
    if (ByteFrequency(static_cast<unsigned char>(needle[k])) >= kCommonByte)
        return FindByTwoBytes<true>(hay, from, needle, std::min(k, other), std::max(k, other));
#if defined(__GLIBC__)
    return FindByRareByte(hay, from, needle, plan);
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

// The index of the needle's character to look for beside its first: the rarest of those
// that, like all before them, are ASCII in both cases (so that it is a byte offset too); 0
// when there is none. False when the first character is not ASCII in both cases.
bool AsciiCompanion(const FoldedText& needle, std::size_t& j) {
    const auto ascii = [](const std::pair<char32_t, char32_t>& ch) { return ch.first < 0x80 && ch.second < 0x80; };
    const auto frequency = [](const std::pair<char32_t, char32_t>& ch) {
        return ByteFrequency(ch.first) + (ch.second != ch.first ? ByteFrequency(ch.second) : 0);
    };
    if (!ascii(needle[0]))
        return false;
    j = 0;
    int best = 0;
    for (std::size_t i = 1; i < needle.size() && ascii(needle[i]); ++i)
        if (j == 0 || frequency(needle[i]) < best) {
            j = i;
            best = frequency(needle[i]);
        }
    return true;
}

// The first occurrence at or after from of a needle whose first character is ASCII:
// candidates where its first character and the one at j stand (either case), thirty-two
// positions a step, each compared in full.
std::size_t FindFoldedAscii(std::string_view hay, std::size_t from, const FoldedText& needle, std::size_t j) {
    const char* h = hay.data();
    const std::size_t n = hay.size();
    const auto a0 = static_cast<char>(needle[0].first), b0 = static_cast<char>(needle[0].second);
    const auto aj = static_cast<char>(needle[j].first), bj = static_cast<char>(needle[j].second);
    std::size_t at = from;
    std::size_t end;
#if defined(REGEXPR_SSE2)
    const __m128i va0 = Splat(a0), vb0 = Splat(b0);
    const __m128i vaj = Splat(aj), vbj = Splat(bj);
    const auto candidates = [&](std::size_t base) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + base));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + base + j));
        const __m128i firstHit = _mm_or_si128(_mm_cmpeq_epi8(x, va0), _mm_cmpeq_epi8(x, vb0));
        const __m128i otherHit = _mm_or_si128(_mm_cmpeq_epi8(y, vaj), _mm_cmpeq_epi8(y, vbj));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(firstHit, otherHit)));
    };
    const auto verify = [&](std::size_t base, unsigned mask) {
        for (; mask != 0; mask &= mask - 1) {
            const std::size_t start = base + static_cast<std::size_t>(std::countr_zero(mask));
            if (MatchFolded(hay, start, needle, end))
                return start;
        }
        return kGoOn;
    };
    if (n <= j)
        return std::string_view::npos;
    if (const std::size_t hit = VectorWalk(at, n - j - 1, candidates, verify); hit != kGoOn)
        return hit;
#endif
    for (; at + j < n; ++at) {
        const char c = h[at], d = h[at + j];
        if ((c == a0 || c == b0) && (d == aj || d == bj) && MatchFolded(hay, at, needle, end))
            return at;
    }
    return std::string_view::npos;
}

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
    if (std::size_t j; AsciiCompanion(needle, j))
        return FindFoldedAscii(hay, from, needle, j);
    const unsigned char a = FirstByte(needle[0].first), b = FirstByte(needle[0].second);
    ByteScan scan(hay.data(), hay.size(), static_cast<char>(a), a == b ? -1 : b);
    return FindFoldedWith(hay, from, needle, scan);
}

std::size_t FindFolded(std::string_view hay, std::size_t from, const FoldedText& needle, TextScans& scans) {
    if (needle.empty())
        return from <= hay.size() ? from : std::string_view::npos;
    if (std::size_t j; AsciiCompanion(needle, j))
        return FindFoldedAscii(hay, from, needle, j);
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
    const std::size_t o = scans_.NextLiteral(in_, from_, exact_, folded_);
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
        const std::size_t o = exact_.empty() ? FindFolded(in_, at, folded_, t) : t.FindExact(in_, at, exact_);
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

std::size_t TextScans::FindExact(std::string_view in, std::size_t from, std::string_view exact) {
    if (exact.size() >= 2 && (exact.data() != planned_.data() || exact.size() != planned_.size())) {
        planned_ = exact;
        plan_ = PlanNeedle(exact);
    }
    return FindBytes(in, from, exact, plan_);
}

std::size_t TextScans::NextLiteral(std::string_view in, std::size_t from, std::string_view exact,
                                   const FoldedText& folded) {
    if (!haveAhead_ || from < aheadFrom_ || (ahead_ != std::string_view::npos && ahead_ < from)) {
        ahead_ = exact.empty() ? FindFolded(in, from, folded, *this) : FindExact(in, from, exact);
        aheadFrom_ = from;
        haveAhead_ = true;
    }
    return ahead_;
}

namespace {

// The last position of c in [from, to) of in, or npos.
std::size_t LastByte(std::string_view in, std::size_t from, std::size_t to, unsigned char c) {
    if (to <= from)
        return std::string_view::npos;
#if defined(__GLIBC__)
    const void* hit = memrchr(in.data() + from, c, to - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - in.data()) : std::string_view::npos;
#else
    for (std::size_t at = to; at > from; --at)
        if (static_cast<unsigned char>(in[at - 1]) == c)
            return at - 1;
    return std::string_view::npos;
#endif
}

// The lowest position from floor up to end from which every byte before end is one of
// before's, moved down to the start of the character it lies in.
std::size_t StretchStart(std::string_view in, std::size_t floor, std::size_t end, const MustPrefixBytes& before) {
    std::size_t lo = end;
    if (before.stopCount == 0) {
        lo = floor;
    } else if (before.stopCount <= 2) {
        // Few bytes stop the stretch: the last of them, each searched backwards.
        lo = floor;
        for (int k = 0; k < before.stopCount; ++k) {
            const std::size_t hit = LastByte(in, lo, end, before.stops[k]);
            if (hit != std::string_view::npos)
                lo = hit + 1;
        }
    } else {
        while (lo > floor && before.bytes.test(static_cast<unsigned char>(in[lo - 1])))
            --lo;
    }
    while (lo > floor && lo < in.size() && (static_cast<unsigned char>(in[lo]) & 0xC0) == 0x80)
        --lo;
    return lo;
}

}  // namespace

std::size_t TextScans::ReachFrom(std::string_view in, std::size_t from, std::string_view exact,
                                 const FoldedText& folded, const MustPrefixBytes& before) {
    const std::size_t lit = NextLiteral(in, from, exact, folded);
    if (lit == std::string_view::npos)
        return lit;
    // No occurrence lies between aheadFrom_ and lit: the stretch from there is the one.
    if (!haveReach_ || reachLit_ != lit || reachFloor_ != aheadFrom_) {
        reachStart_ = StretchStart(in, aheadFrom_, lit, before);
        reachLit_ = lit;
        reachFloor_ = aheadFrom_;
        haveReach_ = true;
    }
    return std::max(from, reachStart_);
}

std::size_t LiteralReachStarts::Next() {
    const std::size_t lo = scans_.ReachFrom(in_, from_, exact_, folded_, before_);
    if (lo == std::string_view::npos)
        return kNone;
    inner_.SkipTo(lo);
    for (std::size_t at = inner_.Next(); at != kNone; at = inner_.Next()) {
        const std::size_t reach = scans_.ReachFrom(in_, at, exact_, folded_, before_);
        if (reach == std::string_view::npos)
            return kNone;
        if (at >= reach) {
            from_ = at + 1;
            return at;
        }
        inner_.SkipTo(reach);
    }
    return kNone;
}

}  // namespace regexpr
