/*
 * Tests how a file hit's folder and name are spread over four stored columns and read back, and
 * how files are chosen by masks. FillFileHit puts a folder's head in OWNER and its rest in T, and
 * a name's head in NAME and its rest in NMOB. A rest too wide for its column is kept whole in a
 * LongValues list, and the column holds a reference such as "<*0*>" to it. ReadFileHit rebuilds
 * FolderPath and FullName from the four columns and that list. SplitMasks, MatchesFileMask and
 * MatchesAnyMask judge file names against semicolon-separated masks.
 */
#include "search/folder/FileHits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state/RecSel.h"

namespace {

// Gives piece n times over; n of zero gives the empty string.
std::string Repeat(const std::string& piece, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i)
        out += piece;
    return out;
}

// The stored columns give the folder and name back, and each fits its column in bytes.
void ExpectRoundTrip(const Rec_Sel& filled, const std::vector<std::string>& list) {
    // The limits are in bytes, so these checks also bind when multi-byte characters fill a column.
    EXPECT_LE(filled.OWNER.size(), FolderHeadBytes);
    EXPECT_LE(filled.T.size(), FolderTailBytes);
    EXPECT_LE(filled.NAME.size(), NameHeadBytes);
    EXPECT_LE(filled.NMOB.size(), NameTailBytes);
    // A fresh record gets only the four stored columns, so the folder and name can come back only
    // from them and the list.
    Rec_Sel read;
    read.OWNER = filled.OWNER;
    read.T = filled.T;
    read.NAME = filled.NAME;
    read.NMOB = filled.NMOB;
    ReadFileHit(read, list);
    EXPECT_EQ(read.FolderPath, filled.FolderPath);
    EXPECT_EQ(read.FullName, filled.FullName);
}

TEST(FileHits, ColumnsAndLongValues) {
    struct Case {
        const char* name;
        std::string folder, file;
        std::string owner, t, fileHead, nmob;  // "<*0*>" etc. for references
        std::vector<std::string> list;
    };
    // One slash and 167 letters: exactly the 168 characters that the cases expect OWNER to hold.
    const std::string f168 = "/" + Repeat("d", 167);
    // 168 + 253 + 1 = 422, so T gets a rest of 254 characters; f423's rest of 255 goes to the list
    // instead.
    const std::string f422 = f168 + Repeat("e", 253) + "/";
    const std::string f423 = f168 + Repeat("e", 254) + "/";
    // n82 is a 50-character head plus a 32-character rest that fits NMOB; n83's rest of 33 goes to
    // the list.
    const std::string n50 = Repeat("n", 50);
    const std::string n82 = n50 + Repeat("m", 28) + ".sql";
    const std::string n83 = n50 + Repeat("m", 29) + ".sql";
    const std::string eAcute = "\xC3\xA9";                  // two bytes, one character
    const std::string wide50 = Repeat("\xE2\x82\xAC", 50);  // 150 bytes
    const Case cases[] = {
        {"short", "/src/", "a.sql", "/src/", "", "a.sql", "", {}},
        {"82-character name fills NAME and NMOB", "/src/", n82, "/src/", "", n50, Repeat("m", 28) + ".sql", {}},
        {"83-character name goes to the list", "/src/", n83, "/src/", "", n50, "<*0*>", {n83}},
        {"422-character folder fills OWNER and T", f422, "a.sql", f168, Repeat("e", 253) + "/", "a.sql", "", {}},
        {"423-character folder goes to the list", f423, "a.sql", f168, "<*0*>", "a.sql", "", {f423}},
        {"folder and name both long", f423, n83, f168, "<*0*>", n50, "<*1*>", {f423, n83}},
        {"rest that looks like a reference", "/src/", n50 + "<*0*>", "/src/", "", n50, "<*0*>", {n50 + "<*0*>"}},
        {"folder rest of blanks and a reference's start",
         f168 + "  <*x/",
         "a.sql",
         f168,
         "<*0*>",
         "a.sql",
         "",
         {f168 + "  <*x/"}},
        {"blank at the cut would be lost", "/src/", n50 + " b.sql", "/src/", "", n50, "<*0*>", {n50 + " b.sql"}},
        {"non-ASCII name wider than its column",
         "/src/",
         wide50 + ".sql",
         "/src/",
         "",
         Repeat("\xE2\x82\xAC", 42),
         Repeat("\xE2\x82\xAC", 8) + ".sql",
         {}},
        {"non-ASCII rest within NMOB's bytes",
         "/src/",
         n50 + Repeat(eAcute, 20) + Repeat("\xF0\x9F\x98\x80", 12),
         "/src/",
         "",
         n50,
         Repeat(eAcute, 20) + Repeat("\xF0\x9F\x98\x80", 12),
         {}},
        {"non-ASCII folder: OWNER holds whole characters",
         "/" + Repeat(eAcute, 150) + "/",
         "a.sql",
         "/" + Repeat(eAcute, 83),
         Repeat(eAcute, 67) + "/",
         "a.sql",
         "",
         {}},
        {"non-ASCII folder rest too wide for T",
         "/" + Repeat(eAcute, 300) + "/",
         "a.sql",
         "/" + Repeat(eAcute, 83),
         "<*0*>",
         "a.sql",
         "",
         {"/" + Repeat(eAcute, 300) + "/"}},
    };
    // Each case starts from an empty list, so references count from <*0*>. When both values are
    // long, the folder gets 0 and the name 1, because the folder is filed first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rec_Sel rec;
        LongValues list;
        FillFileHit(rec, list, c.folder, c.file);
        EXPECT_EQ(rec.OWNER, c.owner);
        EXPECT_EQ(rec.T, c.t);
        EXPECT_EQ(rec.NAME, c.fileHead);
        EXPECT_EQ(rec.NMOB, c.nmob);
        // The list holds each long value whole, not only its rest.
        EXPECT_EQ(list.List(), c.list);
        ExpectRoundTrip(rec, list);
    }
}

