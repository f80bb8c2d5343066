// Tested by tests/platform/text/unicode_test.cpp
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 helpers. Invalid bytes decode as themselves (one byte, code point 0xDC00 + byte),
// so no text is ever lost when it passes through them.
namespace utf8 {

// Decodes the code point at pos and sets len to its byte length (at least 1).
char32_t Decode(std::string_view s, std::size_t pos, std::size_t& len);
void Append(std::string& out, char32_t cp);

// Simple case mappings (one character to one character).
char32_t ToUpper(char32_t cp);
char32_t ToLower(char32_t cp);

// Upper- or lower-cases every character of the text.
std::string Upper(std::string_view s);
std::string Lower(std::string_view s);

// The text as code points and back (stray bytes round-trip unchanged).
std::u32string ToCodePoints(std::string_view s);
std::string FromCodePoints(std::u32string_view cps);

// How many UTF-16 units the character that starts at this UTF-8 byte takes
// (0 for a continuation byte), for turning byte offsets into Qt positions.
inline int Utf16Width(unsigned char byte) {
    if ((byte & 0xC0) == 0x80)
        return 0;
    return byte >= 0xF0 ? 2 : 1;
}

// The byte where the character that ends at pos begins, as Decode splits the text read
// from floor on (pos a character boundary after floor): a whole sequence, or one stray byte.
std::size_t StartBefore(std::string_view s, std::size_t pos, std::size_t floor = 0);

// Number of characters (code points).
std::size_t Length(std::string_view s);

// The longest prefix of at most maxBytes bytes that does not cut a character.
std::size_t CutPoint(std::string_view s, std::size_t maxBytes);

}  // namespace utf8
