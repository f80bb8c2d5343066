/*
 * Byte-wise helpers: copies with ASCII case changed, two trims that scan inward from both ends,
 * and a number reader that wraps std::from_chars so that a leading '+' and an underflow read as
 * strtod reads them in the C locale.
 */
#include "platform/text/Ascii.h"

#include <array>
#include <charconv>

namespace ascii {

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = Upper(c);
    return out;
}

std::size_t ReadDouble(std::string_view s, double& out) {
    std::size_t b = 0;
    // from_chars refuses a leading '+', so it is skipped; "+-5" keeps it, so the parse fails and 0
    // is returned.
    if (!s.empty() && s[0] == '+' && (s.size() < 2 || s[1] != '-'))
        b = 1;
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data() + b, s.data() + s.size(), v);
    const std::size_t read = static_cast<std::size_t>(end - s.data());
    if (ec == std::errc::result_out_of_range) {
        // Too small reads as zero, as strtod gives it; too large is no number.
        const std::size_t e = s.find_first_of("eE", b);
        // Underflow is told from overflow by a '-' right after the exponent mark within the parsed
        // span: "1e-400" returns 6 with out 0, while "1e400" returns 0.
        if (e == std::string_view::npos || e + 1 >= read || s[e + 1] != '-')
            return 0;
        out = s[b] == '-' ? -0.0 : 0.0;
        return read;
    }
    if (ec != std::errc())
        return 0;
    out = v;
    return read;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = Lower(c);
    return out;
}

std::string Trim(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    // The unsigned cast keeps bytes 0x80 and up, and so all UTF-8 sequences, out of the blank
    // range.
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return std::string(s.substr(b, e - b));
}

std::string Trim(std::string_view s, std::string_view chars) {
    // A table rather than find_first_not_of: dBase values carry long blank padding.
    std::array<bool, 256> drop{};
    for (char c : chars)
        drop[static_cast<unsigned char>(c)] = true;
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && drop[static_cast<unsigned char>(s[b])])
        ++b;
    while (e > b && drop[static_cast<unsigned char>(s[e - 1])])
        --e;
    return std::string(s.substr(b, e - b));
}

}  // namespace ascii
