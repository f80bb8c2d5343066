#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/connect/Conectare.h"
#include "core/connect/DbConnectTarget.h"
#include "core/lines/CmpParsG.h"
#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "platform/db/Db.h"
#include "platform/db/oracle/OracleBackend.h"
#include "support/TempDir.h"

namespace {

using Lines = std::vector<std::string>;

struct RecordingSink : LineSink {
    Lines lines;
    int clears = 0;
    void AddLine(const std::string& line) override { lines.push_back(line); }
    void Clear() override { ++clears; }
};

struct RecordingPanels : StatusPanels {
    std::vector<std::pair<int, std::string>> panels;
    void SetPanel(int index, const std::string& text, std::uint32_t) override { panels.emplace_back(index, text); }
};

struct FakeTarget : ConnectTarget {
    std::map<std::string, std::string> options;
    std::string user, password, server;
    Lines calls;
    bool prepared = true;
    std::function<void()> onDetect;
    std::function<void()> onConnect;  // throws to fail
    int clientVersion = 19000;
    void Disconnect() override { calls.push_back("Disconnect"); }
    void SetOption(const std::string& name, const std::string& value) override {
        if (value.empty())
            options.erase(name);
        else
            options[name] = value;
    }
    void SetLogin(const std::string& u, const std::string& p, const std::string& s) override {
        user = u;
        password = p;
        server = s;
    }
    void Connect() override {
        calls.push_back("Connect");
        if (onConnect)
            onConnect();
    }
    bool ClientPrepared() override { return prepared; }
    void DetectClient() override {
        calls.push_back("DetectClient");
        if (onDetect)
            onDetect();
        prepared = true;
    }
    void SetClientConfigDir(const std::string& folder) override { calls.push_back("ConfigDir " + folder); }
    int ClientVersionNumber() override { return clientVersion; }
    std::string ServerVersion() override { return "19.3.0.0.0"; }
    std::string ClientVersion() override { return "21.1.0.0.0"; }
};

struct FakeHost : ConnectHost {
    Lines events;
    std::vector<bool> connectY;
    int analyses = 0;
    std::vector<std::string> homes{"OraHome19", "OraClient21"};
    int selectedHome = -99;
    std::function<void(ConnectRecord&)> dialog;  // what the user does in the dialog
    Lines dialogAliases;
    TnsEnvironment env;
    void SetConnectY(bool c) override { connectY.push_back(c); }
    void AnalizaAcces(ConnectRecord&) override { ++analyses; }
    void ShowSearchPages(int t) override { events.push_back("Pages " + std::to_string(t)); }
    void ShowLogPage() override { events.push_back("LogPage"); }
    std::vector<std::string> HomeList() override { return homes; }
    void SelectHome(int i) override { selectedHome = i; }
    void RunClientDialog(ConnectRecord& rec, const std::vector<std::string>& aliases) override {
        events.push_back("ClientDialog");
        dialogAliases = aliases;
        if (dialog)
            dialog(rec);
    }
    void RunDirectDialog(ConnectRecord& rec) override {
        events.push_back("DirectDialog");
        if (dialog)
            dialog(rec);
    }
    void ReportError(const std::string& m) override { events.push_back("Error " + m); }
    TnsEnvironment TnsEnv() override { return env; }
    DateTime Now() override { return DateTime::Date(2026, 1, 2, 9, 5, 7); }
};

// The user fills the client dialog and presses Connect.
void ClientConnect(ConnectRecord& rec, const std::string& password = "tiger", const std::string& home = "OraClient21") {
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

struct ConnectFixture : ::testing::Test {
    TempDir dir;
    AppState app;
    ConnectRecord ConnParams;
    bool SessionConnected = false;
    int SearchTypeIdx = 0;
    FakeTarget ora;
    FakeHost host;
    RecordingSink log, list1, list2;
    RecordingPanels panels;
    Connector connector{app, ConnectVars{ConnParams, SessionConnected, SearchTypeIdx}, ora, host};

    void SetUp() override {
        app.InstanceIniPath = dir.File("Lorvane.ini");
        app.ProgramIniPath = dir.File("Program.ini");
        dir.Write("Program.ini", kTemplates);
        app.StartupDone = true;
        app.IdleFlag = true;
        app.LogWriter = &log;
        app.ListWriter1 = &list1;
        app.ListWriter2 = &list2;
        app.StatusBar = &panels;
        app.OptConTpCl = true;
        host.dialog = [](ConnectRecord& rec) { ClientConnect(rec); };
    }
    bool LogHas(const std::string& piece) const {
        for (const auto& l : log.lines)
            if (l.find(piece) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(ConnectFixture, ClientConnectSucceeds) {
    connector.ConectLaOra(false);
    EXPECT_EQ(ConnParams.ConResult, 0);
    EXPECT_EQ(ConnParams.ErrMessage, "");
    EXPECT_EQ(ora.server, "ORCL");
    EXPECT_EQ(ora.user, "scott");
    EXPECT_EQ(ora.password, "tiger");
    EXPECT_EQ(ora.options, (std::map<std::string, std::string>{
                               {"Oracle.ConnectMode", "cmNormal"}, {"Oracle.HomeName", "OraClient21"},
                               {"Oracle.Schema", "scott"}}));
    EXPECT_EQ(ConnParams.HomeIdx, 1);
    EXPECT_EQ(log.lines, (Lines{"T24 1=09:05:07 2=19.3.0.0.0 3=21.1.0.0.0",
                                "T15 3=scott 4=/ 5=*** 6=ORCL 7=OraClient21"}));
    EXPECT_FALSE(LogHas("tiger"));
    EXPECT_EQ(host.analyses, 1);
    EXPECT_EQ(host.connectY, (std::vector<bool>{false, true}));
    EXPECT_EQ(app.SelP1.PgUser, "scott");
    EXPECT_EQ(app.SelP1.PgPassword, "tiger");
    EXPECT_EQ(app.SelP1.PgServer, "ORCL");
    EXPECT_EQ(app.SelP1.PgHomeIdx, 1);
    EXPECT_EQ(app.SelP1.PgDirectYN, "N");
    EXPECT_EQ(app.SelP1.PgHomeName, "OraClient21");
    EXPECT_EQ(ConnParams.SavedServer, "ORCL");
    EXPECT_EQ(ConnParams.SavedPassword, "tiger");
}

TEST_F(ConnectFixture, DirectConnectBuildsServerText) {
    app.OptConTpCl = false;
    host.dialog = [](ConnectRecord& rec) {
        rec.LoginUser = "hr";
        rec.LoginPassword = "pw";
        rec.LoginServer = "XEPDB1";
        rec.LoginHost = "dbhost";
        rec.LoginPort = 1522;
        rec.ConnectAs = 2;
        rec.ConResult = 0;
    };
    connector.ConectLaOra(false);
    EXPECT_EQ(ConnParams.ConResult, 0);
    EXPECT_EQ(host.events, Lines{"DirectDialog"});
    EXPECT_EQ(ora.server, "dbhost:1522:XEPDB1");
    EXPECT_EQ(ora.options["Oracle.Direct"], "True");
    EXPECT_EQ(ora.options["Oracle.ConnectMode"], "cmSysDba");
    EXPECT_EQ(ora.options["Oracle.HomeName"], "dbhost");
    EXPECT_EQ(log.lines.back(), "T14 3=hr 4=/ 5=*** 6=XEPDB1 7=dbhost 8=1522");
}

TEST_F(ConnectFixture, FailedConnectOutcomes) {
    const struct {
        const char* name;
        std::function<void(FakeHost&, FakeTarget&, ConnectRecord&)> arrange;
        int code;
        std::string message;
        bool connectTried;
        Lines lines;
    } rows[] = {
        {"Cancel",
         [](FakeHost& h, FakeTarget&, ConnectRecord&) { h.dialog = [](ConnectRecord& r) { SetCancelled(r); }; },
         -2, "User clicked \"Cancel\"", false, {"T13 1=09:05:07 2=User clicked \"Cancel\""}},
        {"empty password",
         [](FakeHost& h, FakeTarget&, ConnectRecord&) { h.dialog = [](ConnectRecord& r) { ClientConnect(r, ""); }; },
         -3, "T55", false, {"T13 1=09:05:07 2=T55", "T15 3=scott 4=/ 5=*** 6=ORCL 7=OraClient21"}},
        {"wrong password rewritten",
         [](FakeHost&, FakeTarget& t, ConnectRecord& rec) {
             t.onConnect = [&rec] {
                 // The connection's error event records the database error first.
                 rec.ConResult = -1;
                 rec.OraErrCode = 1017;
                 rec.ErrMessage = "ORA-01017: invalid credential or not authorized; logon denied";
                 throw db::Error(1017, rec.ErrMessage);
             };
         },
         -1, "ORA-01017: invalid username/password", true,
         {"T13 1=09:05:07 2=" + EscapeMarkup("ORA-01017: invalid username/password"),
          "T15 3=scott 4=/ 5=*** 6=ORCL 7=OraClient21"}},
        {"error without the event",
         [](FakeHost&, FakeTarget& t, ConnectRecord&) { t.onConnect = [] { throw std::runtime_error("boom"); }; },
         -4, "boom", true, {"T13 1=09:05:07 2=boom", "T15 3=scott 4=/ 5=*** 6=ORCL 7=OraClient21"}},
        {"client missing",
         [](FakeHost&, FakeTarget& t, ConnectRecord&) {
             t.prepared = false;
             t.onDetect = [] { throw db::ClientError("DPI-1047: Cannot locate libclntsh.so"); };
         },
         -6, "Logon Failure: DPI-1047: Cannot locate libclntsh.so", false,
         {"T13 1=09:05:07 2=" + EscapeMarkup("Logon Failure: DPI-1047: Cannot locate libclntsh.so"), ""}},
        {"dialog raises",
         [](FakeHost& h, FakeTarget&, ConnectRecord&) {
             h.dialog = [](ConnectRecord&) { throw std::runtime_error("no window"); };
         },
         -5, "Logon Failure: no window", false, {"T13 1=09:05:07 2=Logon Failure: no window", "T15 3= 4=/ 5=*** 6= 7="}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AppState a;
        a.ProgramIniPath = dir.File("Program.ini");
        a.OptConTpCl = true;
        RecordingSink l;
        a.LogWriter = &l;
        ConnectRecord rec;
        bool connected = false;
        int type = 0;
        FakeTarget t;
        FakeHost h;
        h.dialog = [](ConnectRecord& r) { ClientConnect(r); };
        row.arrange(h, t, rec);
        Connector c{a, ConnectVars{rec, connected, type}, t, h};
        c.ConectLaOra(false);
        EXPECT_EQ(rec.ConResult, row.code);
        EXPECT_EQ(rec.ErrMessage, row.message);
        EXPECT_EQ(std::count(t.calls.begin(), t.calls.end(), "Connect") == 1, row.connectTried);
        EXPECT_EQ(l.lines, row.lines);
        EXPECT_EQ(h.analyses, 0);
        EXPECT_TRUE(a.SelP1.PgUser.empty());
    }
}

TEST_F(ConnectFixture, NoClientMeansNoDialog) {
    ora.prepared = false;
    ora.onDetect = [] { throw db::ClientError("DPI-1047"); };
    connector.ConectLaOra(false);
    EXPECT_EQ(ConnParams.ConResult, -6);
    EXPECT_TRUE(host.events.empty());
}

TEST_F(ConnectFixture, ClientFolderSetBeforeDetectionAndAliasesListed) {
    dir.Write("admin/tnsnames.ora", "ORCL=(x)\nIFILE=missing.ora\nXE.WORLD=(y)\n");
    host.env.tnsAdmin = dir.File("admin");
    ora.prepared = false;
    ora.clientVersion = 8100;
    connector.ConectLaOra(false);
    ASSERT_GE(ora.calls.size(), 2u);
    EXPECT_EQ(ora.calls[0], "ConfigDir " + dir.File("admin"));
    EXPECT_EQ(ora.calls[1], "DetectClient");
    EXPECT_EQ(host.dialogAliases, (Lines{"ORCL", "XE"}));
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
    last(app.SelP2, "hr", "XEPDB1", "dbhost", 1522, "Y", "");
    SearchTypeIdx = 1;
    app.OptConTpCl = true;  // the buttons say client mode meanwhile
    app.ConnectLogOn = false;
    connector.ConectLaOra(true);
    EXPECT_EQ(ConnParams.ConResult, 0);
    EXPECT_TRUE(host.events.empty());  // no dialog
    EXPECT_EQ(ora.server, "dbhost:1522:XEPDB1");
    EXPECT_EQ(ora.options["Oracle.Direct"], "True");
    EXPECT_EQ(ConnParams.SavedUser, "hr");
    EXPECT_TRUE(log.lines.empty());  // silent
    EXPECT_EQ(host.analyses, 1);

    // A client-mode connection comes back with the home it used, wherever that home now stands.
    last(app.SelP1, "scott", "ORCL", "", 0, "N", "OraClient21");
    SearchTypeIdx = 0;
    app.OptConTpCl = false;
    connector.ConectLaOra(true);
    EXPECT_EQ(ora.server, "ORCL");
    EXPECT_EQ(ora.options.count("Oracle.Direct"), 0u);
    EXPECT_EQ(ora.options["Oracle.HomeName"], "OraClient21");
    EXPECT_EQ(ConnParams.HomeIdx, 1);

    // A forced failure still writes its line.
    ora.onConnect = [] { throw std::runtime_error("gone"); };
    connector.ConectLaOra(true);
    EXPECT_EQ(log.lines, Lines{"T13 1=09:05:07 2=gone"});
}

TEST_F(ConnectFixture, LogNamesTheHomeActuallyUsed) {
    host.dialog = [](ConnectRecord& r) { ClientConnect(r, "pw", "NoSuchHome"); };
    connector.ConectLaOra(false);
    EXPECT_EQ(ConnParams.HomeIdx, -1);
    EXPECT_EQ(ora.options.count("Oracle.HomeName"), 0u);
    EXPECT_EQ(log.lines.back(), "T15 3=scott 4=/ 5=*** 6=ORCL 7=");
    EXPECT_EQ(host.selectedHome, -99);
}

TEST_F(ConnectFixture, ConnectButton) {
    app.IdleFlag = false;
    connector.StartRBtnClick();
    EXPECT_TRUE(host.events.empty());
    EXPECT_TRUE(panels.panels.empty());

    app.IdleFlag = true;
    app.FolderOnly = true;
    connector.StartRBtnClick();
    EXPECT_EQ(log.lines, Lines{"T63 1=09:05:07 2=111 3=222"});
    EXPECT_EQ(host.events, Lines{"LogPage"});

    app.FolderOnly = false;
    log.lines.clear();
    host.events.clear();
    app.LastListRows1 = 7;
    SessionConnected = true;
    host.dialog = [this](ConnectRecord&) {
        EXPECT_FALSE(app.IdleFlag);
        throw std::runtime_error("dialog failed");
    };
    app.SelP1.PgConnected = true;
    app.SelP1.DbLabel = "ORCL";
    app.SelP1.UserLabel = "SCOTT";
    connector.StartRBtnClick();
    EXPECT_TRUE(app.IdleFlag);
    EXPECT_EQ(host.events, (Lines{"Pages 0", "ClientDialog"}));
    EXPECT_FALSE(app.SelP1.PgConnected);
    EXPECT_EQ(app.SelP1.DbLabel, "");
    EXPECT_EQ(app.SelP1.UserLabel, "");
    EXPECT_EQ(app.LastListRows1, 0);
    EXPECT_EQ(list1.clears, 1);
    EXPECT_EQ(list2.clears, 1);
    EXPECT_EQ(ConnParams.ConResult, -5);
    EXPECT_EQ(panels.panels.back(), (std::pair<int, std::string>{5, "Waiting to start"}));
}

TEST_F(ConnectFixture, ModeButtons) {
    EXPECT_FALSE(connector.ConTpCltClick(true));  // client down: direct up
    EXPECT_TRUE(app.OptConTpCl);
    EXPECT_EQ(GetValoareIni(app.InstanceIniPath, "SETUP", "ConTpCl"), "Y");
    EXPECT_FALSE(connector.ConTpDirClick(true));  // direct down: client up
    EXPECT_FALSE(app.OptConTpCl);
    EXPECT_EQ(GetValoareIni(app.InstanceIniPath, "SETUP", "ConTpCl"), "N");
    EXPECT_TRUE(connector.ConTpDirClick(false));  // the down one clicked again: it rises, the other goes down
    EXPECT_TRUE(app.OptConTpCl);
    EXPECT_FALSE(connector.ConTpCltClick(false) && app.OptConTpCl);
    EXPECT_FALSE(app.OptConTpCl);
    EXPECT_EQ(host.connectY, (std::vector<bool>{false, false, false, false}));
}

// The connection component over one backend session, as far as connecting goes.
struct BackendTarget : ConnectTarget {
    std::unique_ptr<db::Backend> backend = db::MakeOracleBackend();
    db::ConnectSettings settings;
    void Disconnect() override { backend->Disconnect(); }
    void SetOption(const std::string& name, const std::string& value) override {
        const std::string key = name.substr(name.find('.') + 1);
        if (value.empty())
            settings.options.erase(key);
        else
            settings.options[key] = value;
    }
    void SetLogin(const std::string& u, const std::string& p, const std::string& s) override {
        settings.user = u;
        settings.password = p;
        settings.server = s;
    }
    void Connect() override { backend->Connect(settings); }
    bool ClientPrepared() override { return backend->ClientPrepared(); }
    void DetectClient() override { backend->DetectClient(); }
    void SetClientConfigDir(const std::string& folder) override { db::SetOracleConfigDir(folder); }
    int ClientVersionNumber() override { return backend->ClientVersionNumber(); }
    std::string ServerVersion() override { return backend->ServerVersion(); }
    std::string ClientVersion() override { return backend->ClientVersion(); }
};

// The real Oracle backend on a machine without an Oracle client, in both modes.
TEST_F(ConnectFixture, RealBackendWithoutClientGivesMinusSix) {
    BackendTarget real;
    if (!db::LoadedOracleClientDir().empty())
        GTEST_SKIP() << "an Oracle client library is loaded here";
    try {
        real.backend->DetectClient();
        GTEST_SKIP() << "an Oracle client library is installed here";
    } catch (const db::ClientError&) {
    }
    for (const bool client : {true, false}) {
        SCOPED_TRACE(client ? "client mode" : "direct mode");
        ConnectRecord rec;
        bool connected = false;
        int type = 0;
        app.OptConTpCl = client;
        host.events.clear();
        host.dialog = [](ConnectRecord& r) {
            ClientConnect(r);
            r.LoginHost = "dbhost";
            r.LoginPort = 1521;
        };
        Connector c{app, ConnectVars{rec, connected, type}, real, host};
        EXPECT_FALSE(c.Conectare(rec, false));
        EXPECT_EQ(rec.ConResult, -6);
        EXPECT_TRUE(rec.ErrMessage.starts_with("Logon Failure: DPI-1047")) << rec.ErrMessage;
        EXPECT_NE(rec.ErrMessage.find("libclntsh"), std::string::npos) << rec.ErrMessage;
        // Client mode stops before the dialog; direct mode only finds out when it connects.
        EXPECT_EQ(host.events.empty(), client);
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
        EXPECT_EQ(GetNomeName(homes, index), row.text);
        EXPECT_EQ(index, row.out);
    }
    int index = 3;
    EXPECT_EQ(GetNomeName({}, index), "");
    EXPECT_EQ(index, -1);
}

}  // namespace
