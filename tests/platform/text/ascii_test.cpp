/*
 * Tests ascii::Upper, which changes only the ASCII letters a to z, and ascii::Trim, which strips
 * blanks and control bytes from both ends, or a chosen set of bytes when one is given.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/text/Ascii.h"

namespace {

TEST(Ascii, UpperChangesOnlyAsciiLetters) {
    EXPECT_EQ(ascii::Upper("select a_1$#, \"x\" from dual"), "SELECT A_1$#, \"X\" FROM DUAL");
    // UTF-8 bytes stay as they are: "été" keeps its lower-case letters.
    EXPECT_EQ(ascii::Upper("\xC3\xA9t\xC3\xA9"), "\xC3\xA9T\xC3\xA9");
    EXPECT_EQ(ascii::Upper('z'), 'Z');
    // '{' is no letter, so Upper leaves it as it is.
    EXPECT_EQ(ascii::Upper('{'), '{');
}

TEST(Ascii, Trim) {
    // The length 10 is given so that the leading null byte is kept in the string.
    const std::string padded = std::string("\0 \t x y \r\n", 10);
    const struct {
        const char* name;
        std::string got, want;
    } rows[] = {
        {"controls and blanks", ascii::Trim(padded), "x y"},
        {"only blanks and controls", ascii::Trim(std::string(" \0\x1F ", 4)), ""},
        {"empty", ascii::Trim(""), ""},
        {"a character above 32 stays",
         ascii::Trim("\x7F"
                     "a\xC2\xA0"),
         "\x7F"
         "a\xC2\xA0"},
        {"chosen set", ascii::Trim(std::string("\0 a\tb \0", 7), std::string_view(" \0", 2)), "a\tb"},
        {"chosen set keeps other controls", ascii::Trim("\tx ", " "), "\tx"},
        {"chosen set, nothing left", ascii::Trim("   ", " "), ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.got, row.want);
    }
}

}  // namespace
