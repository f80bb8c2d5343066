/*
 * Checks the comment-block locator and the delimiter search it relies on. MakeBMTable fills a skip
 * table for a two-character pattern, and BMSearch2 searches with such a table; a plain find serves
 * as its reference. FrmLstCmnt reads the lines in the record's Memo1 and fills 1-based first-line
 * and last-line tables, closed by a CmtBlockNone mark. Locate collects those tables and checks the
 * mark. Fixed cases, a random comparison with a reference that searches again after each block,
 * very long lines, tab expansion, table growth and the memo key are each tested.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/state/RecSel.h"
#include "search/load/CommentBlocks.h"

namespace {

// Every position the pattern occurs at, from a 1-based start; the reference for BMSearch2.
int NaiveSearch(int start, const std::string& text, const std::string& pattern) {
    const std::size_t from = static_cast<std::size_t>(start - 1);
    if (from >= text.size())
        return 0;
    const std::size_t at = text.find(pattern, from);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

TEST(MakeBMTable, DistanceOfTheRightmostOccurrenceFromTheEnd) {
    SkipTable t{};
    MakeBMTable(t, "/*");
    EXPECT_EQ(t['*'], 0);
    EXPECT_EQ(t['/'], 1);
    EXPECT_EQ(t['a'], 2);
    MakeBMTable(t, "--");
    EXPECT_EQ(t['-'], 0);
    EXPECT_EQ(t[' '], 2);
}

// Texts of 0 to 11 characters are drawn from an alphabet made mostly of delimiter characters, with
// a fixed seed so any failure repeats. Every start from 1 to one past the end is tried.
TEST(BMSearch2, AgreesWithANaiveSearch) {
    const CommentDelimiters& d = CommentSkipTables();
    const std::pair<const char*, const SkipTable*> patterns[] = {{"/*", &d.start}, {"*/", &d.end}, {"--", &d.line}};
    std::mt19937 gen(7);
    const std::string alphabet = "/*-a ";
    for (int n = 0; n < 3000; ++n) {
        std::string text(gen() % 12, ' ');
        for (char& c : text)
            c = alphabet[gen() % alphabet.size()];
        for (const auto& [pattern, table] : patterns)
            for (int start = 1; start <= static_cast<int>(text.size()) + 1; ++start)
                ASSERT_EQ(BMSearch2(start, text, pattern, *table), NaiveSearch(start, text, pattern))
                    << "'" << text << "' " << pattern << " from " << start;
    }
}

struct Blocks {
    std::vector<std::pair<int, int>> list;
    // The defaulted comparison lets whole block lists be compared and printed in one assertion.
    bool operator==(const Blocks&) const = default;
};

// The block tables are 1-based, so entries 1 through CmtBlockCount are read.
Blocks Locate(std::vector<std::string> lines, Rec_Sel& rec) {
    rec.Memo1 = std::move(lines);
    FrmLstCmnt(rec);
    Blocks b;
    for (int i = 1; i <= rec.CmtBlockCount; ++i)
        b.list.emplace_back(rec.CmtBlockFirstLine[static_cast<std::size_t>(i)],
                            rec.CmtBlockLastLine[static_cast<std::size_t>(i)]);
    // The end mark follows the last block.
    EXPECT_EQ(rec.CmtBlockFirstLine.at(static_cast<std::size_t>(rec.CmtBlockCount) + 1), CmtBlockNone);
    // at() throws when the table ends before the mark's slot, so the tables are also checked to be
    // long enough.
    EXPECT_EQ(rec.CmtBlockLastLine.at(static_cast<std::size_t>(rec.CmtBlockCount) + 1), CmtBlockNone);
    return b;
}

