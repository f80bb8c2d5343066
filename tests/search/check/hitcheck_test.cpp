#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util/TextUtil.h"
#include "search/check/HitCheck.h"
#include "search/hits/HitFixture.h"
#include "search/load/CommentBlocks.h"
#include "search/load/ExtraDict.h"
#include "search/load/MemoText.h"
#include "search/load/SourceLoaders.h"
#include "support/DemoDict.h"

namespace {

// The matcher alone: it judges the lines the driver's pace lets it judge and calls
// neither the pump nor the sink.
class Matcher : public HitTablesTest {
protected:
    void SetUp() override {
        HitTablesTest::SetUp();
        state.SearchRegex->SetModifierFlag(1, true);
        state.SearchRegex->AssignExpression("foo");
    }
    // A pace that counts the judged lines and ends the check after the stop-th.
    CheckPace Pace(int stop) {
        return {[this, stop](bool hit) {
                    verdicts.push_back(hit);
                    return static_cast<int>(verdicts.size()) < stop;
                },
                [] { return true; }};
    }
    std::vector<bool> verdicts;
};

TEST_F(Matcher, JudgesOnlyWhatThePaceLetsItAndNeitherPumpsNorStores) {
    // Ten lines whose FOO lies in a comment, then one in code.
    std::vector<std::string> lines(10, "x := 1; /* FOO */");
    lines.push_back("FOO := 1;");
    struct Row {
        const char* name;
        int searchType;
        int stop;            // the pace ends the check after this many lines
        bool hit;            // the verdict
        std::size_t judged;  // lines the pace heard of
    };
    const Row rows[] = {
        {"code memo read to its hit", 0, 100, true, 11},
        {"code memo ended by the pace", 0, 3, false, 3},
        {"APEX value read to its hit", 1, 100, true, 11},
        {"APEX value ended by the pace", 1, 3, false, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        verdicts.clear();
        pump.calls = 0;
        state.SearchTypeIdx = row.searchType;
        Rec_Sel& r = row.searchType == 0 ? Code("P", "PROCEDURE", "HRM") : Apex(100, 1, "10", "RS", "1");
        r.CurComments = false;
        r.CurWhole = true;
        r.Memo1 = lines;
        FrmLstCmnt(r);
        const bool hit = row.searchType == 0 ? ConfirmInMemo(state, r, false, Pace(row.stop))
                                             : ConfirmInMemoApex(state, r, Pace(row.stop)) == ValueCheck::Hit;
        EXPECT_EQ(hit, row.hit);
        EXPECT_EQ(verdicts.size(), row.judged);
        if (row.hit) {
            EXPECT_EQ(r.LINE, 11);
        }
        EXPECT_EQ(pump.calls, 0);
        EXPECT_EQ(code->RecordCount() + apex->RecordCount(), 0u);
        EXPECT_EQ(state.AnalyzedCount1 + state.AnalyzedCount2, 0);
    }
}

// The stored rows of a unit as lines, read with a plain statement of a DBA session.
std::vector<std::string> StoredLines(const std::string& owner, const std::string& name, const std::string& type) {
    DemoSession dba = DbaSession();
    db::Query q(*dba.s.ConectOra);
    q.SQL = {"SELECT TEXT FROM sys.dba_SOURCE WHERE OWNER = '" + owner + "' AND NAME = '" + name + "' AND TYPE = '" +
             type + "' ORDER BY LINE"};
    std::vector<std::string> lines;
    for (q.Open(); !q.Eof(); q.Next())
        lines.push_back(TrimRightCtl(q.FieldByName("TEXT").AsString()));
    return lines;
}

TEST(LoadForCheck, WrappedIsWorkedOutForTheCandidateBeforeTheReload) {
    DemoSession ses = DbaSession();
    Rec_Sel& r = ses.s.SelP1;
    r = StoredUnit("OPS", "CRYPTO_UTIL", "PACKAGE BODY");
    r.WRAPPED = false;  // left over from the previous candidate
    LoadForCheck(ses.s, r);
    EXPECT_TRUE(r.WRAPPED);
    EXPECT_GT(r.Memo1.size(), StoredLines("OPS", "CRYPTO_UTIL", "PACKAGE BODY").size());

    r = StoredUnit("HRM", "HRM_EMPLOYEE_API", "PACKAGE BODY");
    r.WRAPPED = true;
    LoadForCheck(ses.s, r);
    EXPECT_FALSE(r.WRAPPED);
    EXPECT_EQ(r.Memo1, StoredLines("HRM", "HRM_EMPLOYEE_API", "PACKAGE BODY"));

    // The same object again: nothing is read.
    ses.s.DictSource = "NO_SUCH_VIEW";
    LoadForCheck(ses.s, r);
    EXPECT_TRUE(ses.log.lines.empty());
}

}  // namespace