// The cases cover "*", which may match nothing, and "?" as one whole character even when it takes
// two bytes. They also cover sets, negated sets, and case folding of non-ASCII letters. An
// unclosed "[" is read as a plain character.
TEST(FileHits, MasksWithoutRegardToCase) {
    struct Case {
        const char* name;
        const char* file;
        const char* mask;
        bool match;
    };
    const Case cases[] = {
        {"extension in another case", "Pkg.SQL", "*.sql", true},
        {"other extension", "pkg.pls", "*.sql", false},
        {"star-dot-star matches a name without a dot", "README", "*.*", true},
        {"question mark is one character", "a1.sql", "a?.sql", true},
        {"question mark is not two", "a12.sql", "a?.sql", false},
        {"set", "b.sql", "[a-c]*", true},
        {"set misses", "d.sql", "[a-c]*", false},
        {"negated set", "d.sql", "[!a-c]*", true},
        {"non-ASCII letters fold",
         "\xC3\x84"
         "B.sql",
         "\xC3\xA4"
         "b.*",
         true},
        {"question mark takes a whole non-ASCII character", "\xC3\xA4.sql", "?.sql", true},
        {"many stars stay cheap", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab",
         "*a*a*a*a*a*a*a*a*a*a*a*a*c", false},
        {"star matches nothing too", "abc", "abc*", true},
        {"unclosed set is a plain character", "[x.sql", "[x.sql", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MatchesFileMask(c.file, c.mask), c.match);
    }
}

TEST(FileHits, SeveralMasksEachApplied) {
    // Each mask is trimmed of blanks and empty pieces are dropped. A blank string gives the single
    // mask "*.*".
    EXPECT_EQ(SplitMasks(" *.sql ; ;*.PLS;"), (std::vector<std::string>{"*.sql", "*.PLS"}));
    EXPECT_EQ(SplitMasks("  "), (std::vector<std::string>{"*.*"}));
    const std::vector<std::string> masks = SplitMasks("*.sql;*.pls");
    EXPECT_TRUE(MatchesAnyMask("a.sql", masks));
    // A name passes if any mask matches it, without regard to case: "b.PLS" matches "*.pls".
    EXPECT_TRUE(MatchesAnyMask("b.PLS", masks));
    EXPECT_FALSE(MatchesAnyMask("c.txt", masks));
}

}  // namespace
