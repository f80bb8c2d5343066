/*
 * UTF-8 decoding and encoding in which each invalid byte becomes the code point 0xDC00 + byte and
 * is written back as that same byte, so decoding and re-encoding give the input bytes again.
 * Decode is the single step that every other function walks with. Case mapping binary-searches the
 * sorted pair tables of the included file. The length, boundary and cut helpers count characters
 * or stop by the lengths Decode reports.
 */
#include "platform/text/Unicode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace utf8 {
namespace {

struct CasePair {
    char32_t from;
    char32_t to;
};

#include "platform/text/UnicodeCaseTable.inc"

// Needs the table sorted by from; a code point without a pair maps to itself.
template <std::size_t N>
char32_t Map(const CasePair (&table)[N], char32_t cp) {
    const auto it = std::lower_bound(std::begin(table), std::end(table), cp,
                                     [](const CasePair& p, char32_t v) { return p.from < v; });
    return it != std::end(table) && it->from == cp ? it->to : cp;
}

// Raw bytes 0x80..0xFF land on 0xDC80..0xDCFF, low surrogates that Decode never returns for a real
// character.
constexpr char32_t kRawByteBase = 0xDC00;

bool IsCont(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

char32_t Decode(std::string_view s, std::size_t pos, std::size_t& len) {
    const auto c0 = static_cast<unsigned char>(s[pos]);
    len = 1;
    if (c0 < 0x80)
        return c0;
    std::size_t need;
    char32_t cp;
    // 0xC0 and 0xC1 could only start overlong two-byte forms, and leads above 0xF4 only values
    // beyond 0x10FFFF, so they fall to the raw-byte case.
    if ((c0 & 0xE0) == 0xC0 && c0 >= 0xC2) {
        need = 1;
        cp = c0 & 0x1F;
    } else if ((c0 & 0xF0) == 0xE0) {
        need = 2;
        cp = c0 & 0x0F;
    } else if ((c0 & 0xF8) == 0xF0 && c0 <= 0xF4) {
        need = 3;
        cp = c0 & 0x07;
    } else {
        return kRawByteBase + c0;
    }
    // The sequence needs bytes pos..pos+need: a lone 0xC3 as the last byte becomes 0xDCC3 with len
    // 1.
    if (pos + need >= s.size())
        return kRawByteBase + c0;
    for (std::size_t i = 1; i <= need; ++i) {
        const auto c = static_cast<unsigned char>(s[pos + i]);
        // Only the lead byte is consumed, so the byte that broke the sequence is decoded afresh on
        // the next call.
        if (!IsCont(c))
            return kRawByteBase + c0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms and surrogates are not characters.
    if ((need == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (need == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
        return kRawByteBase + c0;
    len = need + 1;
    return cp;
}

void Append(std::string& out, char32_t cp) {
    // Tested first so that a raw-byte code point is written back as its one byte, not as a
    // three-byte surrogate encoding.
    if (cp >= kRawByteBase + 0x80 && cp <= kRawByteBase + 0xFF) {
        out += static_cast<char>(cp - kRawByteBase);
    } else if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t ToUpper(char32_t cp) {
    if (cp < 0x80)
        return (cp >= 'a' && cp <= 'z') ? cp - 32 : cp;
    return Map(kUpperPairs, cp);
}

char32_t ToLower(char32_t cp) {
    if (cp < 0x80)
        return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    return Map(kLowerPairs, cp);
}

namespace {
template <typename F>
std::string MapAll(std::string_view s, F f) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += static_cast<char>(f(c));
            ++i;
            continue;
        }
        std::size_t len;
        const char32_t cp = Decode(s, i, len);
        if (len == 1)
            out += s[i];  // a stray byte stays as it is
        else
            Append(out, f(cp));
        i += len;
    }
    return out;
}
}  // namespace

std::string Upper(std::string_view s) { return MapAll(s, ToUpper); }
std::string Lower(std::string_view s) { return MapAll(s, ToLower); }

std::u32string ToCodePoints(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len;
        out += Decode(s, i, len);
        i += len;
    }
    return out;
}

std::string FromCodePoints(std::u32string_view cps) {
    std::string out;
    out.reserve(cps.size());
    for (char32_t cp : cps)
        Append(out, cp);
    return out;
}

// Needs floor < pos. For C3 A9 with pos 2, the last byte is a continuation, s[0] is not and
// decodes with len 2, so 0 is returned; for 'a' A9, the decode at 0 gives len 1, so the stray byte
// at 1 is its own character.
std::size_t StartBefore(std::string_view s, std::size_t pos, std::size_t floor) {
    const std::size_t last = pos - 1;
    if (static_cast<unsigned char>(s[last]) < 0x80)
        return last;
    // A sequence ending at pos begins at most three bytes before its last one, with a
    // byte that is not a continuation, and must decode to exactly those bytes.
    for (std::size_t k = 2; k <= 4 && pos >= floor + k; ++k) {
        if (IsCont(static_cast<unsigned char>(s[pos - k])))
            continue;
        std::size_t len;
        Decode(s, pos - k, len);
        return len == k ? pos - k : last;
    }
    return last;
}

std::size_t Length(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size();) {
        // Eight ASCII bytes at a time: most of a long line of code.
        std::uint64_t word = 0;
        // memcpy avoids an unaligned read; the mask tests the top bit of all eight bytes whatever
        // the byte order.
        if (i + 8 <= s.size() && (std::memcpy(&word, s.data() + i, 8), (word & 0x8080808080808080ULL) == 0)) {
            n += 8;
            i += 8;
            continue;
        }
        std::size_t len;
        Decode(s, i, len);
        i += len;
        ++n;
    }
    return n;
}

std::size_t CutPoint(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes)
        return s.size();
    std::size_t cut = 0;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len;
        Decode(s, i, len);
        // Stops before the first character that would end past maxBytes: "aé" (61 C3 A9) with
        // maxBytes 2 gives 1.
        if (i + len > maxBytes)
            break;
        i += len;
        cut = i;
    }
    return cut;
}

}  // namespace utf8
