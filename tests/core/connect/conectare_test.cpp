/*
 * Tests Connector's connect flow on fake backends and a fake window host. The fixture writes
 * numbered log templates into Program.ini and routes log, lists and status bar into recorders. It
 * also binds the connection to a factory whose backends share one FakeDb. Each test drives
 * ConectLaOra, StartRBtnClick, the mode buttons or Conectare. It then checks ConResult and
 * ErrMessage, what the backend received, the rendered log lines and the per-type record. The last
 * tests swap in the local dictionary backend and the real client loader.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

#include "core/connect/Conectare.h"
#include "core/connect/DialogRules.h"
#include "core/lines/CmpParsG.h"
#include "core/session/ConnEvents.h"
#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "platform/db/Db.h"
#include "platform/db/LocalDictFixture.h"
#include "platform/db/localdict/LocalDict.h"
#include "platform/db/oracle/OracleBackend.h"
#include "support/ClientLibrary.h"
#include "support/RecordingLineSink.h"
#include "support/RecordingPanels.h"
#include "support/TempDir.h"

namespace {

using Lines = std::vector<std::string>;

// What the fake backends of one test saw and do.
struct FakeDb {
    // Copied from the settings at each Connect before onConnect runs, so a failed attempt still
    // shows what was sent.
    std::map<std::string, std::string> options;
    std::string user, password, server;
    // "Connect", "DetectClient" and "ConfigDir <dir>" are appended in call order, so tests can
    // check that the folder is set before detection.
    Lines calls;
    // True by default, so no detection is needed unless a test clears it. DetectClient sets it
    // back to true only after onDetect returns, so a throwing onDetect leaves it false.
    bool prepared = true;
    std::function<void()> onDetect;
    std::function<void()> onConnect;  // throws to fail
    int clientVersion = 19000;
    // A successful connect runs one Execute, and a failed one runs none.
    int executes = 0;
    // The home whose client the process holds; none: any home asked for is taken.
    std::optional<std::string> loadedHome;
    Lines homesAsked;
};

// Every query yields no columns and no rows, so anything read back from the database comes out
// empty.
struct EmptyCursor : db::Cursor {
    std::size_t ColumnCount() const override { return 0; }
    std::string ColumnName(std::size_t) const override { return {}; }
    bool Next() override { return false; }
    db::Value Get(std::size_t) const override { return {}; }
};

struct FakeBackend : db::Backend {
    FakeDb& d;
    bool connected = false;
    explicit FakeBackend(FakeDb& db) : d(db) {}
    // connected turns true only after onConnect returns, so a throwing onConnect leaves
    // Connected() false.
    void Connect(const db::ConnectSettings& s) override {
        d.calls.push_back("Connect");
        d.user = s.user;
        d.password = s.password;
        d.server = s.server;
        d.options = s.options;
        if (d.onConnect)
            d.onConnect();
        connected = true;
    }
    void Disconnect() override { connected = false; }
    bool Connected() const override { return connected; }
    std::unique_ptr<db::Cursor> Open(const std::string&, const std::vector<db::Param>&) override {
        return std::make_unique<EmptyCursor>();
    }
    void Execute(const std::string&, const std::vector<db::Param>&) override { ++d.executes; }
    // These fixed strings appear as slots 2 and 3 of the T24 line: "2=19.3.0.0.0 3=21.1.0.0.0".
    std::string ServerVersion() override { return "19.3.0.0.0"; }
    std::string ClientVersion() override { return "21.1.0.0.0"; }
    int ClientVersionNumber() override { return d.clientVersion; }
    bool ClientPrepared() override { return d.prepared; }
    void DetectClient() override {
        d.calls.push_back("DetectClient");
        if (d.onDetect)
            d.onDetect();
        d.prepared = true;
    }
    bool IsConnectionLost(const db::Error&) const override { return false; }
    // A client is loaded once: by the first detection or connect after a home was asked for.
    std::string UseClientHome(const std::string& home) override {
        d.homesAsked.push_back(home);
        if (!d.loadedHome)
            return home;
        if (!d.prepared)
            *d.loadedHome = home;
        return *d.loadedHome;
    }
};

// Each call builds a new FakeBackend over the same FakeDb, captured by reference, so d must
// outlive the binding.
db::BackendFactory FakeFactory(FakeDb& d) {
    return [&d](const db::ConnectSettings&) { return std::make_unique<FakeBackend>(d); };
}

struct FakeHost : ConnectHost {
    Lines events;
    // -99 is never a list index, so a test can tell that SelectHome was never called.
    int selectedHome = -99;
    std::function<void(Rec_Prj&)> dialog;  // what the user does in the dialog
    Lines dialogAliases;
    TnsEnvironment env;
    void ShowSearchPages(int t) override { events.push_back("Pages " + std::to_string(t)); }
    void ShowLogPage() override { events.push_back("LogPage"); }
    void SelectHome(int i) override { selectedHome = i; }
    // The aliases are kept for checking. With no dialog set, rec is left as it was.
    void RunClientDialog(Rec_Prj& rec, const std::vector<std::string>& aliases) override {
        events.push_back("ClientDialog");
        dialogAliases = aliases;
        if (dialog)
            dialog(rec);
    }
    void RunDirectDialog(Rec_Prj& rec) override {
        events.push_back("DirectDialog");
        if (dialog)
            dialog(rec);
    }
    void ReportError(const std::string& m) override { events.push_back("Error " + m); }
    TnsEnvironment TnsEnv() override { return env; }
    // A fixed clock, so every logged time reads 09:05:07.
    DateTime Now() override { return DateTime::Date(2026, 1, 2, 9, 5, 7); }
};

// The user fills the client dialog and presses Connect.
void ClientConnect(Rec_Prj& rec, const std::string& password = "tiger", const std::string& home = "OraClient21") {
    // Clearing ErrMessage and setting ConResult to 0 mirrors pressing Connect. ConnectAs 0 shows
    // up as the "cmNormal" connect mode.
    rec.ErrMessage.clear();
    rec.LoginUser = "scott";
    rec.LoginPassword = password;
    rec.LoginServer = "ORCL";
    rec.HomeNameText = home;
    rec.ConnectAs = 0;
    rec.ConResult = 0;
}

// Templates that show which values went where.
const char kTemplates[] =
    "[File Header]\n"
    "13=T13 1=<#1#> 2=<#2#>\n"
    "14=T14 3=<#3#> 4=<#4#> 5=<#5#> 6=<#6#> 7=<#7#> 8=<#8#>\n"
    "15=T15 3=<#3#> 4=<#4#> 5=<#5#> 6=<#6#> 7=<#7#>\n"
    "24=T24 1=<#1#> 2=<#2#> 3=<#3#>\n"
    "55=T55\n"
    "63=T63 1=<#1#> 2=<#2#> 3=<#3#>\n";

// A copy's state with recording window fakes and the connection on fake backends.
struct ConnectFixture : ::testing::Test {
    // Each test gets its own temporary folder, so ini files never carry over between tests.
    TempDir dir;
    AppState app;
    FakeDb ora;
    FakeHost host;
    RecordingLineSink log, list1, list2;
    RecordingPanels panels;
    Lines configDirs;
    // Declared after app and host, so both exist before the connector takes their references.
    Connector connector{app, host};

    void SetUp() override {
        app.InstanceIniPath = dir.File("Lorvane.ini");
        app.ProgramIniPath = dir.File("Program.ini");
        // Program.ini holds kTemplates. Each template echoes its own number and fills each slot as
        // "slot=value". For example, T15 reads "3=user 4=/ 5=*** 6=server 7=home", with the
        // password masked as ***.
        dir.Write("Program.ini", kTemplates);
        app.StartupDone = true;
        app.IdleFlag = true;
        app.LogWriter = &log;
        app.ListWriter1 = &list1;
        app.ListWriter2 = &list2;
        app.StatusBar = &panels;
        // Client mode by default. Index 1 of the home list is "OraClient21", the home
        // ClientConnect picks, so HomeIdx 1 is expected.
        app.OptConTpCl = true;
        app.OracleHomeList = {"OraHome19", "OraClient21"};
        BindConectOra(app, FakeFactory(ora));
        // The config-folder hook writes into ora.calls, so its order relative to DetectClient is
        // visible.
        connector.SetClientConfigDir = [this](const std::string& f) { ora.calls.push_back("ConfigDir " + f); };
        host.dialog = [](Rec_Prj& rec) { ClientConnect(rec); };
    }
    // A substring match over every logged line, used both to find a message and to prove a
    // password never appears.
    bool LogHas(const std::string& piece) const {
        for (const auto& l : log.lines)
            if (l.find(piece) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(ConnectFixture, ClientConnectSucceeds) {
    connector.ConectLaOra(false);
    const Rec_Prj& rec = app.ConnParams;
    EXPECT_EQ(rec.ConResult, 0);
    EXPECT_EQ(rec.ErrMessage, "");
    EXPECT_EQ(ora.server, "ORCL");
    EXPECT_EQ(ora.user, "scott");
    EXPECT_EQ(ora.password, "tiger");
    // The exact map shows there is no "Direct" key in client mode, and the schema is taken from
    // the user.
    EXPECT_EQ(ora.options, (std::map<std::string, std::string>{
                               {"ConnectMode", "cmNormal"}, {"HomeName", "OraClient21"}, {"Schema", "scott"}}));
    EXPECT_EQ(rec.HomeIdx, 1);
    // Two lines are logged: T24 with the time and both versions, then T15 with the login and the
    // password masked.
    EXPECT_EQ(log.lines,
              (Lines{"T24 1=09:05:07 2=19.3.0.0.0 3=21.1.0.0.0", "T15 3=scott 4=/ 5=*** 6=ORCL 7=OraClient21"}));
    EXPECT_FALSE(LogHas("tiger"));
    EXPECT_EQ(host.selectedHome, 1);
    EXPECT_EQ(ora.executes, 1);  // the dictionary level was chosen once
    EXPECT_TRUE(app.SelP1.PgConnected);
    EXPECT_EQ(app.SelP1.DbLabel, "ORCL");
    EXPECT_TRUE(app.SessionConnected);
    EXPECT_EQ(app.SelP1.PgUser, "scott");
    EXPECT_EQ(app.SelP1.PgPassword, "tiger");
    EXPECT_EQ(app.SelP1.PgServer, "ORCL");
    EXPECT_EQ(app.SelP1.PgHomeIdx, 1);
    EXPECT_EQ(app.SelP1.PgDirectYN, "N");
    EXPECT_EQ(app.SelP1.PgHomeName, "OraClient21");
    EXPECT_EQ(rec.SavedServer, "ORCL");
    EXPECT_EQ(rec.SavedPassword, "tiger");
}

TEST_F(ConnectFixture, DirectConnectBuildsServerText) {
    // Direct mode: only the direct dialog runs.
    app.OptConTpCl = false;
    host.dialog = [](Rec_Prj& rec) {
        rec.LoginUser = "hr";
        rec.LoginPassword = "pw";
        rec.LoginServer = "XEPDB1";
        rec.LoginHost = "dbhost";
        rec.LoginPort = 1522;
        rec.ConnectAs = 2;
        rec.ConResult = 0;
    };
    connector.ConectLaOra(false);
    EXPECT_EQ(app.ConnParams.ConResult, 0);
    EXPECT_EQ(host.events, Lines{"DirectDialog"});
    // The server text is built as host:port:service. The host also becomes HomeName, and ConnectAs
    // 2 gives "cmSysDba".
    EXPECT_EQ(ora.server, "dbhost:1522:XEPDB1");
    EXPECT_EQ(ora.options["Direct"], "True");
    EXPECT_EQ(ora.options["ConnectMode"], "cmSysDba");
    EXPECT_EQ(ora.options["HomeName"], "dbhost");
    // The direct login is logged through T14, which adds the port as slot 8.
    EXPECT_EQ(log.lines.back(), "T14 3=hr 4=/ 5=*** 6=XEPDB1 7=dbhost 8=1522");
    EXPECT_EQ(app.SelP1.PgDirectYN, "Y");
}

TEST_F(ConnectFixture, FailedConnectOutcomes) {
    const struct {
        const char* name;
        std::function<void(FakeHost&, FakeDb&)> arrange;
        int code;
        std::string message;
        bool connectTried;
        Lines lines;
    } rows[] = {
        {"Cancel",
         [](FakeHost& h, FakeDb&) { h.dialog = [](Rec_Prj& r) { SetCancelled(r); }; },
         -2,
         "User clicked \"Cancel\"",
         false,
         {"T13 1=09:05:07 2=User clicked \"Cancel\""}},
        {"empty password",
         [](FakeHost& h, FakeDb&) { h.dialog = [](Rec_Prj& r) { ClientConnect(r, ""); }; },
         -3,
         "T55",
         false,
         {"T13 1=09:05:07 2=T55", "T15 3=scott 4=/ 5=*** 6=ORCL 7=OraClient21"}},
        {"wrong password rewritten",
         [](FakeHost&, FakeDb& d) {
             // Error 1017 with the server's wording must come out as the shorter "invalid
             // username/password" text.
             d.onConnect = [] {
                 throw db::Error(1017, "ORA-01017: invalid credential or not authorized; logon denied");
             };
         },
         -1,
         "ORA-01017: invalid username/password",
         true,
         {"T13 1=09:05:07 2=" + EscapeMarkup("ORA-01017: invalid username/password"),
          "T15 3=scott 4=/ 5=*** 6=ORCL 7=OraClient21"}},
        {"error without the event",
         [](FakeHost&, FakeDb& d) { d.onConnect = [] { throw db::Error(0, "boom"); }; },
         -4,
         "boom",
         true,
         {"T13 1=09:05:07 2=boom", "T15 3=scott 4=/ 5=*** 6=ORCL 7=OraClient21"}},
        {"client missing",
         [](FakeHost&, FakeDb& d) {
             // An unprepared client forces detection, which throws, so the flow stops before the
             // dialog. The second logged line is then empty.
             d.prepared = false;
             d.onDetect = [] { throw db::ClientError("DPI-1047: Cannot locate libclntsh.so"); };
         },
         -6,
         "Logon Failure: DPI-1047: Cannot locate libclntsh.so",
         false,
         {"T13 1=09:05:07 2=" + EscapeMarkup("Logon Failure: DPI-1047: Cannot locate libclntsh.so"), ""}},
        {"dialog raises",
         [](FakeHost& h, FakeDb&) { h.dialog = [](Rec_Prj&) { throw std::runtime_error("no window"); }; },
         -5,
         "Logon Failure: no window",
         false,
         {"T13 1=09:05:07 2=Logon Failure: no window", "T15 3= 4=/ 5=*** 6= 7="}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh state, sink, FakeDb and host for each row, so no row sees another's connection
        // or log.
        AppState a;
        a.ProgramIniPath = app.ProgramIniPath;
        a.OptConTpCl = true;
        a.OracleHomeList = app.OracleHomeList;
        a.ConnParams.HomeIdx = -1;
        RecordingLineSink l;
        a.LogWriter = &l;
        FakeDb d;
        FakeHost h;
        h.dialog = [](Rec_Prj& r) { ClientConnect(r); };
        row.arrange(h, d);
        BindConectOra(a, FakeFactory(d));
        Connector c{a, h};
        c.ConectLaOra(false);
        EXPECT_EQ(a.ConnParams.ConResult, row.code);
        EXPECT_EQ(a.ConnParams.ErrMessage, row.message);
        // Compares "exactly one Connect call" with the row's flag, so both a missing call and a
        // repeated one fail.
        EXPECT_EQ(std::count(d.calls.begin(), d.calls.end(), "Connect") == 1, row.connectTried);
        EXPECT_EQ(l.lines, row.lines);
        // No failure goes on to run the query that follows a successful connect, and none fills
        // the type's record.
        EXPECT_EQ(d.executes, 0);
        EXPECT_FALSE(a.SessionConnected);
        EXPECT_TRUE(a.SelP1.PgUser.empty());
    }
}

TEST_F(ConnectFixture, NoClientMeansNoDialog) {
    ora.prepared = false;
    ora.onDetect = [] { throw db::ClientError("DPI-1047"); };
    connector.ConectLaOra(false);
    // A failed detection gives -6 before any window action: no dialog, no page and no error
    // report.
    EXPECT_EQ(app.ConnParams.ConResult, -6);
    EXPECT_TRUE(host.events.empty());
}

TEST_F(ConnectFixture, ClientFolderSetBeforeDetectionAndAliasesListed) {
    // The IFILE line is left out of the aliases, and "XE.WORLD" is listed as "XE".
    dir.Write("admin/tnsnames.ora", "ORCL=(x)\nIFILE=missing.ora\nXE.WORLD=(y)\n");
    host.env.tnsAdmin = dir.File("admin");
    ora.prepared = false;
    ora.clientVersion = 8100;
    connector.ConectLaOra(false);
    ASSERT_GE(ora.calls.size(), 2u);
    EXPECT_EQ(ora.calls[0], "ConfigDir " + dir.File("admin"));
    EXPECT_EQ(ora.calls[1], "DetectClient");
    EXPECT_EQ(host.dialogAliases, (Lines{"ORCL", "XE"}));
    // In this setup, with client version 8100, exactly one error is reported to the host, and the
    // dialog still gets the aliases.
    EXPECT_EQ(std::count_if(host.events.begin(), host.events.end(),
                            [](const std::string& e) { return e.starts_with("Error "); }),
              1);
}

TEST_F(ConnectFixture, ForcedReconnectKeepsModeAndHome) {
    const auto last = [](Rec_Sel& sel, const char* user, const char* server, const char* host, int port,
                         const char* mode, const char* home) {
        sel.PgUser = user;
        sel.PgPassword = "pw";
        sel.PgServer = server;
        sel.PgHost = host;
        sel.PgPort = port;
        sel.PgHomeIdx = 0;
        sel.PgDirectYN = mode;
        sel.PgHomeName = home;
    };
    // SearchTypeIdx 1 makes the reconnect use SelP2. Its "Y" selects direct mode even though
    // OptConTpCl says client.
    last(app.SelP2, "hr", "XEPDB1", "dbhost", 1522, "Y", "");
    app.SearchTypeIdx = 1;
    app.OptConTpCl = true;  // the buttons say client mode meanwhile
    app.ConnectLogOn = false;
    connector.ConectLaOra(true);
    EXPECT_EQ(app.ConnParams.ConResult, 0);
    EXPECT_TRUE(host.events.empty());  // no dialog
    EXPECT_EQ(ora.server, "dbhost:1522:XEPDB1");
    EXPECT_EQ(ora.options["Direct"], "True");
    EXPECT_EQ(app.ConnParams.SavedUser, "hr");
    // ConnectLogOn is off, so a successful forced connect logs nothing.
    EXPECT_TRUE(log.lines.empty());  // silent
    EXPECT_EQ(ora.executes, 1);

    // A client-mode connection comes back with the home it used, wherever that home now stands.
    last(app.SelP1, "scott", "ORCL", "", 0, "N", "OraClient21");
    app.SearchTypeIdx = 0;
    app.OptConTpCl = false;
    connector.ConectLaOra(true);
    EXPECT_EQ(ora.server, "ORCL");
    EXPECT_EQ(ora.options.count("Direct"), 0u);
    EXPECT_EQ(ora.options["HomeName"], "OraClient21");
    EXPECT_EQ(app.ConnParams.HomeIdx, 1);

    // A forced failure still writes its line.
    ora.onConnect = [] { throw db::Error(0, "gone"); };
    // ConnectLogOn is still false here, yet the failure writes T13. It is the only line, because
    // the earlier connects were silent.
    connector.ConectLaOra(true);
    EXPECT_EQ(log.lines, Lines{"T13 1=09:05:07 2=gone"});
}

TEST_F(ConnectFixture, LogNamesTheHomeActuallyUsed) {
    // A home missing from the list gives HomeIdx -1 and no HomeName option. Slot 7 is logged empty
    // and SelectHome is never called.
    host.dialog = [](Rec_Prj& r) { ClientConnect(r, "pw", "NoSuchHome"); };
    connector.ConectLaOra(false);
    EXPECT_EQ(app.ConnParams.HomeIdx, -1);
    EXPECT_EQ(ora.options.count("HomeName"), 0u);
    EXPECT_EQ(log.lines.back(), "T15 3=scott 4=/ 5=*** 6=ORCL 7=");
    EXPECT_EQ(host.selectedHome, -99);
}

// The dialog needs the client (for the alias list) before the user picks a home: the
// client loaded is the one of the home the dialog offers first.
TEST_F(ConnectFixture, ClientOfTheOfferedHomeLoadedBeforeTheDialog) {
    // loadedHome "" with an unprepared client means the first home asked for is the one loaded.
    ora.prepared = false;
    ora.loadedHome = "";
    host.dialog = [](Rec_Prj& r) { ClientConnect(r, "pw", "OraHome19"); };
    // Even with HomeIdx set to 1, the first home asked for is "OraHome19", which the later dialog
    // also picks.
    app.ConnParams.HomeIdx = 1;
    connector.ConectLaOra(false);
    ASSERT_FALSE(ora.homesAsked.empty());
    EXPECT_EQ(ora.homesAsked.front(), "OraHome19");
    EXPECT_EQ(*ora.loadedHome, "OraHome19");
    EXPECT_EQ(app.ConnParams.ConResult, 0);
    EXPECT_EQ(ora.options["HomeName"], "OraHome19");
    EXPECT_EQ(log.lines.back(), "T15 3=scott 4=/ 5=*** 6=ORCL 7=OraHome19");
    // Loaded and chosen homes agree, so panel 7 is never set.
    EXPECT_EQ(panels.last.count(7), 0u);
}

// A process holds one client library: a later connect that names another home is told
// so in the log and the status bar, and the home logged as used is the loaded one.
TEST_F(ConnectFixture, SecondHomeIsReportedAndNeverLoggedAsUsed) {
    // With "OraHome19" loaded and prepared, the dialog's "OraClient21" cannot be loaded. The
    // connect still succeeds on the loaded home, and panel 7 asks for a restart.
    ora.loadedHome = "OraHome19";
    connector.ConectLaOra(false);  // the dialog picks OraClient21
    const Rec_Prj& rec = app.ConnParams;
    EXPECT_EQ(rec.ConResult, 0);
    EXPECT_TRUE(LogHas("Oracle home OraClient21 is not used"));
    EXPECT_TRUE(LogHas("restart Lorvane to use OraClient21"));
    EXPECT_TRUE(LogHas("the Oracle client of home OraHome19"));
    EXPECT_FALSE(LogHas("7=OraClient21"));
    EXPECT_EQ(log.lines.back(), "T15 3=scott 4=/ 5=*** 6=ORCL 7=OraHome19");
    EXPECT_EQ(ora.options["HomeName"], "OraHome19");
    EXPECT_EQ(rec.HomeIdx, 0);
    EXPECT_EQ(app.SelP1.PgHomeName, "OraHome19");
    EXPECT_EQ(host.selectedHome, 0);
    ASSERT_EQ(panels.last.count(7), 1u);
    EXPECT_EQ(panels.last[7].first, "Restart Lorvane to use Oracle home OraClient21");

    // A client found on the library path is no home of the list: none is logged.
    log.lines.clear();
    // A forced reconnect with an empty loaded home: no list entry matches, so HomeIdx is -1 and no
    // home is logged.
    ora.loadedHome = "";
    connector.ConectLaOra(true);
    EXPECT_TRUE(LogHas("the Oracle client found on the library path"));
    EXPECT_FALSE(LogHas("7=OraClient21"));
    EXPECT_EQ(app.ConnParams.HomeIdx, -1);
}

TEST_F(ConnectFixture, ConnectButton) {
    // While not idle, the button does nothing at all: no window action and no status panel.
    app.IdleFlag = false;
    connector.StartRBtnClick();
    EXPECT_TRUE(host.events.empty());
    EXPECT_TRUE(panels.calls.empty());

    app.IdleFlag = true;
    app.FolderOnly = true;
    connector.StartRBtnClick();
    // With FolderOnly set, the button logs T63 with the values 111 and 222 and shows the log page
    // instead of connecting.
    EXPECT_EQ(log.lines, Lines{"T63 1=09:05:07 2=111 3=222"});
    EXPECT_EQ(host.events, Lines{"LogPage"});

    app.FolderOnly = false;
    log.lines.clear();
    host.events.clear();
    app.LastListRows1 = 7;
    app.SessionConnected = true;
    // The check inside the dialog proves the state is busy while it runs. The throw proves the
    // idle flag is restored afterwards.
    host.dialog = [this](Rec_Prj&) {
        EXPECT_FALSE(app.IdleFlag);
        throw std::runtime_error("dialog failed");
    };
    app.SelP1.PgConnected = true;
    app.SelP1.DbLabel = "ORCL";
    app.SelP1.UserLabel = "SCOTT";
    connector.StartRBtnClick();
    EXPECT_TRUE(app.IdleFlag);
    EXPECT_EQ(host.events, (Lines{"Pages 0", "ClientDialog"}));
    // The button first drops the type's previous connection, emptying its labels and row count and
    // clearing both lists once. The dialog failure then leaves -5, and status panel 5 reads
    // "Waiting to start".
    EXPECT_FALSE(app.SelP1.PgConnected);
    EXPECT_EQ(app.SelP1.DbLabel, "");
    EXPECT_EQ(app.SelP1.UserLabel, "");
    EXPECT_EQ(app.LastListRows1, 0);
    EXPECT_EQ(list1.clears, 1);
    EXPECT_EQ(list2.clears, 1);
    EXPECT_EQ(app.ConnParams.ConResult, -5);
    EXPECT_EQ(std::get<0>(panels.calls.back()), 5);
    EXPECT_EQ(std::get<1>(panels.calls.back()), "Waiting to start");
}

TEST_F(ConnectFixture, ModeButtons) {
    app.SessionConnected = true;
    app.SelP1.PgConnected = true;
    // Each click stores ConTpCl as "Y" or "N" in the instance ini. In these calls the result is
    // true only when called with false, where the pressed button rises and the other goes down.
    EXPECT_FALSE(connector.ConTpCltClick(true));  // client down: direct up
    EXPECT_TRUE(app.OptConTpCl);
    EXPECT_EQ(GetValoareIni(app.InstanceIniPath, "SETUP", "ConTpCl"), "Y");
    EXPECT_FALSE(connector.ConTpDirClick(true));  // direct down: client up
    EXPECT_FALSE(app.OptConTpCl);
    EXPECT_EQ(GetValoareIni(app.InstanceIniPath, "SETUP", "ConTpCl"), "N");
    EXPECT_TRUE(connector.ConTpDirClick(false));  // the down one clicked again: it rises, the other goes down
    EXPECT_TRUE(app.OptConTpCl);
    EXPECT_TRUE(connector.ConTpCltClick(false));
    EXPECT_FALSE(app.OptConTpCl);
    // After the mode switches, the session and the type's record are both disconnected.
    EXPECT_FALSE(app.SessionConnected);
    EXPECT_FALSE(app.SelP1.PgConnected);
}

// A full connect against the local dictionary through both modes.
TEST_F(ConnectFixture, LocalDictionaryBothModes) {
    FixtureDict dict;
    // The fake binding is dropped, so the local dictionary backend runs a real login check on the
    // same connect flow.
    app.ConectOra.reset();
    BindConectOra(app, [&dict](const db::ConnectSettings&) { return db::localdict::MakeBackend(dict.Path()); });
    const struct {
        const char* name;
        bool client;
        const char* password;
        int code;
    } rows[] = {{"client, right password", true, "tiger", 0},
                {"client, wrong password", true, "lion", -1},
                {"direct, right password", false, "tiger", 0},
                {"direct, wrong password", false, "lion", -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        log.lines.clear();
        app.OptConTpCl = row.client;
        const std::string password = row.password;
        // password is captured by reference. It lives for the whole iteration, which is the only
        // time the dialog runs.
        host.dialog = [&password](Rec_Prj& r) {
            ClientConnect(r, password);
            r.LoginServer = "DEMO";
            r.LoginHost = "localhost";
            r.LoginPort = 1521;
        };
        app.SessionConnected = false;
        connector.ConectLaOra(false);
        EXPECT_EQ(app.ConnParams.ConResult, row.code) << app.ConnParams.ErrMessage;
        EXPECT_EQ(app.SessionConnected, row.code == 0);
        EXPECT_EQ(app.ConectOra->Connected(), row.code == 0);
        if (row.code == 0) {
            // A successful connect in either mode sets DictLevel to 2 and logs exactly two lines.
            // A wrong password gives the same rewritten message as the fake error 1017.
            EXPECT_EQ(app.DictLevel, 2);
            EXPECT_EQ(log.lines.size(), 2u);
        } else {
            EXPECT_EQ(app.ConnParams.ErrMessage, "ORA-01017: invalid username/password");
        }
        EXPECT_FALSE(LogHas(password));
    }
}

TEST(GetNomeName, ClampsToTheList) {
    const std::vector<std::string> homes{"A", "B"};
    const struct {
        int in, out;
        const char* text;
    } rows[] = {{0, 0, "A"}, {1, 1, "B"}, {5, 1, "B"}, {-3, 0, "A"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.in);
        int index = row.in;
        // The index is clamped into the list and written back: 5 becomes 1 with "B", and -3
        // becomes 0 with "A". An empty list gives "" and -1.
        EXPECT_EQ(GetNomeName(homes, index), row.text);
        EXPECT_EQ(index, row.out);
    }
    int index = 3;
    EXPECT_EQ(GetNomeName({}, index), "");
    EXPECT_EQ(index, -1);
}

// The real Oracle backend on a machine without an Oracle client, in both modes.
TEST(ConnectNoClient, RealBackendGivesMinusSix) {
    // Runs only where no client library is loaded or installed. Otherwise the DPI-1047 outcome
    // cannot happen.
    if (!db::LoadedOracleClientDir().empty())
        GTEST_SKIP() << "an Oracle client library is loaded here";
    try {
        db::MakeOracleBackend()->DetectClient();
        GTEST_SKIP() << "an Oracle client library is installed here";
    } catch (const db::ClientError&) {
    }
    for (const bool client : {true, false}) {
        SCOPED_TRACE(client ? "client mode" : "direct mode");
        AppState app;
        app.OptConTpCl = client;
        FakeHost host;
        host.dialog = [](Rec_Prj& r) {
            ClientConnect(r);
            r.LoginHost = "dbhost";
            r.LoginPort = 1521;
        };
        BindConectOra(app, [](const db::ConnectSettings&) { return db::MakeOracleBackend(); });
        Connector c{app, host};
        // Conectare returns false with -6. The message starts with the loader error and contains
        // kClientLoaderWords.
        EXPECT_FALSE(c.Conectare(app.ConnParams, false));
        EXPECT_EQ(app.ConnParams.ConResult, -6);
        EXPECT_TRUE(app.ConnParams.ErrMessage.starts_with("Logon Failure: DPI-1047")) << app.ConnParams.ErrMessage;
        EXPECT_NE(app.ConnParams.ErrMessage.find(kClientLoaderWords), std::string::npos) << app.ConnParams.ErrMessage;
        // Client mode stops before the dialog; direct mode only finds out when it connects.
        EXPECT_EQ(host.events.empty(), client);
    }
}

}  // namespace
