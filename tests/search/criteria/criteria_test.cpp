/*
 * Table-driven tests of the criteria parsing. FormTstRegEx turns a single input into an SQL
 * condition, a mirror pattern, a match expression, a normalised input and a code, all stored on
 * Rec_Sel. Judging by the cases, kind 0 is LIKE, 1 is LIKE with ESCAPE, 2 is REGEXP_LIKE, 3 is
 * equality on the user's schema and 4 is a list. The other tests cover the helpers that pick the
 * escape character, rewrite POSIX classes, format lists and heading text and replace the
 * placeholder. They also cover AddNmObC, which appends the owner and name lines, and GetNmInOb,
 * which filters folder file names.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/regex/RegExpr.h"
#include "core/state/AppState.h"
#include "search/criteria/Criteria.h"

namespace {

// From the rows: target 1 is the text, 2 the schema and 3 the object name. A result of 0 means a
// condition was built, 1 an empty input and 255 a regular expression that does not compile. A code
// of 0 means empty, 1 equality, 2 an IN list, 3 LIKE and 4 REGEXP_LIKE.
struct CritRow {
    const char* name;
    int kind;
    int target;
    bool caseSensitive;
    bool exclude;
    bool contains;
    bool userSchema;
    const char* input;
    int result;
    const char* sql;
    const char* mirror;
    const char* regex;  // nullptr: the same as the mirror
    const char* normalised;
    int code;
};

TEST(FormTstRegEx, CriteriaTable) {
    // Inputs made only of wildcards or blanks count as empty. Apostrophes are doubled only in the
    // SQL. A list without a comma falls back to a wildcard, as "sc%" gives LIKE 'SC%' with mirror
    // "^SC".
    const CritRow rows[] = {
        {"only percent signs", 0, 1, false, false, false, false, "%%%", 1, "", "", "", "", 0},
        {"only asterisks", 0, 1, false, false, false, false, "***", 1, "", "", "", "", 0},
        {"percent signs and blanks", 1, 1, false, false, false, false, "% % ", 1, "", "", "", "", 0},
        {"REGEXP_LIKE: blank is empty", 2, 1, false, false, false, false, "   ", 1, "", "", "", "", 0},
        {"REGEXP_LIKE: a percent sign is a text", 2, 1, false, false, false, false, "%", 0, " REGEXP_LIKE(<#>,'%','i')",
         "%", nullptr, "%", 4},
        {"LIKE, trailing percent", 0, 1, false, false, false, false, "abc%", 0, " UPPER(<#>) LIKE 'ABC%'", "^ABC",
         nullptr, "ABC%", 3},
        {"LIKE, percent on both sides", 0, 1, false, false, false, false, "%abc%", 0, " UPPER(<#>) LIKE '%ABC%'", "ABC",
         nullptr, "%ABC%", 3},
        {"LIKE, underscore is any character", 0, 1, false, false, false, false, "A_B", 0, " UPPER(<#>) LIKE 'A_B'",
         "^A.B$", nullptr, "A_B", 3},
        {"LIKE, inner percent", 0, 1, false, false, false, false, "a%b", 0, " UPPER(<#>) LIKE 'A%B'", "^A.*B$", nullptr,
         "A%B", 3},
        {"LIKE, regex characters escaped in the mirror", 0, 1, false, false, false, false, "a.b(c)$", 0,
         " UPPER(<#>) LIKE 'A.B(C)$'", "^A\\.B\\(C\\)\\$$", nullptr, "A.B(C)$", 3},
        {"LIKE ESCAPE, underscore is plain", 1, 1, false, false, false, false, "A_B", 0,
         " UPPER(<#>) LIKE 'A!_B' ESCAPE '!'", "^A_B$", nullptr, "A!_B", 3},
        {"LIKE ESCAPE, text with ! gets the double quote", 1, 1, false, false, false, false, "A!_B", 0,
         " UPPER(<#>) LIKE 'A!\"_B' ESCAPE '\"'", "^A!_B$", nullptr, "A!\"_B", 3},
        {"LIKE ESCAPE, text with ! and \" gets #", 1, 1, false, false, false, false, "A!\"%B", 0,
         " UPPER(<#>) LIKE 'A!\"#%B' ESCAPE '#'", "^A!\"%B$", nullptr, "A!\"#%B", 3},
        {"apostrophe doubled in the condition only", 0, 1, false, false, false, false, "O'Brien", 0,
         " UPPER(<#>) LIKE 'O''BRIEN'", "^O'BRIEN$", nullptr, "O'BRIEN", 3},
        {"contains mode", 0, 1, false, false, true, false, "abc", 0, " UPPER(<#>) LIKE '%ABC%'", "ABC", nullptr,
         "%ABC%", 3},
        {"contains mode applies to the text only", 0, 3, false, false, true, false, "abc", 0, " UPPER(<#>) LIKE 'ABC'",
         "^ABC$", nullptr, "ABC", 3},
        {"case-sensitive keeps the letters", 0, 1, true, false, false, false, "Abc", 0, " <#> LIKE 'Abc'", "^Abc$",
         nullptr, "Abc", 3},
        {"upper-casing keeps the length", 0, 1, false, false, false, false, "straße", 0, " UPPER(<#>) LIKE 'STRAßE'",
         "^STRAßE$", nullptr, "STRAßE", 3},
        {"schema list", 4, 2, false, false, false, false, "scott,hr", 0, " UPPER(<#>) IN ('SCOTT','HR')", "", "",
         "('SCOTT','HR')", 2},
        {"schema list keeps a blank after the comma", 4, 2, false, false, false, false, "SCOTT, HR", 0,
         " UPPER(<#>) IN ('SCOTT',' HR')", "", "", "('SCOTT',' HR')", 2},
        {"list of nothing is empty", 4, 2, false, false, false, false, ",(),", 1, "", "", "", "", 0},
        {"object-name list excluded", 4, 3, false, true, false, false, "A,B", 0, " NOT UPPER(<#>) IN ('A','B')", "", "",
         "('A','B')", 2},
        {"list without a comma is a wildcard", 4, 2, false, false, false, false, "sc%", 0, " UPPER(<#>) LIKE 'SC%'",
         "^SC", nullptr, "SC%", 3},
        {"REGEXP_LIKE sent as typed, matched with the class rewritten", 2, 1, true, false, false, false,
         " a[[:digit:]] ", 0, " REGEXP_LIKE(<#>,'a[[:digit:]]','c')", "a[[:digit:]]", "a[0-9]", "a[[:digit:]]", 4},
        {"REGEXP_LIKE with an apostrophe", 2, 1, false, false, false, false, "it's", 0, " REGEXP_LIKE(<#>,'it''s','i')",
         "it's", nullptr, "it's", 4},
        {"bad expression: refused, SQL built all the same", 2, 1, false, false, false, false, "a(", 255,
         " REGEXP_LIKE(<#>,'a(','i')", "a(", nullptr, "a(", 4},
        {"current user's schema", 3, 2, false, false, false, false, "scott", 0, " UPPER(<#>) = 'SCOTT'", "", "",
         "'SCOTT'", 1},
        {"current user's schema with an apostrophe", 3, 2, false, false, false, false, "'o'hara'", 0,
         " UPPER(<#>) = 'O''HARA'", "", "", "'O'HARA'", 1},
        {"two apostrophes are empty", 3, 2, false, false, false, false, "''", 1, "", "", "", "", 0},
        {"schema condition left to the dictionary level", 3, 2, false, false, false, true, "scott", 0, "", "", "",
         "'SCOTT'", 1},
    };
    for (const CritRow& r : rows) {
        SCOPED_TRACE(r.name);
        OptionState options;
        options.OptUserSchema_P1 = r.userSchema;
        Rec_Sel rec;
        rec.CurContains = r.contains;
        // The stale code 9 checks that FormTstRegEx always overwrites CritCode, with 0 for an
        // empty input as well.
        rec.CritCode = 9;  // left over from an earlier criterion
        rec.CritInput = r.input;
        TRegExpr re;
        EXPECT_EQ(FormTstRegEx(options, rec, re, r.kind, r.target, r.caseSensitive, r.exclude), r.result);
        EXPECT_EQ(rec.CritSql, r.sql);
        EXPECT_EQ(rec.CritMirror, r.mirror);
        EXPECT_EQ(rec.CritRegex, r.regex ? r.regex : r.mirror);
        EXPECT_EQ(rec.CritInput, r.normalised);
        EXPECT_EQ(rec.CritCode, r.code);
        // The error code is set exactly when the result is 255.
        EXPECT_EQ(rec.RegexErrCode != 0, r.result == 255);
    }
}

TEST(FormTstRegEx, CompileErrorNamesThePosition) {
    OptionState options;
    Rec_Sel rec;
    rec.CritInput = "ab)";
    TRegExpr re;
    ASSERT_EQ(FormTstRegEx(options, rec, re, 2, 1, false, false), 255);
    // The compile message gives the position of the error as "(Pos ".
    EXPECT_NE(rec.RegexErrText.find("(Pos "), std::string::npos) << rec.RegexErrText;
}

TEST(FormTstRegEx, EscapeCharacterIsNeverInTheText) {
    // Every candidate but the blank occurs: "!" is taken and escapes itself.
    std::string all = "!\"#&,/0123456789:;<=>@ABCDEFGHIJKLMNOPQRSTUVWXYZ`abcdefghijklmnopqrstuvwxyz~";
    // "A!B" already contains "!", so the next candidate, the double quote, is chosen.
    EXPECT_EQ(CautUnSmbSupl("A!B"), "\"");
    EXPECT_EQ(CautUnSmbSupl(all), "!");
    // Without the final "~" that character is free, and it is chosen ahead of "!".
    EXPECT_EQ(CautUnSmbSupl(all.substr(0, all.size() - 1)), "~");

    OptionState options;
    Rec_Sel rec;
    rec.CritInput = all + " _";
    TRegExpr re;
    ASSERT_EQ(FormTstRegEx(options, rec, re, 1, 1, true, false), 0);
    // Each "!" in the text is doubled and the "_" is given a "!" in front, which yields "!!" + the
    // rest + " !_".
    EXPECT_EQ(rec.CritInput, "!!" + all.substr(1) + " !_");
    EXPECT_EQ(rec.CritSql.substr(rec.CritSql.size() - 11), " ESCAPE '!'");
}

// Each rewritten class compiles and matches exactly the characters of its POSIX class.
TEST(RewritePosixClasses, EachClassMatchesItsAsciiSet) {
    struct ClassRow {
        const char* name;
        int (*member)(int);
    };
    const ClassRow rows[] = {
        {"upper", std::isupper}, {"lower", std::islower},   {"alpha", std::isalpha}, {"alnum", std::isalnum},
        {"digit", std::isdigit}, {"xdigit", std::isxdigit}, {"punct", std::ispunct}, {"blank", std::isblank},
        {"space", std::isspace}, {"cntrl", std::iscntrl},   {"graph", std::isgraph}, {"print", std::isprint},
    };
    for (const ClassRow& r : rows) {
        SCOPED_TRACE(r.name);
        for (const char* shape : {"^[[:%s:]]$", "^[^[:%s:]]$"}) {
            // Only the negated shape has its second "^" at index 2.
            const bool negated = std::string(shape).find('^', 1) == 2;
            char pattern[32];
            std::snprintf(pattern, sizeof pattern, shape, r.name);
            TRegExpr re;
            // Modifier 1 is turned off, so upper and lower classes match only their own case.
            re.SetModifierFlag(1, false);
            re.AssignExpression(RewritePosixClasses(pattern));
            ASSERT_NO_THROW(re.CompilePattern()) << RewritePosixClasses(pattern);
            // Characters 1 to 127 are tried; NUL is left out.
            for (int c = 1; c < 128; ++c) {
                re.AssignInputString(std::string(1, static_cast<char>(c)));
                EXPECT_EQ(re.Exec(), (r.member(c) != 0) != negated)
                    << RewritePosixClasses(pattern) << " on character " << c;
            }
        }
    }
}

TEST(FormLstCrit, ItemsAreLiterals) {
    // Quotes around the items are stripped and each item is quoted again, keeping inner blanks.
    // Empty items are dropped, and when nothing is left the result is an empty string.
    EXPECT_EQ(FormLstCrit("('A', B)"), "('A',' B')");
    EXPECT_EQ(FormLstCrit("A,,B,"), "('A','B')");
    EXPECT_EQ(FormLstCrit(" , ,"), "");
    // RegEscSimb escapes the backslash and the dot for the mirror.
    EXPECT_EQ(RegEscSimb("a\\b.c", MirrorEscapedChars), "a\\\\b\\.c");
}

TEST(FrmNmObC, SchemaTextOfTheHeading) {
    struct Row {
        const char* text;
        bool listMode;
        const char* expected;
    };
    const Row rows[] = {
        {" scott ", true, "'SCOTT'"},
        {"scott", false, "%SCOTT%"},
        {"%sc%", true, "'SC'"},
        {"a,'b',c", true, "'A','B','C'"},
        {"%%", true, ""},
        {"*", false, ""},
        {"", true, ""},
        {"'HR'", false, "'HR'"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // In list mode the items come out upper-cased, quoted and without "%". Otherwise the text
        // is wrapped in "%". Text that is empty or only wildcards gives "". Passing true as the
        // second argument keeps the case, as "Hr" shows.
        EXPECT_EQ(FrmNmObC(r.text, false, r.listMode), r.expected);
    }
    EXPECT_EQ(FrmNmObC("Hr", true, true), "'Hr'");
}

TEST(FormEscSimb, ColumnReplacesTheFirstPlaceholder) {
    Rec_Sel rec;
    rec.TextSql = " UPPER(Trim(<#>)) LIKE 'A<#>'";
    // Only the first "<#>" is the column. The one inside the literal stays as it is.
    EXPECT_EQ(FormEscSimb(rec, "AND", "TEXT"), "AND UPPER(Trim(TEXT)) LIKE 'A<#>'");
}

class AddNmObCTest : public ::testing::Test {
protected:
    // Builds the schema and object-name criteria of the code page.
    void Build(const std::string& schemas, int schemaKind, const std::string& names, bool exclude) {
        TRegExpr re;
        rec.CritInput = schemas;
        // The shared Crit fields are copied out at once, because the name criterion overwrites
        // them next.
        rec.SchemaStatus = FormTstRegEx(options, rec, re, schemaKind, CritTargetSchema, false, false);
        rec.SchemaSql = rec.CritSql;
        rec.CritInput = names;
        rec.ObjNmStatus = FormTstRegEx(options, rec, re, 4, CritTargetObjName, false, exclude);
        rec.ObjNmSql = rec.CritSql;
    }
    std::vector<std::string> Lines(int searchType = 0) {
        std::vector<std::string> sql;
        AddNmObC(options, searchType, rec, sql, "AND", "OWNER", "OWN");
        AddNmObC(options, searchType, rec, sql, "AND", "OBJECT_NAME", "NM");
        return sql;
    }
    OptionState options;
    Rec_Sel rec;
};

TEST_F(AddNmObCTest, ConditionsAsAppendedLines) {
    options.SysSchemaList = "'SYS','SYSTEM'";
    Build("SCOTT,HR", 4, "A,B", true);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"AND UPPER(OWNER) IN ('SCOTT','HR')",
                                                 "AND NOT UPPER(OBJECT_NAME) IN ('A','B')"}));

    Build("", 4, "o'hara%", false);
    // An empty schema criterion adds the NOT IN line for the system schemas. Search type 1 adds no
    // owner line at all.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"AND OWNER NOT IN ('SYS','SYSTEM')",
                                                 "AND UPPER(OBJECT_NAME) LIKE 'O''HARA%'"}));
    EXPECT_EQ(Lines(1), (std::vector<std::string>{"AND UPPER(OBJECT_NAME) LIKE 'O''HARA%'"}));

    // With system objects included and both criteria empty, no line is appended.
    options.OptInclSysOb_P1 = true;
    Build("", 4, "", false);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(AddNmObCTest, NoOwnerLineForTheUsersSchemaOrAnEmptySystemList) {
    options.SysSchemaList = "";
    Build("", 4, "", false);
    EXPECT_TRUE(Lines().empty());  // never "NOT IN ()"

    options.SysSchemaList = "'SYS'";
    options.OptUserSchema_P1 = true;
    Build("SCOTT", 3, "", false);
    // With the user-schema option, the kind 3 schema criterion leaves its condition empty, so no
    // owner line is added.
    EXPECT_TRUE(Lines().empty());
}

TEST(GetNmInOb, FolderSearchNameFilter) {
    struct Row {
        const char* name;
        const char* filter;
        bool regex;
        bool exclude;
        const char* file;
        bool passes;
        bool isPattern;  // the filter matches by its expression
    };
    const Row rows[] = {
        {"no filter", "", false, false, "a.sql", true, false},
        {"list selects", "a.sql, b.sql", false, false, "A.SQL", true, false},
        {"list rejects", "a.sql,b.sql", false, false, "c.sql", false, false},
        {"list excludes", "a.sql,b.sql", false, true, "a.sql", false, false},
        {"list excludes others", "a.sql,b.sql", false, true, "c.sql", true, false},
        {"wildcard", "pkg%", false, false, "pkg_a.sql", true, true},
        {"wildcard rejects", "pkg%", false, false, "x_pkg.sql", false, true},
        {"expression", "\\.pks$", true, false, "A.PKS", true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        OptionState options;
        Rec_Sel rec;
        TRegExpr re;
        re.SetModifierFlag(1, true);  // as the criteria check compiles a filter that ignores case
        rec.CritInput = r.filter;
        rec.ObjNmStatus = FormTstRegEx(options, rec, re, r.regex ? 2 : 4, CritTargetObjName, false, r.exclude);
        rec.ObjNmCode = rec.CritCode;
        rec.ObjNmRegex = rec.CritRegex;
        rec.SnapExclNmObj = r.exclude;
        // Only a wildcard or an expression filter compiles, and it compiles once, inside
        // FormTstRegEx. Lists and the empty filter never compile.
        EXPECT_EQ(re.Compiles(), r.isPattern ? 1u : 0u);
        // Name after name, the filter's expression is the one the check compiled.
        for (const char* other : {"z.sql", r.file}) {
            rec.NAME = other;
            GetNmInOb(rec, re);
        }
        EXPECT_EQ(GetNmInOb(rec, re), r.passes);
        EXPECT_EQ(re.Compiles(), r.isPattern ? 1u : 0u);
    }
}

}  // namespace
