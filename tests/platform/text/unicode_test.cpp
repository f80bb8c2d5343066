#include <gtest/gtest.h>

#include "platform/text/Unicode.h"

TEST(Unicode, UpperAndLowerAcrossScripts) {
    EXPECT_EQ(utf8::Upper("abc_$#1"), "ABC_$#1");
    EXPECT_EQ(utf8::Upper("élan ţară straße"), "ÉLAN ŢARĂ STRAßE");  // ß has no one-character upper case
    EXPECT_EQ(utf8::Upper("привет ёж"), "ПРИВЕТ ЁЖ");
    EXPECT_EQ(utf8::Lower("ÉCOLE ΣΊΣΥΦΟΣ"), "école σίσυφοσ");
}

TEST(Unicode, InvalidBytesSurvive) {
    const std::string bad = std::string("a\xff") + "b\xc3";  // stray byte and a cut sequence
    EXPECT_EQ(utf8::Upper(bad), std::string("A\xff") + "B\xc3");
    EXPECT_EQ(utf8::Length(bad), 4u);
}

TEST(Unicode, CutPointNeverSplitsACharacter) {
    const std::string s = "abé東";  // 1+1+2+3 bytes
    EXPECT_EQ(utf8::CutPoint(s, 100), s.size());
    EXPECT_EQ(utf8::CutPoint(s, 3), 2u);
    EXPECT_EQ(utf8::CutPoint(s, 4), 4u);
    EXPECT_EQ(utf8::CutPoint(s, 6), 4u);
    EXPECT_EQ(utf8::CutPoint(s, 0), 0u);
}

TEST(Unicode, DecodeAndAppendRoundTrip) {
    const std::string s = "a\u00e9\u6771\U0001F600";
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len;
        const char32_t cp = utf8::Decode(s, i, len);
        utf8::Append(out, cp);
        i += len;
    }
    EXPECT_EQ(out, s);
}
