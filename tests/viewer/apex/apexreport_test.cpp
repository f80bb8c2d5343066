/*
 * Checks how the APEX report for one search hit is produced. ApexReportSql and RptColsSql build
 * the query text for the table a letter selects, and ApexReportHit::From takes a hit from a
 * Rec_Sel row. ApexReportLines turns a fetched row into report lines, and RptColsTableLines lays
 * out a region's report columns as a fixed-width table. Hit supplies one hit whose code in tipS
 * decides which detail column, if any, becomes the highlighted block. Dotted rebuilds the dotted
 * label lines, so the expectations read like the report itself.
 */
#include "viewer/apex/ApexReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state/RecSel.h"
#include "viewer/apex/ApexReportLayout.h"
#include "viewer/highlighter/SynHighlighterGR001.h"

namespace {

using Lines = std::vector<std::string>;

// Every hit is in application 100; text holds the region id that RptColsSql filters report columns
// by, and code goes to tipS, which ApexReportLines uses to pick the highlighted column.
ApexReportHit Hit(const std::string& code, int page = 3, const std::string& seq = "10",
                  const std::string& id = "31864501427630337") {
    ApexReportHit h;
    h.appId = 100;
    h.pageId = page;
    h.sequence = seq;
    h.objId = id;
    h.text = "31864501427630200";
    h.tipS = code;
    return h;
}

// The lookup result is dereferenced without a check, so only letters of known tables may be
// passed.
const ApexReportTable& T(char letter) { return *FindApexReportTable(letter); }

// The lines after the select lines: from, where and key lines.
Lines Tail(const ApexReportTable& t, const Lines& sql) {
    // The query must begin with the table's own select lines, unchanged; only what follows them is
    // returned for comparison.
    EXPECT_EQ(Lines(sql.begin(), sql.begin() + static_cast<long>(t.select.size())),
              Lines(t.select.begin(), t.select.end()));
    return Lines(sql.begin() + static_cast<long>(t.select.size()), sql.end());
}

// Most tables key on a quoted sequence column plus the object id; A and G have no key line, D and
// E key on the id alone, and Q joins three breadcrumb views with outer joins.
TEST(ApexReportSql, FromAndKeyLinesOfEveryWriter) {
    struct Row {
        char letter;
        Lines tail;
    };
    // k starts each key line; the id is quoted because the key compares TO_CHAR of a column with a
    // text literal.
    const std::string k = "  AND TO_CHAR(";
    const std::string id = "'31864501427630337'";
    const Row rows[] = {
        {'R',
         {"From APEX_X.APEX_APPLICATION_PAGE_REGIONS", "WHERE APPLICATION_ID = 100 AND PAGE_ID = 3",
          k + "DISPLAY_SEQUENCE) = '10' AND TO_CHAR(REGION_ID) = " + id}},
        {'I',
         {"From APEX_X.APEX_APPLICATION_PAGE_ITEMS", "WHERE APPLICATION_ID = 100 AND PAGE_ID = 3",
          k + "DISPLAY_SEQUENCE) = '10' AND TO_CHAR(ITEM_ID) = " + id}},
        {'B',
         {"From APEX_X.APEX_APPLICATION_PAGE_BUTTONS", "WHERE APPLICATION_ID = 100 AND PAGE_ID = 3",
          k + "BUTTON_SEQUENCE) = '10' AND TO_CHAR(BUTTON_ID) = " + id}},
        {'P',
         {"From APEX_X.APEX_APPLICATION_PAGE_PROC", "WHERE APPLICATION_ID = 100 AND PAGE_ID = 3",
          k + "EXECUTION_SEQUENCE) = '10' AND TO_CHAR(PROCESS_ID) = " + id}},
        {'S',
         {"From APEX_X.APEX_APPLICATION_PAGE_BRANCHES", "WHERE APPLICATION_ID = 100 AND PAGE_ID = 3",
          k + "PROCESS_SEQUENCE) = '10' AND TO_CHAR(BRANCH_ID) = " + id}},
        {'V',
         {"From APEX_X.APEX_APPLICATION_PAGE_VAL", "WHERE APPLICATION_ID = 100 AND PAGE_ID = 3",
          k + "VALIDATION_SEQUENCE) = '10' AND TO_CHAR(VALIDATION_ID) = " + id}},
        {'C',
         {"From APEX_X.APEX_APPLICATION_PAGE_COMP", "WHERE APPLICATION_ID = 100 AND PAGE_ID = 3",
          k + "EXECUTION_SEQUENCE) = '10' AND TO_CHAR(COMPUTATION_ID) = " + id}},
        {'L',
         {"From APEX_X.APEX_APPLICATION_PAGE_RPT_COLS", "WHERE APPLICATION_ID = 100 AND PAGE_ID = 3",
          k + "DISPLAY_SEQUENCE) = '10' AND TO_CHAR(REGION_REPORT_COLUMN_ID) = " + id}},
        {'A', {"From APEX_X.APEX_APPLICATIONS", "WHERE APPLICATION_ID = 100"}},
        {'G', {"From APEX_X.APEX_APPLICATION_PAGES", "WHERE APPLICATION_ID = 100 AND PAGE_ID = 3"}},
        {'D',
         {"From APEX_X.APEX_APPLICATION_PAGE_IR", "WHERE APPLICATION_ID = 100 AND PAGE_ID = 3",
          k + "INTERACTIVE_REPORT_ID) = " + id}},
        {'E', {"From APEX_X.APEX_APPLICATION_PAGE_GROUPS", "WHERE APPLICATION_ID = 100", k + "GROUP_ID) = " + id}},
        {'F',
         {"From APEX_X.APEX_APPLICATION_LOV_ENTRIES", "WHERE APPLICATION_ID = 100",
          k + "DISPLAY_SEQUENCE) = '10' AND TO_CHAR(LOV_ENTRY_ID) = " + id}},
        {'H',
         {"From APEX_X.APEX_APPLICATION_COMPUTATIONS", "WHERE APPLICATION_ID = 100",
          k + "COMPUTATION_SEQUENCE) = '10' AND TO_CHAR(APPLICATION_COMPUTATION_ID) = " + id}},
        {'Q',
         {"From APEX_X.APEX_APPLICATION_BC_ENTRIES A,APEX_X.APEX_APPLICATION_BC_ENTRIES B,"
          "APEX_X.APEX_APPLICATION_BREADCRUMBS C",
          "WHERE A.APPLICATION_ID = 100", k + "A.BREADCRUMB_ENTRY_ID) = " + id,
          "  AND A.PARENT_BREADCRUMB_ID = B.BREADCRUMB_ENTRY_ID(+)  AND  A.BREADCRUMB_ID = C.BREADCRUMB_ID(+)"}},
        {'T',
         {"From APEX_X.APEX_APPLICATION_PAGE_DB_ITEMS A", "WHERE APPLICATION_ID = 100 AND PAGE_ID = 3",
          k + "DISPLAY_SEQUENCE) = '10' AND TO_CHAR(ITEM_ID) = " + id}},
    };
    // One row per table, so adding a table to ApexReportTables without a row here fails this
    // count.
    ASSERT_EQ(std::size(rows), ApexReportTables().size());
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(1, r.letter));
        // The schema argument APEX_X becomes the prefix of every view name in the from line.
        EXPECT_EQ(Tail(T(r.letter), ApexReportSql(T(r.letter), Hit("X1"), "APEX_X")), r.tail);
    }
}

