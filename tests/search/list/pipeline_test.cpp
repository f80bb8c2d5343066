/*
 * Runs a code search from typed criteria to the written list over the demo dictionary, twice: once
 * ignoring matches inside comments and once counting them. SetUp connects a DBA session and points
 * the state's log and list writers at two recording sinks. Search resets the selection record and
 * builds the condition from the criteria boxes. It then fetches stored source rows in owner, name,
 * type and line order, saves each confirmed candidate to the hit table and writes the list.
 * Numbered reads back the rows that Search numbered, so it must follow a Search.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util/TextUtil.h"
#include "search/criteria/Criteria.h"
#include "search/criteria/CriteriaCheck.h"
#include "search/drive/CheckDrive.h"
#include "search/hits/HitFixture.h"
#include "search/list/ListWriter.h"
#include "search/load/DictRows.h"
#include "search/load/SourceLoaders.h"
#include "support/CommentRows.h"
#include "support/DemoDict.h"
#include "support/RecordingLineSink.h"

namespace {

// From the typed criteria to the written list: the criteria build the condition and
// the local pattern, a plain statement over the demo's stored source fetches the
// candidates, the hit check confirms them into the hit table, and the list writer
// numbers and writes them.
class SearchPipeline : public HitTablesTest {
protected:
    void SetUp() override {
        HitTablesTest::SetUp();
        // The dictionary is a function-local static, so it is built from kCommentRows once and
        // shared by every test of this fixture in the binary.
        static const DemoDict dict(kCommentRows);
        ConnectDemo(state, dict, "DEMO_DBA", "Lorvane#Dba1", 3);
        BindChkIsWrapped(state);
        // Both sinks are members, so what they record can be checked after Search returns; the
        // test expects the log to stay empty.
        state.LogWriter = &log;
        state.ListWriter1 = &list;
        state.ProgramIniPath = LORVANE_SOURCE_DIR "/data/program-ini/10-templates.ini";
        state.SelP1.OraMajorVer = 19;
        // The fetch loop in Search reads rows only while this flag stays true.
        state.ContinueFlag = true;
    }

    std::vector<std::string> Search(bool comments) {
        // Each Search starts from an emptied hit table, which is why the second call's Numbered
        // result holds only that call's rows.
        ZapFiDbf(*code);
        CreareIndex(state, *code, "Tag1", 0, true, 0);
        Rec_Sel& r = state.SelP1;
        // A memo key that no object carries, together with a zero block count, keeps comment-block
        // state left from an earlier search from being taken as the first candidate's.
        r.MemoOwner = r.MemoName = r.MemoTip = "@#@";
        r.CmtBlockCount = 0;
        r.TextNo = 1;
        r.SnapAndOr = 3;
        r.SnapAllSchema = true;
        r.SnapSchemas = "hrm";
        // Both counters are reset, so each search counts from zero.
        state.FoundCount1 = state.AnalyzedCount1 = 0;
        state.OptWhole_P1T1 = true;
        state.OptConBeg_P1T1 = true;
        state.OptSCom_P1T1 = comments;
        CriteriaBoxes boxes;
        boxes.SrhTxt_P1T1 = "salary";
        boxes.SchL_P1 = "hrm";
        // The criteria must form without error, because the statement below uses the state's
        // source head and dictionary source.
        EXPECT_TRUE(FormCS_UW_CB(state, r, 0, boxes));

        db::Query q(*state.ConectOra);
        q.SQL = {state.SelHeadSource, "FROM " + state.DictSource, FormEscSimb(r, "WHERE", "TEXT")};
        AddNmObC(state, 0, r, q.SQL, "AND", "OWNER", "OWN");
        AddNmObC(state, 0, r, q.SQL, "AND", "NAME", "NM");
        // This order keeps each unit's lines together and in ascending line order.
        q.SQL.push_back("ORDER BY OWNER, NAME, TYPE, LINE");
        // Clearing ContinueFlag ends the fetch after the current row, and the remaining rows are
        // not read.
        for (q.Open(); !q.Eof() && state.ContinueFlag; q.Next()) {
            ReadSourceRow(q, r);
            // "S" marks the candidate as stored source, as StoredUnit in the loader tests does.
            r.TIP_S = "S";
            // The second check runs only when the first passes, and a row is saved only when both
            // pass.
            if (CautInLista(r, *code) && CautIndCmntCv(state, r, r.T))
                SalvezInDbf(state, r, *code);
        }

        CreareIndex(state, *code, "Tag2", 1, true, 0);
        // The sink is cleared so the returned lines come from this search alone; each line is
        // trimmed before it is compared.
        list.Clear();
        FrmLstEcr1(state, r, *code, 0);
        std::vector<std::string> lines;
        for (const auto& line : list.PlainLines())
            lines.push_back(Trim(line));
        return lines;
    }
    // "number name line" of the listed rows, in the order of their numbers.
    std::vector<std::string> Numbered() {
        std::vector<std::string> rows;
        code->SetActiveIndex("Tag3");
        for (code->First(); !code->Eof(); code->Next())
            if (code->FieldAsNumber("NRRND") > 0)
                rows.push_back(std::to_string(code->FieldAsNumber("NRRND")) + " " + code->FieldAsText("NAME") + " " +
                               std::to_string(code->FieldAsNumber("LINE")));
        return rows;
    }

    RecordingLineSink log, list;
};

TEST_F(SearchPipeline, CriteriaToListWithCommentsExcludedAndIncluded) {
    EXPECT_EQ(Search(false), (std::vector<std::string>{
                                 "Type            Name       Owner   (schemas like '%HRM%')",
                                 "1. Trigger      EMPLOYEES_BIU     HRM",
                                 "2. Pkg          HRM_EMPLOYEE_API  HRM",
                                 "3. Pkg Body     HRM_EMPLOYEE_API  HRM",
                                 "4. Proc         MIXED             HRM",
                                 "End of list: 4 hit(s) shown.",
                             }));
    EXPECT_EQ(Numbered(), (std::vector<std::string>{"1 EMPLOYEES_BIU 2", "2 HRM_EMPLOYEE_API 19",
                                                    "3 HRM_EMPLOYEE_API 17", "4 MIXED 3"}));

    // With comments counted, NOTES_ONLY is listed as well. The line recorded for the
    // HRM_EMPLOYEE_API package moves from 19 to 4, and for MIXED from 3 to 2.
    EXPECT_EQ(Search(true), (std::vector<std::string>{
                                "Type            Name       Owner   (schemas like '%HRM%')",
                                "1. Trigger      EMPLOYEES_BIU     HRM",
                                "2. Pkg          HRM_EMPLOYEE_API  HRM",
                                "3. Pkg Body     HRM_EMPLOYEE_API  HRM",
                                "4. Proc         MIXED             HRM",
                                "5. Proc         NOTES_ONLY        HRM",
                                "End of list: 5 hit(s) shown.",
                            }));
    EXPECT_EQ(Numbered(), (std::vector<std::string>{"1 EMPLOYEES_BIU 2", "2 HRM_EMPLOYEE_API 4",
                                                    "3 HRM_EMPLOYEE_API 17", "4 MIXED 2", "5 NOTES_ONLY 2"}));
    // Neither search wrote anything to the log.
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