TEST(FrmLstCmnt, BlockTable) {
    constexpr int N = CmtBlockNone;
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::pair<int, int>> blocks;
    } rows[] = {
        {"no comments", {"a := 1;", "b := 2;"}, {}},
        {"block over three lines", {"x", "/* a", "b", "c */ y"}, {{2, 4}}},
        {"opens and closes on one line", {"a /* b */ c"}, {{1, 1}}},
        {"two blocks on one line", {"/* a */ b /* c */"}, {{1, 1}, {1, 1}}},
        {"a line closes one block and opens the next", {"/* a", "b */ c /* d", "e */"}, {{1, 2}, {2, 3}}},
        {"unclosed block runs to the end", {"a", "/* b", "c"}, {{2, N}}},
        {"line comment first: no block", {"a -- b /* c", "d */"}, {}},
        {"block first, then a line comment", {"/* a */ -- b /* c"}, {{1, 1}}},
        {"a -- inside a block does not end it", {"/* a -- b", "c */"}, {{1, 2}}},
        {"*/ outside a block is ignored", {"a */ b", "/* c */"}, {{2, 2}}},
        {"/* inside a string literal counts", {"s := '/*';", "t := 1;", "u := '*/';"}, {{1, 3}}},
        {"/*/ does not close", {"/*/ a", "b */"}, {{1, 2}}},
        {"*/* after a close opens nothing", {"/* a */* b"}, {{1, 1}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Rec_Sel rec;
        EXPECT_EQ(Locate(r.lines, rec).list, r.blocks);
    }
}

// The locator as it was written first, searching every delimiter again after each block
// opens or closes: the reference for the one-pass locator on small texts.
std::vector<std::pair<int, int>> ReferenceBlocks(const std::vector<std::string>& lines) {
    std::vector<std::pair<int, int>> blocks;
    bool inside = false;
    int lineNo = 0;
    for (const std::string& line : lines) {
        ++lineNo;
        const std::string s = line + " ";
        int open = NaiveSearch(1, s, "/*");
        int close = NaiveSearch(1, s, "*/");
        int dash = NaiveSearch(1, s, "--");
        for (;;) {
            if (inside) {
                if (close == 0)
                    break;
                blocks.back().second = lineNo;
                const int from = close + 2;
                open = NaiveSearch(from, s, "/*");
                dash = NaiveSearch(from, s, "--");
                close = NaiveSearch(from, s, "*/");
                inside = false;
            } else {
                if (open == 0 || (dash > 0 && dash < open))
                    break;
                blocks.emplace_back(lineNo, CmtBlockNone);
                const int from = open + 2;
                close = NaiveSearch(from, s, "*/");
                dash = NaiveSearch(from, s, "--");
                open = NaiveSearch(from, s, "/*");
                inside = true;
            }
        }
    }
    return blocks;
}

// 20000 texts of one to four lines, each up to 13 characters, with a fixed seed.
TEST(FrmLstCmnt, AgreesWithTheReferenceOnSmallTexts) {
    std::mt19937 gen(11);
    const std::string alphabet = "/*-a ";
    for (int n = 0; n < 20000; ++n) {
        std::vector<std::string> lines(1 + gen() % 4);
        for (std::string& line : lines) {
            line.assign(gen() % 14, ' ');
            for (char& c : line)
                c = alphabet[gen() % alphabet.size()];
        }
        Rec_Sel rec;
        ASSERT_EQ(Locate(lines, rec).list, ReferenceBlocks(lines)) << ::testing::PrintToString(lines);
    }
}

TEST(FrmLstCmnt, ALineOfManyBlocksIsReadOnce) {
    // Searching every delimiter again after each block made such lines take seconds to
    // minutes; read once they take no time.
    const struct {
        std::string unit;
        int times;
        std::string tail;
    } rows[] = {{"x:=1;/*c*/", 6000, "zebra;"}, {"/**/", 50000, ""}, {"/* a */ -", 20000, "-- b /* c"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.unit);
        std::string line;
        for (int i = 0; i < r.times; ++i)
            line += r.unit;
        line += r.tail;
        Rec_Sel rec;
        const Blocks b = Locate({line, "zebra;"}, rec);
        ASSERT_EQ(b.list.size(), static_cast<std::size_t>(r.times));
        EXPECT_EQ(b.list.front(), std::make_pair(1, 1));
        EXPECT_EQ(b.list.back(), std::make_pair(1, 1));
    }
}

// A tab becomes exactly four blanks wherever it stands, not blanks up to the next tab stop:
// "\tx\t" turns into four blanks, x, and four more blanks.
TEST(FrmLstCmnt, TabsBecomeFourBlanksInTheBuffer) {
    Rec_Sel rec;
    Locate({"\tx\t:= 1;"}, rec);
    EXPECT_EQ(rec.Memo1[0], "    x    := 1;");
}

TEST(FrmLstCmnt, NoLimitOnTheNumberOfBlocks) {
    std::vector<std::string> lines;
    for (int i = 0; i < 2500; ++i) {
        lines.push_back("/* block " + std::to_string(i));
        lines.push_back("*/ x := 1;");
    }
    Rec_Sel rec;
    const Blocks b = Locate(lines, rec);
    ASSERT_EQ(b.list.size(), 2500u);
    EXPECT_EQ(b.list.back(), std::make_pair(4999, 5000));
    // A second, smaller object replaces the table completely.
    EXPECT_EQ(Locate({"/* a */"}, rec).list, (std::vector<std::pair<int, int>>{{1, 1}}));
}

// FrmLstCmnt records the owner, name and type it read. MemoKeyMatches compares them with the
// record's current fields, so changing NAME alone breaks the match.
TEST(FrmLstCmnt, SetsTheKeyOfTheObjectItDescribes) {
    Rec_Sel rec;
    rec.OWNER = "HRM";
    rec.NAME = "PKG";
    rec.TIP = "PACKAGE BODY";
    Locate({"x"}, rec);
    EXPECT_EQ(rec.MemoOwner, "HRM");
    EXPECT_EQ(rec.MemoName, "PKG");
    EXPECT_EQ(rec.MemoTip, "PACKAGE BODY");
    EXPECT_TRUE(MemoKeyMatches(rec));
    rec.NAME = "OTHER";
    EXPECT_FALSE(MemoKeyMatches(rec));
}

// For type FOLDER the key is taken from FolderPath and FullName rather than from OWNER and NAME.
// So a different file suffix, or a different folder, fails the match even though OWNER and NAME
// are the same.
TEST(MemoKey, AFileIsKnownByItsWholePath) {
    // Two files whose hit columns agree (the first 168 characters of the folder, the
    // first 50 of the name) are still two objects.
    Rec_Sel rec;
    rec.TIP = "FOLDER";
    rec.OWNER = std::string(168, 'd');
    rec.NAME = std::string(50, 'n');
    rec.FolderPath = rec.OWNER + "/one";
    rec.FullName = rec.NAME + "_1.sql";
    SetMemoKey(rec);
    EXPECT_EQ(rec.MemoOwner, rec.FolderPath);
    EXPECT_EQ(rec.MemoName, rec.FullName);
    EXPECT_TRUE(MemoKeyMatches(rec));
    rec.FullName = rec.NAME + "_2.sql";
    EXPECT_FALSE(MemoKeyMatches(rec));
    rec.FullName = rec.NAME + "_1.sql";
    rec.FolderPath = rec.OWNER + "/two";
    EXPECT_FALSE(MemoKeyMatches(rec));
}

}  // namespace
