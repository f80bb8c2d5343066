/*
 * Tests the SQL highlighter TSynGR001Syn: scanning lines into typed tokens, dialect differences,
 * the extra word lists, keyword checks, the word hash table, attributes with their styles and
 * change notices, and the token interface an editor walks. Each line is scanned from a range state
 * and returns the state at its end. That returned state is what the next line starts from, so a
 * comment or string left open carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/highlighter/SynHighlighterGR001.h"

namespace {

// Pairs a token kind with its text cut from the line, so expectations read as words rather than
// offsets.
struct Tok {
    int kind;
    std::string text;
    bool operator==(const Tok&) const = default;
};

// Lets gtest print a failing token as kind:'text'.
std::ostream& operator<<(std::ostream& os, const Tok& t) { return os << t.kind << ":'" << t.text << "'"; }

// ScanLine fills tokens as start and length within the line and returns the range state at line
// end. Scan converts them to Tok and, when end is given, hands that state back.
std::vector<Tok> Scan(TSynGR001Syn& syn, const std::string& line, TRangeState start, TRangeState* end = nullptr) {
    std::vector<TSynGR001Syn::Token> raw;
    const TRangeState r = syn.ScanLine(line, start, raw);
    if (end)
        *end = r;
    std::vector<Tok> out;
    for (const auto& t : raw)
        out.push_back(Tok{t.kind, line.substr(t.start, t.length)});
    return out;
}

// Fixture with the Oracle dialect, which brings the built-in word lists and lets # and $ sit
// inside words.
struct OracleSyn : ::testing::Test {
    TSynGR001Syn syn;
    void SetUp() override { syn.SetSQLDialect(TSQLDialect::sqlOracle); }
};

struct Row {
    const char* name;
    std::string line;
    TRangeState start;
    std::vector<Tok> tokens;
    TRangeState end;
};

// A single blank, the separator most rows share.
const Tok sp{tkSpace, " "};

}  // namespace

TEST_F(OracleSyn, LineTable) {
    const Row rows[] = {
        {"empty line", "", rsUnknown, {}, rsUnknown},
        {"empty line inside a comment", "", rsComment, {}, rsComment},
        {"keywords and identifiers",
         "SELECT empno FROM emp",
         rsUnknown,
         {{tkKey, "SELECT"}, sp, {tkIdentifier, "empno"}, sp, {tkKey, "FROM"}, sp, {tkIdentifier, "emp"}},
         rsUnknown},
        {"other built-in kinds",
         "begin varchar2 no_data_found dbms_output nvl",
         rsUnknown,
         {{tkPLSQL, "begin"},
          sp,
          {tkDatatype, "varchar2"},
          sp,
          {tkException, "no_data_found"},
          sp,
          {tkDefaultPackage, "dbms_output"},
          sp,
          {tkFunction, "nvl"}},
         rsUnknown},
        {"block comment opens", "a /* b", rsUnknown, {{tkIdentifier, "a"}, sp, {tkComment, "/* b"}}, rsComment},
        {"block comment closes", "c */ d", rsComment, {{tkComment, "c */"}, sp, {tkIdentifier, "d"}}, rsUnknown},
        {"block comment on one line",
         "/* a */ b",
         rsUnknown,
         {{tkComment, "/* a */"}, sp, {tkIdentifier, "b"}},
         rsUnknown},
        {"slash star slash does not close", "/*/ x", rsUnknown, {{tkComment, "/*/ x"}}, rsComment},
        {"line comment", "x -- y 'z", rsUnknown, {{tkIdentifier, "x"}, sp, {tkComment, "-- y 'z"}}, rsUnknown},
        {"string opens",
         "x := 'ab",
         rsUnknown,
         {{tkIdentifier, "x"}, sp, {tkVariable, ":"}, {tkSymbol, "="}, sp, {tkString, "'ab"}},
         rsString},
        {"string continues", "cd' y", rsString, {{tkString, "cd'"}, sp, {tkIdentifier, "y"}}, rsUnknown},
        {"string closes at line start", "' y", rsString, {{tkString, "'"}, sp, {tkIdentifier, "y"}}, rsUnknown},
        {"string runs through a line", "no quote here", rsString, {{tkString, "no quote here"}}, rsString},
        {"doubled quotes", "'it''s'", rsUnknown, {{tkString, "'it'"}, {tkString, "'s'"}}, rsUnknown},
        {"dot dot range",
         "1..10",
         rsUnknown,
         {{tkNumber, "1"}, {tkSymbol, "."}, {tkSymbol, "."}, {tkNumber, "10"}},
         rsUnknown},
        {"number with minus and dot", "1-2 3.5", rsUnknown, {{tkNumber, "1-2"}, sp, {tkNumber, "3.5"}}, rsUnknown},
        {"bind variable and assignment",
         ":new.x := 1",
         rsUnknown,
         {{tkVariable, ":new"},
          {tkSymbol, "."},
          {tkIdentifier, "x"},
          sp,
          {tkVariable, ":"},
          {tkSymbol, "="},
          sp,
          {tkNumber, "1"}},
         rsUnknown},
        {"quoted identifier with doubled quotes",
         "\"My \"\"T\"\"\" x",
         rsUnknown,
         {{tkDelimitedIdentifier, "\"My \"\"T\"\"\""}, sp, {tkIdentifier, "x"}},
         rsUnknown},
        {"quoted identifier ends with its line", "\"abc", rsUnknown, {{tkDelimitedIdentifier, "\"abc"}}, rsUnknown},
        {"joined symbols",
         "<<= || != <= => >= += &&",
         rsUnknown,
         {{tkSymbol, "<<="},
          sp,
          {tkSymbol, "||"},
          sp,
          {tkSymbol, "!="},
          sp,
          {tkSymbol, "<="},
          sp,
          {tkSymbol, "=>"},
          sp,
          {tkSymbol, ">="},
          sp,
          {tkSymbol, "+="},
          sp,
          {tkSymbol, "&&"}},
         rsUnknown},
        {"less greater stays apart", "<>", rsUnknown, {{tkSymbol, "<"}, {tkSymbol, ">"}}, rsUnknown},
        {"slash forms",
         "a/b /= c",
         rsUnknown,
         {{tkIdentifier, "a"}, {tkSymbol, "/"}, {tkIdentifier, "b"}, sp, {tkSymbol, "/="}, sp, {tkIdentifier, "c"}},
         rsUnknown},
        {"REM comments the rest",
         "x rem y := 1",
         rsUnknown,
         {{tkIdentifier, "x"}, sp, {tkComment, "rem y := 1"}},
         rsUnknown},
        {"REMARK at line start", "REMARK any", rsUnknown, {{tkComment, "REMARK any"}}, rsUnknown},
        {"REMARKS is a plain word",
         "REMARKS x",
         rsUnknown,
         {{tkIdentifier, "REMARKS"}, sp, {tkIdentifier, "x"}},
         rsUnknown},
        {"dollar and hash in words",
         "aq$_agent v$session RE#NV_LIST",
         rsUnknown,
         {{tkSQLPlus, "aq$_agent"}, sp, {tkIdentifier, "v$session"}, sp, {tkPLSQL, "RE#NV_LIST"}},
         rsUnknown},
        {"digits fold together", "ATAN3", rsUnknown, {{tkFunction, "ATAN3"}}, rsUnknown},
        {"hash and dollar alone",
         "#x $y",
         rsUnknown,
         {{tkUnknown, "#"}, {tkIdentifier, "x"}, sp, {tkUnknown, "$"}, {tkIdentifier, "y"}},
         rsUnknown},
        {"at sign is a symbol", "@script", rsUnknown, {{tkSymbol, "@"}, {tkIdentifier, "script"}}, rsUnknown},
        {"non-ASCII character",
         "x \xC3\xA9 y",
         rsUnknown,
         {{tkIdentifier, "x"}, sp, {tkUnknown, "\xC3\xA9"}, sp, {tkIdentifier, "y"}},
         rsUnknown},
        {"tabs and blanks", "\t  x", rsUnknown, {{tkSpace, "\t  "}, {tkIdentifier, "x"}}, rsUnknown},
        {"NUL ends the line", std::string("a\0b", 3), rsUnknown, {{tkIdentifier, "a"}}, rsUnknown},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TRangeState end{};
        EXPECT_EQ(Scan(syn, row.line, row.start, &end), row.tokens);
        // The end state must match as well as the tokens, since it decides how the next line
        // starts.
        EXPECT_EQ(end, row.end);
    }
}

