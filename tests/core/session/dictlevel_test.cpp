/*
 * Tests how the dictionary level is chosen and applied. ChooseDictLevel maps the current-user
 * option, the search type and three rights to level 1, 2 or 3. SetDictLevel fills ConnState's view
 * names and SELECT heads for that level. AnalizaAcces probes the session for those rights and then
 * sets the level. The later tests connect to a local fixture dictionary through BindConectOra, so
 * the chosen names and heads are run, not only compared, and the probes' own errors must leave
 * ConnParams and the log untouched.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "ConnFakes.h"
#include "core/session/ConnEvents.h"
#include "core/session/DictLevel.h"
#include "platform/db/LocalDictFixture.h"

namespace {

TEST(DictLevel, DecisionTable) {
    // The option with type 0 gives 1. With type 1 it gives 3 with SELECT ANY DICTIONARY, else 2.
    // Without the option, 3 needs SELECT ANY DICTIONARY or SELECT ANY TABLE with O7 true; either
    // of the last two alone gives 2.
    const struct {
        const char* name;
        bool userOption;
        int type;
        bool anyDict, o7, anyTable;
        int level;
    } rows[] = {
        {"current user, code search", true, 0, true, true, true, 1},
        {"current user, APEX search, no rights", true, 1, false, false, false, 2},
        {"current user, APEX search, dictionary", true, 1, true, false, false, 3},
        {"SELECT ANY DICTIONARY", false, 0, true, false, false, 3},
        {"SELECT ANY TABLE with O7 TRUE", false, 0, false, true, true, 3},
        {"SELECT ANY TABLE with O7 FALSE", false, 0, false, false, true, 2},
        {"O7 TRUE alone", false, 0, false, true, false, 2},
        {"nothing", false, 0, false, false, false, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ChooseDictLevel(r.userOption, r.type, r.anyDict, r.o7, r.anyTable), r.level);
    }
}

TEST(DictLevel, NamesAndHeadsPerLevel) {
    ConnState s;
    // Level 1 uses USER_ names, leaves roles and profiles empty, and has each listed head take its
    // owner column from USER.
    SetDictLevel(s, 1);
    EXPECT_EQ(s.DictLevel, 1);
    EXPECT_EQ(s.DictSource, "USER_SOURCE");
    EXPECT_EQ(s.DictSequences, "sys.USER_SEQUENCES");
    EXPECT_EQ(s.DictRoles, "");
    EXPECT_EQ(s.DictProfiles, "");
    // The system privilege map keeps its SYS name at level 1 too.
    EXPECT_EQ(s.DictSysPrivMap, "SYS.SYSTEM_PRIVILEGE_MAP");
    for (auto* head : {&s.SelHeadSource, &s.SelHeadViews, &s.SelHeadMViews, &s.SelHeadSchedJobs, &s.SelHeadPrograms,
                       &s.SelHeadObjNames, &s.SelHeadRecycleBin, &s.SelHeadTabCols, &s.SelHeadIndCols})
        EXPECT_NE(head->find("USER OWNER"), std::string::npos) << *head;
    EXPECT_EQ(
        s.SelHeadObjNames,
        "SELECT /*+FIRST_ROWS*/ USER OWNER,CASE   WHEN INSTR (object_type, 'PARTITION') <> 0  THEN subobject_name  "
        "ELSE object_name    END NAME, object_type TYPE,1 LINE,'OBJECT_NAME' TEXT,'' NMOB");

    // Level 2 switches to ALL_ names and leaves these five names empty.
    SetDictLevel(s, 2);
    for (auto* empty : {&s.DictRoles, &s.DictTablespaces, &s.DictProfiles, &s.DictFlashbackArchive, &s.DictRecycleBin})
        EXPECT_EQ(*empty, "");
    EXPECT_EQ(s.DictSource, "sys.all_SOURCE");
    EXPECT_EQ(s.DictJobs, "ALL_JOBS");
    // The tab and index column heads end with a comma, so callers append the LINE column, as the
    // demo test below does with "1 LINE".
    EXPECT_EQ(s.SelHeadTabCols, "SELECT /*+FIRST_ROWS*/ A.OWNER,C.COLUMN_NAME NAME,");
    EXPECT_EQ(s.SelHeadIndCols, "SELECT /*+FIRST_ROWS*/ C.index_owner owner, C.column_name NAME,");
    EXPECT_EQ(s.SelHeadOldJobs,
              "SELECT /*+FIRST_ROWS*/ schema_user OWNER, to_char(job) NAME,'OLD_JOB' TYPE,1 LINE,WHAT TEXT");

    // At level 3 every DictViewNames entry is non-empty. Each entry pairs a global name with a
    // member pointer into ConnState, and the globals are 28 distinct names.
    SetDictLevel(s, 3);
    std::set<std::string> names;
    for (const auto& v : DictViewNames) {
        EXPECT_FALSE((s.*v.member).empty()) << v.global;
        names.insert(v.global);
    }
    EXPECT_EQ(names.size(), 28u);
    EXPECT_EQ(s.DictSource, "sys.dba_SOURCE");
    EXPECT_EQ(s.DictRoles, "SYS.DBA_ROLES");
    EXPECT_EQ(s.SelHeadSource, "SELECT /*+FIRST_ROWS*/ OWNER, NAME, TYPE, LINE, TEXT");
}

