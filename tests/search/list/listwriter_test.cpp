/*
 * Tests FrmLstEcr1, which writes a hit list to a LineSink: a heading with the scope, one line per
 * qualifying row in Tag2 order, then a closing line. The last argument picks the list: 0 the code
 * table to ListWriter1, 1 the Apex table to ListWriter2, and 2 neither, only the status bar. While
 * writing, it numbers each qualifying row in NRRND, marks it FILTRU "Y", and sets ListCount and
 * LastListRows and the panels. Callers must build Tag2 first.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/run/RunControl.h"
#include "search/hits/HitFixture.h"
#include "search/list/ListWriter.h"
#include "support/RecordingLineSink.h"

namespace {

class ListWriter : public HitTablesTest {
protected:
    // The fixture starts both searches in OR mode and sends both lists to recording sinks.
    void SetUp() override {
        HitTablesTest::SetUp();
        state.ProgramIniPath = LORVANE_SOURCE_DIR "/data/program-ini/10-templates.ini";
        state.ListWriter1 = &list1;
        state.ListWriter2 = &list2;
        state.SelP1.SnapAndOr = 2;
        state.SelP2.SnapAndOr = 2;
    }
    // Stores a code hit by text 1 with the given marks.
    void StoreCode(const std::string& name, const char* ins1 = "1", const char* ins2 = "0",
                   const std::string& tip = "PACKAGE BODY") {
        // Code refills the record in SelP1, which is then stored; the marks are overwritten
        // afterwards so that any pair of INS_SPL values can be set up.
        Code(name, tip);
        SalvezInDbf(state, state.SelP1, *code);
        code->Edit();
        code->SetField("INS_SPL1", ins1);
        code->SetField("INS_SPL2", ins2);
        code->Post();
    }
    void WriteCode() {
        // Sort option 1 orders by NAME and then TIP, so the rows come out by name.
        CreareIndex(state, *code, "Tag2", 1, true, 0);
        list1.Clear();
        FrmLstEcr1(state, state.SelP1, *code, 0);
    }
    // NRRND and FILTRU of every row by name.
    std::map<std::string, std::pair<long long, std::string>> Numbers() {
        std::map<std::string, std::pair<long long, std::string>> out;
        code->SetActiveIndex("");
        for (code->First(); !code->Eof(); code->Next())
            out[code->FieldAsText("NAME")] = {code->FieldAsNumber("NRRND"), code->FieldAsText("FILTRU")};
        return out;
    }
    using Numbering = std::map<std::string, std::pair<long long, std::string>>;

    RecordingLineSink list1, list2;
};

// Three rows plus the heading and the closing line make five lines. Numbers follow the sorted
// names, not the order of storing.
TEST_F(ListWriter, CodeListNumbersEveryRowInSortOrder) {
    state.SelP1.SnapAllSchema = true;
    for (const char* name : {"PKG_C", "PKG_A", "PKG_B"})
        StoreCode(name);
    WriteCode();

    ASSERT_EQ(list1.lines.size(), 5u);
    EXPECT_EQ(list1.lines[0], "<^B>      Type       Name Owner ^>  <^g>(all schemas)^>");
    EXPECT_EQ(list1.lines[1], "1. <^R>Pkg Body     ^><^B>PKG_A ^> <^A>HR^>");
    EXPECT_EQ(list1.Plain(3), "3. Pkg Body     PKG_C  HR");
    EXPECT_EQ(list1.Plain(4), "End of list: 3 hit(s) shown.");
    EXPECT_EQ(Numbers(), (Numbering{{"PKG_A", {1, "Y"}}, {"PKG_B", {2, "Y"}}, {"PKG_C", {3, "Y"}}}));
    EXPECT_EQ(state.ListCount1, 3);
    EXPECT_EQ(state.LastListRows1, 3);
    EXPECT_EQ(panels.last[PanelState], std::make_pair(std::string("End of Search"), ClrRed));
    EXPECT_EQ(panels.last[PanelCounts].first, "Found: 3 (0)");
}

// With marks A 1/0, B 3/1, C 3/2 and D 2/3, OR lists all four. AND lists only rows with INS_SPL1
// "3" (B, C). After pass 2, only rows whose INS_SPL2 is 2 or more are listed (C, D). Rows left out
// keep NRRND 0 and FILTRU "N".
TEST_F(ListWriter, WhichRowsQualify) {
    struct Row {
        const char* name;
        int andOr;
        int suplPass;
        Numbering expected;
    };
    const Row rows[] = {
        {"OR: every row", 2, 0, {{"A", {1, "Y"}}, {"B", {2, "Y"}}, {"C", {3, "Y"}}, {"D", {4, "Y"}}}},
        {"AND: only rows confirmed by both texts",
         1,
         0,
         {{"A", {0, "N"}}, {"B", {1, "Y"}}, {"C", {2, "Y"}}, {"D", {0, "N"}}}},
        {"after pass 2: rows of pass 2 or later",
         3,
         2,
         {{"A", {0, "N"}}, {"B", {0, "N"}}, {"C", {1, "Y"}}, {"D", {2, "Y"}}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ZapFiDbf(*code);
        CreareIndex(state, *code, "Tag1", 0, true, 0);
        StoreCode("A", "1", "0");
        StoreCode("B", "3", "1");
        StoreCode("C", "3", "2");
        StoreCode("D", "2", "3");
        state.SelP1.SnapAndOr = r.andOr;
        state.SuplPass1 = r.suplPass;
        WriteCode();
        EXPECT_EQ(Numbers(), r.expected);
        EXPECT_EQ(state.ListCount1, static_cast<int>(list1.lines.size()) - 2);
    }
}

// With MaxListRows 2 only A and B are written between the heading and the closing line, yet all
// four rows are numbered. ListCount1 counts 4, while LastListRows1 and ListRowsWritten count the 2
// written.
TEST_F(ListWriter, RowsPastTheLimitAreNumberedNotWritten) {
    state.MaxListRows = 2;
    for (const char* name : {"A", "B", "C", "D"})
        StoreCode(name);
    WriteCode();
    ASSERT_EQ(list1.lines.size(), 4u);
    EXPECT_EQ(list1.Plain(3), "End of list: 2 hit(s) shown.");
    EXPECT_EQ(Numbers()["D"], std::make_pair(4LL, std::string("Y")));
    EXPECT_EQ(state.ListCount1, 4);
    EXPECT_EQ(state.LastListRows1, 2);
    EXPECT_EQ(state.ListRowsWritten, 2);
}

// RegexSkippedLines is reported in the closing line.
TEST_F(ListWriter, ClosingLineCountsTheLinesTheExpressionGaveUpOn) {
    StoreCode("A");
    state.RegexSkippedLines = 3;
    WriteCode();
    ASSERT_EQ(list1.lines.size(), 3u);
    EXPECT_EQ(
        list1.Plain(2),
        "End of list: 1 hit(s) shown.  (3 line(s) not checked: the search expression gave up on them, see the log)");
}

// With StopFlag set, the notice follows the closing line as the fourth line, and "End of Search"
// is not put in the state panel.
TEST_F(ListWriter, StopClosesWithTheNotice) {
    StoreCode("A");
    state.StopFlag = true;
    WriteCode();
    ASSERT_EQ(list1.lines.size(), 4u);
    EXPECT_EQ(list1.Plain(3), "The search was stopped: the list may be incomplete.");
    EXPECT_EQ(panels.last.count(PanelState), 0u);
}

// After the list of a stopped search the table on disk is whole: another reader sees
// every hit with its number. An error in the middle of the list leaves it whole and
// readable too, and the numbers given until then reach the file with the table's close.
TEST_F(ListWriter, TheTableOnDiskIsWholeAfterTheListOrAnError) {
    // Accepts 100 lines and throws on the 101st.
    class FailingSink : public LineSink {
    public:
        void AddLine(const std::string&) override {
            if (++lines > 100)
                throw std::runtime_error("the list cannot be written");
        }
        void Clear() override {}
        int lines = 0;
    };
    state.SelP1.SnapAllSchema = true;
    const int hits = 300;
    for (int i = 0; i < hits; ++i)
        StoreCode("PKG_" + std::to_string(1000 + i));
    const auto numbersOnDisk = [&] {
        dbf::Table other(code->Path());
        other.Open();
        EXPECT_EQ(other.RecordCount(), static_cast<std::uint32_t>(hits));
        std::set<long long> numbers;
        for (other.First(); !other.Eof(); other.Next())
            if (other.FieldAsText("FILTRU") == "Y")
                numbers.insert(other.FieldAsNumber("NRRND"));
        return numbers;
    };
    // Even a stopped search numbers all 300 rows, so the other reader sees numbers 1 to 300.
    state.StopFlag = true;  // as after Stop in the middle of the search
    WriteCode();
    std::set<long long> numbers = numbersOnDisk();
    ASSERT_EQ(numbers.size(), static_cast<std::size_t>(hits));
    EXPECT_EQ(*numbers.rbegin(), hits);

    // Again, with a list that fails after 100 lines (the heading and 99 rows).
    Code("PKG_X");  // a row the former list did not number
    // AddInSel appends the row as a text-1 hit, and it becomes record 301.
    state.SelP1.INS_SPL1 = "1";
    AddInSel(state, state.SelP1, *code);
    FailingSink failing;
    state.ListWriter1 = &failing;
    CreareIndex(state, *code, "Tag2", 1, true, 0);
    EXPECT_THROW(FrmLstEcr1(state, state.SelP1, *code, 0), std::runtime_error);
    state.ListWriter1 = &list1;
    // Closing writes the numbers given before the error, so the other reader finds record 1 with
    // NRRND 1.
    code->Close();
    dbf::Table other(code->Path());
    other.Open();
    ASSERT_EQ(other.RecordCount(), static_cast<std::uint32_t>(hits + 1));
    other.SetRecNo(static_cast<std::uint32_t>(hits + 1));
    EXPECT_EQ(other.FieldAsText("NAME"), "PKG_X");
    EXPECT_EQ(other.FieldAsText("FILTRU"), "N");  // sorted last: not reached before the error
    other.SetRecNo(1);
    EXPECT_EQ(other.FieldAsNumber("NRRND"), 1);
}

// The heading names the scope the search started with, whatever the boxes say now.
TEST_F(ListWriter, HeadingFromTheSearchSnapshot) {
    struct Row {
        const char* name;
        bool folderOnly, all, user;
        const char* schemas;
        const char* scope;
    };
    const Row rows[] = {
        {"folder only", true, true, false, "HR", "(files of the search folder)"},
        {"all schemas", false, true, false, "", "(all schemas)"},
        {"all schemas like a pattern", false, true, false, "hr%", "(schemas like '%HR%')"},
        {"all schemas in a list", false, true, false, "hr, scott", "(schemas: 'HR',' SCOTT')"},
        {"own schema", false, false, true, "HR", "(your own schema)"},
        {"schema expression", false, false, false, "^H<^R>", "(schemas: '^H<^R>')"},
    };
    // The live options are set to the opposite of most snapshots, so a heading that followed them
    // would fail.
    StoreCode("A");
    state.OptAllSchema_P1 = false;
    state.OptUserSchema_P1 = true;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        state.FolderOnly = r.folderOnly;
        state.SelP1.SnapAllSchema = r.all;
        state.SelP1.SnapUserSchema = r.user;
        state.SelP1.SnapSchemas = r.schemas;
        WriteCode();
        const std::string heading = list1.Plain(0);
        const std::string scope = r.scope;
        ASSERT_GE(heading.size(), scope.size());
        EXPECT_EQ(heading.substr(heading.size() - scope.size()), scope) << heading;
    }
}

TEST_F(ListWriter, ApexList) {
    // FrmLstEcr1 with 1 writes only list2, and its heading names the snapshot's Apex schema.
    // OBJNAME is cleared before writing so the check below shows that the last listed row was read
    // back into the record.
    state.SelP2.SnapSchemas = "APEX_240200";
    Apex(100, 1, "10", "RS", "11");
    SalvezInDbfApex(state, state.SelP2, *apex);
    Apex(100, 2, "5", "RS", "12").OBJNAME = "Last";
    SalvezInDbfApex(state, state.SelP2, *apex);
    CreareIndex(state, *apex, "Tag2", 1, true, 0);
    state.SelP2.OBJNAME.clear();
    FrmLstEcr1(state, state.SelP2, *apex, 1);

    ASSERT_EQ(list2.lines.size(), 4u);
    EXPECT_TRUE(list1.lines.empty());
    EXPECT_EQ(list2.Plain(0), " App Page Seq     Kind      Field     Name    (APEX schema APEX_240200)");
    EXPECT_EQ(list2.Plain(1), "1.  100   1 10    Page Regions Source Region 11  ");
    EXPECT_EQ(list2.Plain(2), "2.  100   2  5    Page Regions Source Last       ");
    EXPECT_EQ(state.SelP2.OBJNAME, "Last");  // each listed row is read into the record
    EXPECT_EQ(state.ListCount2, 2);
    EXPECT_EQ(state.LastListRows2, 2);
}

// Search type 2 writes no list lines; the counts panel reads "Found: 0 (0)" although a hit is
// stored.
TEST_F(ListWriter, OtherSearchTypeOnlySetsTheStatusBar) {
    StoreCode("A");
    FrmLstEcr1(state, state.SelP1, *code, 2);
    EXPECT_TRUE(list1.lines.empty());
    EXPECT_TRUE(list2.lines.empty());
    EXPECT_EQ(panels.last[PanelCounts].first, "Found: 0 (0)");
    EXPECT_EQ(panels.last[PanelState].first, "End of Search");
}

}  // namespace
