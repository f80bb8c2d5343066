/*
 * Runs the APEX search passes end to end against a local dictionary holding the demo data plus the
 * Zoo application 200, then reads the hit table back. FormezLst_02 runs a first or an OR search
 * and stores hits, and FormezLst_And2 re-checks stored hits for the AND and supplementary passes;
 * both read the criteria that Text builds into state.SelP2. The tests cover hit sets and counters,
 * comments, refused boxes, database and local failures, Stop clicks and lost sessions, the last
 * two injected by StopAt and LosingBackend.
 */
#include "search/apex/ApexPasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/session/ConnEvents.h"
#include "search/apex/ApexConnect.h"
#include "search/criteria/CriteriaCheck.h"
#include "search/hits/HitFixture.h"
#include "support/RecordingLineSink.h"

namespace {

// All sixteen kind letters, quoted and comma separated, which is the form the kind list of an
// ApexFilter takes in these tests.
const std::string kAllKinds = "'R','A','I','B','P','S','V','C','L','G','D','E','F','H','Q','T'";

// Application 200 "Zoo": one component of every kind holds the word zebra in one
// searched field (the code after each insert), and lion in about half of them.
const char* kZoo = R"SQL(
INSERT INTO APEX_APPLICATIONS (APPLICATION_ID, APPLICATION_NAME, LOGO) VALUES (200, 'Zoo', 'zebra.png lion');
INSERT INTO APEX_APPLICATION_PAGES (APPLICATION_ID, PAGE_ID, PAGE_NAME, PAGE_TITLE, HELP_TEXT) VALUES (200, 1, 'Home', 'Start', 'Where the zebra lives');
INSERT INTO APEX_APPLICATION_PAGE_REGIONS (APPLICATION_ID, PAGE_ID, REGION_ID, REGION_NAME, DISPLAY_SEQUENCE, REGION_SOURCE) VALUES (200, 1, 201, 'Stripes', 10, 'line one' || char(10) || 'line two' || char(10) || 'select zebra from dual' || char(10) || 'four' || char(10) || 'five');
INSERT INTO APEX_APPLICATION_PAGE_REGIONS (APPLICATION_ID, PAGE_ID, REGION_ID, REGION_NAME, DISPLAY_SEQUENCE, REGION_SOURCE) VALUES (200, 1, 220, 'Quiet', 20, '/* zebra */ null;');
INSERT INTO APEX_APPLICATION_PAGE_REGIONS (APPLICATION_ID, PAGE_ID, REGION_ID, REGION_NAME, DISPLAY_SEQUENCE, NO_DATA_FOUND_MESSAGE) VALUES (200, 1, 221, 'Unordered', NULL, 'No zebra, no lion');
INSERT INTO APEX_APPLICATION_PAGE_ITEMS (APPLICATION_ID, PAGE_ID, ITEM_ID, ITEM_NAME, DISPLAY_SEQUENCE, ITEM_HELP_TEXT) VALUES (200, 1, 203, 'P1_STRIPES', 10, 'A zebra or a lion');
INSERT INTO APEX_APPLICATION_PAGE_BUTTONS (APPLICATION_ID, PAGE_ID, BUTTON_ID, BUTTON_NAME, BUTTON_SEQUENCE, LABEL) VALUES (200, 1, 204, 'GO', 10, 'Zebra');
INSERT INTO APEX_APPLICATION_PAGE_PROC (APPLICATION_ID, PAGE_ID, PROCESS_ID, PROCESS_NAME, EXECUTION_SEQUENCE, PROCESS_SOURCE) VALUES (200, 1, 205, 'Feed', 10, 'begin feed(zebra); -- lion' || char(10) || 'end;');
INSERT INTO APEX_APPLICATION_PAGE_BRANCHES (APPLICATION_ID, PAGE_ID, BRANCH_ID, BRANCH_POINT, PROCESS_SEQUENCE, BRANCH_ACTION, CONDITION_EXPRESSION2) VALUES (200, 1, 206, 'After Processing', 10, 'f?p=&APP_ID.:1', ':P1_X = ''zebra'' and lion');
INSERT INTO APEX_APPLICATION_PAGE_VAL (APPLICATION_ID, PAGE_ID, VALIDATION_ID, VALIDATION_NAME, VALIDATION_SEQUENCE, VALIDATION_EXPRESSION1) VALUES (200, 1, 207, 'Check', 10, 'zebra');
INSERT INTO APEX_APPLICATION_PAGE_COMP (APPLICATION_ID, PAGE_ID, COMPUTATION_ID, ITEM_NAME, EXECUTION_SEQUENCE, COMPUTATION) VALUES (200, 1, 208, 'P1_C', 10, 'zebra || lion');
INSERT INTO APEX_APPLICATION_PAGE_RPT_COLS (APPLICATION_ID, PAGE_ID, REGION_ID, REGION_REPORT_COLUMN_ID, DISPLAY_SEQUENCE, HEADING, COLUMN_ALIAS, REFERENCE_TABLE_NAME) VALUES (200, 1, 201, 209, 10, 'Head', 'COL', 'ZEBRA');
INSERT INTO APEX_APPLICATION_PAGE_IR (APPLICATION_ID, PAGE_ID, REGION_ID, INTERACTIVE_REPORT_ID, SQL_QUERY) VALUES (200, 1, 201, 211, 'select * from zebra /* lion */');
INSERT INTO APEX_APPLICATION_PAGE_GROUPS (APPLICATION_ID, GROUP_ID, PAGE_GROUP_NAME, PAGE_GROUP_DESCRIPTION) VALUES (200, 212, 'Animals', 'zebra and lion');
INSERT INTO APEX_APPLICATION_LOV_ENTRIES (APPLICATION_ID, LOV_ENTRY_ID, DISPLAY_SEQUENCE, LIST_OF_VALUES_NAME, DISPLAY_VALUE) VALUES (200, 213, 10, 'ANIMALS', 'Zebra');
INSERT INTO APEX_APPLICATION_COMPUTATIONS (APPLICATION_ID, APPLICATION_COMPUTATION_ID, COMPUTATION_SEQUENCE, COMPUTATION_TYPE, COMPUTATION) VALUES (200, 214, 10, 'Static', 'zebra lion');
INSERT INTO APEX_APPLICATION_BC_ENTRIES (APPLICATION_ID, BREADCRUMB_ENTRY_ID, ENTRY_LABEL) VALUES (200, 215, 'Zebra');
INSERT INTO APEX_APPLICATION_BC_ENTRIES (APPLICATION_ID, BREADCRUMB_ENTRY_ID, ENTRY_LABEL) VALUES (200, 230, 'Lion');
INSERT INTO APEX_APPLICATION_PAGE_DB_ITEMS (APPLICATION_ID, PAGE_ID, ITEM_ID, ITEM_NAME, DISPLAY_SEQUENCE, DB_TABLE_NAME) VALUES (200, 1, 216, 'P1_STRIPES', 10, 'ZEBRA');
)SQL";