TEST(ApexReportSql, RegionSelectKeepsItsCommentsVerbatim) {
    const Lines sql = ApexReportSql(T('R'), Hit("R1"), "APEX_240200");
    // Sixteen lines are thirteen select lines (the last ends in ITEMS, BUTTONS) plus the from,
    // where and key lines shown in the first test.
    ASSERT_EQ(sql.size(), 16u);
    // The -- comments stay inside the select text, so in SQL the rest of each such line is not
    // part of the column list.
    EXPECT_EQ(sql[0],
              "SELECT WORKSPACE,  APPLICATION_NAME,PAGE_NAME, REGION_NAME, TEMPLATE, --TEMPLATE_ID,  "
              "--APPLICATION_ID,PAGE_ID,DISPLAY_SEQUENCE,");
    EXPECT_EQ(sql[2],
              "   BREADCRUMB_TEMPLATE, BREADCRUMB_TEMPLATE_ID, LIST_TEMPLATE_OVERRIDE, "
              "LIST_TEMPLATE_OVERRIDE_ID, SOURCE_TYPE, ON_ERROR_MESSAGE, ");
    EXPECT_EQ(sql[12], "   ITEMS, BUTTONS --, COMPONENT_SIGNATURE");
}

TEST(ApexReportSql, ValuesBetweenApostrophesAreQuoted) {
    // Each apostrophe inside a value is doubled and the value is wrapped in apostrophes: the
    // sequence 1' OR '1'='1 becomes '1'' OR ''1''=''1', so the literal ends only at its own
    // closing apostrophe.
    const Lines sql = ApexReportSql(T('R'), Hit("R1", 3, "1' OR '1'='1", "7' --"), "APEX_X");
    EXPECT_EQ(sql.back(), "  AND TO_CHAR(DISPLAY_SEQUENCE) = '1'' OR ''1''=''1' AND TO_CHAR(REGION_ID) = '7'' --'");
    ApexReportHit h = Hit("L1");
    h.text = "5' OR 'x'='x";
    // RptColsSql quotes the region id taken from text the same way; its key line is second to last
    // because ORDER BY follows it.
    const Lines second = RptColsSql(h, "APEX_X");
    EXPECT_EQ(second[second.size() - 2], " AND TO_CHAR(REGION_ID) = '5'' OR ''x''=''x'");
}

