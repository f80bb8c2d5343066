#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A text made of n copies of piece.
inline std::string Repeated(std::string_view piece, std::size_t n) {
    std::string out;
    out.reserve(piece.size() * n);
    for (std::size_t i = 0; i < n; ++i)
        out += piece;
    return out;
}