// The zebra hits outside comments, as code@component id.
const std::set<std::string> kZebraHits = {"A4@200", "G4@1",   "R1@201", "R8@221", "IC@203", "B5@204",
                                          "P1@205", "S3@206", "V2@207", "C2@208", "LA@209", "D1@211",
                                          "E2@212", "F2@213", "H2@214", "Q1@215", "T4@216"};
// Of those, the ones that also hold lion outside comments.
const std::set<std::string> kLionToo = {"A4@200", "R8@221", "IC@203", "S3@206", "C2@208", "E2@212", "H2@214"};

// Built on first use and kept for the whole test program, so every test reads the same zoo rows.
const DemoDict& Zoo() {
    static const DemoDict dict(kZoo);
    return dict;
}

// One stored row of LSTBL2, the columns a test looks at.
struct Hit {
    std::string key;  // TIP_S@OBJ_ID
    // Each field holds the trimmed stored text; an empty SEQUENCE stays an empty string, as the
    // R8@221 hit shows.
    std::string sequence, text, insSpl1, insSpl2;
    int line = 0;
};

// An APEX search over the zoo: a connected state, the hit tables, the recorded log.
class ApexPasses : public HitTablesTest {
protected:
    // The base fixture runs first so the hit tables exist, and the log writer is set before
    // connecting so anything logged from then on lands in log.
    void SetUp() override {
        HitTablesTest::SetUp();
        state.LogWriter = &log;
        ConnectApex(state, Zoo().Path());
        // A pass needs ContinueFlag set; the Stop test expects a stopped pass to clear it.
        state.ContinueFlag = true;
        state.OptConBeg_P2T1 = state.OptConBeg_P2T2 = true;  // the text anywhere in a value
        state.OptWhole_P2T1 = state.OptWhole_P2T2 = state.OptWhole_T3 = true;
        state.SelP1.OraMajorVer = 19;
    }
    // Builds the criteria of text n of the APEX page, as the dispatcher does before a pass.
    void Text(int textNo, const std::string& text) {
        // Text writes into state.SelP2, so each call replaces the criteria built by the previous
        // one, and the next pass reads them from there.
        Rec_Sel& r = state.SelP2;
        r.TextNo = textNo;
        CriteriaBoxes boxes;
        (textNo == 1 ? boxes.SrhTxt_P2T1 : textNo == 2 ? boxes.SrhTxt_P2T2 : boxes.SrhTxt_T3) = text;
        // ASSERT ends the test at once if the criteria are refused, because a pass over refused
        // criteria would give meaningless results.
        ASSERT_TRUE(FormCS_UW_CB(state, r, 1, boxes));
    }
    // The default filter ticks every kind, application 200 and every page.
    void Search(const std::string& text, const ApexFilter& filter = {kAllKinds, "200", "All"}) {
        Text(1, text);
        FormezLst_02(state, state.SelP2, *apex, filter);
    }
    std::map<std::string, Hit> Hits() {
        std::map<std::string, Hit> hits;
        // Walks the whole hit table; a row whose key repeats replaces the earlier one in the map,
        // so duplicate rows would not raise the count.
        for (apex->First(); !apex->Eof(); apex->Next()) {
            Hit h;
            h.key = Trim(apex->FieldAsText("TIP_S")) + "@" + Trim(apex->FieldAsText("OBJ_ID"));
            h.sequence = Trim(apex->FieldAsText("SEQUENCE"));
            h.text = Trim(apex->FieldAsText("TEXT"));
            h.insSpl1 = Trim(apex->FieldAsText("INS_SPL1"));
            h.insSpl2 = Trim(apex->FieldAsText("INS_SPL2"));
            // LINE becomes 0 when its text does not parse as a number.
            h.line = StrToIntDef(Trim(apex->FieldAsText("LINE")), 0);
            hits[h.key] = h;
        }
        return hits;
    }
    // With an empty insSpl1 every key is returned, otherwise only hits whose INS_SPL1 equals it;
    // for example "3" selects the hits an AND pass confirmed and "2" the hits an OR pass added.
    static std::set<std::string> Keys(const std::map<std::string, Hit>& hits, const std::string& insSpl1 = "") {
        std::set<std::string> keys;
        for (const auto& [k, h] : hits)
            if (insSpl1.empty() || h.insSpl1 == insSpl1)
                keys.insert(k);
        return keys;
    }
    // Both the session flag and the APEX page flag must be set; a database failure is expected to
    // clear them while refused input and local errors keep them.
    bool Connected() const { return state.SessionConnected && state.SelP2.PgConnected; }
    // Counts the plain log lines that contain part anywhere.
    int LogLinesWith(const std::string& part) const {
        const auto lines = log.PlainLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }

    // Receives every line the search writes through state.LogWriter.
    RecordingLineSink log;
};

// One search for zebra over every kind must yield exactly kZebraHits, with FoundCount2 equal to
// their number and nothing logged.
TEST_F(ApexPasses, ATextInEveryKindFindsExactlyItsHits) {
    Search("zebra");
    const auto hits = Hits();
    EXPECT_EQ(Keys(hits), kZebraHits);
    EXPECT_EQ(state.FoundCount2, static_cast<int>(kZebraHits.size()));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(Connected());
    // Report columns and interactive reports carry their region's id.
    for (const auto& [key, hit] : hits) {
        SCOPED_TRACE(key);
        // The region id 201 lands in Text only for the report column and the interactive report;
        // every other kind leaves it empty.
        EXPECT_EQ(hit.text, key == "LA@209" || key == "D1@211" ? "201" : "");
        // A first-search hit is stored with INS_SPL1 "1".
        EXPECT_EQ(hit.insSpl1, "1");
    }
    // A region source of five lines, confirmed on its third.
    EXPECT_EQ(hits.at("R1@201").line, 3);
    // Region 221 has a NULL DISPLAY_SEQUENCE, stored as an empty sequence, while region 201 gets
    // its sequence 10 as text.
    EXPECT_EQ(hits.at("R8@221").sequence, "");
    EXPECT_EQ(hits.at("R1@201").sequence, "10");
}

