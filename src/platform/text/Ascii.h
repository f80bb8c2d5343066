// Tested by tests/platform/text/ascii_test.cpp
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Byte-wise text helpers for names, keys and settings: only the ASCII letters
// change case, so UTF-8 passes through untouched whatever the process locale.
namespace ascii {

inline char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
std::string Upper(std::string_view s);
std::string Lower(std::string_view s);

// The decimal number at the start of s as strtod reads it in the C locale (an optional
// sign, digits with a point, an exponent; no blanks, no "inf" or "nan"): the number of
// characters read, 0 when there is none or it is beyond the largest double (a number
// below the smallest reads as 0). The point is the decimal point whatever the locale.
std::size_t ReadDouble(std::string_view s, double& out);

// s without blanks and control characters (codes 0 to 32) at either end.
std::string Trim(std::string_view s);
// s without the characters of `chars` at either end.
std::string Trim(std::string_view s, std::string_view chars);

}  // namespace ascii
