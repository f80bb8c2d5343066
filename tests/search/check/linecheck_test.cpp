/*
 * Checks the per-line match decision: which match starts AcceptedMatches keeps, where PlaceOfLine
 * puts a line among the blocks FrmLstCmnt located, and whether HasCodeMatch finds a match outside
 * comments. CommentSpans and LineComments read the comments of one line. They are compared with
 * simple reference readings written here (LinearPlace, CommentMap, PlainSpans) over many random
 * lines built from fixed seeds. Further tests bound the work on a line of many blocks and check
 * that Stop ends a reading with no hit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/regex/RegExpr.h"
#include "search/check/LineCheck.h"
#include "search/load/CommentBlocks.h"

namespace {

// Sets modifier flag 1 on the expression before compiling it, as the file loader does, and expects
// the step limit never to be reached.
std::vector<std::size_t> Matches(const std::string& pattern, const std::string& line, bool whole) {
    TRegExpr re;
    re.SetModifierFlag(1, true);
    re.AssignExpression(pattern);
    bool gaveUp = false;
    auto m = AcceptedMatches(re, line, whole, gaveUp);
    EXPECT_FALSE(gaveUp);
    return m;
}

TEST(AcceptedMatches, WholeWords) {
    const struct {
        const char* name;
        const char* line;
        bool whole;
        std::vector<std::size_t> starts;
    } rows[] = {
        {"inside a longer word", "XABC ABC_1", true, {}},
        {"after a dot and at both ends", "ABC X.ABC ABC", true, {0, 6, 10}},
        {"next to a non-ASCII letter",
         "\xC3\xA9"
         "ABC",
         true,
         {2}},
        {"digits join words", "1ABC ABC2", true, {}},
        {"any match without whole words", "XABC ABC_1", false, {1, 5}},
    };
    // Letters, digits and '_' join words, while a dot, a space or the line's ends do not. The
    // non-ASCII é is two bytes that do not join, so ABC is accepted at byte offset 2.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Matches("abc", r.line, r.whole), r.starts);
    }
}

TEST(AcceptedMatches, AtMost256AndEmptyMatchesAdvance) {
    std::string line;
    for (int i = 0; i < 300; ++i)
        line += "ab ";
    // The 300 whole-word matches are cut down to MaxLineMatches, so only the first that many
    // starts are kept.
    EXPECT_EQ(Matches("ab", line, true).size(), MaxLineMatches);
    // An empty match is taken at each offset, including the end offset 3, and the scan then steps
    // one byte on.
    EXPECT_EQ(Matches("x*", "abc", false), (std::vector<std::size_t>{0, 1, 2, 3}));
}

TEST(AcceptedMatches, StepLimitIsReportedWithTheMatchesSoFar) {
    TRegExpr re;
    // A base of 200 with nothing per byte gives a fixed step budget, whatever the line length.
    re.AttemptStepBase = 200;
    re.AttemptStepsPerByte = 0;
    re.AssignExpression("x|(a|aa)*c\\1");
    bool gaveUp = false;
    // The run of 40 a's can be split into a and aa in so many ways that the search passes the
    // budget before "c\1" fails. The call reports the stop and no matches.
    EXPECT_TRUE(AcceptedMatches(re, std::string(40, 'a') + "bc", false, gaveUp).empty());
    EXPECT_TRUE(gaveUp);
    // The match of "x" at 0 is found before the budget runs out, and it is returned together with
    // the stop.
    EXPECT_EQ(AcceptedMatches(re, "x" + std::string(40, 'a') + "bc", false, gaveUp), std::vector<std::size_t>{0});
    EXPECT_TRUE(gaveUp);
}

TEST(PlaceOfLine, AmongTheBlocks) {
    Rec_Sel rec;
    // Blocks: 3..5, 7..7, 7..9, 12..end.
    rec.Memo1 = {"", "", "/*", "", "*/", "", "/**/ /*", "", "*/", "", "", "/*", ""};
    FrmLstCmnt(rec);
    ASSERT_EQ(rec.CmtBlockCount, 4);
    const struct {
        int line;
        LinePlace place;
    } rows[] = {
        {1, LinePlace::Code},  {3, LinePlace::Code},  {4, LinePlace::InsideBlock},  {5, LinePlace::ClosesBlock},
        {6, LinePlace::Code},  {7, LinePlace::Code},  {8, LinePlace::InsideBlock},  {9, LinePlace::ClosesBlock},
        {10, LinePlace::Code}, {12, LinePlace::Code}, {13, LinePlace::InsideBlock}, {500, LinePlace::InsideBlock},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.line);
        EXPECT_EQ(PlaceOfLine(rec, r.line), r.place);
    }
    // With no blocks, every line is Code, whatever the arrays still hold.
    rec.CmtBlockCount = 0;
    EXPECT_EQ(PlaceOfLine(rec, 4), LinePlace::Code);
}

// The scan over the block entries as the check was first described: the first entry
// that applies decides.
LinePlace LinearPlace(const Rec_Sel& r, int line) {
    // Block entries are numbered from 1.
    for (int i = 1; i <= r.CmtBlockCount; ++i) {
        const int first = r.CmtBlockFirstLine[static_cast<std::size_t>(i)];
        const int last = r.CmtBlockLastLine[static_cast<std::size_t>(i)];
        if (first < line && line < last)
            return LinePlace::InsideBlock;
        // An opening line counts as Code even when an earlier block entry also ends on it.
        if (line == first)
            return LinePlace::Code;
        if (line == last)
            return LinePlace::ClosesBlock;
        // A line after this block's end and before the next block's start is code. This lets the
        // scan stop early.
        if (line > last && line < r.CmtBlockFirstLine[static_cast<std::size_t>(i) + 1])
            return LinePlace::Code;
    }
    return LinePlace::Code;
}

TEST(PlaceOfLine, AgreesWithTheLinearScan) {
    std::mt19937 gen(11);
    const char* pieces[] = {"/*", "*/", "--", "x", " "};
    for (int n = 0; n < 500; ++n) {
        Rec_Sel r;
        for (int l = 0; l < 12; ++l) {
            std::string line;
            for (int k = static_cast<int>(gen() % 5); k > 0; --k)
                line += pieces[gen() % 5];
            r.Memo1.push_back(line);
        }
        FrmLstCmnt(r);
        for (int line = 1; line <= 13; ++line)
            ASSERT_EQ(PlaceOfLine(r, line), LinearPlace(r, line)) << n << " line " << line;
    }
}

