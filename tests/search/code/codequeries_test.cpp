/*
 * Tests the statement builders and the full list search of the code search against a demo
 * dictionary built from the zebra rows. The fixture turns on the view, other-type, name and column
 * searches in SetUp and adds name and column kinds through ini entries. Open connects at
 * dictionary level 1, 2 or 3. Each test sets the search text with Criteria before it builds a
 * statement. Some tests run each statement to its end through Runs; others run FormezLst_01 and
 * compare the formatted rows. The cases vary the level, the server's major version (9, 10, 19),
 * the recycle-bin option, a second text in OR mode, and a stop pressed through the event pump.
 */
#include "search/code/CodeQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/run/RunControl.h"
#include "search/code/NameQueries.h"
#include "support/CodeSearchFixture.h"
#include "support/ZebraDict.h"

namespace {

// A function-local static builds the dictionary once, and every test in the file shares it. Each
// call to Open connects to this same instance.
const DemoDict& Zebra() {
    static const DemoDict dict(kZebraRows);
    return dict;
}

struct Account {
    const char* user;
    const char* password;
};
// Level 1 and 2 as the schema owner, level 3 with dictionary rights.
Account AccountFor(int level) {
    return level == 3 ? Account{"DEMO_DBA", "Lorvane#Dba1"} : Account{"HRM", "Lorvane#Hrm1"};
}

class CodeQueries : public CodeSearchTest {
protected:
    void SetUp() override {
        CodeSearchTest::SetUp();
        Rec_Sel& r = state.SelP1;
        // Views, other types and the name and column searches are on for every test, so the name
        // and column statements are built next to the stored-source ones.
        r.SnapView = r.SnapOthType = r.SnapSrchObNm = r.SnapSrchColNm = true;
        // The TABLE PARTITION name kind is switched on here, so the partition rows of kLevel3Hits
        // take part in every search.
        Ini("LISTA OB NUME", "TABLE PARTITION", "Y,1,TABLE PARTITION");
        Ini("LISTA OB COL", "TRIGGER", "Y,0");
        Ini("LISTA OB COL", "CONSTRAINT", "Y,0");
    }
    void Open(int level) {
        const Account a = AccountFor(level);
        Connect(Zebra(), a.user, a.password, level);
    }
    // Every further name kind and every column kind switched on.
    void AllNameKinds() {
        for (const char* key :
             {"MATERIALIZED VIEW LOG", "CONSTRAINT", "ROLE", "JOB", "TABLESPACE", "USER", "SYSTEM PRIVILEGE",
              "REFRESH GROUP", "PROFILE", "POLICY", "POLICY GROUP", "QUEUE TABLE", "FLASHBACK ARCHIVE"})
            Ini("LISTA OB NUME", key, "Y,0");
    }
    // NewSearch comes before the run, so the returned rows hold only this search's hits, for
    // example "S VIEW HRM.V_Z:1".
    std::vector<std::string> SearchZebra() {
        EXPECT_TRUE(Criteria("zebra"));
        NewSearch();
        FormezLst_01(state, state.SelP1, *code);
        return Rows();
    }
    // Runs the statement to its end; false with the log when it fails.
    bool Runs(const std::vector<std::string>& sql) {
        // The query is read up to Eof, so the server executes the whole statement and does not
        // stop after parsing it. Any exception becomes a test failure that carries its message,
        // and the loop goes on with the next statement.
        try {
            db::Query q(*state.ConectOra);
            q.SQL = sql;
            for (q.Open(); !q.Eof(); q.Next()) {
            }
            return true;
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            return false;
        }
    }
};

// Only whole lines that match exactly are counted. A line with other spacing does not count.
int Count(const std::vector<std::string>& sql, const std::string& line) {
    return static_cast<int>(std::count(sql.begin(), sql.end(), line));
}

TEST_F(CodeQueries, EveryStatementRunsAtEachLevelVersionAndRecycleBinOption) {
    AllNameKinds();
    ASSERT_TRUE(Criteria("zebra"));
    for (int level : {1, 2, 3}) {
        Open(level);
        ASSERT_TRUE(Criteria("zebra"));
        for (int version : {9, 10, 19}) {
            for (bool bin : {false, true}) {
                SCOPED_TRACE("level " + std::to_string(level) + " version " + std::to_string(version) +
                             (bin ? " with recycle bin" : ""));
                state.SelP1.OraMajorVer = version;
                state.OptInclRecBin = bin;
                // This is a copy taken after the version is set, so the NAME, OWNER, TIP and NMOB
                // values written below never reach state.SelP1.
                Rec_Sel r = state.SelP1;
                EXPECT_TRUE(Runs(StoredSourceSql(state, r)));
                for (MemoSource m : {MemoSource::View, MemoSource::MView, MemoSource::OldJob, MemoSource::SchedJob,
                                     MemoSource::Program})
                    for (bool one : {false, true}) {
                        // The apostrophes in V'Q and T'A check that the builders double them. A
                        // literal cut short would make the statement throw inside Runs.
                        r.NAME = "V'Q";
                        r.OWNER = "HRM";
                        const auto sql = MemoSourceSql(state, r, m, one);
                        // Only the scheduler job and program sources return no statement, and only
                        // at version 9. Every other source and version must build one.
                        EXPECT_EQ(sql.empty(), version == 9 && (m == MemoSource::SchedJob || m == MemoSource::Program));
                        if (!sql.empty()) {
                            EXPECT_TRUE(Runs(sql));
                        }
                    }
                EXPECT_TRUE(Runs(ObjectNameSql(state, r)));
                EXPECT_TRUE(Runs(ColumnNameSql(state, r)));
                for (const char* tip :
                     {"TABLE COLUMN", "MAT. VIEW COLUMN", "TRIGGER COLUMN", "INDEX COLUMN", "CONSTRAINT COLUMN"}) {
                    r.TIP = tip;
                    r.NMOB = "T'A";
                    const auto sql = ColumnAndSql(state, r);
                    ASSERT_FALSE(sql.empty()) << tip;
                    EXPECT_TRUE(Runs(sql)) << tip;
                }
            }
        }
    }
    // A failure that the search code writes to the log during all these runs would leave lines
    // here.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(CodeQueries, StoredSourceStatementByVersionOptionAndTypes) {
    Open(3);
    ASSERT_TRUE(Criteria("zebra"));
    // This is the line that keeps recycle-bin names out of the stored-source search.
    const std::string bin = "  AND SUBSTR(NAME,1,4) <> 'BIN$'";
    struct Case {
        const char* name;
        int version;
        bool recycleBin;
        bool binLine;
    };
    for (const Case& c : {Case{"version 19", 19, false, true}, Case{"version 10", 10, false, true},
                          Case{"version 9", 9, false, false}, Case{"recycle bin searched", 19, true, false}}) {
        SCOPED_TRACE(c.name);
        state.SelP1.OraMajorVer = c.version;
        state.OptInclRecBin = c.recycleBin;
        // The filter appears once at version 10 and above while the bin is not searched. It is
        // missing at version 9 and whenever the bin is searched.
        EXPECT_EQ(Count(StoredSourceSql(state, state.SelP1), bin), c.binLine ? 1 : 0);
    }
    Rec_Sel none = state.SelP1;
    none.SnapProc = none.SnapFunc = none.SnapPkg = none.SnapPkgB = none.SnapType = none.SnapTypeB = none.SnapTrig =
        none.SnapOthType = false;
    // With every source type off, the IN list holds the placeholder '#@#' and is never left empty.
    // The list is the statement's third line.
    EXPECT_EQ(StoredSourceSql(state, none)[2], "WHERE   TYPE IN ('#@#')");
}

TEST_F(CodeQueries, NameBranchesByLevelVersionAndSwitches) {
    AllNameKinds();
    struct Case {
        const char* name;
        int level;
        int version;
        bool recycleBin;
        int branches;
    };
    // 1 object view + 12 kinds + flashback archive + recycle bin at most.
    const Case cases[] = {
        {"level 3, all", 3, 19, true, 15},
        {"level 3 without the recycle bin", 3, 19, false, 14},
        {"level 3, version 10: no flashback archive", 3, 10, true, 14},
        {"level 3, version 9: no flashback archive, no recycle bin", 3, 9, true, 13},
        {"level 2: no role, tablespace, profile, flashback archive, recycle bin", 2, 19, true, 10},
        {"level 1: no role, profile", 1, 19, true, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.level);
        ASSERT_TRUE(Criteria("zebra"));
        state.SelP1.OraMajorVer = c.version;
        state.OptInclRecBin = c.recycleBin;
        // Branches are joined by UNION ALL, so n branches give n-1 separators. For example, level
        // 3 at version 19 with the bin has 15 branches and therefore 14 separators.
        EXPECT_EQ(Count(ObjectNameSql(state, state.SelP1), "  UNION ALL"), c.branches - 1);
    }
}

TEST_F(CodeQueries, NothingSwitchedOnRunsNoNameOrColumnStatement) {
    Open(3);
    ASSERT_TRUE(Criteria("zebra"));
    // Erasing both sections switches every name and column kind off.
    EraseIniSection(state.ProgramIniPath, "LISTA OB NUME");
    EraseIniSection(state.ProgramIniPath, "LISTA OB COL");
    state.OptInclRecBin = true;
    EXPECT_EQ(ObjectNameSql(state, state.SelP1).size(), 3u);  // the recycle bin alone
    state.OptInclRecBin = false;
    EXPECT_TRUE(ObjectNameSql(state, state.SelP1).empty());
    EXPECT_TRUE(ColumnNameSql(state, state.SelP1).empty());
}

// The rows are in the order that Rows returns. Column hits start with C, name hits with N and
// stored-source hits with S.
const std::vector<std::string> kLevel3Hits = {
    "C CONSTRAINT COLUMN HRM.ZEBRA/CK_Z:1",
    "C INDEX COLUMN HRM.ZEBRA/IX_Z:1",
    "C TABLE COLUMN HRM.ZEBRA/T_A:1",
    "C TABLE COLUMN HRM.ZEBRA/T_B:1",
    "C TABLE COLUMN HRM.ZEBRA/ZEBRA:1",
    "C TRIGGER COLUMN HRM.ZEBRA/ZEBRA_TRG:1",
    "N TABLE HRM.ZEBRA:1",
    "N TABLE PARTITION HRM.ZEBRA/T_A:1",
    "N TABLE PARTITION HRM.ZEBRA/T_B:1",
    "S JOB HRM.J_Z:1",
    "S MVIEW HRM.MV_Z:1",
    "S OLD_JOB HRM.901:1",
    "S PACKAGE BODY HRM.ZW:1",
    "S PACKAGE BODY HRM.ZX:2",
    "S PACKAGE HRM.ZP:4",
    "S PACKAGE SALES.ZP:1",
    "S PROCEDURE HRM.ZEB'RA:1",
    "S PROGRAM HRM.P_Z:1",
    "S VIEW HRM.V'Q:2",
    "S VIEW HRM.V_Z:1",
    "S VIEW SALES.V_Z:1",
};

TEST_F(CodeQueries, EverySourceKindAtLevel3) {
    Open(3);
    EXPECT_EQ(SearchZebra(), kLevel3Hits);
    // The wrapped unit is marked, the plain one after it is not.
    code->SetActiveIndex("Tag1");
    for (code->First(); !code->Eof(); code->Next())
        if (code->FieldAsText("NAME") == "ZW" || code->FieldAsText("NAME") == "ZX") {
            EXPECT_EQ(code->FieldAsText("WRAPPED"), code->FieldAsText("NAME") == "ZW" ? "Y" : "N");
        }
    // The record's WRAPPED flag stays false even though the search met a wrapped unit.
    EXPECT_FALSE(state.SelP1.WRAPPED);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(CodeQueries, Levels1And2SeeTheOwnSchema) {
    std::vector<std::string> own;
    // Levels 1 and 2 see only HRM, so their rows are kLevel3Hits without the SALES rows, in the
    // same order.
    for (const auto& row : kLevel3Hits)
        if (row.find(" SALES.") == std::string::npos)
            own.push_back(row);
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        Open(level);
        EXPECT_EQ(SearchZebra(), own);
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(CodeQueries, RecycleBinAndOldServers) {
    Open(3);
    state.OptInclRecBin = true;
    std::vector<std::string> rows = SearchZebra();
    // Names starting with BIN$ show up in both the source search and the name search once the bin
    // option is on.
    EXPECT_NE(std::find(rows.begin(), rows.end(), "S PROCEDURE HRM.BIN$ZZ==$0:1"), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "N TABLE HRM.ZEBRA/BIN$ZQ==$0:2"), rows.end());

    state.OptInclRecBin = false;
    state.SelP1.OraMajorVer = 9;
    rows = SearchZebra();
    // No recycle-bin line before version 10; no scheduler queries either.
    EXPECT_NE(std::find(rows.begin(), rows.end(), "S PROCEDURE HRM.BIN$ZZ==$0:1"), rows.end());
    EXPECT_EQ(std::find(rows.begin(), rows.end(), "S JOB HRM.J_Z:1"), rows.end());
    EXPECT_EQ(std::find(rows.begin(), rows.end(), "S PROGRAM HRM.P_Z:1"), rows.end());
    EXPECT_EQ(std::find(rows.begin(), rows.end(), "N TABLE HRM.ZEBRA/BIN$ZQ==$0:2"), rows.end());
}

TEST_F(CodeQueries, SecondTextInOrModeAddsItsOwnHits) {
    Open(3);
    SearchZebra();
    // FormezLst_01 runs again without NewSearch, so the zebra rows stay in the table and the
    // giraffe hits are added to them. Several expected rows then end with " *", while SALES.ZP
    // keeps its plain form.
    state.SelP1.SnapAndOr = 2;
    ASSERT_TRUE(Criteria("giraffe", 2));
    FormezLst_01(state, state.SelP1, *code);
    const std::vector<std::string> rows = Rows();
    for (const char* row : {"C TABLE COLUMN HRM.GIRAFFE/ZEBRA:1", "C TABLE COLUMN SALES.GIRAFFE/T_A:1",
                            "S PACKAGE HRM.ZP:4 *", "S VIEW SALES.V_Z:1 *", "S JOB HRM.J_Z:1 *"})
        EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row;
    EXPECT_NE(std::find(rows.begin(), rows.end(), "S PACKAGE SALES.ZP:1"), rows.end());
}

TEST_F(CodeQueries, StopDuringStoredSourceEndsEveryStep) {
    Open(3);
    // The first call to the event pump presses stop, so the search ends with at most one row and
    // ContinueFlag is cleared.
    class Stopper : public EventPump {
    public:
        explicit Stopper(RunState& s) : s_(s) {}
        void ProcessEvents() override { RzBtnStopClick(s_); }
        RunState& s_;
    } stopper(state);
    state.Pump = &stopper;
    EXPECT_LE(SearchZebra().size(), 1u);
    EXPECT_FALSE(state.ContinueFlag);
}

}  // namespace
