/*
 * Checks how long lines are cut around their matches, how a file is loaded into a record's memo,
 * and how a text's trailing comment state is read. Cut turns the start offsets from CutPlaces into
 * pieces and requires that they join back into the line. The FileLoader fixture points a record at
 * a temporary folder, reports a memory figure and collects the log. Each of its tests writes one
 * file with File() and calls LoadFileToMemo. The result is read from the memo, its key, the log
 * and the optional flag that says whether the text was used as tested.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/regex/RegExpr.h"
#include "core/run/RunControl.h"
#include "core/state/AppState.h"
#include "search/check/FileCheck.h"
#include "search/check/LineCheck.h"
#include "search/load/CommentBlocks.h"
#include "search/load/MemoText.h"
#include "support/RecordingLineSink.h"
#include "support/RecordingPanels.h"
#include "support/RepeatText.h"
#include "support/TempDir.h"

namespace {

// Each piece runs from its start offset to the next start, or to the end of the line for the last
// one. For example, starts {0, 1941, 1999} on a 3000-character line give pieces of 1941, 58 and
// 1001 characters.
MemoLines Cut(const std::string& pattern, const std::string& line) {
    TRegExpr re;
    re.AssignExpression(pattern);
    bool gaveUp = false;
    const std::vector<std::size_t> starts = CutPlaces(re, line, gaveUp);
    // A step-limit stop would leave the line only partly judged, so every helper call expects a
    // full scan.
    EXPECT_FALSE(gaveUp);
    MemoLines pieces;
    for (std::size_t k = 0; k < starts.size(); ++k)
        pieces.push_back(line.substr(starts[k], (k + 1 < starts.size() ? starts[k + 1] : line.size()) - starts[k]));
    std::string joined;
    for (const auto& p : pieces)
        joined += p;
    EXPECT_EQ(joined, line);  // nothing lost, nothing doubled
    return pieces;
}

TEST(CutLongLine, AroundAMatchFarIntoTheLine) {
    std::string line(3000, 'a');
    line.replace(1989, 10, "0123456789");  // characters 1990 to 1999
    const MemoLines pieces = Cut("0123456789", line);
    // The match occupies 0-based offsets 1989 to 1998. Its piece starts 48 characters earlier, at
    // 1941, so the first piece has 1941 characters. The rest begins at 1999 and has 3000 - 1999 =
    // 1001 characters.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].size(), 1941u);
    EXPECT_EQ(pieces[1], std::string(48, 'a') + "0123456789");
    EXPECT_EQ(pieces[2].size(), 1001u);
}

TEST(CutLongLine, EmptyMatchesAdvance) {
    const std::string line(2000, 'a');
    // These expressions match only empty text, yet a 2000-character line still yields just two
    // pieces, so the scan steps past each empty match. "^" matches only at offset 0, which leaves
    // the line whole.
    EXPECT_EQ(Cut("x*", line).size(), 2u);
    EXPECT_EQ(Cut("a*?", line).size(), 2u);
    EXPECT_EQ(Cut("^", line), MemoLines{line});
}

TEST(CutLongLine, ManyMatchesKeepEveryCharacterWhole) {
    // The fixed seed gives the same 30 random lines on every run.
    std::mt19937 gen(3);
    // The words mix two-byte é and a three-byte € with ASCII, so cut points often fall near
    // multi-byte characters.
    const std::string words[] = {"foo", "bar ", "\xC3\xA9t\xC3\xA9 ", "\xE2\x82\xAC", " "};
    for (int n = 0; n < 30; ++n) {
        std::string line;
        while (line.size() < 5000)
            line += words[gen() % 5];
        for (const char* pattern : {"foo", "bar", "\xC3\xA9", "o*"}) {
            SCOPED_TRACE(pattern);
            for (const auto& piece : Cut(pattern, line)) {
                // No piece begins inside a UTF-8 sequence.
                if (!piece.empty()) {
                    // Masking with 0xC0 gives 0x80 only for a continuation byte (10xxxxxx).
                    ASSERT_NE(static_cast<unsigned char>(piece[0]) & 0xC0, 0x80);
                }
            }
        }
    }
}

// A byte that is not UTF-8 is one character, counted forward and stepped back alike:
// the lead before a match stays within the line.
TEST(CutLongLine, StrayBytesAreOneCharacterEach) {
    const std::string a0(1030, '\xA0');
    // The lead before a match is 48 characters, with each stray byte counted as one. In the first
    // row that is 48 bytes of 0x80. In the second row, E2 82 C3 holds three unpaired bytes, so 16
    // repeats make 48. In the third row, C3 A9 A9 is é plus one stray byte, so 24 repeats make 48
    // characters in 72 bytes.
    const struct {
        const char* name;
        std::string line;
        std::string leadPiece;  // the piece that begins with the lead of the first match far in
    } rows[] = {
        {"continuation bytes", std::string(1030, '\x80') + "ZORK" + a0 + "ZORK", std::string(48, '\x80') + "ZORK"},
        {"cut sequences", Repeated("\xE2\x82\xC3", 400) + "ZORK", Repeated("\xE2\x82\xC3", 16) + "ZORK"},
        {"stray bytes after whole characters", Repeated("\xC3\xA9\xA9", 600) + "ZORK",
         Repeated("\xC3\xA9\xA9", 24) + "ZORK"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const MemoLines pieces = Cut("ZORK", r.line);
        // The lead piece is the second one, so at least two pieces are required before it is read.
        ASSERT_GE(pieces.size(), 2u);
        EXPECT_EQ(pieces[1], r.leadPiece);
    }
}

// A code search with the file loader's inputs: a folder, a search expression, a log.
class FileLoader : public ::testing::Test {
protected:
    // Every test starts from a search for "foo" over a folder-type record whose folder is the
    // temporary directory.
    void SetUp() override {
        s.LogWriter = &log;
        // The lambda captures this, so a test that changes available is seen by the loader on its
        // next call.
        s.AvailableMemory = [this] { return available; };
        Search("foo");
        rec().TIP = "FOLDER";
        rec().TIP_S = "F";
        // FullName is resolved against this folder; the refusal test finds the logged path as the
        // folder, '/', then the name.
        rec().FolderPath = dir.Path().string();
    }
    Rec_Sel& rec() { return s.SelP1; }
    void Search(const std::string& pattern) {
        s.SearchRegex->SetModifierFlag(1, true);
        s.SearchRegex->AssignExpression(pattern);
    }
    // Writes the file and points the record at it. NAME keeps at most the first 50 characters of
    // the name.
    void File(const std::string& name, const std::string& content) {
        dir.Write(name, content);
        rec().FullName = name;
        rec().NAME = name.substr(0, 50);
    }

    TempDir dir;
    AppState s;
    RecordingLineSink log;
    // This figure is in the same units as the file size. A 99-byte file loads at 1000 (ratio
    // 0.099) and is refused at 900 (ratio 0.11).
    std::uint64_t available = 1'000'000;
};

TEST_F(FileLoader, LinesOfAMatchingFile) {
    // CR LF, a lone CR and LF each end a line. The final "\n\n" gives one empty last line, not
    // two.
    File("a.pls", "x := foo;\r\nline 2\rline\t3\n\n");
    EXPECT_TRUE(LoadFileToMemo(s, rec()));
    EXPECT_EQ(rec().Memo1, (MemoLines{"x := foo;", "line 2", "line    3", ""}));  // TABs expanded by the locator
    EXPECT_TRUE(MemoKeyMatches(rec()));
    EXPECT_EQ(rec().MemoOwner, dir.Path().string());
    EXPECT_EQ(rec().MemoName, "a.pls");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(FileLoader, AFileWithoutAMatchIsNotSplitUnlessTheLineCheckAsks) {
    const std::string longLine(2000, 'b');
    File("b.txt", std::string("a\0b\x7F", 4) + "\n" + longLine + "\n");
    rec().SnapDelSpSmbTXT = true;
    rec().CurComments = true;
    rec().Memo1 = {"previous"};
    // With no match the call returns false, and the memo is emptied rather than left holding the
    // previous text.
    EXPECT_FALSE(LoadFileToMemo(s, rec()));
    EXPECT_TRUE(rec().Memo1.empty());
    EXPECT_FALSE(MemoKeyMatches(rec()));  // a later line check loads the file again

    // When the line check asks, the lines are loaded anyway but still count as no hit. The
    // 2000-character line stays whole, and the clean-up flags are not applied, although NUL and
    // DEL each read as a space.
    EXPECT_FALSE(LoadFileToMemo(s, rec(), true));
    EXPECT_EQ(rec().Memo1, (MemoLines{"a b ", longLine}));  // uncut, not cleaned
    EXPECT_TRUE(MemoKeyMatches(rec()));
    // This path does not locate comment blocks, so the count keeps its marker value.
    EXPECT_EQ(rec().CmtBlockCount, CmtBlocksNotLocated);
}

// The hit check skips its own whole-text test only when the memo is the text that matched.
TEST_F(FileLoader, AsTestedOnlyWhenNothingWasCutOrCleaned) {
    const struct {
        const char* name;
        std::string content;
        bool cleanOther;
        bool asTested;
    } rows[] = {
        {"plain lines", "a foo\nb\n", false, true},
        {"a long line cut around its match", std::string(1100, 'x') + "foo\n", false, false},
        {"clean-up on for the kind", "a foo\nb\n", true, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        File("t.pls", r.content);
        rec().SnapDelSpSmbOTH = r.cleanOther;
        // The flag starts at the opposite of the expected value, so the check proves the loader
        // wrote it.
        bool asTested = !r.asTested;
        ASSERT_TRUE(LoadFileToMemo(s, rec(), false, &asTested));
        EXPECT_EQ(asTested, r.asTested);
    }
}

// The whole text is tested before any line is made, in the form the lines give it:
// whatever the line breaks, an expression sees CR LF after every line.
TEST_F(FileLoader, TheWholeTextIsTestedWithCrLfBreaks) {
    const struct {
        const char* name;
        const char* content;
        const char* expression;
        bool matches;
    } rows[] = {
        {"LF breaks become CR LF", "x foo\ny\n", "foo\\r\\ny", true},
        {"a lone CR becomes CR LF", "x foo\ry", "foo\\r\\ny", true},
        {"a last line without a break gets one", "x foo", "foo\\r\\n", true},
        {"no bare LF is left", "x foo\ny", "foo\\ny", false},
        {"CR LF stays one break", "x foo\r\n\r\ny", "foo\\r\\n\\r\\ny", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        File("n.txt", r.content);
        Search(r.expression);
        EXPECT_EQ(LoadFileToMemo(s, rec()), r.matches);
        // On a match, the memo joined back by MemoText equals the CR LF form of the file. On no
        // match the memo is emptied, so the two differ.
        EXPECT_EQ(MemoText(rec().Memo1) == CrLfText(r.content), r.matches);
    }
}

TEST_F(FileLoader, LongLinesAreCutOnlyWhenLongerThan1024) {
    const std::string l1024 = std::string(1000, 'x') + "foo" + std::string(21, 'x');
    const std::string l1025 = std::string(1000, 'x') + "foo" + std::string(22, 'x');
    File("c.sql", l1024 + "\n" + l1025 + "\n");
    ASSERT_TRUE(LoadFileToMemo(s, rec()));
    // l1024 has exactly 1024 characters and stays whole. The 1025-character line is cut only after
    // its match, at 1003. The match ends before 1024, so no lead piece is split off.
    EXPECT_EQ(rec().Memo1, (MemoLines{l1024, std::string(1000, 'x') + "foo", std::string(22, 'x')}));
    // A match ending at 1024 or later starts a piece with the 48 characters before it.
    const std::string far = std::string(1100, 'x') + "foo" + std::string(10, 'x');
    File("d.sql", far);
    ASSERT_TRUE(LoadFileToMemo(s, rec()));
    // The match starts at 1100 and ends past 1024. Its piece takes the 48 characters from 1052,
    // leaving 1052 before it and 10 after it.
    EXPECT_EQ(rec().Memo1, (MemoLines{std::string(1052, 'x'), std::string(48, 'x') + "foo", std::string(10, 'x')}));
}

TEST_F(FileLoader, CleanUpByKind) {
    // The content has four lines. Cleaning turns the inner \x01 into a space, drops trailing
    // spaces and controls, and reduces the blank line to "". SnapDelSpSmbSQL applies to .sql in
    // either case, and SnapDelSpSmbOTH to every other extension or none. SnapDelStrSpace alone
    // trims line ends and drops empty lines but keeps inner controls, giving {"foo \x01 x",
    // "end"}.
    const std::string content = "foo \x01 x  \n   \n\nend\x02\n";
    const struct {
        const char* name;
        const char* file;
        bool sql, oth, strSpace;
        MemoLines lines;
    } rows[] = {
        {"other kinds: .pls cleaned", "k.pls", false, true, false, {"foo   x", "", "", "end"}},
        {"other kinds: .sql not cleaned", "k.sql", false, true, false, {"foo \x01 x  ", "   ", "", "end\x02"}},
        {"SQL: upper-case extension", "K.SQL", true, false, false, {"foo   x", "", "", "end"}},
        {"SQL: lower-case extension", "k.sql", true, false, false, {"foo   x", "", "", "end"}},
        {"empty lines alone: controls inside stay", "k.txt", false, false, true, {"foo \x01 x", "end"}},
        {"no extension counts as other", "makefile", false, true, false, {"foo   x", "", "", "end"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        File(r.file, content);
        rec().SnapDelSpSmbSQL = r.sql;
        rec().SnapDelSpSmbOTH = r.oth;
        rec().SnapDelStrSpace = r.strSpace;
        rec().CurComments = true;
        ASSERT_TRUE(LoadFileToMemo(s, rec()));
        EXPECT_EQ(rec().Memo1, r.lines);
    }
}

TEST_F(FileLoader, MemoryRefusalInTheSearch) {
    File("big.sql", std::string(95, 'f') + "foo\n");  // 99 bytes
    available = 1000;
    rec().Memo1 = {"previous"};
    EXPECT_TRUE(LoadFileToMemo(s, rec()));                      // 0.099: searched (the viewer refuses it)
    const std::string path = dir.Path().string() + "/big.sql";  // folder and name joined by '/' on every system

    available = 900;  // 0.11
    rec().Memo1 = {"previous"};
    rec().MemoName = "previous";
    // A refusal returns false before anything is read. It leaves the memo and its key as they were
    // and writes two log lines.
    EXPECT_FALSE(LoadFileToMemo(s, rec()));
    EXPECT_EQ(rec().Memo1, MemoLines{"previous"});  // untouched, key too
    EXPECT_EQ(rec().MemoName, "previous");
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.Plain(0).find("The file has not been processed due to lack of available memory."), std::string::npos);
    EXPECT_EQ(log.Plain(1), std::string(10, ' ') + "File: " + path + " is too large.  Size:  99");
}

TEST_F(FileLoader, AFileGoneSinceTheWalkLoadsNothing) {
    rec().FullName = "gone.sql";
    rec().Memo1 = {"previous"};
    // A missing file is handled like a refusal: false, the memo untouched and two log lines.
    EXPECT_FALSE(LoadFileToMemo(s, rec()));
    EXPECT_EQ(rec().Memo1, MemoLines{"previous"});
    EXPECT_EQ(log.lines.size(), 2u);
}

// A long line lets the window work while its text and lines are made and while it is
// cut; Stop at any of those ends the loading there: nothing is loaded, the memo is left
// as it was, and the window is asked at most once more (to tell a cut that ended).
TEST_F(FileLoader, StopIsHeardWhileALongLineIsCut) {
    std::string line;
    while (line.size() < 3 * KeepOnEvery)
        line += "foo x ";
    File("long.sql", line + "\n");
    // Memory is made a hundred times the line size, so the only thing that can end a load here is
    // Stop.
    available = 100 * line.size();
    rec().CurComments = true;
    int asked = 0;
    for (const int stopAt : {0, 1, 2, 4, 6, 8, 10}) {
        SCOPED_TRACE("Stop at event processing " + std::to_string(stopAt));
        StopAtPump pump(s, stopAt);
        s.Pump = &pump;
        // The flag is cleared before each round because a stopped round can leave it set.
        s.StopFlag = false;
        rec().Memo1 = {"previous"};
        const bool loaded = LoadFileToMemo(s, rec());
        // The pointer is cleared because pump is destroyed at the end of each iteration.
        s.Pump = nullptr;
        if (stopAt == 0) {
            EXPECT_TRUE(loaded);
            EXPECT_GT(rec().Memo1.size(), 3 * KeepOnEvery / 1024);
            std::string joined;
            for (const std::string& piece : rec().Memo1)
                joined += piece;
            EXPECT_TRUE(joined == line);  // nothing lost
            asked = pump.calls;
            ASSERT_GT(asked, 10);
        } else {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(rec().Memo1, MemoLines{"previous"});
            // At most one call after the stop point is allowed, for reporting an ended cut.
            EXPECT_LE(pump.calls, stopAt + 1);
        }
    }
}

TEST_F(FileLoader, TheTextExpressionIsCompiledOnceForAllFiles) {
    for (const char* name : {"n1.txt", "n2.txt", "n3.txt"}) {
        File(name, "nothing but foo\n");
        EXPECT_TRUE(LoadFileToMemo(s, rec()));
    }
    EXPECT_EQ(s.SearchRegex->Expression(), "foo");
    // Three loads with the same expression compile it once, so the loader reuses the compiled
    // search across files.
    EXPECT_EQ(s.SearchRegex->Compiles(), 1u);
}

TEST(CommentOpenAtEnd, ReadsCommentsAsTheLineCheckDoes) {
    const struct {
        const char* text;
        OpenComment open;
    } rows[] = {
        {"x := 1;\n", OpenComment::None},
        {"x /* open\ny\n", OpenComment::Block},
        {"x /* a */ y\n", OpenComment::None},
        {"-- /* in a line comment\ny\n", OpenComment::None},
        {"y := 1; -- /* in a line comment\r\nz /* open\r\n", OpenComment::Block},
        {"/* a block -- */ y", OpenComment::None},
        {"/* closes */ y -- /* a line parted", OpenComment::Line},
        {"/* closes */ y /* opens again\n", OpenComment::Block},
        {"/*/ not closed\n", OpenComment::Block},
        {"x := 1; -- parted", OpenComment::Line},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(CommentOpenAtEnd(r.text), r.open);
    }
    // A text that begins inside a block: the block goes on up to its first "*/".
    const struct {
        const char* text;
        OpenComment open;
    } inBlock[] = {
        {"still inside -- /* no delimiter counts", OpenComment::Block},
        {"-- closes */ y", OpenComment::None},
        {"closes */ y -- parted", OpenComment::Line},
        {"closes */ y /* opens again", OpenComment::Block},
        {"/*/ closes at its own star", OpenComment::None},
    };
    for (const auto& r : inBlock) {
        SCOPED_TRACE(std::string("inside a block: ") + r.text);
        EXPECT_EQ(CommentOpenAtEnd(r.text, true), r.open);
    }
}

}  // namespace