// Each row gets a fresh highlighter set to its dialect and starts from rsUnknown. Standard has no
// built-in words and treats a colon as a symbol. MySQL adds # comments, conditional comments,
// backslash escapes in strings and back-quoted names. MSSQL has bracketed names with ]] doubled
// and @ variables, while @@ names scan as identifiers.
TEST(OtherDialects, LineTable) {
    struct DRow {
        const char* name;
        TSQLDialect dialect;
        std::string line;
        std::vector<Tok> tokens;
        TRangeState end;
    };
    const DRow rows[] = {
        {"standard: no built-in words",
         TSQLDialect::sqlStandard,
         "select 'a'",
         {{tkIdentifier, "select"}, sp, {tkString, "'a'"}},
         rsUnknown},
        {"standard: colon is a symbol",
         TSQLDialect::sqlStandard,
         ":x",
         {{tkSymbol, ":"}, {tkIdentifier, "x"}},
         rsUnknown},
        {"MySQL: hash comment and conditional comment",
         TSQLDialect::sqlMySQL,
         "/*! x */ # y",
         {{tkConditionalComment, "/*! x */"}, sp, {tkComment, "# y"}},
         rsUnknown},
        {"MySQL: backslash keeps the string open", TSQLDialect::sqlMySQL, "'a\\'b", {{tkString, "'a\\'b"}}, rsString},
        {"MySQL: back-quoted name",
         TSQLDialect::sqlMySQL,
         "`a``b` x",
         {{tkDelimitedIdentifier, "`a``b`"}, sp, {tkIdentifier, "x"}},
         rsUnknown},
        {"MSSQL: bracketed name and variables",
         TSQLDialect::sqlMSSQL7,
         "[a]]b] @v @@rowcount",
         {{tkDelimitedIdentifier, "[a]]b]"}, sp, {tkVariable, "@v"}, sp, {tkIdentifier, "@@rowcount"}},
         rsUnknown},
    };
    for (const DRow& row : rows) {
        SCOPED_TRACE(row.name);
        TSynGR001Syn syn;
        syn.SetSQLDialect(row.dialect);
        TRangeState end{};
        EXPECT_EQ(Scan(syn, row.line, rsUnknown, &end), row.tokens);
        EXPECT_EQ(end, row.end);
    }
}

