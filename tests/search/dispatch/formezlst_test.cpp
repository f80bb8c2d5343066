/*
 * Tests SearchDispatcher, which runs the search buttons. It reads control texts through a
 * DispatchHost, calls the criteria check and the search passes through SearchPasses, and manages
 * the hit tables, list writers and idle state. FakePasses and FakeHost log each call as a string,
 * so the tests compare exact call order. The fixture creates the hit tables and a Program.ini of
 * message templates in a temporary directory and opens both tables exclusively with index Tag1.
 * The last tests run ApexPreChecks against a local dictionary backend after a real Connect.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "core/lines/CmpParsG.h"
#include "core/session/ConnEvents.h"
#include "core/session/DictLevel.h"
#include "core/state/AppState.h"
#include "platform/db/LocalDictFixture.h"
#include "platform/db/localdict/LocalDict.h"
#include "search/dispatch/FormezLst.h"
#include "search/hits/HitTables.h"
#include "support/RecordingLineSink.h"
#include "support/RecordingPanels.h"
#include "support/TempDir.h"

namespace {

// Passes that record the calls; criteria accept by a per-text table.
struct FakePasses : SearchPasses {
    std::vector<std::string> calls;
    // Texts 1 to 3 are accepted by default. operator[] inserts false for any other text number, so
    // such a number is refused.
    std::map<int, bool> accepts{{1, true}, {2, true}, {3, true}};
    // The hook runs inside the code pass only when table is also set, so a test can throw from the
    // middle of a search.
    std::function<void(dbf::Table&)> onTextPass;
    dbf::Table* table = nullptr;
    bool FormCS_UW_CB(Rec_Sel& rec) override {
        calls.push_back("criteria " + std::to_string(rec.TextNo));
        return accepts[rec.TextNo];
    }
    std::string GetLstChkNm(const std::string&, const std::string& section) override {
        calls.push_back("kinds " + section);
        return "'R'";
    }
    void FormezLst_01(Rec_Sel& rec, dbf::Table&) override {
        calls.push_back("code " + std::to_string(rec.TextNo));
        if (onTextPass && table)
            onTextPass(*table);
    }
    void FormezLst_And(Rec_Sel& rec, dbf::Table&) override { calls.push_back("and " + std::to_string(rec.TextNo)); }
    void FormezLst_02(Rec_Sel& rec, dbf::Table&) override { calls.push_back("apex " + std::to_string(rec.TextNo)); }
    void FormezLst_And2(Rec_Sel& rec, dbf::Table&) override { calls.push_back("and2 " + std::to_string(rec.TextNo)); }
    void FrmLstEcr1(Rec_Sel&, dbf::Table&, int t) override { calls.push_back("list " + std::to_string(t)); }
};

struct FakeHost : DispatchHost {
    // The transparent comparator lets ControlText look up a string_view without building a
    // std::string.
    std::map<std::string, std::string, std::less<>> texts;
    std::vector<std::string> calls;
    std::function<void()> onConnect;
    // Index 0 is the code hit table and index 1 the APEX table, matching HitTable's argument.
    dbf::Table* tables[2] = {};
    void ConectLaOra(bool force) override {
        calls.push_back(force ? "connect forced" : "connect");
        if (onConnect)
            onConnect();
    }
    // A control the test never filled reads as an empty string.
    std::string ControlText(std::string_view c) override {
        auto it = texts.find(c);
        return it == texts.end() ? std::string() : it->second;
    }
    void SetControlText(std::string_view c, const std::string& t) override { texts[std::string(c)] = t; }
    void RaiseExclNmObj_P1() override { calls.push_back("raise ExclNmObj_P1"); }
    void SetPanP(int t) override { calls.push_back("pages " + std::to_string(t)); }
    void ShowLogPage() override { calls.push_back("log page"); }
    void ReloadFindHistory(int t) override { calls.push_back("find history " + std::to_string(t)); }
    dbf::Table& HitTable(int t) override { return *tables[t]; }
};

// The index is created before the row is appended, so the row is keyed when the dispatcher later
// counts or empties the table.
void AddRow(AppState& s, dbf::Table& table, const std::string& key) {
    CreareIndex(s, table, "Tag1", 0, false, 0);
    table.Append();
    table.SetField("KEY0", key);
    table.Post();
}

struct DispatchFixture : ::testing::Test {
    TempDir dir;
    AppState s;
    RecordingLineSink log, list1, list2;
    RecordingPanels panels;
    FakePasses passes;
    FakeHost host;
    std::unique_ptr<dbf::Table> code, apex;
    std::unique_ptr<SearchDispatcher> d;

    void SetUp() override {
        CreateHitTables(dir.Path().string());
        // The numbered templates under both sections are what the notices in later tests are built
        // from, with <#n#> placeholders filled in.
        dir.Write("Program.ini",
                  "[File Header]\n57=Schema <#1#> missing\n58=Schema <#1#> has no applications\n59=Nothing to "
                  "narrow <#1#>\n60=No more passes\n61=<#1#> folder <#2#> <#3#>\n62=<#1#> only <#2#>\n"
                  "[Other]\n57=Folder search off <#1#>\n58=APEX search did not run <#1#>\n");
        s.ProgramIniPath = dir.File("Program.ini");
        s.InstanceIniPath = dir.File("Lorvane.ini");
        code = std::make_unique<dbf::Table>(dir.File("LSTBL1.DAT"));
        apex = std::make_unique<dbf::Table>(dir.File("LSTBL2.DAT"));
        code->SetExclusive(true);
        apex->SetExclusive(true);
        CreareIndex(s, *code, "Tag1", 0, true, 0);
        CreareIndex(s, *apex, "Tag1", 0, true, 0);
        host.tables[0] = code.get();
        host.tables[1] = apex.get();
        passes.table = code.get();
        s.LogWriter = &log;
        s.ListWriter1 = &list1;
        s.ListWriter2 = &list2;
        s.StatusBar = &panels;
        // The search buttons do nothing while IdleFlag is false.
        s.IdleFlag = true;
        s.StartupDone = true;
        d = std::make_unique<SearchDispatcher>(s, host, passes);
    }
};

}  // namespace

TEST_F(DispatchFixture, CodeSearchRunsItsPassesInOrder) {
    // In folder-only mode no connect is made. The passes run as criteria, code pass, criteria for
    // text 2, the AND pass chosen by OptAndOrP1 = 1, then the list for type 0.
    s.OptOnly_P1 = true;  // folder only: no connect
    s.OptAddSrh_P1 = true;
    s.OptAndOrP1 = 1;
    host.texts["AMsk_P1"] = "*.sql";
    host.texts["ObjNm_P1"] = "EMP";
    d->BtnSearchClick();
    EXPECT_EQ(passes.calls, (std::vector<std::string>{"criteria 1", "code 1", "criteria 2", "and 2", "list 0"}));
    EXPECT_EQ(s.SelP1.SnapMasks, "*.sql");
    EXPECT_TRUE(s.SelP1.SnapAllSchema);  // the installed scope: all schemas
    // The test expects version 99, "@#@" as MemoOwner and PrevHitLine1 at -1 after a folder-only
    // search.
    EXPECT_EQ(s.SelP1.OraMajorVer, 99);
    EXPECT_TRUE(s.IdleFlag);
    EXPECT_EQ(s.PrevHitLine1, -1);
    EXPECT_EQ(s.SelP1.MemoOwner, "@#@");
    // The folder notice is logged once until the folder settings change.
    ASSERT_EQ(log.lines.size(), 1u);
    // A second search with unchanged folder settings adds no line.
    EXPECT_NE(log.lines[0].find("222"), std::string::npos);
    d->BtnSearchClick();
    EXPECT_EQ(log.lines.size(), 1u);
}

// A refused text 1 must leave the hit row, the long-value list, the list lines, the row count and
// the stored Snap options as they were, so later supplementary passes still see them.
TEST_F(DispatchFixture, ARefusedCodeSearchLeavesTableListAndLongValuesAsTheyWere) {
    s.OptOnly_P1 = true;
    AddRow(s, *code, "PKG_A@PACKAGE@@HRM");
    s.LongValueList = {"/a/very/long/folder"};
    list1.lines = {"old list line"};
    s.LastListRows1 = 1;
    // The options the stored hits were found with.
    s.SelP1.SnapAndOr = 2;
    s.SelP1.SnapSchemas = "HR";
    s.SelP1.SnapMasks = "*.sql";
    s.SelP1.SnapProc = false;
    s.OptAndOrP1 = 1;
    s.OptProc_P1 = true;
    host.texts["SchL_P1"] = "SCOTT";
    host.texts["AMsk_P1"] = "*.txt";
    // Only the criteria call happens. No table is emptied and no pass runs.
    passes.accepts[1] = false;
    d->BtnSearchClick();
    EXPECT_EQ(passes.calls, std::vector<std::string>{"criteria 1"});
    // A supplementary pass still runs under the options of the stored hits.
    EXPECT_EQ(s.SelP1.SnapAndOr, 2);
    EXPECT_EQ(s.SelP1.SnapSchemas, "HR");
    EXPECT_EQ(s.SelP1.SnapMasks, "*.sql");
    EXPECT_FALSE(s.SelP1.SnapProc);
    EXPECT_EQ(code->RecordCount(), 1u);
    EXPECT_EQ(s.LongValueList.size(), 1u);
    EXPECT_EQ(list1.lines, std::vector<std::string>{"old list line"});
    EXPECT_EQ(s.LastListRows1, 1);
    EXPECT_TRUE(s.IdleFlag);

    passes.accepts[1] = true;
    d->BtnSearchClick();
    // Once accepted, the search clears the table and LongValueList before its passes.
    EXPECT_EQ(code->RecordCount(), 0u);  // an accepted search empties the table first
    EXPECT_TRUE(s.LongValueList.empty());
}

// Folder-only without the folder search writes the Other/57 template to list 1 and sets panel 5 to
// empty text.
TEST_F(DispatchFixture, FolderOnlyWithoutTheFolderSearchWritesTheNotice) {
    s.OptOnly_P1 = true;
    s.OptAddSrh_P1 = false;
    d->BtnSearchClick();
    ASSERT_EQ(list1.lines.size(), 1u);
    EXPECT_EQ(list1.Plain(0), "Folder search off A");
    EXPECT_EQ(panels.last[5].first, "");
}

TEST_F(DispatchFixture, AFailedConnectEndsTheSearchWithNothingEmptied) {
    AddRow(s, *code, "K");
    // The connect reports failure by setting ConResult to -4 from inside ConectLaOra. The
    // dispatcher then stops before any pass and before emptying the table.
    host.onConnect = [&] { s.ConnParams.ConResult = -4; };
    d->BtnSearchClick();
    EXPECT_EQ(host.calls.back(), "connect");
    EXPECT_TRUE(passes.calls.empty());
    EXPECT_EQ(code->RecordCount(), 1u);
    EXPECT_TRUE(s.IdleFlag);
}

TEST_F(DispatchFixture, SearchButtonGatingAndAllNamesObjectFilter) {
    // With IdleFlag false the click reaches the host not at all.
    s.IdleFlag = false;
    d->BtnSearchClick();
    EXPECT_TRUE(host.calls.empty());
    s.IdleFlag = true;
    s.OptOnly_P1 = true;
    s.OptExclNmObj_P1 = true;
    // " % " counts as all names, so the exclusion option is cleared and its button raised through
    // the host.
    host.texts["ObjNm_P1"] = " % ";
    d->BtnSearchClick();
    EXPECT_FALSE(s.OptExclNmObj_P1);
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "raise ExclNmObj_P1"), host.calls.end());

    // An exception out of a pass still leaves the program idle.
    passes.onTextPass = [](dbf::Table&) { throw std::runtime_error("dbf engine"); };
    EXPECT_THROW(d->BtnSearchClick(), std::runtime_error);
    EXPECT_TRUE(s.IdleFlag);
}

// With no stored list rows, the supplementary button writes template 59 and shows the log page.
TEST_F(DispatchFixture, SupplementaryPassStateMachine) {
    s.OptOnly_P1 = true;
    s.OptAddSrh_P1 = true;
    // No list yet: template 59.
    d->BtnSearchSplClick();
    EXPECT_EQ(list1.Plain(0), "Nothing to narrow <#1#>");
    EXPECT_EQ(host.calls.back(), "log page");

    s.LastListRows1 = 3;  // as the last search left them
    s.SelP1.SnapAddSrh = true;
    s.ListRowsWritten = 400;
    passes.calls.clear();
    // A refused text 3 uses up no pass number; the list is written again.
    passes.accepts[3] = false;
    d->BtnSearchSplClick();
    EXPECT_EQ(s.SuplPass1, 0);
    EXPECT_EQ(s.ListRowsWritten, 0);
    EXPECT_EQ(passes.calls, (std::vector<std::string>{"criteria 3", "list 0"}));
    passes.accepts[3] = true;
    // Nine accepted passes number 1 to 9. The tenth writes template 60 instead of running and
    // leaves the counter above 9.
    for (int i = 1; i <= 9; ++i)
        d->BtnSearchSplClick();
    EXPECT_EQ(s.SuplPass1, 9);
    d->BtnSearchSplClick();  // the tenth: no pass, template 60
    EXPECT_EQ(list1.lines, std::vector<std::string>{"No more passes"});
    EXPECT_GT(s.SuplPass1, 9);
    EXPECT_TRUE(s.IdleFlag);

    // A new search starts the numbering again.
    d->BtnSearchClick();
    EXPECT_EQ(s.SuplPass1, 0);
}

TEST_F(DispatchFixture, ApexSupplementaryPassUsesTheApexPasses) {
    // With SearchTypeIdx 1 the supplementary pass uses the APEX AND pass and list 1, and it counts
    // in SuplPass2.
    s.SearchTypeIdx = 1;
    s.LastListRows2 = 2;
    d->BtnSearchSplClick();
    EXPECT_EQ(passes.calls, (std::vector<std::string>{"criteria 3", "and2 3", "list 1"}));
    EXPECT_EQ(s.SuplPass2, 1);
}

TEST_F(DispatchFixture, ApexSchemaMustBeAPlainName) {
    s.SearchTypeIdx = 1;
    // A quoted schema is refused before any APEX pass. The id boxes are still normalised, "12," to
    // "12" and empty to "All", and list 2 gets the Other/58 notice.
    host.texts["SchL_P2"] = "APEX' OR 1=1 --";
    host.texts["EnterAppId"] = "12,";
    d->BtnSearchClick();
    EXPECT_EQ(host.texts["EnterAppId"], "12");
    EXPECT_EQ(host.texts["EnterPageId"], "All");
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.Plain(log.lines.size() - 1).find("not a valid schema name: APEX' OR 1=1 --"), std::string::npos);
    EXPECT_EQ(list2.PlainLines(), std::vector<std::string>{"APEX search did not run A"});
    EXPECT_EQ(std::count(passes.calls.begin(), passes.calls.end(), "apex 1"), 0);
}

namespace {

// The pre-checks as a user connected in the program would run them: whether they pass,
// and the plain log lines.
std::pair<bool, std::string> RunApexPreChecks(const std::string& dict, const std::string& user,
                                              const std::string& password, const std::string& schema) {
    TempDir dir;
    dir.Write("Program.ini", "[File Header]\n57=Schema <#1#> missing\n58=Schema <#1#> has no applications\n");
    AppState s;
    RecordingLineSink log;
    s.LogWriter = &log;
    s.ProgramIniPath = dir.File("Program.ini");
    s.ContinueFlag = true;
    // The factory ignores the settings and opens the given dictionary file, so Connect and
    // AnalizaAcces run against it before the dispatcher is built.
    BindConectOra(s, [&](const db::ConnectSettings&) { return db::localdict::MakeBackend(dict); });
    s.ConectOra->Username = user;
    s.ConectOra->Password = password;
    s.ConectOra->Connect();
    AnalizaAcces(s, s.ConnParams);
    FakePasses passes;
    FakeHost host;
    SearchDispatcher d(s, host, passes);
    const bool passed = d.ApexPreChecks(schema);
    // The plain log lines are joined with newlines so that each row can search the whole log text
    // at once.
    std::string all;
    for (const auto& l : log.PlainLines())
        all += l + "\n";
    return {passed, all};
}

}  // namespace

// The pre-checks on the demo dictionary, as a user connected in the program would run them.
TEST(ApexPreChecks, OnTheDemoDictionary) {
    const std::string demo = std::string(LORVANE_PROGRAM_DIR) + "/LocalDict/demo.db";
    // The test is skipped rather than failed when the build has no demo dictionary.
    if (!std::filesystem::exists(demo))
        GTEST_SKIP() << "no demo dictionary in this build";
    const struct {
        const char* name;
        const char* user;
        const char* password;
        const char* schema;
        bool passes;
        const char* logged;
    } rows[] = {
        {"the APEX schema, read with DBA rights", "DEMO_DBA", "Lorvane#Dba1", "apex_240200", true,
         "Oracle Application Express (APEX) 24.2.0  Status: VALID  Account Status: "},
        {"the APEX schema, plain user", "HRM", "Lorvane#Hrm1", "APEX_240200", true,
         "Oracle Application Express (APEX) 24.2.0"},
        {"a schema that does not exist", "DEMO_DBA", "Lorvane#Dba1", "NO_SUCH", false, "Schema NO_SUCH missing"},
        {"a schema name that is no identifier", "DEMO_DBA", "Lorvane#Dba1", "X'||'Y", false, "not a valid schema name"},
    };
    // Each row expects a result and a logged phrase. No row may log an ErrExecute line.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const auto [passes, all] = RunApexPreChecks(demo, r.user, r.password, r.schema);
        EXPECT_EQ(passes, r.passes);
        EXPECT_NE(all.find(r.logged), std::string::npos) << all;
        EXPECT_EQ(all.find("ErrExecute"), std::string::npos) << all;
    }
}

TEST(ApexPreChecks, TheStatusIsAskedWhenTheVersionIsNot) {
    // No APEX_RELEASE: the version cannot be read, the status can.
    const FixtureDict dict(false,
                           "CREATE TABLE USER_REGISTRY(COMP_ID VARCHAR2(30), STATUS VARCHAR2(11));\n"
                           "INSERT INTO USER_REGISTRY VALUES ('APEX', 'INVALID');");
    const auto [passes, all] = RunApexPreChecks(dict.Path(), "SCOTT", "tiger", "APEX_240200");
    EXPECT_FALSE(passes);
    EXPECT_NE(all.find("ErrExecute_N04: ORA-00942"), std::string::npos) << all;
    EXPECT_NE(all.find("(APEX) ??.??  Status: INVALID"), std::string::npos) << all;
}
