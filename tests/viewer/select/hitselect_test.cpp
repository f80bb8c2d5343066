/*
 * Tests the steps behind a click on a hit list. ListClickAction decides from the idle flag, the
 * clicked line, the hit count and the row limit whether a click shows the log, shows a hit or does
 * nothing. GetDinLst and GetDinLstApex read a numbered row of the code or APEX hit table into a
 * Rec_Sel. PickLoader then chooses the loader and the object name and type to load, and
 * CompMemoOb_1 and CompMemoOb_2 fill the view. PlanFindTexts and FirstMatch pick the text the
 * page's find starts with. The hit tables are built in memory by SelectTables, and the listings
 * come from a session on the demo dictionary.
 */
#include <gtest/gtest.h>

#include "SelectFixture.h"
#include "core/regex/RegExpr.h"
#include "platform/dbf/Table.h"
#include "search/folder/FileHits.h"
#include "support/DemoDict.h"
#include "viewer/apex/ApexWriters.h"
#include "viewer/highlighter/SynHighlighterGR001.h"
#include "viewer/select/HitSelect.h"

namespace {

TEST(ListClickAction, Lines) {
    const struct {
        const char* name;
        bool idle;
        int line, count, max;
        ListClick action;
    } rows[] = {
        {"during a search", false, 3, 10, 400, ListClick::Ignore},
        {"heading", true, 0, 10, 400, ListClick::ShowLog},
        {"a hit", true, 3, 10, 400, ListClick::ShowHit},
        {"the last hit", true, 10, 10, 400, ListClick::ShowHit},
        {"the closing line", true, 11, 10, 400, ListClick::Ignore},
        {"beyond the row limit", true, 5, 10, 4, ListClick::Ignore},
        {"no list", true, 0, 0, 400, ListClick::Ignore},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ListClickAction(r.idle, r.line, r.count, r.max), r.action);
    }
}

// The rows are added out of number order (2, 1, 3), so each read must find its row by number and
// not by position. The record position is taken before the reads to check that they restore it and
// leave index Tag2 active.
TEST(GetDinLst, ReadsTheNumberedRowAndRestoresTheTable) {
    SelectTables t;
    t.AddCode(2, {"HRM", "EMPLOYEES", "TABLE COLUMN", "C", "OBJECT_COLUMN", "SALARY_HISTORY"});
    // The seventh field becomes INS_SPL1 and the eighth, "Y", sets WRAPPED.
    t.AddCode(1, {"HRM", "HRM_EMPLOYEE_API", "PACKAGE BODY", "S", "  v_total := 1;", "", "2", "Y"});
    t.AddCode(3, {"", "HRM", "USER", "N", "OBJECT_NAME", "X"});
    t.code->First();
    const std::uint32_t recNo = t.code->RecNo();

    Rec_Sel r;
    r.NRRND = 1;
    ASSERT_TRUE(GetDinLst(r, *t.code, {}));
    EXPECT_EQ(r.NAME, "HRM_EMPLOYEE_API");
    EXPECT_EQ(r.TIP, "PACKAGE BODY");
    EXPECT_EQ(r.INS_SPL1, "2");
    EXPECT_TRUE(r.WRAPPED);
    EXPECT_EQ(r.FullName, "HRM_EMPLOYEE_API");
    EXPECT_EQ(t.code->ActiveIndex(), "Tag2");
    EXPECT_EQ(t.code->RecNo(), recNo);

    r.NRRND = 2;
    ASSERT_TRUE(GetDinLst(r, *t.code, {}));
    // For a column hit, FullName puts the parent from NMOB before the column name.
    EXPECT_EQ(r.FullName, "SALARY_HISTORY.EMPLOYEES");  // parent.column
    r.NRRND = 3;
    ASSERT_TRUE(GetDinLst(r, *t.code, {}));
    EXPECT_EQ(r.FullName, "HRM");  // not "HRMX"

    // A number the table does not hold leaves the record alone.
    r.NRRND = 9;
    EXPECT_FALSE(GetDinLst(r, *t.code, {}));
    EXPECT_EQ(r.NAME, "HRM");
}