// A session on the fixture dictionary with the connection's events bound.
struct Session {
    WiredState w;
    explicit Session(const FixtureDict& dict, const std::string& user, const std::string& password) {
        BindConectOra(w.s,
                      [path = dict.Path()](const db::ConnectSettings&) { return db::localdict::MakeBackend(path); });
        w.s.ConectOra->Username = user;
        w.s.ConectOra->Password = password;
        w.s.ConectOra->Connect();
        // ConResult is reset after Connect, so later checks see only what AnalizaAcces sets.
        w.s.ConnParams.ConResult = 0;
    }
};

TEST(AnalizaAcces, LevelFollowsTheSessionsRights) {
    // The same account reaches level 3 on o7 and 2 on plain, so o7(true) is the fixture whose O7
    // parameter answers TRUE.
    FixtureDict plain, o7(true);
    const struct {
        const char* name;
        const FixtureDict* dict;
        const char* user;
        const char* password;
        bool userOption;
        int type;
        int level;
        bool anyDict, anyTable, o7;
    } rows[] = {
        {"SELECT ANY DICTIONARY through roles", &plain, "DICTREADER", "dict", false, 0, 3, true, false, false},
        {"no dictionary rights", &plain, "SCOTT", "tiger", false, 0, 2, false, false, false},
        {"SELECT ANY TABLE, O7 FALSE", &plain, "OLDDBA", "old", false, 0, 2, false, true, false},
        {"SELECT ANY TABLE, O7 TRUE", &o7, "OLDDBA", "old", false, 0, 3, false, true, true},
        {"current-user option, code search", &plain, "SCOTT", "tiger", true, 0, 1, false, false, false},
        {"current-user option, APEX search", &plain, "DICTREADER", "dict", true, 1, 3, true, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Session ses(*r.dict, r.user, r.password);
        AppState& s = ses.w.s;
        s.OptUserSchema_P1 = r.userOption;
        s.SearchTypeIdx = r.type;
        s.ConnParams.O7DictAccess = true;  // stale, from an earlier database
        // AnalizaAcces re-reads O7DictAccess, so the stale true turns false wherever the probe
        // says so.
        AnalizaAcces(s, s.ConnParams);
        EXPECT_EQ(s.DictLevel, r.level);
        EXPECT_EQ(s.ConnParams.SelAnyDict, r.anyDict);
        EXPECT_EQ(s.ConnParams.SelAnyTable, r.anyTable);
        EXPECT_EQ(s.ConnParams.O7DictAccess, r.o7);
        // After the probes ConResult, code and message are still clear and ParProbeRunning is off
        // again, even where a probe raised its answer as an error.
        EXPECT_EQ(s.ConnParams.ConResult, 0);
        EXPECT_EQ(s.ConnParams.OraErrCode, 0);
        EXPECT_EQ(s.ConnParams.ErrMessage, "");
        EXPECT_FALSE(s.ParProbeRunning);
        EXPECT_TRUE(ses.w.log.lines.empty());  // the probes are silent

        // The chosen names run on the session.
        for (const std::string& view : {s.DictSource, s.DictObjects, s.DictUsers}) {
            db::Query q(*s.ConectOra);
            q.SQL = {"SELECT COUNT(*) CNT FROM " + view};
            EXPECT_NO_THROW(q.Open()) << view;
        }
        db::Query q(*s.ConectOra);
        // q.SQL takes the statement as separate lines: head, FROM and filter.
        q.SQL = {s.SelHeadSource, "FROM " + s.DictSource, "WHERE NAME = 'PKG_A' ORDER BY LINE"};
        q.Open();
        if (r.level == 2 && r.anyTable) {
            EXPECT_TRUE(q.Eof());  // SELECT ANY TABLE shows no other schema's stored source
            continue;
        }
        // Every other row sees PKG_A's first line with owner SCOTT. At level 1 that owner comes
        // from USER, and at levels 2 and 3 from the view's OWNER column.
        EXPECT_EQ(q.FieldByName("OWNER").AsString(), "SCOTT");
        EXPECT_EQ(q.FieldByName("TEXT").AsString(), "package pkg_a is");
    }
}

TEST(AnalizaAcces, KeepsTheLastErrorAndSkipsFolderSearches) {
    FixtureDict dict;
    Session ses(dict, "SCOTT", "tiger");
    AppState& s = ses.w.s;
    s.ConnParams.ConResult = 0;
    s.ConnParams.OraErrCode = 12345;
    s.ConnParams.ErrMessage = "earlier";
    AnalizaAcces(s, s.ConnParams);  // SCOTT's parameter probe fails with ORA-01031
    // That failure is not recorded: ConResult, code and message keep their earlier values, and
    // O7DictAccess ends false.
    EXPECT_EQ(s.ConnParams.ConResult, 0);
    EXPECT_EQ(s.ConnParams.OraErrCode, 12345);
    EXPECT_EQ(s.ConnParams.ErrMessage, "earlier");
    EXPECT_FALSE(s.ConnParams.O7DictAccess);
    EXPECT_EQ(s.DictLevel, 2);

    // With FolderOnly set the level stays 2, although the current-user option with type 0 would
    // otherwise give 1.
    s.FolderOnly = true;
    s.OptUserSchema_P1 = true;
    AnalizaAcces(s, s.ConnParams);
    EXPECT_EQ(s.DictLevel, 2);

    // Without a session every probe reports nothing and the level is 2.
    AppState bare;
    // ConResult is seeded with 7 to show the call leaves it alone.
    bare.ConnParams.ConResult = 7;
    AnalizaAcces(bare, bare.ConnParams);
    EXPECT_EQ(bare.DictLevel, 2);
    EXPECT_EQ(bare.ConnParams.ConResult, 7);
}

TEST(AnalizaAcces, ProbeTextAsWritten) {
    // The probe block reaches the backend line by line as written, the name escaped.
    struct Capture : db::Backend {
        std::string* out;
        explicit Capture(std::string* o) : out(o) {}
        void Connect(const db::ConnectSettings&) override {}
        void Disconnect() override {}
        bool Connected() const override { return true; }
        std::unique_ptr<db::Cursor> Open(const std::string&, const std::vector<db::Param>&) override {
            throw db::Error(942, "ORA-00942: table or view does not exist");
        }
        void Execute(const std::string& block, const std::vector<db::Param>&) override {
            *out = block;
            throw db::Error(20002, "ORA-20002: TRUE");
        }
        std::string ServerVersion() override { return ""; }
        std::string ClientVersion() override { return ""; }
        int ClientVersionNumber() override { return 0; }
        bool ClientPrepared() override { return true; }
        void DetectClient() override {}
        bool IsConnectionLost(const db::Error&) const override { return false; }
    };
    std::string block;
    WiredState w;
    BindConectOra(w.s, [&](const db::ConnectSettings&) { return std::make_unique<Capture>(&block); });
    w.s.ConectOra->Connect();
    // The apostrophe in the name is doubled both in the get_parameter_value call and in the FALSE
    // message. The block starts with a newline and Declare and ends with a newline and End;.
    Get_OraPar_Val(w.s, "O'7");
    // True because the probe answered 20002 while the probe flag was set.
    EXPECT_TRUE(w.s.ConnParams.O7DictAccess);
    EXPECT_EQ(block.substr(0, 9), "\nDeclare\n");
    EXPECT_NE(block.find("\n    TipPar := dbms_utility.get_parameter_value('O''7', intval,strval);\n"),
              std::string::npos);
    EXPECT_NE(block.find("\n         RAISE_APPLICATION_ERROR(-20001, 'FALSE (O''7)');\n"), std::string::npos);
    EXPECT_EQ(block.substr(block.size() - 6), "\n End;");
    // The privilege query throws 942, and Get_SesPriv then reports false.
    EXPECT_FALSE(Get_SesPriv(w.s, "SELECT ANY TABLE"));
}

// Every view name and head of each level on the shipped demo dictionary, once it is built.
TEST(AnalizaAcces, EveryStatementRunsOnTheDemoDictionary) {
    const std::string demo = std::string(LORVANE_PROGRAM_DIR) + "/LocalDict/demo.db";
    const std::string accountsFile = std::string(LORVANE_SOURCE_DIR) + "/data/localdict/passwords.txt";
    // Both paths come from build macros; when either file is missing the test is skipped, not
    // failed.
    if (!std::filesystem::exists(demo) || !std::filesystem::exists(accountsFile))
        GTEST_SKIP() << "no demo dictionary in this build";
    std::ifstream in(accountsFile);
    std::stringstream text;
    text << in.rdbuf();
    std::set<int> levels;
    // ParseAccounts yields user and password pairs, and each account runs twice, with and without
    // the current-user option.
    for (const auto& [user, password] : db::localdict::ParseAccounts(text.str())) {
        for (bool userOption : {true, false}) {
            SCOPED_TRACE(user + (userOption ? " current user" : ""));
            WiredState w;
            AppState& s = w.s;
            BindConectOra(s, [&](const db::ConnectSettings&) { return db::localdict::MakeBackend(demo); });
            s.ConectOra->Username = user;
            s.ConectOra->Password = password;
            s.ConectOra->Connect();
            s.OptUserSchema_P1 = userOption;
            AnalizaAcces(s, s.ConnParams);
            levels.insert(s.DictLevel);
            // run opens the lines as one query and checks each listed column. An open failure is
            // recorded as a non-fatal failure naming the first two lines, so one bad statement
            // does not stop the rest.
            auto run = [&](const std::vector<std::string>& sql, std::vector<std::string> columns) {
                db::Query q(*s.ConectOra);
                q.SQL = sql;
                try {
                    q.Open();
                    for (const auto& c : columns)
                        EXPECT_TRUE(q.HasField(c)) << sql[0] << " lacks " << c;
                } catch (const db::Error& e) {
                    ADD_FAILURE() << sql[0] << " " << (sql.size() > 1 ? sql[1] : "") << ": " << e.what();
                }
            };
            // Names left empty at lower levels are skipped. WHERE 1=0 checks that the name
            // resolves without fetching rows.
            for (const auto& v : DictViewNames)
                if (!(s.*v.member).empty())
                    run({"SELECT * FROM " + s.*v.member + " WHERE 1=0"}, {});
            const std::vector<std::string> base = {"OWNER", "NAME", "TYPE", "LINE", "TEXT"};
            run({s.SelHeadSource, "FROM " + s.DictSource}, base);
            run({s.SelHeadViews, "FROM " + s.DictViews}, {"OWNER", "NAME", "TYPE", "LINE", "TEXT", "VW"});
            run({s.SelHeadMViews, "FROM " + s.DictMViews}, {"OWNER", "NAME", "TYPE", "LINE", "TEXT", "MVW"});
            run({s.SelHeadSchedJobs, "FROM " + s.DictSchedJobs}, base);
            run({s.SelHeadPrograms, "FROM " + s.DictSchedPrograms}, base);
            run({s.SelHeadOldJobs, "FROM " + s.DictJobs}, base);
            run({s.SelHeadObjNames, "FROM " + s.DictObjects}, {"OWNER", "NAME", "TYPE", "LINE", "TEXT", "NMOB"});
            if (!s.DictRecycleBin.empty())
                run({s.SelHeadRecycleBin, "FROM " + s.DictRecycleBin},
                    {"OWNER", "NAME", "TYPE", "LINE", "TEXT", "NMOB"});
            // The level 2 head selects A.OWNER, so table columns are joined to the objects view
            // under alias A; "1 LINE" completes the comma-ended head.
            run({s.SelHeadTabCols + "1 LINE", "FROM " + s.DictTabColumns + " C, " + s.DictObjects + " A",
                 "WHERE A.OBJECT_NAME = C.TABLE_NAME"},
                {"OWNER", "NAME"});
            run({s.SelHeadIndCols + "1 LINE", "FROM " + s.DictIndColumns + " C"}, {"OWNER", "NAME"});
            run({s.SelHeadTrigCols + "1 LINE", "FROM " + s.DictTriggerCols + " C"}, {"OWNER", "NAME"});
            run({s.SelHeadConsCols + "1 LINE", "FROM " + s.DictConsColumns + " C"}, {"OWNER", "NAME"});
        }
    }
    // Across all accounts and both option values, each of levels 1, 2 and 3 must appear at least
    // once.
    EXPECT_TRUE(levels.count(1) && levels.count(2) && levels.count(3));
}

}  // namespace
