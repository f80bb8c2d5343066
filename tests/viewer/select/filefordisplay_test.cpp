// A file hit's file as the viewer shows it: the file's own lines, a long line handed
// on only in part, around its first match.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "core/regex/RegExpr.h"
#include "core/state/AppState.h"
#include "support/RecordingPanels.h"
#include "support/TempDir.h"
#include "viewer/select/FileForDisplay.h"

namespace {

// Each test writes shown.sql into a fresh temporary folder and loads it through LoadFileForDisplay
// while the search expression is "zebra". The row loops reuse lines and parts, so their
// expectations hold only because each load replaces both.
struct ShownFileFixture : ::testing::Test {
    TempDir dir;
    AppState s;
    Rec_Sel rec;
    MemoLines lines;
    LineParts parts;

    void SetUp() override {
        s.SearchRegex->AssignExpression("zebra");
        // The folder keeps its trailing slash. MemoryRefusal expects the notice to name dir +
        // "/shown.sql", the folder and the name joined as stored.
        rec.FolderPath = dir.Path().string() + "/";
        rec.FullName = "shown.sql";
    }
    bool Load(const std::string& text, int width) {
        // The file is written in binary mode so that CR LF and a lone CR reach the loader exactly
        // as the rows spell them.
        std::ofstream(dir.File("shown.sql"), std::ios::binary) << text;
        return LoadFileForDisplay(s, rec, width, lines, parts);
    }
};

}  // namespace

// Each part holds a line index, the offset where the shown text starts and the line's whole
// length. Only a line wider than the width gets a part. For the row with the match beyond the
// width, the match sits at 40 + kLeadChars, so the shown text starts at 40 and keeps kLeadChars +
// 10 characters: the lead, "zebra" and five 'a'. The emoji row counts the width in UTF-16 units
// (two emoji use 4 of 5, a third would need 6), while the length 8 counts the three emoji and
// "zebra" as characters.
TEST_F(ShownFileFixture, LongLinesAreHandedOnInPartAroundTheirFirstMatch) {
    const std::string a40(40, 'a');
    const std::string lead(kLeadChars, 'l');
    const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
    struct Row {
        const char* name;
        std::string text;
        int width;
        MemoLines lines;
        LineParts parts;
    };
    const Row rows[] = {
        {"short lines whole", "x := 1;\nzebra;\n", 20, {"x := 1;", "zebra;"}, {}},
        {"CR LF, a lone CR and a last line without a break", "a\r\nb\rc\n\nd", 20, {"a", "b", "c", "", "d"}, {}},
        {"a match within the width: the beginning",
         "zebra " + a40 + "\nend;",
         20,
         {"zebra " + a40.substr(0, 14), "end;"},
         {{0, 0, 46}}},
        {"a match beyond the width: from the lead before it on",
         "x\n" + a40 + lead + "zebra" + a40,
         kLeadChars + 10,
         {"x", lead + "zebra" + a40.substr(0, 5)},
         {{1, 40, 40 + kLeadChars + 5 + 40}}},
        {"a Latin-1 line (bytes that are not UTF-8): the lead counts one character a byte",
         "x\n" + std::string(40, '\xE9') + std::string(kLeadChars, '\xE9') + "zebra" + a40,
         kLeadChars + 10,
         {"x", std::string(kLeadChars, '\xE9') + "zebra" + a40.substr(0, 5)},
         {{1, 40, 40 + kLeadChars + 5 + 40}}},
        {"a match beyond the width with fewer characters before it than the lead: the beginning",
         a40.substr(0, 18) + "zebra" + a40,
         20,
         {a40.substr(0, 18) + "ze"},
         {{0, 0, 18 + 5 + 40}}},
        {"no match: the beginning", a40 + a40, 30, {a40.substr(0, 30)}, {{0, 0, 80}}},
        {"characters counted in UTF-16 units, none cut",
         emoji + emoji + emoji + "zebra",
         5,
         {emoji + emoji},
         {{0, 0, 8}}},
        {"NUL, DEL and byte 255 read as blanks",
         std::string("a\0b\x7F"
                     "c\xFF",
                     6),
         20,
         {"a b c "},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Load returns true for every row, including the line without a match.
        EXPECT_TRUE(Load(row.text, row.width));
        EXPECT_EQ(lines, row.lines);
        EXPECT_EQ(parts, row.parts);
    }
}

// Both clean-up options are on, but only a file the search expression matches is cleaned. With
// "zebra", the row "zebra  " loses its trailing blanks and "x\x01y\t" becomes "x y". With
// "giraffe", both lines come back exactly as read.
TEST_F(ShownFileFixture, TheCleanUpFollowsAMatchOfTheText) {
    rec.SnapDelStrSpace = true;
    rec.SnapDelSpSmbSQL = true;
    const struct {
        const char* name;
        const char* expression;
        MemoLines lines;
    } rows[] = {
        {"matched: cleaned, the lines the file's own", "zebra", {"zebra", "", "x y"}},
        {"not matched: as read", "giraffe", {"zebra  ", "", "x\x01y\t"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        s.SearchRegex->AssignExpression(row.expression);
        // The file ends in a line break, yet only three lines come back: a final break does not
        // add an empty line.
        EXPECT_TRUE(Load("zebra  \n\nx\x01y\t\n", 20));
        EXPECT_EQ(lines, row.lines);
    }
}

// A file that cannot be opened makes the load return false. It fills two lines that start with the
// notice and leaves parts empty.
TEST_F(ShownFileFixture, AFileNotReadGivesTheNotice) {
    rec.FullName = "missing.sql";
    EXPECT_FALSE(LoadFileForDisplay(s, rec, 20, lines, parts));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "The file cannot be read.");
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_TRUE(parts.empty());
}

// The lines as read (a TAB stays one), "Loading for display" meanwhile.
TEST_F(ShownFileFixture, TabsStayAndTheStatusSaysLoading) {
    RecordingPanels panels;
    s.StatusBar = &panels;
    EXPECT_TRUE(Load("x := zebra;\r\nline 2\rline\t3\n\n", 20));
    EXPECT_EQ(lines, (MemoLines{"x := zebra;", "line 2", "line\t3", ""}));
    EXPECT_EQ(panels.last[5].first, "Loading for display");
    // The pointer is cleared because panels is destroyed at the end of the test while the
    // fixture's state still holds it.
    s.StatusBar = nullptr;
}

// The viewer's memory limit is 0.09 of the free memory, the search's 0.1: a file at
// 0.099 is searched but not shown.
TEST_F(ShownFileFixture, MemoryRefusal) {
    // Free memory is fixed at 1000 bytes, so the viewer's limit is 90 bytes. The file is 93 'f',
    // "zebra" and a line break, 99 bytes, which is over that limit.
    s.AvailableMemory = [] { return std::uint64_t{1000}; };
    EXPECT_FALSE(Load(std::string(93, 'f') + "zebra\n", 20));  // 99 bytes
    // The notice's second line names the folder and file as stored and gives the size in bytes.
    const std::string path = dir.Path().string() + "/shown.sql";
    EXPECT_EQ(lines, (MemoLines{"The file is not displayed due to lack of available memory.",
                                "File " + path + " is too large.  Size: 99"}));
}
