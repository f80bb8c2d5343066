#include "platform/text/Ascii.h"

#include <array>

namespace ascii {

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = Upper(c);
    return out;
}

std::string Trim(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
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
