/*
 * Checks the line helpers of the APEX report layout. FrmLiniei centres a title in a line of
 * dashes, and SplitReportLines breaks text on LF, CR LF or CR. LdStrToMemo appends one labelled
 * value by its shape and returns a flag that the next call takes back as blockBefore; its cases
 * run from a table of Call rows.
 */
#include "viewer/apex/ApexReportLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

std::string Dashes(int n) { return std::string(static_cast<std::size_t>(n), '-'); }

// Plain titles get --< >--, strong ones -<< >>-, and the rest of 80 is split with the smaller half
// on the left: end makes 11 characters, leaving 69 as 34 and 35.
TEST(FrmLiniei, CentresTheTitleInDashes) {
    EXPECT_EQ(FrmLiniei(80, "end", false), Dashes(34) + "--< end >--" + Dashes(35));
    EXPECT_EQ(FrmLiniei(80, "Region Source", true), Dashes(29) + "-<< Region Source >>-" + Dashes(30));
    EXPECT_EQ(FrmLiniei(80, "ab", true), Dashes(35) + "-<< ab >>-" + Dashes(35));
    // An empty title gives plain dashes, whether strong or not.
    EXPECT_EQ(FrmLiniei(80, "", true), Dashes(80));
    EXPECT_EQ(FrmLiniei(80, "", false), Dashes(80));
    const std::string t72(72, 'x'), t73(73, 'x');
    // From 72 characters on, the frame alone fills or passes the width; no dashes are added and
    // nothing is cut, so 73 gives 81.
    EXPECT_EQ(FrmLiniei(80, t72, false), "--< " + t72 + " >--");
    EXPECT_EQ(FrmLiniei(80, t73, false), "--< " + t73 + " >--");
    EXPECT_EQ(FrmLiniei(80, t73, false).size(), 81u);
    for (int len = 0; len <= 72; ++len)
        EXPECT_EQ(FrmLiniei(80, std::string(static_cast<std::size_t>(len), 'T'), len % 2).size(), 80u) << len;
}

// One case: the value, the skip, blockBefore and strong arguments, the label, the lines expected
// and the flag returned.
struct Call {
    const char* name;
    std::string value;
    bool skip, blockBefore, strong;
    std::string label;
    Lines expected;
    bool result;
};

TEST(LdStrToMemo, WritesOneValueByItsShape) {
    const std::string sepT = FrmLiniei(80, "T", false);
    const std::string strongT = FrmLiniei(80, "T", true);
    // The flag returned is true after a block and false after a one-line value. It equals the
    // incoming blockBefore when nothing is written or skip is set.
    const Call calls[] = {
        {"empty value writes nothing", "", false, true, false, "Lab:", {}, true},
        {"blanks and breaks only write nothing", " \r\n \n\t", false, false, false, "Lab:", {}, false},
        {"one line after its dotted label", "abc\r\n", false, false, false, "Lab:", {"Lab:...... abc"}, false},
        {"one line after a block gets a separator", "abc", false, true, false, "Lab:", {sepT, "Lab:...... abc"}, false},
        {"bare one line", "abc", false, false, false, "", {"abc"}, false},
        {"a block", "a\nb\n\n", false, false, false, "Lab:", {sepT, "a", "b", ""}, true},
        {"CR LF and CR split lines, trailing blanks stay", "a  \r\nb\rc", false, false, false, "L", {}, false},
        {"CR alone breaks the line too", "a\rb", false, false, false, "L:", {sepT, "a", "b"}, true},
        {"a leading LF makes a block", "\nabc", false, false, false, "L:", {sepT, "", "abc"}, true},
        {"a leading CR LF before one line", "\r\nabc\r\n", false, false, true, "", {strongT, "", "abc"}, true},
        {"label longer than its width",
         "v",
         false,
         false,
         false,
         "Label longer than ten:",
         {"Label longer than ten: v"},
         false},
        {"skip writes nothing, flag passes", "abc", true, true, false, "Lab:", {}, true},
        {"strong one line keeps the flag", "abc", false, true, true, "", {strongT, "abc"}, true},
        {"strong block", "x\ny", false, true, true, "", {strongT, "x", "y"}, true},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.name);
        Lines lines;
        // With label width 10, Lab: gets six dots, then a blank and the value; a label of ten or
        // more characters gets just the blank.
        const bool r = LdStrToMemo(80, 10, "2", c.value, lines, c.skip, c.blockBefore, c.strong, c.label, "T");
        // The CR LF row lists no expected lines and is picked out by its name prefix.
        if (std::string(c.name).rfind("CR LF", 0) == 0) {
            // Two pieces between LF: a block of three lines.
            EXPECT_EQ(lines, (Lines{sepT, "a  ", "b", "c"}));
            EXPECT_TRUE(r);
            continue;
        }
        EXPECT_EQ(lines, c.expected);
        EXPECT_EQ(r, c.result);
    }
}

TEST(LdStrToMemo, ModesClearAndSeparate) {
    Lines lines = {"old"};
    // Mode 3 replaces every line with the value and returns false.
    EXPECT_FALSE(LdStrToMemo(80, 0, "3", "Description", lines, false, false, false, "", ""));
    EXPECT_EQ(lines, Lines{"Description"});
    // Mode 4 ignores value, skip and label, appends a separator titled with the last argument, and
    // returns blockBefore unchanged: true here, false below, where strong gives a -<< >>- line.
    EXPECT_TRUE(LdStrToMemo(80, 0, "4", "ignored", lines, true, true, false, "ignored", "end"));
    EXPECT_FALSE(LdStrToMemo(80, 0, "4", "", lines, false, false, true, "", "x"));
    EXPECT_EQ(lines, (Lines{"Description", FrmLiniei(80, "end", false), FrmLiniei(80, "x", true)}));
}

// A header value of two lines is a block under 80 dashes, and the next header line
// gets its own line of dashes.
TEST(LdStrToMemo, HeaderBlockThenHeaderLine) {
    Lines lines;
    bool flag = false;
    // With an empty title the separator is 80 plain dashes; label width 25 gives Page: twenty
    // dots.
    flag = LdStrToMemo(80, 25, "2", "         Title one\nline two", lines, false, flag, false, "Page Title:", "");
    flag = LdStrToMemo(80, 25, "2", "       3 Employee", lines, false, flag, false, "Page:", "");
    EXPECT_FALSE(flag);
    EXPECT_EQ(lines, (Lines{Dashes(80), "         Title one", "line two", Dashes(80),
                            "Page:...................."
                            " "
                            "       3 Employee"}));
}

TEST(SplitReportLines, TrailingBreakAddsNoLine) {
    // Only the last line break is dropped: a break at the very end adds no empty line, a blank
    // after the last break stays, and empty text gives no lines.
    EXPECT_EQ(SplitReportLines("a\r\n\r\nb\r\n"), (Lines{"a", "", "b"}));
    EXPECT_EQ(SplitReportLines("a\n "), (Lines{"a", " "}));
    EXPECT_EQ(SplitReportLines(""), Lines{});
}

}  // namespace
