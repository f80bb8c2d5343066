/*
 * Checks the SQL text of the APEX statement builders and runs it on the local dictionary.
 * ApexSelectLines gives the three column lines of one code, AddAppPg appends the id filters,
 * BuildApexStatement joins one select per ticked code with UNION ALL, and ApexRequeryLines builds
 * the query that finds one hit again from its keys. The last two tests run both on demo data to
 * show that every returned row is found again.
 */
#include "search/apex/ApexStatements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "core/lines/CmpParsG.h"
#include "search/apex/ApexConnect.h"

namespace {

const std::string kAllKinds = "'R','A','I','B','P','S','V','C','L','G','D','E','F','H','Q','T'";

// A line without blanks and in upper case: letter case and blanks carry no meaning
// for the database.
std::string Canonical(const std::string& line) {
    std::string out;
    for (char c : line)
        if (c != ' ')
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// rfind at position 0 is a starts-with test, so indented lines such as "  UNION ALL" need their
// leading blanks in the prefix.
int Count(const std::vector<std::string>& sql, const std::string& prefix) {
    return static_cast<int>(
        std::count_if(sql.begin(), sql.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// <#> in TextSql marks where each select puts its searched column, as the WHERE lines of the
// page-group test show.
Rec_Sel Record(const std::string& textSql) {
    Rec_Sel rec;
    rec.ApexSchema = "APEX_240200";
    rec.TextSql = textSql;
    return rec;
}

TEST(ApexSelectLines, TheColumnsOfRegionSourceAndApplicationName) {
    // R1 is page-level with a sequence and puts its value in TxtSrc; A1 is application-level, so
    // page_id and SEQUENCE are the constants 0 and '0' and its value goes to TxtSrc2.
    const auto r1 = ApexSelectLines(*FindApexKind('R'), *FindApexCode("R1"));
    const std::vector<std::string> r1Expected = {
        "Select application_id APP_ID, page_id, TO_CHAR(DISPLAY_SEQUENCE) SEQUENCE, region_name objname, 'Page "
        "Regions' objtype, 'Source' us_type,",
        "TO_CHAR(REGion_id) OBJ_ID, Null Text,",
        "region_source TxtSrc, Null TxtSrc2, 'R1' TIP_S,'C' TIP_S1,'Pg.Reg' TIP_F"};
    const auto a1 = ApexSelectLines(*FindApexKind('A'), *FindApexCode("A1"));
    const std::vector<std::string> a1Expected = {
        "Select application_id APP_ID, 0 page_id,'0' SEQUENCE, APPLICATION_NAME objname, 'Application' objtype, "
        "'Appl.Name' us_type,",
        "TO_CHAR(APPLICATION_ID) OBJ_ID, Null Text,",
        "Null TxtSrc,APPLICATION_NAME TxtSrc2, 'A1' TIP_S,'L' TIP_S1,'App.' TIP_F"};
    ASSERT_EQ(r1.size(), 3u);
    ASSERT_EQ(a1.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // R1 lines are compared without blanks and letter case, A1 lines exactly.
        EXPECT_EQ(Canonical(r1[i]), Canonical(r1Expected[i]));
        EXPECT_EQ(a1[i], a1Expected[i]);
    }
    // The interactive report's name is a fixed text, its region id goes into Text.
    const auto d1 = ApexSelectLines(*FindApexKind('D'), *FindApexCode("D1"));
    EXPECT_NE(d1[0].find("'Attributes of an interactive report' objname"), std::string::npos);
    EXPECT_EQ(d1[1], "TO_CHAR(INTERACTIVE_REPORT_ID) OBJ_ID, TO_CHAR(REGION_ID) Text,");
}

TEST(AddAppPg, IdBoxesBecomeLines) {
    struct Row {
        const char* name;
        std::string app, page;
        bool pageFlag;
        std::vector<std::string> lines;
        bool ok;
    };
    // An all-ids box adds no line, one id becomes "=" and a list "IN (...)"; a page box is ignored
    // when pageFlag is false. A refused box returns false and keeps the lines already added, as
    // the page-injection row shows with its application line.
    const Row rows[] = {
        {"All", "All", "All", true, {}, true},
        {"star", "*", "*", true, {}, true},
        {"percent", "%", "%", true, {}, true},
        {"empty", "", "", true, {}, true},
        {"one application", "5", "", true, {"AND APPLICATION_ID = 5"}, true},
        {"two applications", "100,101", "All", true, {"AND APPLICATION_ID IN (100,101)"}, true},
        {"page of a page-level kind", "All", "5", true, {"AND PAGE_ID = 5"}, true},
        {"page of an application-level kind", "All", "5", false, {}, true},
        {"both", "100", "1,2", true, {"AND APPLICATION_ID = 100", "AND PAGE_ID IN (1,2)"}, true},
        {"pasted application injection", "1 OR 1=1", "All", true, {}, false},
        {"trailing comma", "100,", "All", true, {}, false},
        {"page injection", "100", "1) OR (1=1", true, {"AND APPLICATION_ID = 100"}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The list starts with one line so the test can see that AddAppPg only appends; that line
        // is removed before comparing.
        std::vector<std::string> sql = {"head"};
        EXPECT_EQ(AddAppPg(sql, r.app, r.page, r.pageFlag), r.ok);
        sql.erase(sql.begin());
        EXPECT_EQ(sql, r.lines);
    }
}

TEST(BuildApexStatement, OneSelectPerCodeOfTheTickedKinds) {
    const Rec_Sel rec = Record(" UPPER(<#>) LIKE '%EMPLOYEE%'");
    // No ticked kind gives an empty statement.
    EXPECT_TRUE(BuildApexStatement(rec, {"", "All", "All"}).empty());

    // E has two codes, so two selects joined by one UNION ALL, each with a WHERE on its own
    // column.
    const auto groups = BuildApexStatement(rec, {"'E'", "All", "All"});
    EXPECT_EQ(Count(groups, "Select "), 2);
    EXPECT_EQ(Count(groups, "  UNION ALL"), 1);
    EXPECT_EQ(Count(groups, "From APEX_240200.APEX_APPLICATION_PAGE_GROUPS"), 2);
    EXPECT_EQ(Count(groups, "WHERE UPPER(PAGE_GROUP_NAME) LIKE '%EMPLOYEE%'"), 1);
    EXPECT_EQ(Count(groups, "WHERE UPPER(PAGE_GROUP_DESCRIPTION) LIKE '%EMPLOYEE%'"), 1);

    const auto all = BuildApexStatement(rec, {kAllKinds, "All", "5"});
    EXPECT_EQ(Count(all, "Select "), 94);
    EXPECT_EQ(Count(all, "  UNION ALL"), 93);
    // All in the application box adds no application line to any select.
    EXPECT_EQ(Count(all, "AND APPLICATION_ID"), 0);
    // Page-level kinds R, I, B, P, S, V, C, L, G, D, T: 7+11+6+10+3+6+5+11+6+3+5 selects.
    EXPECT_EQ(Count(all, "AND PAGE_ID = 5"), 73);
    // Each select: three column lines, From, WHERE, the page line of a page-level kind.
    EXPECT_EQ(all.size(), 94u * 5 + 93 + 73);

    const auto apps = BuildApexStatement(rec, {kAllKinds, "100,101", "All"});
    // An application list applies to all 94 selects, page-level or not.
    EXPECT_EQ(Count(apps, "AND APPLICATION_ID IN (100,101)"), 94);
}

TEST(ApexInputProblem, NamesTheRefusedBox) {
    // An empty string means every box was accepted.
    EXPECT_EQ(ApexInputProblem("APEX_240200", {kAllKinds, "All", "5"}), "");
    EXPECT_NE(ApexInputProblem("APEX_240200 X", {kAllKinds, "All", "All"}).find("the APEX schema"), std::string::npos);
    EXPECT_NE(ApexInputProblem("APEX_240200", {kAllKinds, "1 OR 1=1", "All"}).find("the application ids \"1 OR 1=1\""),
              std::string::npos);
    EXPECT_NE(ApexInputProblem("APEX_240200", {kAllKinds, "All", "5,"}).find("the page ids \"5,\""), std::string::npos);
    // A value is escaped for the coloured log line.
    EXPECT_NE(ApexInputProblem("APEX_240200", {kAllKinds, "<^R>", "All"}).find(EscapeMarkup("<^R>")),
              std::string::npos);
}

TEST(ApexRequeryLines, KeysOfEachKindOfKey) {
    const std::string schema = "APEX_240200";
    struct Row {
        const char* name;
        const char* code;
        ApexHitKeys keys;
        std::vector<std::string> lines;
    };
    // Keys are application, page, sequence and id; kinds without page or sequence drop those
    // conditions, an empty sequence becomes IS NULL, and text keys are quoted with doubled single
    // quotes, as '1''0' shows.
    const Row rows[] = {
        {"button: page, sequence and id",
         "B1",
         {100, 3, "10", "42"},
         {"SELECT BUTTON_NAME", "From APEX_240200.APEX_APPLICATION_PAGE_BUTTONS",
          "WHERE APPLICATION_ID = 100 AND PAGE_ID = 3",
          "  AND TO_CHAR(BUTTON_SEQUENCE) = '10' AND TO_CHAR(BUTTON_ID) = '42'"}},
        {"application: its id only",
         "A2",
         {100, 0, "0", "100"},
         {"SELECT ALIAS", "From APEX_240200.APEX_APPLICATIONS", "WHERE APPLICATION_ID = 100"}},
        {"page: application and page",
         "G3",
         {100, 4, "0", "4"},
         {"SELECT PAGE_HTML_HEADER", "From APEX_240200.APEX_APPLICATION_PAGES",
          "WHERE APPLICATION_ID = 100 AND PAGE_ID = 4"}},
        {"interactive report: page and id",
         "D1",
         {100, 2, "0", "77"},
         {"SELECT SQL_QUERY", "From APEX_240200.APEX_APPLICATION_PAGE_IR", "WHERE APPLICATION_ID = 100 AND PAGE_ID = 2",
          " AND TO_CHAR(INTERACTIVE_REPORT_ID) = '77'"}},
        {"page group: id",
         "E2",
         {100, 0, "0", "9"},
         {"SELECT PAGE_GROUP_DESCRIPTION", "From APEX_240200.APEX_APPLICATION_PAGE_GROUPS",
          "WHERE APPLICATION_ID = 100", " AND TO_CHAR(GROUP_ID) = '9'"}},
        {"empty sequence: matched as NULL",
         "R5",
         {100, 1, "", "8"},
         {"SELECT REGION_NAME", "From APEX_240200.APEX_APPLICATION_PAGE_REGIONS",
          "WHERE APPLICATION_ID = 100 AND PAGE_ID = 1", "  AND DISPLAY_SEQUENCE IS NULL AND TO_CHAR(REGION_ID) = '8'"}},
        {"stored text quoted",
         "F2",
         {100, 0, "1'0", "x"},
         {"SELECT DISPLAY_VALUE", "From APEX_240200.APEX_APPLICATION_LOV_ENTRIES", "WHERE APPLICATION_ID = 100",
          "  AND TO_CHAR(DISPLAY_SEQUENCE) = '1''0' AND TO_CHAR(LOV_ENTRY_ID) = 'x'"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const ApexCode* code = FindApexCode(r.code);
        ASSERT_NE(code, nullptr);
        // The kind is found through the code's first letter.
        EXPECT_EQ(ApexRequeryLines(schema, *FindApexKind(code->Letter()), *code, r.keys), r.lines);
    }
}

TEST(ApexRequerySite, SitesInTheOrderOfTheKinds) {
    // The expected numbers do not follow ApexKinds order: A, second there, comes at 88 after L.
    const std::map<char, int> expected = {{'R', 80}, {'I', 81}, {'B', 82}, {'P', 83}, {'S', 84}, {'V', 85},
                                          {'C', 86}, {'L', 87}, {'A', 88}, {'G', 89}, {'D', 90}, {'E', 91},
                                          {'F', 92}, {'H', 93}, {'Q', 94}, {'T', 95}};
    for (const ApexKind& k : ApexKinds()) {
        SCOPED_TRACE(std::string(1, k.letter));
        EXPECT_EQ(ApexRequerySite(k), expected.at(k.letter));
    }
}

// On the demo dictionary: the statement over every kind runs, returns each searched
// field of the application, and every returned row is found again by its keys.
TEST(ApexStatementsOnDemo, EveryReturnedFieldIsFoundAgainByItsKeys) {
    AppState s;
    ConnectApex(s, DemoApexDict().Path());
    // The criteria match any non-empty searched field, so each code with data in application 100
    // returns rows.
    const Rec_Sel rec = Record(" <#> IS NOT NULL");
    const auto rows = Rows(s, BuildApexStatement(rec, {kAllKinds, "100", "All"}));
    ASSERT_FALSE(rows.empty());
    std::map<char, int> perKind;
    // APP_ID PAGE_ID SEQUENCE OBJNAME OBJTYPE US_TYPE OBJ_ID TEXT TXTSRC TXTSRC2 TIP_S TIP_S1 TIP_F
    for (const auto& row : rows) {
        // The thirteen columns listed above, in that order.
        ASSERT_EQ(row.size(), 13u);
        const std::string& tipS = row[10];
        SCOPED_TRACE(tipS + " " + row[6]);
        const ApexCode* code = FindApexCode(tipS);
        ASSERT_NE(code, nullptr);
        const ApexKind* kind = FindApexKind(code->Letter());
        ++perKind[kind->letter];
        EXPECT_EQ(row[11], std::string(1, code->tipS1));
        // The value comes from TxtSrc for a 'C' code and from TxtSrc2 otherwise; the other column
        // must be empty.
        const std::string value = code->tipS1 == 'C' ? row[8] : row[9];
        EXPECT_EQ(code->tipS1 == 'C' ? row[9] : row[8], "");
        EXPECT_FALSE(value.empty());
        EXPECT_EQ(row[4], kind->objType);
        EXPECT_EQ(row[5], code->label);
        EXPECT_EQ(row[12], kind->tipF);
        // Only report columns and interactive reports carry their region id.
        EXPECT_EQ(row[7].empty(), kind->text == nullptr);
        if (!kind->pageLevel) {
            EXPECT_EQ(row[1], "0");
        }
        if (!kind->sequence) {
            EXPECT_EQ(row[2], "0");
        }

        // Keys come from APP_ID, PAGE_ID, SEQUENCE and OBJ_ID; std::stoi throws on text that is
        // not a number, so the first two must always hold digits.
        const ApexHitKeys keys{std::stoi(row[0]), std::stoi(row[1]), row[2], row[6]};
        const auto again = Rows(s, ApexRequeryLines("APEX_240200", *kind, *code, keys));
        // Exactly one row proves the keys name a single component.
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0][0], value);
    }
    // Application 100 must have at least one row of every kind.
    for (const ApexKind& k : ApexKinds()) {
        SCOPED_TRACE(std::string(1, k.letter));
        EXPECT_GT(perKind[k.letter], 0);
    }
}

TEST(ApexStatementsOnDemo, ComponentsDifferingOnlyInSequenceOrIdAndOneWithoutSequence) {
    const std::string id = "3186450142769000";  // 17-digit ids, as APEX gives them
    const std::string cols =
        "(WORKSPACE, APPLICATION_ID, APPLICATION_NAME, PAGE_ID, PAGE_NAME, BUTTON_ID, BUTTON_NAME, "
        "BUTTON_SEQUENCE, LABEL) VALUES ('ACME_HR', 100, 'Employee Self Service', 7, 'Twins', ";
    // Four buttons on page 7: two share sequence 10 and differ in id, two share an id and differ
    // in sequence, and one has no sequence; the re-query must tell them all apart.
    DemoDict dict("INSERT INTO APEX_APPLICATION_PAGE_BUTTONS " + cols + id + "1, 'TWIN', 10, 'first');\n" +
                  "INSERT INTO APEX_APPLICATION_PAGE_BUTTONS " + cols + id + "2, 'TWIN', 10, 'second');\n" +
                  "INSERT INTO APEX_APPLICATION_PAGE_BUTTONS " + cols + id + "1, 'TWIN', 20, 'third');\n" +
                  "INSERT INTO APEX_APPLICATION_PAGE_BUTTONS " + cols + id + "3, 'TWIN', NULL, 'fourth');\n");
    AppState s;
    ConnectApex(s, dict.Path());
    const Rec_Sel rec = Record(" <#> = 'TWIN'");
    // Of the B codes only the one whose column holds TWIN matches, so one row per button comes
    // back.
    const auto rows = Rows(s, BuildApexStatement(rec, {"'B'", "All", "7"}));
    ASSERT_EQ(rows.size(), 4u);
    std::map<std::string, std::string> labels;  // sequence@id -> label found again
    for (const auto& row : rows) {
        const ApexHitKeys keys{std::stoi(row[0]), std::stoi(row[1]), row[2], row[6]};
        const auto again = Rows(s, ApexRequeryLines("APEX_240200", *FindApexKind('B'), *FindApexCode("B5"), keys));
        ASSERT_EQ(again.size(), 1u) << row[2] << "@" << row[6];
        // A NULL sequence comes back as empty text, hence the key "@" followed by the id of the
        // fourth button.
        labels[row[2] + "@" + row[6]] = again[0][0];
    }
    const std::map<std::string, std::string> expected = {{"10@" + id + "1", "first"},
                                                         {"10@" + id + "2", "second"},
                                                         {"20@" + id + "1", "third"},
                                                         {"@" + id + "3", "fourth"}};
    EXPECT_EQ(labels, expected);
}

}  // namespace