// Whether each character of an object's lines lies in a comment, by one scan over the
// whole text: the reference for the locator and the line decision together. The entry
// after a line's last character tells whether its end lies in a comment (where an empty
// match at the end of the line stands).
std::vector<std::vector<bool>> CommentMap(const std::vector<std::string>& lines) {
    std::vector<std::vector<bool>> map;
    bool inBlock = false;
    for (const auto& line : lines) {
        // Holds one entry per character plus one for the line end, where an empty match at the end
        // of the line stands.
        std::vector<bool> m(line.size() + 1, false);
        bool inLine = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (inLine) {
                m[i] = true;
            } else if (inBlock) {
                m[i] = true;
                if (line.compare(i, 2, "*/") == 0) {
                    m[i + 1] = true;
                    ++i;
                    inBlock = false;
                }
            } else if (line.compare(i, 2, "--") == 0) {
                inLine = true;
                m[i] = true;
            } else if (line.compare(i, 2, "/*") == 0) {
                m[i] = m[i + 1] = true;
                ++i;
                inBlock = true;
            }
        }
        // inBlock carries over to the next line, while inLine is reset for each line.
        m[line.size()] = inLine || inBlock;
        map.push_back(m);
    }
    return map;
}

TEST(HasCodeMatch, AgreesWithAScanOfTheWholeObject) {
    std::mt19937 gen(5);
    // The single '/', '*' and '-' pieces let delimiters form across the joins between pieces.
    const char* pieces[] = {"/*", "*/", "--", "x", "x", " ", "/", "*", "-"};
    for (int n = 0; n < 2000; ++n) {
        Rec_Sel r;
        for (int l = 0; l < 8; ++l) {
            std::string line;
            for (int k = static_cast<int>(gen() % 7); k > 0; --k)
                line += pieces[gen() % 9];
            r.Memo1.push_back(line);
        }
        const auto map = CommentMap(r.Memo1);
        FrmLstCmnt(r);
        for (std::size_t l = 0; l < r.Memo1.size(); ++l) {
            const std::string& line = r.Memo1[l];
            std::vector<std::size_t> xs;
            bool expected = false;
            for (std::size_t i = 0; i < line.size(); ++i)
                if (line[i] == 'x') {
                    xs.push_back(i);
                    // A line is a hit if any of its 'x' characters lies outside a comment.
                    expected = expected || !map[l][i];
                }
            const LinePlace place = PlaceOfLine(r, static_cast<int>(l) + 1);
            ASSERT_EQ(HasCodeMatch(line, xs, place), expected) << n << " line " << l + 1 << ": " << line;
            // An empty match at the line's end is a hit exactly when the end lies outside every
            // comment.
            ASSERT_EQ(HasCodeMatch(line, {line.size()}, place), !map[l][line.size()])
                << n << " end of line " << l + 1 << ": " << line;
        }
    }
}