// A fifth or sixth field of the form "<*n*>" is replaced by longs[n]: "<*1*>" reads back "a very
// long file name.sql". An index outside longs or a reference that is not a number makes the read
// fail.
TEST(GetDinLst, FileHitsPutTogetherAgain) {
    const std::vector<std::string> longs = {"/a/very/long/folder/", "a very long file name.sql"};
    const struct {
        const char* name;
        SelectTables::Code row;
        bool read;
        std::string folder, file;
    } rows[] = {
        {"short", {"/srv/sql/", "load.sql", "FOLDER", "F", "", ""}, true, "/srv/sql/", "load.sql"},
        {"long values", {"/a/very", "a very long", "FOLDER", "F", "<*0*>", "<*1*>"}, true, longs[0], longs[1]},
        {"reference out of range", {"/a/very", "a very long", "FOLDER", "F", "<*0*>", "<*7*>"}, false, "", ""},
        {"malformed reference", {"/a/very", "a very long", "FOLDER", "F", "<*x*>", ""}, false, "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SelectTables t;
        t.AddCode(1, row.row);
        Rec_Sel r;
        r.NRRND = 1;
        // The failing rows check that FullName still says "previous", so a failed read leaves the
        // record as it was.
        r.FullName = "previous";
        EXPECT_EQ(GetDinLst(r, *t.code, longs), row.read);
        if (row.read) {
            EXPECT_EQ(r.FolderPath, row.folder);
            EXPECT_EQ(r.FullName, row.file);
        } else {
            EXPECT_EQ(r.FullName, "previous");
        }
    }
}

// Checks a round trip. FillFileHit stores the folder and name into the record's fields and into
// longs, and GetDinLst, given the same longs, must give back the exact folder and name.
TEST(GetDinLst, AFileHitReadsBackThePathTheSearchStored) {
    std::string cjk43;
    for (int i = 0; i < 43; ++i)
        cjk43 += "\xE4\xB8\xAD";                                          // U+4E2D, three bytes
    // 6 + 161 + 1 makes 168 characters, the last of them a blank.
    const std::string blank168 = "/data/" + std::string(161, 'f') + " ";  // 168th character a blank
    const struct {
        const char* name;
        std::string folder, file;
    } rows[] = {
        {"multi-byte characters early in the folder", "/srv/Projekt-\xC3\xA9t\xC3\xA9-" + std::string(150, 'x') + "/",
         "a.sql"},
        {"a name of wide characters", "/srv/", cjk43},
        {"blanks at the cuts", blank168 + "rest/", std::string(49, 'n') + " tail.sql"},
        {"long folder and name", "/srv/" + std::string(430, 'p') + "/", std::string(90, 'q') + ".sql"},
        {"short", "/srv/sql/", "load.sql"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LongValues longs;
        Rec_Sel stored;
        FillFileHit(stored, longs, row.folder, row.file);
        SelectTables t;
        t.AddCode(1, {stored.OWNER, stored.NAME, "FOLDER", "F", stored.T, stored.NMOB});
        Rec_Sel r;
        r.NRRND = 1;
        ASSERT_TRUE(GetDinLst(r, *t.code, longs));
        EXPECT_EQ(r.FolderPath, row.folder);
        EXPECT_EQ(r.FullName, row.file);
    }
}

// Each field of the APEX row lands in its own member, and TIP_F names the kind of letter R. The
// table holds no row number 2, so that read returns false.
TEST(GetDinLstApex, ReadsTheRow) {
    SelectTables t;
    t.AddApex(1, {100, 3, "20", "4711", "Employee", "P3 region", "R2"});
    Rec_Sel r;
    r.NRRND = 1;
    ASSERT_TRUE(GetDinLstApex(r, *t.apex));
    EXPECT_EQ(r.APP_ID, 100);
    EXPECT_EQ(r.PAGE_ID, 3);
    EXPECT_EQ(r.SEQUENCE, "20");
    EXPECT_EQ(r.OBJ_ID, "4711");
    EXPECT_EQ(r.OBJNAME, "Employee");
    EXPECT_EQ(r.TIP_S, "R2");
    EXPECT_EQ(r.TIP_F, "Region");
    EXPECT_EQ(r.LINE, 2);
    EXPECT_EQ(r.CNTLIN, 3);
    r.NRRND = 2;
    EXPECT_FALSE(GetDinLstApex(r, *t.apex));
}

// As the rows show, a source hit ("S") loads by its own type and a file hit by name. A named hit
// ("N") uses a recycle-bin name from NMOB instead of NAME. A column hit ("C") loads its parent:
// the name from NMOB and the type without " COLUMN", so "MAT. VIEW COLUMN" becomes MVIEW. A type
// without a loader, such as ROLE or CLUSTER, gets the Notice loader.
TEST(PickLoader, ByKindTypeAndParent) {
    const struct {
        const char* tipS;
        const char* tip;
        const char* name;
        const char* nmob;
        HitLoader loader;
        const char* loadName;
        const char* loadTip;
    } rows[] = {
        {"S", "PACKAGE BODY", "P", "", HitLoader::Source, "P", "PACKAGE BODY"},
        {"S", "VIEW", "V", "", HitLoader::View, "V", "VIEW"},
        {"S", "MVIEW", "M", "", HitLoader::MView, "M", "MVIEW"},
        {"S", "OLD_JOB", "41", "", HitLoader::Job, "41", "OLD_JOB"},
        {"S", "JOB", "J", "", HitLoader::Job, "J", "JOB"},
        {"S", "PROGRAM", "G", "", HitLoader::Program, "G", "PROGRAM"},
        {"F", "FOLDER", "a.sql", "", HitLoader::File, "a.sql", "FOLDER"},
        {"N", "TABLE", "T", "X", HitLoader::Table, "T", "TABLE"},
        {"N", "TABLE", "T", "BIN$abc==$0", HitLoader::Table, "BIN$abc==$0", "TABLE"},
        {"N", "INDEX", "I", "X", HitLoader::Index, "I", "INDEX"},
        {"N", "CONSTRAINT", "C", "X", HitLoader::Constraint, "C", "CONSTRAINT"},
        {"N", "USER", "U", "X", HitLoader::User, "U", "USER"},
        {"N", "SEQUENCE", "Q", "X", HitLoader::Sequence, "Q", "SEQUENCE"},
        {"N", "OLD_JOB", "41", "X", HitLoader::Job, "41", "OLD_JOB"},
        {"N", "TRIGGER", "TR", "", HitLoader::Source, "TR", "TRIGGER"},
        {"N", "ROLE", "R", "X", HitLoader::Notice, "R", "ROLE"},
        {"C", "TABLE COLUMN", "SALARY", "EMPLOYEES", HitLoader::Table, "EMPLOYEES", "TABLE"},
        {"C", "VIEW COLUMN", "SALARY", "V_E", HitLoader::View, "V_E", "VIEW"},
        {"C", "MAT. VIEW COLUMN", "SALARY", "MV", HitLoader::MView, "MV", "MVIEW"},
        {"C", "INDEX COLUMN", "SALARY", "IX", HitLoader::Index, "IX", "INDEX"},
        {"C", "CONSTRAINT COLUMN", "SALARY", "CK", HitLoader::Constraint, "CK", "CONSTRAINT"},
        {"C", "TRIGGER COLUMN", "SALARY", "TRG", HitLoader::Source, "TRG", "TRIGGER"},
        {"C", "CLUSTER COLUMN", "SALARY", "CL", HitLoader::Notice, "CL", "CLUSTER"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.tipS) + " " + row.tip + " " + row.nmob);
        Rec_Sel r;
        r.TIP_S = row.tipS;
        r.TIP = row.tip;
        r.NAME = row.name;
        r.NMOB = row.nmob;
        const LoaderChoice c = PickLoader(r);
        EXPECT_EQ(c.loader, row.loader);
        EXPECT_EQ(c.name, row.loadName);
        EXPECT_EQ(c.tip, row.loadTip);
    }
}

// The demo dictionary is built once, on first use, and shared by every test in this file.
const DemoDict& Dict() {
    static const DemoDict dict;
    return dict;
}

TEST(CompMemoOb_1, ShowsAndGivesTheNameBack) {
    DemoSession ses(Dict(), "DEMO_DBA", "Lorvane#Dba1", 3);
    MemoLines view = {"previous"};

    // A dropped table by its recycle-bin name; afterwards the record names it as before.
    Rec_Sel r;
    r.OWNER = "HRM";
    r.NAME = "EMP_IMPORT_TMP";
    r.TIP = "TABLE";
    r.TIP_S = "N";
    r.NMOB = "BIN$qK3nX0b1TjuUfH1Q2n7a9A==$0";
    // The view shows the recycle-bin name, yet afterwards NAME and SavedName hold the table's own
    // name again.
    CompMemoOb_1(ses.s, r, view);
    EXPECT_EQ(view.at(0), "Object: TABLE, Name: BIN$qK3nX0b1TjuUfH1Q2n7a9A==$0");
    EXPECT_GT(view.size(), 2u);
    EXPECT_EQ(r.NAME, "EMP_IMPORT_TMP");
    EXPECT_EQ(r.SavedName, "EMP_IMPORT_TMP");

    // A column hit of a table shows the table's listing under the column's header.
    r = {};
    r.OWNER = "HRM";
    r.NAME = "MANAGER_ID";
    r.TIP = "TABLE COLUMN";
    r.TIP_S = "C";
    r.NMOB = "DEPARTMENTS";
    CompMemoOb_1(ses.s, r, view);
    EXPECT_EQ(view.at(0), "Object: TABLE COLUMN, Name: MANAGER_ID (table: departments)");
    EXPECT_EQ(view.size(), 8u);
    EXPECT_EQ(r.NAME, "MANAGER_ID");
    EXPECT_EQ(r.TIP, "TABLE COLUMN");

    // A type without a listing: one line.
    r = {};
    r.OWNER = "HRM";
    r.NAME = "EMPLOYEES";
    r.TIP = "MVIEW LOG";
    r.TIP_S = "N";
    r.NMOB = "X";
    CompMemoOb_1(ses.s, r, view);
    EXPECT_EQ(view, (MemoLines{"Object: Materializad View Log, Name: EMPLOYEES"}));
    // None of the three cases writes to the session's log.
    EXPECT_TRUE(ses.log.lines.empty());
}

// Records the lines a writer sets and starts as "previous", so a test can tell whether anything
// was written.
struct KeepingView : ReportView {
    MemoLines lines = {"previous"};
    TSynGR001Syn syn;
    void SetReportLines(const std::vector<std::string>& l) override { lines = l; }
    TSynGR001Syn& ReportHighlighter() override { return syn; }
};

// The sixteen kind letters are each tried with the digit 1 on a state without a connection. Each
// letter must write something other than "previous" and hand the same lines back through shown. An
// unknown code and an empty code return false and leave only the notice in the view.
TEST(CompMemoOb_2, EveryKindLetterHasItsWriterAndAnUnknownOneANotice) {
    AppState s;  // not connected: each writer shows its description and a notice
    for (char letter : std::string("RIBPSVCLAGDEFHQT")) {
        SCOPED_TRACE(letter);
        Rec_Sel r;
        r.TIP_S = std::string(1, letter) + "1";
        r.ApexSchema = "APEX_240200";
        KeepingView view;
        MemoLines shown;
        EXPECT_TRUE(CompMemoOb_2(s, r, view, shown));
        EXPECT_NE(view.lines, MemoLines{"previous"});
        EXPECT_EQ(shown, view.lines);
    }
    for (const char* code : {"Z1", ""}) {
        SCOPED_TRACE(code);
        Rec_Sel r;
        r.TIP_S = code;
        KeepingView view;
        MemoLines shown;
        EXPECT_FALSE(CompMemoOb_2(s, r, view, shown));
        EXPECT_EQ(view.lines, (MemoLines{UnknownApexKindNotice(code)}));
    }
}

// For list 1, INS_SPL1 "1" puts text two before text one and takes the case flag and expression of
// text 1. INS_SPL1 "2" gives the order one, two and takes the case flag and expression of text 2.
// The third call, for list 2, keeps INS_SPL1 "2", returns all three typed texts and uses
// OptCase_P2T2 and RegexP2T2.
TEST(FindTexts, WhichTextsAndWhichExpression) {
    OptionState o;
    o.OptCase_P1T1 = true;
    o.OptCase_P1T2 = false;
    o.OptCase_T3 = true;
    o.OptCase_P2T2 = true;
    Rec_Sel r;
    r.RegexP1T1 = "e1";
    r.RegexP1T2 = "e2";
    r.RegexP2T1 = "a1";
    r.RegexP2T2 = "a2";
    const SearchTexts typed{"one", "two", "three"};

    r.INS_SPL1 = "1";
    FindPlan p = PlanFindTexts(r, o, typed, 0, false);
    EXPECT_EQ(p.texts, (std::vector<std::string>{"two", "one"}));
    EXPECT_TRUE(p.caseSensitive);
    EXPECT_EQ(p.expression, "e1");

    r.INS_SPL1 = "2";
    p = PlanFindTexts(r, o, typed, 0, false);
    EXPECT_EQ(p.texts, (std::vector<std::string>{"one", "two"}));
    EXPECT_FALSE(p.caseSensitive);
    EXPECT_EQ(p.expression, "e2");

    p = PlanFindTexts(r, o, typed, 1, true);  // after an APEX supplementary pass
    EXPECT_EQ(p.texts, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_TRUE(p.caseSensitive);
    EXPECT_EQ(p.expression, "a2");
}

// The engine is first set up and run on its own input, so the checks after FirstMatch show that
// FirstMatch runs the plan's expression on it and then puts that state back.
TEST(FindTexts, FirstMatchKeepsTheShownCase) {
    TRegExpr re;
    re.SetModifierFlag(1, false);
    re.AssignExpression("search");
    re.AssignInputString("a search");
    ASSERT_TRUE(re.Exec());
    const auto compiles = re.Compiles();
    FindPlan p;
    p.expression = "abc";
    p.caseSensitive = false;
    // Without case, the first match "ABC" is returned as written in the text. With case on, "abc"
    // is found instead.
    EXPECT_EQ(FirstMatch(re, p, "x := ABC + abc;"), std::optional<std::string>("ABC"));
    // The search's engine keeps its case, its expression and its compiled program.
    EXPECT_FALSE(re.GetModifierFlag(1));
    EXPECT_EQ(re.Expression(), "search");
    EXPECT_EQ(re.Compiles(), compiles);
    p.caseSensitive = true;
    EXPECT_EQ(FirstMatch(re, p, "x := ABC + abc;"), std::optional<std::string>("abc"));
    // Multi-byte characters before the match do not change the matched text.
    EXPECT_EQ(FirstMatch(re, p, "\xC3\xA9t\xC3\xA9 abc"), std::optional<std::string>("abc"));
    EXPECT_EQ(FirstMatch(re, p, "nothing"), std::nullopt);
    p.expression = "(";
    // An expression that does not compile, and an empty one, both give no match.
    EXPECT_EQ(FirstMatch(re, p, "(("), std::nullopt);
    p.expression = "";
    EXPECT_EQ(FirstMatch(re, p, "x"), std::nullopt);
}

}  // namespace
