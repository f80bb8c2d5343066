#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "core/run/RunControl.h"
#include "core/util/TextUtil.h"
#include "search/check/LineCheck.h"
#include "search/drive/CheckDrive.h"
#include "search/hits/HitFixture.h"
#include "search/load/CommentBlocks.h"
#include "search/load/DictRows.h"
#include "search/load/ExtraDict.h"
#include "search/load/MemoText.h"
#include "search/load/SourceLoaders.h"
#include "support/CommentRows.h"
#include "support/DemoDict.h"
#include "support/RecordingLineSink.h"

namespace {

// A code search in progress: the hit tables, recording panels and log, the search
// expression for FOO, and no connection (a load would log a failed query).
class HitCheck : public HitTablesTest {
protected:
    void SetUp() override {
        HitTablesTest::SetUp();
        state.LogWriter = &log;
        state.ContinueFlag = true;
        state.CanStopFound = 100;
        state.CanStopAnalyzed = 500;
        Search("foo");
    }
    void Search(const std::string& pattern) {
        state.SearchRegex->SetModifierFlag(1, true);
        state.SearchRegex->AssignExpression(pattern);
    }
    // The code record holding one stored unit whose text is already in Memo1.
    Rec_Sel& Unit(const std::vector<std::string>& lines, bool comments = false, bool whole = true) {
        Rec_Sel& r = Code("P", "PROCEDURE", "HRM");
        r.CurComments = comments;
        r.CurWhole = whole;
        r.Memo1 = lines;
        FrmLstCmnt(r);
        return r;
    }
    // The lines of Memo1 that CautIndCmntCv confirms, as a query pass hands them in.
    std::vector<int> HitLines(Rec_Sel& r) {
        std::vector<int> hits;
        const std::vector<std::string> lines = r.Memo1;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            r.LINE = static_cast<int>(i) + 1;
            if (CautIndCmntCv(state, r, lines[i]))
                hits.push_back(r.LINE);
        }
        return hits;
    }

    RecordingLineSink log;
};

const std::vector<std::string> kSource = {
    "procedure p is",              // 1
    "  /* header FOO",             // 2 opens a block
    "     FOO FOO */ x := 1;",     // 3 closes it: both FOO in the comment
    "  y := FOO; -- FOO",          // 4 code
    "  -- FOO",                    // 5 line comment
    "  /* FOO */ z := 2; -- FOO",  // 6 block, then a line comment
    "  a := 'FOO'; /* -- FOO",     // 7 code before an opening block
    "  FOO",                       // 8 inside
    "  */ FOO",                    // 9 after the close
};