TEST(CommentSpans, OfOneLine) {
    using S = std::vector<CommentSpan>;
    EXPECT_EQ(CommentSpans("a := 1;", false), S{});
    EXPECT_EQ(CommentSpans("a -- b /* c", false), (S{{2, 11, true}}));
    EXPECT_EQ(CommentSpans("a /* b -- c */ d -- e", false), (S{{2, 14}, {17, 21, true}}));
    EXPECT_EQ(CommentSpans("b -- c */ d /* e", true), (S{{0, 9}, {12, 16, true}}));
    EXPECT_EQ(CommentSpans("/*/ x", false), (S{{0, 5, true}}));
    EXPECT_EQ(CommentSpans("a /* b */", false), (S{{2, 9}}));
}

// The comment spans of a line by the plain reading: each delimiter searched for again
// from wherever the reading stands.
std::vector<CommentSpan> PlainSpans(std::string_view line, bool startsInComment) {
    std::vector<CommentSpan> spans;
    std::size_t pos = 0;
    std::size_t spanBegin = 0;
    bool inComment = startsInComment;
    for (;;) {
        if (inComment) {
            const std::size_t close = line.find("*/", pos);
            if (close == std::string_view::npos) {
                spans.push_back({spanBegin, line.size(), true});
                return spans;
            }
            spans.push_back({spanBegin, close + 2});
            pos = close + 2;
            inComment = false;
        } else {
            const std::size_t open = line.find("/*", pos);
            const std::size_t dash = line.find("--", pos);
            if (dash != std::string_view::npos && (open == std::string_view::npos || dash < open)) {
                spans.push_back({dash, line.size(), true});
                return spans;
            }
            if (open == std::string_view::npos)
                return spans;
            spanBegin = open;
            pos = open + 2;
            inComment = true;
        }
    }
}

TEST(LineComments, AgreesWithThePlainReading) {
    std::mt19937 gen(17);
    const char* pieces[] = {"/*", "*/", "--", "x", " ", "/", "*", "-"};
    for (int n = 0; n < 3000; ++n) {
        std::string line;
        for (int k = static_cast<int>(gen() % 12); k > 0; --k)
            line += pieces[gen() % 8];
        // About half the lines start inside a block.
        const bool starts = gen() % 2 == 0;
        const std::vector<CommentSpan> plain = PlainSpans(line, starts);
        ASSERT_EQ(CommentSpans(line, starts), plain) << n << ": " << line;
        // Every position in ascending order, as a match start and as a cut.
        LineComments asMatches(line, starts);
        // Separate readers serve the two uses, and each is asked at every position in ascending
        // order.
        LineComments asCuts(line, starts);
        for (std::size_t pos = 0; pos <= line.size(); ++pos) {
            // A position holds a comment if it lies in a span, or at the end of a span that runs
            // to the line's end. For example, in "a -- b" the span is {2, 6, true}, so positions 2
            // through 6 hold.
            const bool holds = std::any_of(plain.begin(), plain.end(), [pos](const CommentSpan& s) {
                return pos >= s.begin && (pos < s.end || (s.toLineEnd && pos == s.end));
            });
            // A cut splits a comment only after its first character. A cut at a span's begin
            // leaves the comment whole.
            const bool splits = std::any_of(plain.begin(), plain.end(), [pos](const CommentSpan& s) {
                return s.begin < pos && (pos < s.end || s.toLineEnd);
            });
            ASSERT_EQ(asMatches.Holds(pos), holds) << n << ": " << line << " at " << pos;
            ASSERT_EQ(asCuts.Splits(pos), splits) << n << ": " << line << " at " << pos;
        }
    }
}