TEST_F(ApexPasses, AMatchOnlyInsideACommentCountsOnlyAsAnalysed) {
    Search("zebra", {"'R'", "200", "1"});
    EXPECT_EQ(Keys(Hits()), (std::set<std::string>{"R1@201", "R8@221"}));
    EXPECT_EQ(state.FoundCount2, 2);
    EXPECT_GE(state.AnalyzedCount2, 3);  // every line looked at counts

    // The hit table is emptied so the second search starts from no hits and the key set compares
    // cleanly.
    ZapFiDbf(*apex);
    state.OptSCom_P2T1 = true;  // comments count
    Search("zebra", {"'R'", "200", "1"});
    // With comments counting, the commented zebra of region 220 is now stored as R1@220.
    EXPECT_EQ(Keys(Hits()), (std::set<std::string>{"R1@201", "R8@221", "R1@220"}));
}

TEST_F(ApexPasses, NothingTickedRunsNothing) {
    state.SelP2.ApexSchema = "NO SUCH SCHEMA";  // not even looked at
    // With no kind ticked nothing runs, so neither the injected application ids nor the bad schema
    // are checked and nothing is logged.
    Search("zebra", {"", "1 OR 1=1", "All"});
    EXPECT_TRUE(Hits().empty());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(Connected());
}

TEST_F(ApexPasses, RefusedBoxesAreLoggedAndTheSessionStaysConnected) {
    struct Row {
        const char* name;
        std::string schema;
        ApexFilter filter;
        const char* logged;
    };
    // Each row breaks one box; the single log line must name that box, and unlike a database
    // failure the session is expected to stay connected.
    const Row rows[] = {
        {"pasted condition", "APEX_240200", {kAllKinds, "1 OR 1=1", "All"}, "the application ids"},
        {"trailing comma", "APEX_240200", {kAllKinds, "200,", "All"}, "the application ids"},
        {"two commas in the pages", "APEX_240200", {kAllKinds, "200", "1,,2"}, "the page ids"},
        {"schema with a blank", "APEX_240200 X", {kAllKinds, "200", "All"}, "the APEX schema"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The log is cleared per row so the size check counts only that row's line.
        log.Clear();
        state.SelP2.ApexSchema = r.schema;
        Search("zebra", r.filter);
        EXPECT_TRUE(Hits().empty());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.Plain(0).find(r.logged), std::string::npos) << log.Plain(0);
        EXPECT_TRUE(Connected());
    }
}

TEST_F(ApexPasses, ASchemaWithoutTheViewsFailsAtSiteN07) {
    // HRM passes the schema check but holds no APEX views, so the statement fails in the database;
    // one log line with the ErrExecute_N07 prefix is expected and the session is marked
    // disconnected.
    state.SelP2.ApexSchema = "HRM";
    Search("zebra");
    EXPECT_TRUE(Hits().empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.Plain(0).find("Except: ErrExecute_N07:"), std::string::npos) << log.Plain(0);
    EXPECT_FALSE(Connected());
}

TEST_F(ApexPasses, AFailureOfTheHitTableIsALocalError) {
    // With the hit table closed, storing the first hit fails; it is logged with the ErrLocal_N07
    // prefix and, being local, leaves the session connected. The table is reopened at the end to
    // leave it as SetUp made it.
    apex->Close();
    Search("zebra", {"'E'", "200", "All"});
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.Plain(0).find("Except: ErrLocal_N07: hit table:"), std::string::npos) << log.Plain(0);
    EXPECT_TRUE(Connected());
    apex->Open();
}

// Sets StopFlag at the n-th event pass, as a Stop click during the search would.
struct StopAt : EventPump {
    AppState& s;
    int n;
    int calls = 0;
    StopAt(AppState& state, int at) : s(state), n(at) {}
    // Counts every event pass and sets StopFlag only on the n-th; later calls just count.
    void ProcessEvents() override {
        if (++calls == n)
            s.StopFlag = true;
    }
};

