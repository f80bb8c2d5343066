/*
 * Checks the tnsnames reader at three levels: the tokenizer, alias extraction from one text, and
 * reading a tree of files joined by IFILE includes. The TnsFiles fixture collects every report in
 * a vector so tests can count them, and its Read always passes version 19000. The include tests
 * cover order, repeated files, a depth limit and missing or commented includes. The locator tests
 * show which folder's file wins, and the server-list tests show that a failed lookup leaves the
 * caller's list untouched.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/connect/TnsNames.h"
#include "support/TempDir.h"

namespace {

using Aliases = std::vector<std::string>;

TEST(TnsParser, TokensAndSkipping) {
    // Comments run to the end of the line. The characters '.', '-' and ',' come out as separate
    // tokens, while $ stays inside an identifier.
    TTNSParser parser("# head\nPROD.WORLD = (A=1) MY-DB,x$1 # tail");
    std::vector<std::string> texts;
    for (auto t = parser.Next(); t.kind != TTNSParser::Kind::End; t = parser.Next())
        texts.push_back(t.text);
    EXPECT_EQ(texts, (Aliases{"PROD", ".", "WORLD", "=", "(", "A", "=", "1", ")", "MY", "-", "DB", ",", "x$1"}));

    TTNSParser raw("a #c\n1");
    // With both skip flags off, blanks and comments come back as tokens of their own; the newline
    // after the comment is a separate blank.
    raw.OmitBlanks = false;
    raw.OmitComments = false;
    std::vector<TTNSParser::Kind> kinds;
    for (auto t = raw.Next(); t.kind != TTNSParser::Kind::End; t = raw.Next())
        kinds.push_back(t.kind);
    using K = TTNSParser::Kind;
    EXPECT_EQ(kinds, (std::vector<K>{K::Identifier, K::Blank, K::Comment, K::Blank, K::Number}));
}

TEST(TnsAliases, Table) {
    const struct {
        const char* name;
        const char* text;
        int version;
        Aliases expected;
    } rows[] = {
        {"plain", "ORCL = (DESCRIPTION=(ADDRESS=(HOST=h)(PORT=1521)))", 19000, {"ORCL"}},
        {"comment lines first", "# a = b\n# (x)\nORCL=(x)\nXE=(y)", 19000, {"ORCL", "XE"}},
        {"nested parentheses ignored", "A=(B=(C=(D=E)))\nF=(G)", 19000, {"A", "F"}},
        {"two names one entry", "A, B = (x)", 19000, {"A", "B"}},
        {"domain kept for new client", "PROD.WORLD = (x)", 19000, {"PROD.WORLD"}},
        {"world dropped for old client", "PROD.WORLD = (x)", 8100, {"PROD"}},
        {"world kept for 8.1.5", "SALES.world = (x)", 8150, {"SALES.world"}},
        {"other domain kept for old client", "PROD.EXAMPLE.COM = (x)", 8100, {"PROD.EXAMPLE.COM"}},
        {"hyphen", "MY-DB = (x)", 19000, {"MY-DB"}},
        {"digits", "DB10G = (x)\n10 = (y)", 19000, {"DB10G", "10"}},
        {"duplicates kept", "A=(x)\nA=(y)", 19000, {"A", "A"}},
        {"stray close", "A=(x))\nB=(y)", 19000, {"A", "B"}},
        {"empty", "", 19000, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Only names in front of '=' at the top level count, and nested parentheses hide their
        // contents. The version decides whether a .WORLD suffix is dropped, and a stray ')' does
        // not hide the next entry.
        EXPECT_EQ(TnsAliases(row.text, row.version), row.expected);
    }
}

struct TnsFiles : ::testing::Test {
    TempDir dir;
    std::vector<std::string> reports;
    // Collects each report, so the tests can count reports and look into their text.
    TnsReport report = [this](const std::string& m) { reports.push_back(m); };
    Aliases Read(const std::string& name) { return ReadTnsAliases(dir.File(name), 19000, report); }
};

TEST_F(TnsFiles, IncludesExpandAtTheirPlace) {
    dir.Write("admin/tnsnames.ora", "A=(x)\nIFILE = sub/more.ora\nD=(y)\n");
    dir.Write("admin/sub/more.ora", "B=(x)\n  ifile=\"" + dir.File("other/deep.ora") + "\"\n");
    dir.Write("other/deep.ora", "C=(x)\n");
    // Included aliases appear where the IFILE line stands. A relative path resolves against the
    // including file's folder, so sub/more.ora is found under admin, and a quoted absolute path is
    // used as written.
    EXPECT_EQ(Read("admin/tnsnames.ora"), (Aliases{"A", "B", "C", "D"}));
    EXPECT_TRUE(reports.empty());
}

TEST_F(TnsFiles, LoopsEndAndAreReportedOnce) {
    dir.Write("tnsnames.ora", "A=(x)\nIFILE=b.ora\nIFILE=./tnsnames.ora\nZ=(x)\n");
    dir.Write("b.ora", "B=(x)\nIFILE=c.ora\n");
    dir.Write("c.ora", "C=(x)\nIFILE=b.ora\nIFILE=" + dir.File("tnsnames.ora") + "\n");
    // Every file is read once, and ./tnsnames.ora and the absolute path count as the same file.
    // Two reports come back: one for b.ora and one for tnsnames.ora, not one per repeated include.
    EXPECT_EQ(Read("tnsnames.ora"), (Aliases{"A", "B", "C", "Z"}));
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(TnsFiles, SelfIncludeDepthIsCapped) {
    // Each level includes a new name, so no file repeats; the depth cap ends it.
    for (int i = 0; i < 40; ++i)
        dir.Write("n" + std::to_string(i) + ".ora",
                  "N" + std::to_string(i) + "=(x)\nIFILE=n" + std::to_string(i + 1) + ".ora\n");
    // Each level names a new file, so the loop check never fires; the depth limit stops the chain
    // somewhere after the first file and before the fortieth, with one report.
    const Aliases aliases = Read("n0.ora");
    EXPECT_GT(aliases.size(), 1u);
    EXPECT_LT(aliases.size(), 40u);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(TnsFiles, MissingAndCommentedIncludes) {
    dir.Write("tnsnames.ora",
              "A=(x)\n# IFILE = c.ora\nIFILE = /nonexistent/x.ora\nIFILE = /nonexistent/x.ora\nB=(x)\n"
              "MYIFILEDB=(x)\n");
    dir.Write("c.ora", "C=(x)\n");
    // The commented include is not read; the missing one is skipped, reported once,
    // and its path does not leak into the next alias.
    EXPECT_EQ(Read("tnsnames.ora"), (Aliases{"A", "B", "MYIFILEDB"}));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("/nonexistent/x.ora"), std::string::npos);
}

TEST_F(TnsFiles, UnreadableMainFileIsReported) {
    // A main file that cannot be read gives no aliases and exactly one report.
    EXPECT_TRUE(Read("none.ora").empty());
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(TnsFiles, LocatorOrder) {
    const std::string admin = dir.File("admin"), home = dir.File("home"), client = dir.File("client");
    const TnsEnvironment env{admin, home, client};
    // The locator joins with the system's own separator.
    const auto file = [&](const std::string& name) {
        return std::filesystem::path(dir.File(name)).make_preferred().string();
    };
    // None of the four candidate files exists yet, so nothing is found.
    EXPECT_EQ(GetTNSFileName(env), "");
    dir.Write("home/net80/admin/tnsnames.ora", "");
    // Each write adds a file of higher priority, so the final order is: the admin folder, then
    // home/network/admin, then client/network/admin, then home/net80/admin.
    EXPECT_EQ(GetTNSFileName(env), file("home/net80/admin/tnsnames.ora"));
    dir.Write("client/network/admin/tnsnames.ora", "");
    EXPECT_EQ(GetTNSFileName(env), file("client/network/admin/tnsnames.ora"));
    dir.Write("home/network/admin/tnsnames.ora", "");
    EXPECT_EQ(GetTNSFileName(env), file("home/network/admin/tnsnames.ora"));
    dir.Write("admin/tnsnames.ora", "");
    EXPECT_EQ(GetTNSFileName(env), file("admin/tnsnames.ora"));
    // No folder known: the current folder is never searched.
    EXPECT_EQ(GetTNSFileName(TnsEnvironment{}), "");
}

TEST_F(TnsFiles, ServerListKeepsListWithoutFile) {
    Aliases list{"KEEP"};
    // Without a file the call returns false and the list keeps its old contents; a found file
    // replaces the list entirely.
    EXPECT_FALSE(GetServerList(list, TnsEnvironment{dir.File("none"), "", ""}, 19000, report));
    EXPECT_EQ(list, Aliases{"KEEP"});
    dir.Write("admin/tnsnames.ora", "X = (a)\n");
    EXPECT_TRUE(GetServerList(list, TnsEnvironment{dir.File("admin"), "", ""}, 19000, report));
    EXPECT_EQ(list, Aliases{"X"});
}

}  // namespace
