#include "search/code/AndPass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/run/RunControl.h"
#include "search/code/CodeQueries.h"
#include "search/drive/CheckDrive.h"
#include "search/load/CommentBlocks.h"
#include "search/load/FileLoader.h"
#include "support/CodeSearchFixture.h"
#include "support/ZebraDict.h"

namespace {

const DemoDict& Zebra() {
    static const DemoDict dict(kZebraRows);
    return dict;
}

// A code search over the zebra dictionary and a folder, then the AND pass of a
// second text or the supplementary passes.
class AndPass : public CodeSearchTest {
protected:
    void SetUp() override {
        CodeSearchTest::SetUp();
        Rec_Sel& r = state.SelP1;
        r.SnapView = r.SnapOthType = r.SnapSrchObNm = r.SnapSrchColNm = r.SnapAddSrh = true;
        state.OptSrchObNm_P1 = true;
        Ini("LISTA OB NUME", "TABLE PARTITION", "Y,1,TABLE PARTITION");
        Ini("LISTA OB COL", "TRIGGER", "Y,0");
        Ini("LISTA OB COL", "CONSTRAINT", "Y,0");
        files.Write("both.sql", "x := zebra;\ny := giraffe;\n");
        files.Write(long83, "zebra giraffe\n");
        files.Write("one.sql", "zebra\n");
        files.Write("zebra giraffe.txt", "nothing\n");
        state.ExtraSearchDir = files.Path().string();
        root = files.Path().string() + "/";
    }

    void SearchZebra(int level, int andOr) {
        if (level == 3)
            Connect(Zebra(), "DEMO_DBA", "Lorvane#Dba1", 3);
        else
            Connect(Zebra(), "HRM", "Lorvane#Hrm1", level);
        state.SelP1.SnapAndOr = andOr;
        ASSERT_TRUE(Criteria("zebra"));
        NewSearch();
        FormezLst_01(state, state.SelP1, *code);
    }
    void Pass(const std::string& text, int textNo) {
        ASSERT_TRUE(Criteria(text, textNo));
        state.SelP1.MemoOwner = "@#@";
        FormezLst_And(state, state.SelP1, *code);
    }
    std::vector<std::string> Marked(const std::string& mark) {
        std::vector<std::string> out;
        for (const auto& row : Rows())
            if (row.find(mark) != std::string::npos)
                out.push_back(row);
        return out;
    }