TEST_F(ApexPasses, StopDuringTheFetchEndsItBeforeTheNextRow) {
    Text(1, "zebra");
    // StopFlag is raised at the first event pass, so only the first of the three rows is analysed
    // and stored and the pass clears ContinueFlag.
    StopAt stop(state, 1);
    state.Pump = &stop;
    // Three one-line values: a button label, a validation and a list-of-values entry.
    FormezLst_02(state, state.SelP2, *apex, {"'B','V','F'", "200", "All"});
    EXPECT_EQ(state.AnalyzedCount2, 1);
    EXPECT_EQ(Hits().size(), 1u);
    EXPECT_FALSE(state.ContinueFlag);
}

TEST_F(ApexPasses, AndMarksTheHitsTheSecondTextConfirms) {
    Search("zebra");
    Text(2, "lion");
    // SnapAndOr 1 is used here for AND and 2 for OR in the next test.
    state.SelP2.SnapAndOr = 1;
    FormezLst_And2(state, state.SelP2, *apex);
    const auto hits = Hits();
    EXPECT_EQ(Keys(hits, "3"), kLionToo);  // also R8, whose sequence is empty
    EXPECT_EQ(Keys(hits).size(), kZebraHits.size());
    EXPECT_EQ(state.FoundCount2, static_cast<int>(kLionToo.size()));
    // The AND pass must leave StoredWalk false when it ends.
    EXPECT_FALSE(state.SelP2.StoredWalk);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(hits.at("R1@201").line, 3);  // a mark leaves the line alone
    // The progress panel named the re-checked components.
    EXPECT_NE(panels.last[7].first.find("App.Id: 200  Page Id: "), std::string::npos) << panels.last[7].first;
}

TEST_F(ApexPasses, OrAddsTheHitsOfTheSecondText) {
    Search("zebra");
    Text(2, "lion");
    state.SelP2.SnapAndOr = 2;
    // The OR run searches again with the lion criteria: a component holding only lion, Q1@230, is
    // added with INS_SPL1 "2", and stored zebra hits that also hold lion become "3".
    FormezLst_02(state, state.SelP2, *apex, {kAllKinds, "200", "All"});
    const auto hits = Hits();
    EXPECT_EQ(Keys(hits, "2"), (std::set<std::string>{"Q1@230"}));
    EXPECT_EQ(Keys(hits, "3"), kLionToo);
}

TEST_F(ApexPasses, AComponentGoneSinceTheSearchIsNotConfirmedAndNotLogged) {
    Search("zebra", {"'E'", "200", "All"});
    ASSERT_EQ(Hits().size(), 1u);
    // The group's id no longer names it.
    apex->First();
    apex->Edit();
    // OBJ_ID 999 names no page group, so the re-check finds no row; this is expected to count as
    // not confirmed rather than as an error.
    apex->SetField("OBJ_ID", "999");
    apex->Post();
    Text(2, "zebra");
    FormezLst_And2(state, state.SelP2, *apex);
    EXPECT_TRUE(Keys(Hits(), "3").empty());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(Connected());
}

TEST_F(ApexPasses, SupplementaryPassesSearchTheRowsTheLastListNumbered) {
    Search("zebra");
    // The last list numbered every row but the button's and the page group's, and
    // was cut at its limit.
    for (apex->First(); !apex->Eof(); apex->Next()) {
        const std::string code = Trim(apex->FieldAsText("TIP_S"));
        apex->Edit();
        // FILTRU Y marks the rows the last list numbered; B5 and E2 get N so the pass must skip
        // them.
        apex->SetField("FILTRU", code == "B5" || code == "E2" ? "N" : "Y");
        apex->Post();
    }
    // The list is recorded as full, its written rows equal to the limit, and the pass is still
    // expected to take every Y row.
    state.MaxListRows = 3;
    state.ListRowsWritten = 3;
    // Supplementary pass 1 with text 3: each confirmed hit gets INS_SPL2 "1" and INS_SPL1 "3".
    state.SuplPass2 = 1;
    Text(3, "lion");
    FormezLst_And2(state, state.SelP2, *apex);
    auto hits = Hits();
    std::set<std::string> pass1;
    for (const auto& [k, h] : hits)
        if (h.insSpl2 == "1")
            pass1.insert(k);
    // E2@212 holds lion but was not numbered, so it drops out; B5@204 holds no lion anyway.
    std::set<std::string> expected = kLionToo;
    expected.erase("E2@212");
    EXPECT_EQ(pass1, expected);
    for (const auto& k : pass1)
        EXPECT_EQ(hits.at(k).insSpl1, "3");

    // Pass 2 takes only what pass 1 confirmed (and the list then numbered).
    for (apex->First(); !apex->Eof(); apex->Next()) {
        apex->Edit();
        apex->SetField("FILTRU", Trim(apex->FieldAsText("INS_SPL2")) == "1" ? "Y" : "N");
        apex->Post();
    }
    // Pass 2 searches zebra, which every row left with Y holds, so it confirms the same set with
    // INS_SPL2 "2".
    state.SuplPass2 = 2;
    Text(3, "zebra");
    FormezLst_And2(state, state.SelP2, *apex);
    hits = Hits();
    std::set<std::string> pass2;
    for (const auto& [k, h] : hits)
        if (h.insSpl2 == "2")
            pass2.insert(k);
    EXPECT_EQ(pass2, expected);
}

