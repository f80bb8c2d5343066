#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// Stepping back from the end of a text, character after character, meets exactly the
// starts that decoding forward meets, stray bytes one each.
TEST(Unicode, StartBeforeStepsBackAsDecodeReadsForward) {
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"whole characters", "a\u00e9\u6771\U0001F600z"},
        {"continuation bytes alone", std::string(6, '\x80') + "x" + std::string(5, '\xA0')},
        {"a sequence with a stray continuation after it", "\xC3\xA9\xA9\xA9"},
        {"cut sequences", "\xE2\x82 \xF0\x9F\x98 \xC3"},
        {"overlong and surrogate forms", "\xC0\x80\xE0\x80\x80\xED\xA0\x80"},
        {"lead bytes alone", "\xF5\xFF\xC2\xE1"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<std::size_t> forward;
        for (std::size_t i = 0; i < r.text.size();) {
            forward.push_back(i);
            std::size_t len;
            utf8::Decode(r.text, i, len);
            i += len;
        }
        std::vector<std::size_t> back;
        for (std::size_t pos = r.text.size(); pos > 0;)
            back.insert(back.begin(), pos = utf8::StartBefore(r.text, pos));
        EXPECT_EQ(back, forward);
    }
    // Never before floor.
    EXPECT_EQ(utf8::StartBefore("\xE6\x9D\xB1", 3, 1), 2u);
    EXPECT_EQ(utf8::StartBefore("\xE6\x9D\xB1", 3, 0), 0u);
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

// Every simple mapping of Unicode's own table (fields 12 and 13 of UnicodeData.txt, from
// Debian's unicode-data where it is installed); without the file, the mappings that a
// table derived from the full mappings used to lose.
TEST(Unicode, EverySimpleCaseMapping) {
    std::ifstream data("/usr/share/unicode/UnicodeData.txt");
    if (data) {
        std::size_t upper = 0, lower = 0;
        std::string line;
        while (std::getline(data, line)) {
            std::vector<std::string> f;
            std::stringstream ss(line);
            for (std::string part; std::getline(ss, part, ';');)
                f.push_back(part);
            if (f.size() < 14)
                continue;
            const auto cp = static_cast<char32_t>(std::stoul(f[0], nullptr, 16));
            SCOPED_TRACE(f[0]);
            const char32_t up = f[12].empty() ? cp : static_cast<char32_t>(std::stoul(f[12], nullptr, 16));
            const char32_t low = f[13].empty() ? cp : static_cast<char32_t>(std::stoul(f[13], nullptr, 16));
            EXPECT_EQ(utf8::ToUpper(cp), up);
            EXPECT_EQ(utf8::ToLower(cp), low);
            upper += up != cp;
            lower += low != cp;
        }
        EXPECT_GT(upper, 1400u);
        EXPECT_GT(lower, 1400u);
        return;
    }
    const struct {
        char32_t cp, upper, lower;
    } rows[] = {
        {0x130, 0x130, 0x69},                                // capital I with dot above
        {0x1F80, 0x1F88, 0x1F80},                            // Greek small alpha with psili and ypogegrammeni
        {0x1F88, 0x1F88, 0x1F80}, {0x1FB3, 0x1FBC, 0x1FB3},  // alpha with ypogegrammeni and its prosgegrammeni form
        {0x1FBC, 0x1FBC, 0x1FB3}, {0x1FF3, 0x1FFC, 0x1FF3},
        {0x1FFC, 0x1FFC, 0x1FF3}, {0xDF, 0xDF, 0xDF},  // sharp s: no one-character upper case
        {0x1C5, 0x1C4, 0x1C6},                         // title-case Dz
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(static_cast<unsigned>(r.cp));
        EXPECT_EQ(utf8::ToUpper(r.cp), r.upper);
        EXPECT_EQ(utf8::ToLower(r.cp), r.lower);
    }
}
