// Case inversion and the character-class set.
#include <algorithm>
#include <bit>

#include "core/regex/RegExprProgram.h"
#include "platform/text/Unicode.h"

namespace regexpr {

// The upper case is returned when it differs from c, otherwise the lower case, so a character with
// no case mapping comes back as itself.
char32_t InvertCase(char32_t c) {
    const char32_t u = utf8::ToUpper(c);
    return u != c ? u : utf8::ToLower(c);
}

// Characters below 256 are kept as bits in low_, and all others as one-character ranges in high_.
void CharClass::Add(char32_t c) {
    if (c < 256)
        low_.set(c);
    else
        AddRange(c, c);
}

// The part of the range below 256 is set bit by bit, and only the rest is appended, unmerged. For
// example, 250..300 sets bits 250..255 and appends (256, 300).
void CharClass::AddRange(char32_t lo, char32_t hi) {
    for (; lo <= hi && lo < 256; ++lo)
        low_.set(lo);
    if (lo > hi)
        return;
    high_.emplace_back(lo, hi);
}

// Sorts and then merges ranges that overlap or touch, so (300,310) and (311,320) become (300,320).
// HasHigh's binary search depends on this order.
void CharClass::Normalize() {
    std::sort(high_.begin(), high_.end());
    std::vector<std::pair<char32_t, char32_t>> merged;
    for (const auto& r : high_) {
        if (!merged.empty() && r.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    high_ = std::move(merged);
}

bool CharClass::HasHigh(char32_t c) const {
    // The first range starting above c is found, so the range just before it is the only one that
    // can hold c.
    auto it = std::upper_bound(high_.begin(), high_.end(), c,
                               [](char32_t v, const std::pair<char32_t, char32_t>& r) { return v < r.first; });
    return it != high_.begin() && c <= std::prev(it)->second;
}

void CharClass::AddCaseInversions() {
    // No character above this plane has a case mapping.
    constexpr char32_t kLastCased = 0x1FFFF;
    Normalize();
    // Inversions are gathered first and added afterwards, because appending to high_ while looping
    // over it would invalidate the loop. The final Normalize merges the new one-character ranges.
    std::vector<char32_t> add;
    for (char32_t c = 0; c < 256; ++c)
        if (low_.test(c))
            add.push_back(InvertCase(c));
    for (const auto& r : high_)
        for (char32_t c = r.first; c <= std::min(r.second, kLastCased); ++c) {
            const char32_t inv = InvertCase(c);
            if (inv != c)
                add.push_back(inv);
        }
    for (char32_t c : add)
        if (c < 256)
            low_.set(c);
        else
            high_.emplace_back(c, c);
    Normalize();
}

// Summing stops once past limit and the result is capped at limit + 1, so callers can only tell
// "at most limit" from "more".
std::size_t CharClass::CountUpTo(std::size_t limit) const {
    std::size_t n = low_.count();
    for (const auto& r : high_) {
        if (n > limit)
            break;
        n += r.second - r.first + 1;
    }
    return std::min(n, limit + 1);
}

std::vector<char32_t> CharClass::Members(std::size_t limit) const {
    std::vector<char32_t> out;
    for (char32_t c = 0; c < 256 && out.size() < limit; ++c)
        if (low_.test(c))
            out.push_back(c);
    for (const auto& r : high_)
        for (char32_t c = r.first; c <= r.second && out.size() < limit; ++c)
            out.push_back(c);
    return out;
}

std::uint64_t CharClass::LowWord(int w) const { return ByteWord(low_, w); }

// Each pass of bits &= bits - 1 clears the lowest set bit, and consecutive characters extend the
// last run. A high range that touches that run joins it, so bits 250..255 followed by (256,300)
// give one range (250,300).
std::vector<std::pair<char32_t, char32_t>> CharClass::Ranges() const {
    std::vector<std::pair<char32_t, char32_t>> out;
    // Word by word: a class's first search pays for its ranges.
    for (int w = 0; w < 4; ++w)
        for (std::uint64_t bits = LowWord(w); bits != 0; bits &= bits - 1) {
            const auto c = static_cast<char32_t>(64 * w + std::countr_zero(bits));
            if (!out.empty() && out.back().second + 1 == c)
                out.back().second = c;
            else
                out.emplace_back(c, c);
        }
    for (const auto& r : high_) {
        if (!out.empty() && out.back().second + 1 >= r.first)
            out.back().second = std::max(out.back().second, r.second);
        else
            out.push_back(r);
    }
    return out;
}

std::uint64_t CharClass::Hash() const {
    std::uint64_t h = negated ? 1 : 0;
    const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x9E3779B97F4A7C15u; };
    for (int w = 0; w < 4; ++w)
        mix(LowWord(w));
    for (const auto& [lo, hi] : high_)
        mix(std::uint64_t{lo} << 32 | hi);
    return h;
}

bool CharClass::MayMatchNonAscii() const { return negated || HasNonAscii(); }

// Words 2 and 3 hold bytes 128..255, and words 0 and 1 hold ASCII.
bool CharClass::HasNonAscii() const { return !high_.empty() || LowWord(2) != 0 || LowWord(3) != 0; }

}  // namespace regexpr