TEST_F(OracleSyn, ExtraListsMatchTheirOwnWordsOnly) {
    syn.SuplInd05().Assign({"P1_EMPNO"});
    const auto kinds = [&](const std::string& line) {
        std::vector<int> out;
        for (const Tok& t : Scan(syn, line, rsUnknown))
            out.push_back(t.kind);
        return out;
    };
    // Extra-list words match in any letter case but are otherwise exact, so P2_EMPNO and P1#EMPNO
    // stay identifiers.
    EXPECT_EQ(kinds("p1_empno"), std::vector<int>{tkSuplInd05});
    EXPECT_EQ(kinds("P1_EMPNO"), std::vector<int>{tkSuplInd05});
    EXPECT_EQ(kinds("P2_EMPNO"), std::vector<int>{tkIdentifier});  // digits no longer fold for these words
    EXPECT_EQ(kinds("P1#EMPNO"), std::vector<int>{tkIdentifier});

    // A built-in word keeps its kind; so do words it folds with.
    syn.SuplInd05().Assign({"select"});
    // Putting select in SuplInd05 does not override its built-in keyword kind.
    EXPECT_EQ(kinds("SELECT"), std::vector<int>{tkKey});
    syn.SuplInd05().Assign({"ATAN3"});
    EXPECT_EQ(kinds("ATAN3"), std::vector<int>{tkFunction});

    // A text with a blank is stored but never matches.
    syn.SuplInd05().Assign({"a b"});
    EXPECT_EQ(kinds("a b"), (std::vector<int>{tkIdentifier, tkSpace, tkIdentifier}));

    // Earlier lists win; repeats stand once.
    syn.SuplInd05().Assign({"emp"});
    syn.TableNames().Assign({"EMP"});
    // TableNames ranks before SuplInd05, so emp, held in both, scans as a table name.
    EXPECT_EQ(kinds("emp"), std::vector<int>{tkTableName});
    const std::size_t before = syn.WordTable().Count();
    syn.SuplInd01().Add("ZZ_HEAD");
    syn.SuplInd01().Add("zz_head");
    // The second Add differs only in case, so the table grows by one, and any casing of the word
    // scans as SuplInd01.
    EXPECT_EQ(syn.WordTable().Count(), before + 1);
    EXPECT_EQ(kinds("Zz_Head"), std::vector<int>{tkSuplInd01});
}

