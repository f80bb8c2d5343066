// The writers on the local dictionary: every kind of the demo application as a golden
// report, failures, and the report-column heading words.
// LORVANE_UPDATE_GOLDEN=1 rewrites the golden files (review them as a diff).
#include "viewer/apex/ApexWriters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "platform/db/Db.h"
#include "search/apex/ApexCatalogue.h"
#include "viewer/apex/ApexDemoDict.h"
#include "viewer/apex/ApexReport.h"
#include "viewer/apex/ApexReportLayout.h"
#include "viewer/apex/ApexReportTables.h"

namespace {

// The demo dictionary is built on first use and shared by every test here; each test opens its own
// ConnectedState on its path.
const ApexDict& Demo() {
    static const ApexDict dict;
    return dict;
}

// The hit the search would store for a component: page, sequence, id and text of its
// row as the search's select turns them into text.
Rec_Sel HitOf(AppState& s, const std::string& code, const std::string& condition) {
    // The code's first character picks the kind. A kind that is not page-level selects page 0, one
    // without a sequence selects '0', and one without a text column selects NULL; the query always
    // keeps APPLICATION_ID = 100 plus the caller's condition.
    const ApexKind& k = *FindApexKind(code[0]);
    db::Query q(*s.ConectOra);
    q.SQL = {std::string("SELECT ") + (k.pageLevel ? "PAGE_ID" : "0") + " PG, " +
                 (k.sequence ? std::string("TO_CHAR(") + k.sequence + ")" : std::string("'0'")) + " SEQ, TO_CHAR(" +
                 k.idColumn + ") OID, " + (k.text ? std::string("TO_CHAR(") + k.text + ")" : std::string("NULL")) +
                 " TXT",
             std::string("FROM APEX_240200.") + k.view, "WHERE APPLICATION_ID = 100 AND " + condition};
    q.Open();
    // The condition must match a row, otherwise the reads below have nothing to return.
    EXPECT_FALSE(q.Eof()) << code << " " << condition;
    Rec_Sel r;
    r.APP_ID = 100;
    r.PAGE_ID = q.FieldByName("PG").AsInteger();
    r.SEQUENCE = q.FieldByName("SEQ").AsString() + "   ";  // hit-table fields come back padded
    // OBJ_ID and TEXT get trailing blanks as well, so the writers receive values shaped like
    // stored hits.
    r.OBJ_ID = q.FieldByName("OID").AsString() + "  ";
    r.TEXT = q.FieldByName("TXT").AsString() + " ";
    r.TIP_S = code;
    r.ApexSchema = "APEX_240200";
    // Stepping past the row must reach the end, so a condition that matches two components fails
    // the test.
    q.Next();
    EXPECT_TRUE(q.Eof()) << code << " " << condition << ": more than one component";
    return r;
}

// Names a golden file, the hit code to report on and the WHERE condition that selects the single
// component for HitOf.
struct Golden {
    const char* name;
    const char* code;
    const char* condition;
};

// One component of every kind; the codes pick hits in one-line and multi-line
// columns, in detail columns and in columns the detail list lacks.
const Golden kGoldens[] = {
    {"R1_my_team_source", "R1", "REGION_NAME = 'My Team'"},
    {"R2_employee_condition", "R2", "PAGE_ID = 3 AND REGION_NAME = 'Employee'"},
    {"I1_employee_id_null_widths", "I1", "ITEM_NAME = 'P3_EMPLOYEE_ID'"},
    {"IB_department_lov", "IB", "ITEM_NAME = 'P3_DEPARTMENT_ID'"},
    {"B5_create_label", "B5", "BUTTON_NAME = 'CREATE'"},
    {"P1_process_row", "P1", "PROCESS_NAME = 'Process Row of EMPLOYEES'"},
    {"P2_reset_page", "P2", "PROCESS_NAME = 'Reset Page'"},
    {"S2_branch_condition", "S2", "PAGE_ID = 3 AND PROCESS_SEQUENCE = 20"},
    {"V2_email_format", "V2", "VALIDATION_NAME = 'E-Mail format'"},
    {"C2_rows_computation", "C2", "ITEM_NAME = 'P1_ROWS'"},
    {"L3_department_link", "L3", "COLUMN_ALIAS = 'DEPARTMENT_NAME'"},
    {"L2_my_team_email", "L2", "PAGE_ID = 1 AND COLUMN_ALIAS = 'EMAIL'"},
    {"A4_logo", "A4", "1 = 1"},
    {"G3_employee_page_header", "G3", "PAGE_ID = 3"},
    {"G1_global_page", "G1", "PAGE_ID = 0"},
    {"D1_employees_query", "D1", "PAGE_ID = 2"},
    {"E2_self_service", "E2", "PAGE_GROUP_NAME = 'Self Service'"},
    {"E1_administration", "E1", "PAGE_GROUP_NAME = 'Administration'"},
    {"F2_vienna", "F2", "DISPLAY_VALUE = 'Vienna'"},
    {"H2_is_manager", "H2", "COMPUTATION_ITEM = 'G_IS_MANAGER'"},
    {"Q1_home_no_parent", "Q1", "ENTRY_LABEL = 'Home'"},
    {"Q2_employees_parent", "Q2", "ENTRY_LABEL = 'Employees'"},
    {"T5_last_name_help", "T5", "ITEM_NAME = 'P3_LAST_NAME'"},
};

// Fills the label with dots up to 79 characters, then adds one blank and the value. For example,
// the 41-character width label gets 38 dots. The label must be at most 79 characters.
std::string Dotted79(const std::string& label, const std::string& value) {
    return label + std::string(79 - label.size(), '.') + " " + value;
}

// One .txt file per Golden name, in a golden folder under LORVANE_TEST_DIR.
std::filesystem::path GoldenPath(const std::string& name) {
    return std::filesystem::path(LORVANE_TEST_DIR) / "golden" / (name + ".txt");
}

TEST(ApexWriters, EveryKindOfTheDemoApplicationShowsItsReport) {
    // Any value of the variable, even 0, switches to writing: each report overwrites its golden
    // file and the comparison is skipped.
    const bool update = std::getenv("LORVANE_UPDATE_GOLDEN") != nullptr;
    std::string kinds;
    for (const Golden& g : kGoldens) {
        SCOPED_TRACE(g.name);
        ConnectedState w(Demo().Path());
        const Rec_Sel hit = HitOf(w.s, g.code, g.condition);
        RecordingReportView view;
        // The dispatcher chooses the writer from the code's letter. It must succeed, fill the view
        // in one set, log nothing and leave the session connected.
        ASSERT_TRUE(LoadDinApexReport(w.s, hit, view));
        EXPECT_EQ(view.sets, 1);
        EXPECT_TRUE(w.log.lines.empty()) << w.log.lines.front();
        EXPECT_TRUE(w.s.SessionConnected);
        const std::string text = view.Text();
        // Each report has its writer's description, the hit block's title and the end line.
        const ApexReportTable& t = *FindApexReportTable(g.code[0]);
        EXPECT_EQ(view.lines.front(), t.description);
        const int idx = ApexHitIndex(t, g.code);
        ASSERT_GE(idx, 0);
        // ApexHitIndex must find the code's block. Its title is framed by FrmLiniei at width 80
        // with true, and the report ends with an end frame built with false.
        EXPECT_NE(text.find(FrmLiniei(80, t.hitBlocks[static_cast<std::size_t>(idx)].title, true)), std::string::npos);
        EXPECT_EQ(view.lines.back(), FrmLiniei(80, "end", false));
        // Collects each letter once, so the goldens together must cover all sixteen kinds.
        if (kinds.find(g.code[0]) == std::string::npos)
            kinds += g.code[0];
        if (update) {
            std::ofstream(GoldenPath(g.name), std::ios::binary) << text;
            continue;
        }
        // Compares the whole report text with the stored file.
        EXPECT_EQ(text, ApexDict::Read(GoldenPath(g.name)));
    }
    EXPECT_EQ(kinds.size(), 16u) << kinds;
}

}  // namespace