TEST(ApexReportSql, ReportColumnsOfTheRegion) {
    // Report columns of page 4 take 15 lines: eleven select lines, then the from, where and region
    // key lines and ORDER BY DISPLAY_SEQUENCE.
    const Lines sql = RptColsSql(Hit("L1", 4), "APEX_240200");
    ASSERT_EQ(sql.size(), 15u);
    // Unlike table L's own select, these flags come back as + or -: Decode maps Yes to + for
    // sortable and sum columns, but to - for hidden ones, so the value reads as shown or not
    // shown.
    EXPECT_EQ(sql[3],
              "   DEFAULT_SORT_DIRECTION, Decode(SORTABLE_COLUMN,'Yes','+','-') SORTABLE_COLUMN, "
              "Decode(SUM_COLUMN,'Yes','+','-') SUM_COLUMN,");
    EXPECT_EQ(sql[4],
              "   Decode(COLUMN_IS_HIDDEN,'Yes','-','+')  COLUMN_IS_HIDDEN , CONDITION_TYPE, CONDITION_EXPRESSION1,");
    EXPECT_EQ(sql[5], "   CONDITION_EXPRESSION2, AUTHORIZATION_SCHEME,  LAST_UPDATED_BY, LAST_UPDATED_ON, DISPLAY_AS,");
    EXPECT_EQ(sql[6], T('L').select[5]);
    EXPECT_EQ(sql[9], T('L').select[8]);
    // The last select line ends in REGION_ID with no trailing comma, right before the from line.
    EXPECT_EQ(sql[10], "   PRINT_COLUMN_ALIGNMENT,  COLUMN_COMMENT, REGION_ID");
    EXPECT_EQ(Lines(sql.begin() + 11, sql.end()),
              (Lines{"From APEX_240200.APEX_APPLICATION_PAGE_RPT_COLS", "WHERE APPLICATION_ID = 100 AND PAGE_ID = 4",
                     " AND TO_CHAR(REGION_ID) = '31864501427630200'", "ORDER BY DISPLAY_SEQUENCE"}));
}