// IsKeyword is true for built-in words of any case and kind, such as reserved words, functions and
// data types. It is false for rem, which only scans as a comment, for the SQL*Plus word aq$_agent
// and for a word held only by an extra list.
TEST_F(OracleSyn, KeywordTest) {
    EXPECT_TRUE(syn.IsKeyword("select"));
    EXPECT_TRUE(syn.IsKeyword("NVL"));
    EXPECT_TRUE(syn.IsKeyword("Number"));
    EXPECT_FALSE(syn.IsKeyword("rem"));
    EXPECT_FALSE(syn.IsKeyword("aq$_agent"));
    EXPECT_FALSE(syn.IsKeyword("empno"));
    syn.SuplInd05().Assign({"empno"});
    EXPECT_FALSE(syn.IsKeyword("empno"));
}

// Adding a built-in word that differs from an existing one only in case throws invalid_argument
// naming the first spelling. AddExtra of the same word returns false, and the count stays 1.
TEST(WordTable, RepeatedBuiltInWordIsAnError) {
    static const bool ident[256] = {};
    static const std::uint8_t hash[256] = {};
    SynHashTable table;
    table.UseTables(ident, hash);
    table.AddKeyword("ABC", tkKey);
    try {
        table.AddKeyword("abc", tkFunction);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Keyword \"ABC\" already in list");
    }
    EXPECT_FALSE(table.AddExtra("Abc", tkSuplInd05));
    EXPECT_EQ(table.Count(), 1u);
}