TEST_F(ApexPasses, StopEndsTheAndPass) {
    Search("zebra");
    Text(2, "zebra");
    // A stop at the first event pass ends the AND pass after one confirmed hit and leaves
    // StoredWalk false.
    StopAt stop(state, 1);
    state.Pump = &stop;
    FormezLst_And2(state, state.SelP2, *apex);
    EXPECT_EQ(Keys(Hits(), "3").size(), 1u);
    EXPECT_FALSE(state.SelP2.StoredWalk);
}

// The local dictionary, whose session is lost at the n-th statement.
class LosingBackend : public db::Backend {
public:
    // Wraps the local backend and counts every Open in the caller's counter; from the loseAt-th
    // Open on, and after the first loss, it throws error 3113, which IsConnectionLost reports as a
    // lost session.
    LosingBackend(std::unique_ptr<db::Backend> inner, int& opens, int loseAt)
        : inner_(std::move(inner)), opens_(opens), loseAt_(loseAt) {}
    void Connect(const db::ConnectSettings& s) override { inner_->Connect(s); }
    void Disconnect() override { inner_->Disconnect(); }
    // Once lost, the backend reports itself disconnected whatever the inner one says.
    bool Connected() const override { return !lost_ && inner_->Connected(); }
    std::unique_ptr<db::Cursor> Open(const std::string& sql, const std::vector<db::Param>& params) override {
        if (++opens_ >= loseAt_ || lost_) {
            lost_ = true;
            throw db::Error(3113, "ORA-03113: end-of-file on communication channel");
        }
        return inner_->Open(sql, params);
    }
    void Execute(const std::string& b, const std::vector<db::Param>& p) override { inner_->Execute(b, p); }
    std::string ServerVersion() override { return inner_->ServerVersion(); }
    std::string ClientVersion() override { return inner_->ClientVersion(); }
    int ClientVersionNumber() override { return inner_->ClientVersionNumber(); }
    // The client is reported as prepared and detection does nothing, so connecting needs no client
    // library.
    bool ClientPrepared() override { return true; }
    void DetectClient() override {}
    bool IsConnectionLost(const db::Error& e) const override { return e.Code() == 3113; }

private:
    std::unique_ptr<db::Backend> inner_;
    // A reference, so the test reads the count while the backend itself is owned by the
    // connection.
    int& opens_;
    int loseAt_;
    bool lost_ = false;
};

TEST_F(ApexPasses, TheAndPassEndsAtTheFirstLostSessionError) {
    int opens = 0;
    const std::string path = Zoo().Path();
    // Replaces the connection made in SetUp; the factory copies path and refers to opens, which
    // outlives every call in this test body.
    ConnectApex(state, [&opens, path](const db::ConnectSettings&) {
        return std::make_unique<LosingBackend>(db::localdict::MakeBackend(path), opens, 4);
    });
    Search("zebra");  // statement 1
    ASSERT_EQ(Hits().size(), kZebraHits.size());
    Text(2, "zebra");
    FormezLst_And2(state, state.SelP2, *apex);  // statements 2 and 3 run, 4 fails
    EXPECT_EQ(opens, 4);
    // Two re-checks succeeded before the loss, so two hits carry "3"; the single ErrExecute log
    // line shows the pass ended at the first loss instead of failing once per remaining hit.
    EXPECT_EQ(Keys(Hits(), "3").size(), 2u);
    EXPECT_EQ(LogLinesWith("Except: ErrExecute_N"), 1);
    EXPECT_FALSE(Connected());
}

}  // namespace