TEST(ApexReportHit, HitTableFieldsLoseTheirPadding) {
    Rec_Sel r;
    r.APP_ID = 100;
    r.PAGE_ID = 2;
    r.SEQUENCE = "  10  ";
    r.OBJ_ID = "123   ";
    r.TEXT = "456  ";
    r.TIP_S = "L1";
    // From trims blanks on both sides: "  10  " becomes "10", so key lines compare with '10' and
    // not with padded text.
    const ApexReportHit h = ApexReportHit::From(r);
    EXPECT_EQ(h.sequence, "10");
    EXPECT_EQ(h.objId, "123");
    EXPECT_EQ(h.text, "456");
}

// The label is followed by dots up to width characters, one blank and the value; Page: at width 25
// gets 20 dots. Width must be at least the label's length, or the size_t subtraction wraps around.
std::string Dotted(const std::string& label, int width, const std::string& value) {
    return label + std::string(static_cast<std::size_t>(width) - label.size(), '.') + " " + value;
}

// A button whose label holds the hit: the label entry is left out, a multi-line
// condition is a block, the one-line value after it gets a separator.
TEST(ApexReportLines, HitInADetailColumnIsLeftOutOfTheList) {
    // The label holds Create, the first condition expression has a line break, and the image name
    // carries trailing blanks.
    ReportRow row = {{"WORKSPACE", "WS"},         {"APPLICATION_NAME", "App"}, {"PAGE_NAME", "Form"},
                     {"BUTTON_NAME", "CREATE"},   {"LABEL", "Create"},         {"CONDITION_EXPRESSION1", "a\nb"},
                     {"IMAGE_NAME", "add.gif  "}, {"REGION", "Employee"},      {"LAST_UPD_DT", "18.11.2026 15:45:30"}};
    // Code B5 makes the label the hit: it is written first as a block under a strong title and is
    // not repeated among the details.
    const Lines lines = ApexReportLines(T('B'), Hit("B5"), row);
    // Header numbers are right-aligned in eight places and names get nine leading blanks. Details
    // are dotted to 79, the trailing blanks of add.gif are dropped, and the one-line image name
    // after the condition block gets its own separator.
    const Lines expected = {
        "APEX_APPLICATION_PAGE_BUTTONS - Buttons associated with a Page and Region",
        Dotted("WorkSpace:", 25, "         WS"),
        Dotted("Application:", 25, "     100 App"),
        Dotted("Page:", 25, "       3 Form"),
        Dotted("Button Name:", 25, "         CREATE"),
        Dotted("Sequence:", 25, "      10"),
        FrmLiniei(80, "Label", true),
        "Create",
        FrmLiniei(80, "Identifies the item display condition (Exp.1)", false),
        "a",
        "b",
        FrmLiniei(80, "Image Name", false),
        Dotted("Name of image for non template based buttons:", 79, "add.gif"),
        Dotted("Identifies the Page Region in which this Button is displayed:", 79, "Employee"),
        Dotted("Date of last update:", 79, "18.11.2026 15:45:30"),
        FrmLiniei(80, "end", false),
    };
    EXPECT_EQ(lines, expected);
}

TEST(ApexReportLines, NoRowShowsIdsZerosAndNoHitBlock) {
    // With an empty row, application 100 and page 2 still come from the hit, and the three count
    // columns print 0. Empty text columns print nothing, and no hit block appears.
    const Lines lines = ApexReportLines(T('D'), Hit("D1", 2), ReportRow{});
    const Lines expected = {
        "APEX_APPLICATION_PAGE_IR  -  Identifies attributes of an interactive report",
        Dotted("Application:", 25, "     100"),
        Dotted("Page:", 25, "       2"),
        FrmLiniei(80, "Number of Columns", false),
        Dotted("Total number of columns returned by the query for this report region:", 79, "0"),
        Dotted("Number of defined column groups for this report region:", 79, "0"),
        Dotted("Number of user-defined saved reports for this report region:", 79, "0"),
        FrmLiniei(80, "end", false),
    };
    EXPECT_EQ(lines, expected);
}