TEST(Attributes, NumbersNamesAndStyles) {
    TSynGR001Syn syn;
    struct A {
        const char* name;
        std::uint8_t style;
    } expected[] = {
        {"Comment", fsItalic},
        {"Conditional Comment", fsItalic},
        {"Data Type", fsBold},
        {"Default Packages", fsBold},
        {"Delimited Identifier", 0},
        {"Exception", fsItalic},
        {"Function", fsBold},
        {"Identifier", 0},
        {"Number", 0},
        {"PL/SQL Reserved Word", fsBold},
        {"Reserved Word", fsBold},
        {"Space", 0},
        {"SQL*Plus Command", fsBold},
        {"String", 0},
        {"SuplInd01", 0},
        {"SuplInd02", 0},
        {"SuplInd03", 0},
        {"SuplInd04", 0},
        {"SuplInd05", 0},
        {"Symbol", 0},
        {"Table Name", 0},
        {"Variable", 0},
    };
    // Attributes are numbered 0 to 21 in case-blind alphabetical order of their names, so 10 is
    // Reserved Word, 18 is SuplInd05 and 22 is out of range.
    ASSERT_EQ(syn.AttrCount(), 22);
    for (int n = 0; n < 22; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(syn.Attribute(n)->Name(), expected[n].name);
        EXPECT_EQ(syn.Attribute(n)->Style(), expected[n].style);
        EXPECT_FALSE(syn.Attribute(n)->Foreground());
    }
    EXPECT_EQ(syn.Attribute(18), &syn.SuplInd05Attri());
    EXPECT_EQ(syn.Attribute(10), &syn.KeyAttri());
    EXPECT_EQ(syn.Attribute(22), nullptr);
    EXPECT_EQ(syn.DefaultAttribute(SYN_ATTR_KEYWORD), &syn.KeyAttri());
    // DefaultAttribute returns KeyAttri for SYN_ATTR_KEYWORD and null for 6; an unknown token
    // draws as an identifier and tkNull has no attribute.
    EXPECT_EQ(syn.DefaultAttribute(6), nullptr);
    EXPECT_EQ(syn.TokenAttribute(tkUnknown), &syn.IdentifierAttri());
    EXPECT_EQ(syn.TokenAttribute(tkNull), nullptr);
}

// The callback fires once per real change. An equal background, clearing an empty list and
// choosing the same dialect again fire nothing.
TEST(Attributes, ChangesNotifyOncePerStep) {
    TSynGR001Syn syn;
    int changes = 0;
    syn.SetOnChange([&] { ++changes; });
    syn.Attribute(18)->SetBackground(0x004080FF);
    EXPECT_EQ(changes, 1);
    syn.Attribute(18)->SetBackground(0x004080FF);  // same value: nothing to repaint
    EXPECT_EQ(changes, 1);
    syn.SuplInd05().Clear();  // already empty
    EXPECT_EQ(changes, 1);
    syn.SuplInd05().Assign({"x"});
    EXPECT_EQ(changes, 2);
    syn.SetSQLDialect(TSQLDialect::sqlOracle);
    EXPECT_EQ(changes, 3);
    syn.SetSQLDialect(TSQLDialect::sqlOracle);
    EXPECT_EQ(changes, 3);

    TSynGR001Syn copy;
    // Assign carries over both the dialect and the attribute colours.
    copy.Assign(syn);
    EXPECT_EQ(copy.SQLDialect(), TSQLDialect::sqlOracle);
    EXPECT_EQ(copy.Attribute(18)->Background(), 0x004080FFu);
}

TEST(Highlighter, EditorFacts) {
    TSynGR001Syn syn;
    EXPECT_STREQ(TSynGR001Syn::LanguageName(), "SQL");
    EXPECT_FALSE(syn.IsFilterStored());
    EXPECT_EQ(syn.SampleSource(), "");
    // '#' counts as an identifier character only once Oracle is chosen. Under Oracle, '$' and byte
    // 0xC0 also count, while '@' does not.
    EXPECT_FALSE(syn.IsIdentChar('#'));
    syn.SetSQLDialect(TSQLDialect::sqlOracle);
    EXPECT_TRUE(syn.IsIdentChar('#'));
    EXPECT_TRUE(syn.IsIdentChar('$'));
    EXPECT_FALSE(syn.IsIdentChar('@'));
    EXPECT_TRUE(syn.IsIdentChar(0xC0));

    // The token interface an editor walks.
    syn.ResetRange();
    // The line 'a :=' yields a, a blank, ':' as a variable at byte 2 and '='. Two Next calls reach
    // the colon, and two more pass the end.
    syn.SetLine("a :=", 0);
    EXPECT_EQ(syn.GetToken(), "a");
    EXPECT_EQ(syn.GetTokenAttribute(), &syn.IdentifierAttri());
    syn.Next();
    syn.Next();
    EXPECT_EQ(syn.GetTokenPos(), 2u);
    EXPECT_EQ(syn.GetTokenKind(), tkVariable);
    syn.Next();
    syn.Next();
    EXPECT_TRUE(syn.GetEol());
}