// A line of 600,000 empty block comments and a match at its end: every reading of its
// comments is a bounded number of passes over the line, however many blocks it holds.
TEST(LineComments, WorkIsLinearInTheLineOnALineOfManyBlocks) {
    std::string line;
    for (int i = 0; i < 600000; ++i)
        line += "/**/";
    const std::size_t match = line.size();
    line += "zebra;";
    // The line is 2,400,006 bytes and the match stands at 2,400,000. The allowed work is four
    // passes over the line.
    const std::size_t bound = 4 * line.size();

    LineComments forMatch(line, false);
    // Offsets 5 and 4001 lie inside blocks. Only the match at the end lies in code, and it alone
    // makes the line a hit.
    EXPECT_TRUE(HasCodeMatch(forMatch, {5, 4001, match}));
    EXPECT_LE(forMatch.Work(), bound);

    // Cuts every 1,001 bytes: those between two blocks stand, the others join.
    std::vector<std::string> pieces;
    std::size_t standing = 1;
    for (std::size_t at = 0; at < line.size(); at += 1001) {
        pieces.push_back(line.substr(at, 1001));
        // Blocks are 4 bytes from offset 0, so a cut at a multiple of 4 falls between blocks and
        // stands. Any other cut before the match falls inside a block and is joined to its
        // neighbour, and cuts after the match stand. For example, 4004 stands and 1001 joins. The
        // count starts at 1 for the first piece.
        standing += at > 0 && (at % 4 == 0 || at > match) ? 1 : 0;
    }
    LineComments forCuts(line, false);
    const std::vector<std::string> kept = KeepCommentsWhole(forCuts, pieces);
    EXPECT_EQ(kept.size(), standing);
    std::string joined;
    for (const std::string& piece : kept)
        joined += piece;
    EXPECT_TRUE(joined == line);
    EXPECT_LE(forCuts.Work(), bound);

    EXPECT_EQ(CommentSpans(line, false).size(), 600000u);
}

TEST(LineComments, StopEndsTheReadingWithNoHit) {
    // A line of code with a match at its end, read in slices of KeepOnEvery bytes.
    const std::string line = std::string(3 * KeepOnEvery, 'x') + " -" + "FOO";
    const std::vector<std::size_t> matches = {line.size() - 3};
    int asked = 0;
    // The slices give the callback at least two chances to be asked. Returning true each time lets
    // the reading reach the match, which lies in code because " -" is not "--".
    EXPECT_TRUE(HasCodeMatch(line, matches, LinePlace::Code, [&asked] { return ++asked > 0; }));
    EXPECT_GE(asked, 2);
    asked = 0;
    // Returning false at the first ask ends the reading at once with no hit, even though the match
    // lies in code.
    EXPECT_FALSE(HasCodeMatch(line, matches, LinePlace::Code, [&asked] { return ++asked < 0; }));
    EXPECT_EQ(asked, 1);
}

// The line decision: the line, where it stands, the search text (whole words), and
// whether it is a hit.
TEST(HasCodeMatch, DecisionTable) {
    const struct {
        const char* name;
        const char* line;
        LinePlace place;
        const char* text;
        bool hit;
    } rows[] = {
        {"plain code", "FOO := 1;", LinePlace::Code, "foo", true},
        {"line comment before the match", "x := 1; -- FOO", LinePlace::Code, "foo", false},
        {"line comment after the match", "FOO := 1; -- x", LinePlace::Code, "foo", true},
        {"match at the line comment itself", "x --FOO", LinePlace::Code, "--foo", false},
        {"inside a block", "FOO := 1;", LinePlace::InsideBlock, "foo", false},
        {"block closed before the match", "/* FOO */ BAR := 1;", LinePlace::Code, "bar", true},
        {"match inside a one-line block", "/* FOO */ BAR := 1;", LinePlace::Code, "foo", false},
        {"the word twice in one block", "/* FOO FOO */", LinePlace::Code, "foo", false},
        {"the word twice in one block, then code", "/* FOO FOO */ FOO", LinePlace::Code, "foo", true},
        {"closing line: match in the comment part", "FOO */ x := 1;", LinePlace::ClosesBlock, "foo", false},
        {"closing line: match after the close", "x */ FOO := 1;", LinePlace::ClosesBlock, "foo", true},
        {"closing line: twice before the close", "FOO FOO */", LinePlace::ClosesBlock, "foo", false},
        {"closes one block, opens another, match between", "a */ FOO /* b", LinePlace::ClosesBlock, "foo", true},
        {"closes one block, opens another, match after", "a */ b /* FOO", LinePlace::ClosesBlock, "foo", false},
        {"line comment after a one-line block", "/* a */ x := 1; -- FOO", LinePlace::Code, "foo", false},
        {"line comment after a closing line", "a */ x := 1; -- FOO", LinePlace::ClosesBlock, "foo", false},
        {"-- inside the block does not cut the line", "a -- b */ FOO", LinePlace::ClosesBlock, "foo", true},
        {"-- inside an opened block does not cut", "/* a -- b */ FOO", LinePlace::Code, "foo", true},
        {"opening line: match before the block", "FOO /* a", LinePlace::Code, "foo", true},
        {"opening line: match in the block", "x /* FOO", LinePlace::Code, "foo", false},
        {"no match at all", "x := 1;", LinePlace::Code, "foo", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Matches are taken with whole words. For "--foo", the match starts on the "--" itself, so
        // it lies in the line comment.
        EXPECT_EQ(HasCodeMatch(r.line, Matches(r.text, r.line, true), r.place), r.hit);
    }
}

}  // namespace