TEST_F(HitCheck, SourceLinesAgainstTheirObjectsCommentBlocks) {
    Rec_Sel& r = Unit(kSource);
    EXPECT_EQ(HitLines(r), (std::vector<int>{4, 7, 9}));
    EXPECT_TRUE(log.lines.empty());  // the buffer held the object: nothing loaded

    r.CurComments = true;
    EXPECT_EQ(HitLines(r), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(HitCheck, NamesAreJudgedWithoutCommentsAndLoadNothing) {
    Unit({"/* FOO", "FOO"});  // blocks of another object: must not matter
    const struct {
        const char* name;
        const char* tipS;
        const char* text;
        bool hit;
    } rows[] = {
        {"object name", "N", "FOO_TABLE", false},
        {"object name, whole word", "N", "FOO", true},
        {"column name", "C", "FOO", true},
        {"name holding --", "N", "X--FOO", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Rec_Sel& r = Code("OTHER", "TABLE", "HRM");
        r.TIP_S = row.tipS;
        r.CurWhole = true;
        r.LINE = 2;  // a line number that lies inside the stale block
        EXPECT_EQ(CautIndCmntCv(state, r, row.text), row.hit);
    }
    // A file's name, with the file's content blocks in the buffer.
    Rec_Sel& f = Code("a--foo.sql", "FOLDER", "/tmp");
    f.TIP_S = "F";
    f.FullName = "a--foo.sql";
    f.FolderPath = "/tmp";
    f.LINE = 2;
    EXPECT_TRUE(CautNameCv(state, f, f.FullName));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(state.SelP1.MemoName, "P");  // the buffer was left alone
}

TEST_F(HitCheck, ProgressOfEachSearchTypeUsesItsOwnCounters) {
    Rec_Sel& r = Unit({"x := 1;"});
    r.LINE = 1;
    state.AnalyzedCount1 = 500;
    EXPECT_FALSE(CautIndCmntCv(state, r, "x := 1;"));
    EXPECT_EQ(state.AnalyzedCount1, 501);
    EXPECT_EQ(panels.last[7], std::make_pair(std::string("Analyzed: HRM.P (procedure)"), ClrBlue));
    EXPECT_EQ(panels.last[6].first, "Found: 0 (501)");
    EXPECT_EQ(panels.last[5], std::make_pair(std::string("Can Stop"), ClrRed));
    EXPECT_EQ(pump.calls, 1);

    // The APEX search: the code counters above their limits do not matter.
    panels.last.clear();
    state.SearchTypeIdx = 1;
    Rec_Sel& a = Apex(100, 3, "10", "RS", "77");
    a.CurComments = true;
    a.LINE = 1;
    EXPECT_FALSE(CautIndCmntCv(state, a, "nothing here"));
    EXPECT_EQ(state.AnalyzedCount2, 1);
    EXPECT_EQ(state.AnalyzedCount1, 501);
    EXPECT_EQ(panels.last[7].first, "Analyzed: App.Id: 100  Page Id: 3  Sequence: 10 (Region 77)");
    EXPECT_EQ(panels.last[6].first, "Found: 0 (1)");
    EXPECT_EQ(panels.last.count(5), 0u);
    state.AnalyzedCount2 = 600;
    WrPanelsApex(state, a, false);
    EXPECT_EQ(panels.last[5].first, "Can Stop");

    // A pending Stop ends the fetch loops.
    state.StopFlag = true;
    WrPanels(state, r, true);
    EXPECT_FALSE(state.ContinueFlag);
    EXPECT_EQ(panels.last[5], std::make_pair(std::string("Stop of Search"), ClrRed));
}

// Stop clicked while the comments of a very long line are read: the search's pump is
// heard inside the line, and the line is no hit.
TEST_F(HitCheck, StopIsHeardWhileTheCommentsOfALongLineAreRead) {
    class StoppingPump : public EventPump {
    public:
        explicit StoppingPump(AppState& s) : s_(s) {}
        void ProcessEvents() override {
            ++calls;
            s_.StopFlag = true;
        }
        AppState& s_;
        int calls = 0;
    };
    std::string line;
    while (line.size() < 3 * KeepOnEvery)
        line += "/**/";
    line += " FOO";
    Rec_Sel& r = Unit({line});
    r.LINE = 1;
    EXPECT_TRUE(CautIndCmntCv(state, r, line));
    const int heard = pump.calls;
    EXPECT_GE(heard, 3);  // inside the line, and once after it

    StoppingPump stopping(state);
    state.Pump = &stopping;
    EXPECT_FALSE(CautIndCmntCv(state, r, line));
    EXPECT_EQ(stopping.calls, 2);  // the one that heard Stop, and once after the line
}

// The object panel names a file by its path and a user by its name: no owner dot.
TEST_F(HitCheck, ObjectPanelNamesFilesAndUsersWithoutADot) {
    struct Row {
        const char* name;
        const char* owner;
        const char* object;
        const char* tip;
        const char* shown;
    };
    const Row rows[] = {
        {"stored unit", "HRM", "P", "PROCEDURE", "Analyzed: HRM.P (procedure)"},
        {"user", "", "DEMO_DEV", "USER", "Analyzed: DEMO_DEV (user)"},
        {"file", "/dir/", "file.sql", "FOLDER", "Analyzed: /dir/file.sql (folder)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rec_Sel& r = Code(row.object, row.tip, row.owner);
        r.FolderPath = row.owner;
        r.FullName = row.object;
        WrPanels(state, r, true);
        EXPECT_EQ(panels.last[7], std::make_pair(std::string(row.shown), ClrBlue));
        EXPECT_EQ("Found: " + CodeObjectText(r), "Found: " + std::string(row.shown).substr(10));
    }
}

// Each file the check analyses is named, also one whose hit columns equal the last
// one's: the whole folder and file name tell them apart.
TEST_F(HitCheck, ObjectPanelFollowsEachFile) {
    const std::string folderA = "/dir/" + std::string(170, 'a') + "/";
    const std::string folderB = "/dir/" + std::string(170, 'a') + "b/";
    for (const std::string& folder : {folderA, folderB, folderA}) {
        SCOPED_TRACE(folder);
        Rec_Sel& r = Code("file.sql", "FOLDER", folder.substr(0, 168));
        r.FolderPath = folder;
        r.FullName = "file.sql";
        WrPanels(state, r, true);
        WrPanels(state, r, true);
        EXPECT_EQ(panels.last[7].first, "Analyzed: " + folder + "file.sql (folder)");
    }
}

TEST_F(HitCheck, ALineTheExpressionGivesUpOnIsLoggedAndCounted) {
    Rec_Sel& r = Unit({"x"});
    state.SearchRegex->AttemptStepBase = 200;
    state.SearchRegex->AttemptStepsPerByte = 0;
    Search("x|(a|aa)*c\\1");
    r.LINE = 7;
    EXPECT_FALSE(CautIndCmntCv(state, r, std::string(40, 'a') + "bc"));
    EXPECT_EQ(state.RegexSkippedLines, 1);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.Plain(0).find("HRM.P (procedure), line 7"), std::string::npos) << log.Plain(0);

    // A line that an earlier match confirms is a hit, nothing skipped.
    r.CurComments = true;
    r.CurWhole = false;
    EXPECT_TRUE(CautIndCmntCv(state, r, "x" + std::string(40, 'a') + "bc"));
    EXPECT_EQ(state.RegexSkippedLines, 1);

    ResetRunFlags(state);
    EXPECT_EQ(state.RegexSkippedLines, 0);
}

TEST_F(HitCheck, CautInMemoModes) {
    const struct {
        const char* name;
        std::vector<std::string> lines;
        bool comments, whole;
        bool hit;
        int line;  // LINE of the stored hit
    } rows[] = {
        {"no match in the text", {"x := 1;"}, false, true, false, 0},
        {"only in comments", {"/* FOO", "FOO */", "-- FOO"}, false, false, false, 0},
        {"first line in code", {"/* FOO */", "a := FOOD;", "b := FOO;"}, false, false, true, 2},
        {"first whole word", {"/* FOO */", "a := FOOD;", "b := FOO;"}, false, true, true, 3},
        {"comments count, any match: the caller's line", {"/* FOO */", "x"}, true, false, true, 42},
        {"comments count, whole words", {"FOOD", "/* FOO */"}, true, true, true, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ZapFiDbf(*code);
        Rec_Sel& r = Unit(row.lines, row.comments, row.whole);
        r.LINE = 42;
        const int analyzed = state.AnalyzedCount1;
        EXPECT_EQ(CautInMemo(state, r, *code), row.hit);
        EXPECT_EQ(code->RecordCount(), row.hit ? 1u : 0u);
        if (row.hit) {
            code->First();
            EXPECT_EQ(std::stoi(code->FieldAsText("LINE")), row.line);
        }
        if (!row.hit) {
            EXPECT_GT(state.AnalyzedCount1, analyzed);
        }
    }
}

TEST_F(HitCheck, EachApexValueIsJudgedAgainstItsOwnCommentBlocks) {
    state.SearchTypeIdx = 1;
    Rec_Sel& a = Apex(100, 1, "10", "RS", "1");
    a.CurWhole = true;
    // A value whose block comment spans its first three lines.
    a.Memo1 = {"/* note", "FOO", "*/ x"};
    EXPECT_FALSE(CautInMemoApex(state, a, *apex));
    EXPECT_EQ(apex->RecordCount(), 0u);
    // The next value has no comments: its line 2 is code.
    Apex(100, 1, "20", "RS", "2");
    a.Memo1 = {"begin", "  FOO;", "end;"};
    EXPECT_TRUE(CautInMemoApex(state, a, *apex));
    ASSERT_EQ(apex->RecordCount(), 1u);
    apex->First();
    EXPECT_EQ(std::stoi(apex->FieldAsText("LINE")), 2);
    EXPECT_EQ(state.FoundCount2, 1);
    // Without any match: one analysed value.
    const int analyzed = state.AnalyzedCount2;
    a.Memo1 = {"nothing"};
    EXPECT_FALSE(CautInMemoApex(state, a, *apex));
    EXPECT_EQ(state.AnalyzedCount2, analyzed + 1);
    EXPECT_TRUE(log.lines.empty());
}

// The sink stores, the driver lets the window work after a hit the sink counted.
TEST_F(HitCheck, StoreHitPumpsAfterACountedHit) {
    Rec_Sel& r = Code("PKG_A");
    pump.calls = 0;
    EXPECT_TRUE(StoreHit(state, r, *code));
    EXPECT_EQ(pump.calls, 1);
    EXPECT_EQ(panels.last[7], std::make_pair(std::string("Found: HR.PKG_A (package body)"), ClrRed));
    EXPECT_FALSE(StoreHit(state, r, *code));  // already stored: not counted again
    EXPECT_EQ(pump.calls, 1);
    EXPECT_EQ(code->RecordCount(), 1u);
}

// Stop pressed while an object's lines are judged: the line at hand is the last one
// judged, in a code search's memo and lines and in an APEX value alike (counted, not
// timed: each judged line is one analysed item).
TEST_F(HitCheck, NoLineIsJudgedAfterStop) {
    class StoppingPump : public EventPump {
    public:
        explicit StoppingPump(AppState& s) : s_(s) {}
        void ProcessEvents() override { RzBtnStopClick(s_); }
        AppState& s_;
    };
    // Fifty lines whose FOO lies in a comment: none is a hit.
    const std::vector<std::string> lines(50, "x := 1; /* FOO */ FOOD");
    struct Row {
        const char* name;
        int searchType;
        int form;      // 0 CautInMemo, 1 CautInLines, 2 CautInMemoApex
        int analyzed;  // items counted: the line judged when Stop came, and the object
    };
    const Row rows[] = {
        {"code memo", 0, 0, 2},
        {"code lines", 0, 1, 2},
        {"APEX value", 1, 2, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetRunFlags(state);
        state.SearchTypeIdx = row.searchType;
        Rec_Sel& r = row.searchType == 0 ? Unit(lines, row.form == 1, true) : Apex(100, 1, "10", "RS", "1");
        r.CurWhole = true;
        r.Memo1 = lines;
        state.AnalyzedCount1 = state.AnalyzedCount2 = 0;
        StoppingPump stopping(state);
        state.Pump = &stopping;
        bool hit = true;
        if (row.form == 0)
            hit = CautInMemo(state, r, *code);
        else if (row.form == 1)
            hit = CautInLines(state, r, *code, CrLfText("FOOD\nFOOD\nFOOD\nFOOD"));
        else
            hit = CautInMemoApex(state, r, *apex);
        state.Pump = &pump;
        EXPECT_FALSE(hit);
        EXPECT_EQ(state.AnalyzedCount1 + state.AnalyzedCount2, row.analyzed);
    }
}

// A stored-source pass over the demo: the candidate rows of a plain statement go
// through the check into the hit table, each object at its first confirmed line.
TEST_F(HitCheck, DemoSourceThroughTheCheckIntoTheHitTable) {
    static const DemoDict dict(kCommentRows);
    ConnectDemo(state, dict, "DEMO_DBA", "Lorvane#Dba1", 3);
    BindChkIsWrapped(state);

    const auto run = [&](bool comments) {
        ZapFiDbf(*code);
        Rec_Sel& r = state.SelP1;
        r.MemoOwner = r.MemoName = r.MemoTip = "@#@";
        r.CmtBlockCount = 0;
        r.CurComments = comments;
        r.CurWhole = true;
        Search("salary");
        db::Query q(*state.ConectOra);
        q.SQL = {state.SelHeadSource, "FROM " + state.DictSource, "WHERE OWNER = 'HRM' AND UPPER(TEXT) LIKE '%SALARY%'",
                 "ORDER BY OWNER, NAME, TYPE, LINE"};
        for (q.Open(); !q.Eof() && state.ContinueFlag; q.Next()) {
            ReadSourceRow(q, r);
            r.TIP_S = "S";
            if (CautInLista(r, *code) && CautIndCmntCv(state, r, r.T))
                SalvezInDbf(state, r, *code);
        }
        std::vector<std::string> hits;
        code->SetActiveIndex("Tag1");
        for (code->First(); !code->Eof(); code->Next())
            hits.push_back(Trim(code->FieldAsText("NAME")) + " " + Trim(code->FieldAsText("TIP")) + " " +
                           Trim(code->FieldAsText("LINE")));
        std::sort(hits.begin(), hits.end());
        return hits;
    };

    EXPECT_EQ(run(false), (std::vector<std::string>{"EMPLOYEES_BIU TRIGGER 2", "HRM_EMPLOYEE_API PACKAGE 19",
                                                    "HRM_EMPLOYEE_API PACKAGE BODY 17", "MIXED PROCEDURE 3"}));
    EXPECT_EQ(run(true), (std::vector<std::string>{"EMPLOYEES_BIU TRIGGER 2", "HRM_EMPLOYEE_API PACKAGE 4",
                                                   "HRM_EMPLOYEE_API PACKAGE BODY 17", "MIXED PROCEDURE 2",
                                                   "NOTES_ONLY PROCEDURE 2"}));
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