TEST(ApexReportLines, UnknownCodeWritesNoBlockAndSkipsNothing) {
    const ReportRow row = {{"PAGE_GROUP_NAME", "Admin"}, {"PAGE_GROUP_DESCRIPTION", "For admins"}};
    // None of E3, e2, R1 or the empty code picks a column of table E, so each run writes the
    // ordinary report: the header, the two group fields and the end line.
    for (const char* code : {"E3", "e2", "R1", ""}) {
        SCOPED_TRACE(code);
        const Lines lines = ApexReportLines(T('E'), Hit(code), row);
        const Lines expected = {
            "APEX_APPLICATION_PAGE_GROUPS - Identifies page groups",
            Dotted("Application:", 25, "     100"),
            Dotted("Page Group Name:", 25, "         Admin"),
            Dotted("Page group description:", 30, "For admins"),
            FrmLiniei(80, "end", false),
        };
        EXPECT_EQ(lines, expected);
    }
}

TEST(ApexReportLines, LongIdsAndEmptyHeaderNames) {
    ApexReportHit h = Hit("A1");
    // A ten-digit application id is wider than the eight-place header field; it is written in full
    // and pushes the name to the right.
    h.appId = 1234567890;
    const Lines lines = ApexReportLines(T('A'), h, ReportRow{{"APPLICATION_NAME", "Big"}, {"THEME_NUMBER", "42"}});
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], Dotted("Application:", 25, "1234567890 Big"));
    // A1 makes the application name the hit block, so the Theme Number entry after it opens with a
    // separator line and is dotted to 64 rather than 79.
    EXPECT_EQ(lines[2], FrmLiniei(80, "Application Name", true));
    EXPECT_EQ(lines[4], FrmLiniei(80, "Theme Number", false));
    EXPECT_EQ(lines[5], Dotted("Identifies the applications current user interface theme:", 64, "42"));
}

// Without a row or with a blank P_EN_LB the text is <None>; the label is trimmed, and a missing
// P_DEF_F_P reads as page 0.
TEST(BreadcrumbParentText, WithAndWithoutParent) {
    EXPECT_EQ(BreadcrumbParentText({}), "<None>");
    EXPECT_EQ(BreadcrumbParentText({{"P_EN_LB", "  "}, {"P_DEF_F_P", "1"}}), "<None>");
    EXPECT_EQ(BreadcrumbParentText({{"P_EN_LB", " Home "}, {"P_DEF_F_P", "1"}}), "Home ( Parent Defined for Page: 1)");
    EXPECT_EQ(BreadcrumbParentText({{"P_EN_LB", "Home"}}), "Home ( Parent Defined for Page: 0)");
}

// The flags are already + or -, as RptColsSql's Decode returns them; hidden defaults to +, meaning
// the column is shown.
ReportRow Col(int seq, const std::string& alias, const std::string& heading, const std::string& hidden = "+") {
    return {{"DISPLAY_SEQUENCE", std::to_string(seq)},
            {"COLUMN_ALIAS", alias},
            {"HEADING", heading},
            {"COLUMN_ALIGNMENT", "left"},
            {"HEADING_ALIGNMENT", "center"},
            {"COLUMN_IS_HIDDEN", hidden},
            {"SUM_COLUMN", "-"},
            {"SORTABLE_COLUMN", "+"}};
}