namespace {

// The hit is read on the intact dictionary inside its own scope; the writer then runs on a copy
// that lacks PAGE_GROUP_DESCRIPTION. The failed open logs once at site N46, drops the session and
// leaves only the description and the not-read notice.
TEST(ApexWriters, FailedOpenIsLoggedWithTheSiteAndMarksTheSessionLost) {
    Rec_Sel hit;
    {
        ConnectedState w(Demo().Path());
        hit = HitOf(w.s, "E2", "PAGE_GROUP_NAME = 'Self Service'");
    }
    const ApexDict broken("ALTER TABLE APEX_APPLICATION_PAGE_GROUPS DROP COLUMN PAGE_GROUP_DESCRIPTION;");
    ConnectedState w(broken.Path());
    RecordingReportView view;
    LoadDinPageGr(w.s, hit, view);
    ASSERT_EQ(w.log.lines.size(), 1u);
    EXPECT_NE(w.log.lines[0].find(": ErrExecute_N46:"), std::string::npos) << w.log.lines[0];
    EXPECT_FALSE(w.s.SessionConnected);
    EXPECT_EQ(view.lines, (std::vector<std::string>{"APEX_APPLICATION_PAGE_GROUPS - Identifies page groups",
                                                    kApexReportNotReadNotice}));
}

TEST(ApexWriters, FailedColumnListKeepsTheHitColumnsRow) {
    Rec_Sel hit;
    {
        ConnectedState w(Demo().Path());
        hit = HitOf(w.s, "L1", "PAGE_ID = 1 AND COLUMN_ALIAS = 'NAME'");
    }
    // The second statement alone reads REGION_ID.
    const ApexDict broken("ALTER TABLE APEX_APPLICATION_PAGE_RPT_COLS DROP COLUMN REGION_ID;");
    ConnectedState w(broken.Path());
    RecordingReportView view;
    LoadDinPREP(w.s, hit, view);
    ASSERT_EQ(w.log.lines.size(), 1u);
    EXPECT_NE(w.log.lines[0].find(": ErrExecute_N34:"), std::string::npos) << w.log.lines[0];
    EXPECT_FALSE(w.s.SessionConnected);
    // Ten lines: the rows up to index 4 come from the first statement, index 5 to 6 is the hit
    // column's heading block, and the Report Column frame, the notice and the end frame follow.
    ASSERT_EQ(view.lines.size(), 10u);
    EXPECT_EQ(view.lines[4], "Region Name:.............          My Team");
    EXPECT_EQ(view.lines[5], FrmLiniei(80, "Heading", true));
    EXPECT_EQ(view.lines[6], "Name");
    EXPECT_EQ(view.lines[7], FrmLiniei(80, "Report Column", false));
    EXPECT_EQ(view.lines[8], kApexReportNotReadNotice);
    EXPECT_EQ(view.lines[9], FrmLiniei(80, "end", false));
}

// Three schema names are each refused: one with text after a dot and a comment marker, an empty
// one, and one starting with a digit. Each gives one N35 log line, keeps the session and leaves
// the view with a first line and the not-read notice.
TEST(ApexWriters, RefusedSchemaNameSendsNothingAndKeepsTheSession) {
    ConnectedState w(Demo().Path());
    Rec_Sel hit = HitOf(w.s, "A1", "1 = 1");
    for (const char* schema : {"APEX_240200.APEX_APPLICATIONS --", "", "1APEX"}) {
        SCOPED_TRACE(schema);
        // The log is cleared on each pass so every schema's single line is counted alone.
        w.log.lines.clear();
        hit.ApexSchema = schema;
        RecordingReportView view;
        LoadDinApp(w.s, hit, view);
        ASSERT_EQ(w.log.lines.size(), 1u);
        EXPECT_NE(w.log.lines[0].find(": ErrExecute_N35:"), std::string::npos) << w.log.lines[0];
        EXPECT_TRUE(w.s.SessionConnected);
        EXPECT_EQ(view.lines.size(), 2u);
        EXPECT_EQ(view.lines[1], kApexReportNotReadNotice);
    }
}

// The session is marked connected without any dictionary being opened, so the Q writer's query
// fails at site N49 and the session flag drops.
TEST(ApexWriters, WithoutAConnectionTheQueryFails) {
    WiredState w;
    w.s.SessionConnected = true;
    Rec_Sel hit;
    hit.TIP_S = "Q1";
    hit.ApexSchema = "APEX_240200";
    RecordingReportView view;
    LoadDinAppBcE(w.s, hit, view);
    ASSERT_EQ(w.log.lines.size(), 1u);
    EXPECT_NE(w.log.lines[0].find(": ErrExecute_N49:"), std::string::npos);
    EXPECT_FALSE(w.s.SessionConnected);
}

// With OBJ_ID overwritten as 1, the writer's read by id finds no component. Nothing is logged, no
// Label block appears, the width detail shows 0 and the sequence line still shows 60.
TEST(ApexWriters, ComponentGoneSinceTheSearch) {
    ConnectedState w(Demo().Path());
    Rec_Sel hit = HitOf(w.s, "I7", "ITEM_NAME = 'P3_SALARY'");
    hit.OBJ_ID = "1";
    RecordingReportView view;
    LoadDinPITEMS(w.s, hit, view);
    EXPECT_TRUE(w.log.lines.empty());
    const std::string text = view.Text();
    EXPECT_EQ(text.find("<< Label >>"), std::string::npos);
    EXPECT_NE(text.find(Dotted79("Identifies the width of the item element:", "0")), std::string::npos);
    EXPECT_NE(text.find("Sequence:................       60\n"), std::string::npos);
}

// Two report-column reports go into one view. The heading words gathered in the highlighter's
// SuplInd01 list total 13 with no repeats, and the view was set twice.
TEST(ApexWriters, ReportColumnHeadingWordsStayOnceAfterTwoReports) {
    ConnectedState w(Demo().Path());
    RecordingReportView view;
    LoadDinPREP(w.s, HitOf(w.s, "L2", "PAGE_ID = 4 AND COLUMN_ALIAS = 'MANAGER'"), view);
    LoadDinPREP(w.s, HitOf(w.s, "L1", "PAGE_ID = 1 AND COLUMN_ALIAS = 'EMAIL'"), view);
    const auto& items = view.syn.SuplInd01().Items();
    EXPECT_EQ(items.size(), 13u);
    EXPECT_EQ(std::set<std::string>(items.begin(), items.end()).size(), 13u);
    EXPECT_EQ(view.sets, 2);
}

// The empty code, an unknown letter and a lower-case letter all return false; the view keeps the
// line it started with and nothing is logged.
TEST(ApexWriters, LetterWithoutWriterLeavesTheView) {
    WiredState w;
    Rec_Sel hit;
    RecordingReportView view;
    for (const char* code : {"", "X1", "r1"}) {
        hit.TIP_S = code;
        EXPECT_FALSE(LoadDinApexReport(w.s, hit, view));
    }
    EXPECT_EQ(view.lines, std::vector<std::string>{"previous text"});
    EXPECT_TRUE(w.log.lines.empty());
}

}  // namespace
