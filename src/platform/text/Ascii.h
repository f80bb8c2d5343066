// Tested by tests/platform/text/ascii_test.cpp
#pragma once

#include <string>
#include <string_view>

// Byte-wise text helpers for names, keys and settings: only the ASCII letters
// change case, so UTF-8 passes through untouched whatever the process locale.
namespace ascii {

inline char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string Upper(std::string_view s);

// s without blanks and control characters (codes 0 to 32) at either end.
std::string Trim(std::string_view s);
// s without the characters of `chars` at either end.
std::string Trim(std::string_view s, std::string_view chars);

}  // namespace ascii