TEST(RptColsTableLines, FixedHeadingWithoutReferencesOrLinks) {
    // The sequence takes four places, alias eight and heading ten. A three-digit sequence such as
    // 100 overflows by one and shifts the rest of its line one place right.
    const Lines lines = RptColsTableLines({Col(1, "ID", "Id", "-"), Col(100, "NAME", "Name")});
    const Lines expected = {
        "    _Alias_ _Heading_  _Col.Alig_  _Head.Alig_  _Show_  _Sum_  _Sort_ ",
        " 1  ID      Id            left        center      -       -      +    ",
        "100  NAME    Name          left        center      +       -      +    ",
    };
    EXPECT_EQ(lines, expected);
    // Each flag stands under its title.
    const std::size_t p = 4 + 8 + 10;
    EXPECT_EQ(lines[0].substr(p + 26, 6), "_Show_");
    EXPECT_EQ(lines[1][p + 28], '-');
    EXPECT_EQ(lines[0].substr(p + 34, 5), "_Sum_");
    EXPECT_EQ(lines[1][p + 36], '-');
    EXPECT_EQ(lines[0].substr(p + 41, 6), "_Sort_");
    EXPECT_EQ(lines[1][p + 43], '+');
}

// Reference table and link text columns appear only when a row holds them; T starts under
// _Ref_Table_ and click under _Link_Text_.
TEST(RptColsTableLines, OptionalColumnsTakeTheirWidths) {
    ReportRow r = Col(1, "C", "H");
    r["COLUMN_LINK_TEXT"] = "click";
    r["REFERENCE_TABLE_NAME"] = "T";
    const Lines lines = RptColsTableLines({r});
    const std::string fixed = " _Col.Alig_  _Head.Alig_  _Show_  _Sum_  _Sort_ ";
    EXPECT_EQ(lines[0], "    _Alias_ _Heading_ " + fixed + " _Ref_Table_ " + "_Link_Text_");
    EXPECT_EQ(lines[1], " 1  C       H             left        center      +       -      +    T            click");
}

TEST(RptColsTableLines, AValueWithLineBreaksTakesOneReportLinePerLine) {
    // LF, CR LF and a lone CR each break the heading, and no break character survives into a line.
    for (const char* heading : {"Employee\nName", "Employee\r\nName", "Employee\rName"}) {
        SCOPED_TRACE(heading);
        const Lines lines = RptColsTableLines({Col(1, "ENAME", heading), Col(2, "SAL", "Salary")});
        ASSERT_EQ(lines.size(), 4u);
        for (const auto& l : lines)
            EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos) << l;
        EXPECT_EQ(lines[1].rfind(" 1  ENAME   Employee ", 0), 0u) << lines[1];
        // The continuation line holds only the next piece, indented 12 places to the heading
        // column (4 + 8), with no other cells.
        EXPECT_EQ(lines[2], std::string(12, ' ') + "Name");
        EXPECT_EQ(lines[3].rfind(" 2  SAL     Salary ", 0), 0u) << lines[3];
        // The alignment cells of the first piece's line line up with those of the next column's
        // row.
        EXPECT_EQ(lines[1].find("left"), lines[3].find("left"));
    }
}

TEST(PrepareRptColsHighlighter, HeadingWordsOnceInOneAssignment) {
    TSynGR001Syn syn;
    // The list already holds _Sum_ and an unrelated word, and the second call must add nothing, so
    // each heading word appears exactly once among the 14 items.
    syn.SuplInd01().Assign({"_Sum_", "OTHER"});
    PrepareRptColsHighlighter(syn);
    PrepareRptColsHighlighter(syn);
    const auto& items = syn.SuplInd01().Items();
    EXPECT_EQ(items.size(), 14u);
    for (const char* w : kRptColsHeadingWords)
        EXPECT_EQ(std::count(items.begin(), items.end(), std::string(w)), 1) << w;
    EXPECT_EQ(syn.SuplInd01Attri().Foreground(), 0x000080u);
    EXPECT_EQ(syn.SuplInd01Attri().Style(), fsBold);
}

}  // namespace