    TempDir files;
    std::string root;
    const std::string long83 = std::string(79, 'w') + ".sql";
};

TEST_F(AndPass, SecondTextOverEveryKindAtEachLevel) {
    const std::vector<std::string> level3 = {
        "C TABLE COLUMN HRM.ZEBRA/ZEBRA:1 *",
        "F FOLDER " + files.Path().string() + "/." + long83.substr(0, 50) + "/<*0*>:1 *",
        "F FOLDER " + root + ".both.sql:1 *",
        "N FOLDER " + root + ".zebra giraffe.txt:1 *",
        "S JOB HRM.J_Z:1 *",
        "S PACKAGE HRM.ZP:4 *",
        "S PROCEDURE HRM.ZEB'RA:1 *",
        "S VIEW HRM.V'Q:2 *",
        "S VIEW SALES.V_Z:1 *",
    };
    for (int level : {3, 2, 1}) {
        SCOPED_TRACE(level);
        SearchZebra(level, 1);
        Pass("giraffe", 2);
        std::vector<std::string> expected;
        for (const auto& row : level3)
            if (level == 3 || row.find(" SALES.") == std::string::npos)
                expected.push_back(row);
        std::sort(expected.begin(), expected.end());
        // Neither HRM.V_Z nor the column hit of HRM.T_A is confirmed by the same-named
        // view and table of SALES.
        EXPECT_EQ(Marked(" *"), expected);
        EXPECT_EQ(state.FoundCount1, static_cast<int>(expected.size()));
        EXPECT_FALSE(state.SelP1.StoredWalk);
    }
    const std::vector<std::string> shown = List();
    EXPECT_EQ(shown.back(), "End of list: 8 hit(s) shown.");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(AndPass, SecondTextNobodyHolds) {
    SearchZebra(3, 1);
    Pass("okapi", 2);
    EXPECT_TRUE(Marked(" *").empty());
    const std::vector<std::string> shown = List();
    EXPECT_EQ(shown.back(), "End of list: 0 hit(s) shown.");
}

// A file too big to be read whole with the free memory at hand: the AND pass reads it in
// pieces as the first pass did, so a file with both texts is a hit of both.
TEST_F(AndPass, AFileIsReadAsTheFirstPassReadIt) {
    std::string big = "x := zebra;\n";
    while (big.size() < 3 * FileReader::Window)
        big += "x := 1;\n";
    files.Write("big.sql", big + "y := giraffe;\n");
    // Not a tenth of it: a whole read of the file is refused, a window is not.
    state.AvailableMemory = [] { return std::uint64_t{20} << 20; };
    SearchZebra(3, 1);
    ASSERT_EQ(Marked("big.sql"), std::vector<std::string>{"F FOLDER " + root + ".big.sql:1"});
    Pass("giraffe", 2);
    state.AvailableMemory = nullptr;
    EXPECT_EQ(Marked("big.sql"), std::vector<std::string>{"F FOLDER " + root + ".big.sql:1 *"});
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(AndPass, SupplementaryPassAfterACutList) {
    SearchZebra(3, 3);
    const std::size_t stored = Rows().size();
    state.MaxListRows = 3;
    List();
    ASSERT_EQ(state.ListRowsWritten, 3);
    ASSERT_EQ(state.ListCount1, static_cast<int>(stored));

    state.SuplPass1 = 1;
    Pass("giraffe", 3);
    const std::vector<std::string> first = Marked(" p1");
    EXPECT_EQ(first.size(), 9u);
    EXPECT_EQ(state.FoundCount1, 9);

    List();
    state.SuplPass1 = 2;
    Pass("zebra", 3);
    // Pass 2 walks only what pass 1 confirmed.
    EXPECT_EQ(Marked(" p2").size(), 9u);
}

TEST_F(AndPass, SupplementaryPassSearchesTheListedHitsOnly) {
    SearchZebra(3, 1);
    Pass("giraffe", 2);
    List();
    state.SuplPass1 = 1;
    Pass("zebra", 3);
    std::vector<std::string> listed = Marked(" *");
    EXPECT_EQ(Marked(" p1"), listed);
    const auto rows = Rows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "S PACKAGE SALES.ZP:1"), rows.end());
}

// Presses Stop at the first event processing.
class StoppingPump : public EventPump {
public:
    explicit StoppingPump(RunState& s) : s_(s) {}
    void ProcessEvents() override {
        ++calls;
        RzBtnStopClick(s_);
    }
    int calls = 0;

private:
    RunState& s_;
};

TEST_F(AndPass, StopEndsTheWalkOfTheStoredHits) {
    for (int supplementary : {0, 1}) {
        SCOPED_TRACE(supplementary);
        SearchZebra(3, 1);
        ASSERT_GT(Rows().size(), 9u);
        if (supplementary)
            List();
        StoppingPump pump(state);
        state.Pump = &pump;
        state.AnalyzedCount1 = 0;
        state.SuplPass1 = supplementary;
        Pass("giraffe", supplementary ? 3 : 2);
        state.Pump = nullptr;
        // The row at hand is finished; no later row is tested.
        EXPECT_LE(state.FoundCount1, 1);
        EXPECT_LT(state.AnalyzedCount1, 3);
        EXPECT_FALSE(state.ContinueFlag);
        EXPECT_FALSE(state.SelP1.StoredWalk);
    }
}

TEST_F(AndPass, AStoppedSourceLoadLeavesNoObjectInTheBuffer) {
    Connect(Zebra(), "DEMO_DBA", "Lorvane#Dba1", 3);
    ASSERT_TRUE(Criteria("zebra"));
    Rec_Sel& r = state.SelP1;
    r.OWNER = "HRM";
    r.NAME = "ZP";
    r.TIP = "PACKAGE";
    LoadOraToMemo(state, r);
    ASSERT_GT(r.Memo1.size(), 1u);
    ASSERT_TRUE(MemoKeyMatches(r));
    StoppingPump pump(state);
    state.Pump = &pump;
    LoadOraToMemo(state, r, [this] { return KeepWorking(state); });  // as the pass loads it
    state.Pump = nullptr;
    EXPECT_EQ(pump.calls, 1);
    EXPECT_TRUE(r.Memo1.empty());
    EXPECT_FALSE(MemoKeyMatches(r));
    EXPECT_FALSE(state.ContinueFlag);
    // The viewer's load is no part of a search: it reads the whole source.
    MemoLines view;
    LoadOraToMemo(state, r, view);
    EXPECT_GT(view.size(), 1u);
}

}  // namespace
