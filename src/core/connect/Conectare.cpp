#include "core/connect/Conectare.h"

#include <algorithm>
#include <filesystem>

#include "core/conn/ConnEvents.h"
#include "core/conn/DictLevel.h"
#include "core/connect/DialogRules.h"
#include "core/lines/CmpParsG.h"
#include "core/lines/Templates.h"
#include "core/settings/History.h"
#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "platform/db/Db.h"
#include "platform/db/Secret.h"
#include "platform/db/oracle/OracleBackend.h"

namespace {

constexpr int kStatePanel = 5;
constexpr int kNoticePanel = 7;
constexpr int kPasswKey = 0;  // the key number of the password's stored form

// Sets a flag for the scope and gives it back on every way out.
class FlagGuard {
public:
    FlagGuard(bool& flag, bool during) : flag_(flag), after_(!during) { flag_ = during; }
    ~FlagGuard() { flag_ = after_; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
    bool after_;
};

int IndexOf(const std::vector<std::string>& items, const std::string& text) {
    const auto it = std::find(items.begin(), items.end(), text);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

std::string Waiting() { return "Waiting to start"; }

}  // namespace

std::string GetNomeName(const std::vector<std::string>& items, int& index) {
    if (items.empty()) {
        index = -1;
        return {};
    }
    index = std::clamp(index, 0, static_cast<int>(items.size()) - 1);
    return items[static_cast<std::size_t>(index)];
}

Connector::Connector(AppState& app, ConnectHost& host)
    : SetClientConfigDir([](const std::string& folder) { db::SetOracleConfigDir(folder); }), app_(app), host_(host) {}

db::Connection& Connector::Ora() {
    if (!app_.ConectOra)
        BindConectOra(app_);
    return *app_.ConectOra;
}

std::string Connector::TimeText() { return TimePrefix(host_.Now(), app_.UserFormats); }

std::string Connector::Template(int key, const std::map<int, std::string>& values) {
    // A placeholder without a value stays as it is.
    const auto value = [&](int n) {
        const auto it = values.find(n);
        return it == values.end() ? "<#" + std::to_string(n) + "#>" : it->second;
    };
    std::string text = GetIniTxt(app_, "File Header", std::to_string(key), value(1), value(2), value(3));
    for (const auto& [n, v] : values)
        if (n > 3)
            text = Repl_Prm(text, v, n);
    return text;
}

Rec_Sel* Connector::SearchRecord() {
    if (app_.SearchTypeIdx == 0)
        return &app_.SelP1;
    if (app_.SearchTypeIdx == 1)
        return &app_.SelP2;
    return nullptr;
}

void Connector::Log(const std::string& line) {
    if (app_.LogWriter)
        app_.LogWriter->AddLine(line);
}

void Connector::WaitingToStart() {
    if (app_.StatusBar)
        app_.StatusBar->SetPanel(kStatePanel, Waiting(), kPurple);
}

void Connector::Pump() {
    if (app_.Pump)
        app_.Pump->ProcessEvents();
}

void Connector::StartRBtnClick() {
    if (!app_.IdleFlag)
        return;
    try {
        WaitingToStart();
        if (app_.FolderOnly) {
            Log(Template(63, {{1, TimeText()}, {2, "111"}, {3, "222"}}));
            host_.ShowLogPage();
        } else {
            // Busy until the connect ends, however it ends.
            FlagGuard busy(app_.IdleFlag, false);
            app_.SessionConnected = false;
            if (app_.ListWriter1)
                app_.ListWriter1->Clear();
            if (app_.ListWriter2)
                app_.ListWriter2->Clear();
            if (Rec_Sel* sel = SearchRecord()) {
                sel->PgConnected = false;
                sel->DbLabel.clear();
                sel->UserLabel.clear();
                host_.ShowSearchPages(app_.SearchTypeIdx);
                (app_.SearchTypeIdx == 0 ? app_.LastListRows1 : app_.LastListRows2) = 0;
            }
            ConectLaOra(false);
        }
    } catch (const std::exception& e) {
        Log(Template(13, {{1, TimeText()}, {2, EscapeMarkup(e.what())}}));
    }
    Pump();
}

void Connector::ConectLaOra(bool force) {
    if ((!app_.SessionConnected && !app_.FolderOnly) || force) {
        app_.ConnParams.DirectYN = app_.OptConTpCl ? "N" : "Y";
        app_.ConnParams.SavedPassword.clear();
        Conectare(app_.ConnParams, force);
    }
}

void Connector::PutOptOracle(const std::string& name, const std::string& value) {
    Ora().SetOption("Oracle." + name, value);
}

std::string Connector::UsedHome(const Rec_Prj& rec) const {
    const std::vector<std::string>& homes = app_.OracleHomeList;
    if (rec.HomeIdx < 0 || rec.HomeIdx >= static_cast<int>(homes.size()))
        return {};
    return homes[static_cast<std::size_t>(rec.HomeIdx)];
}

void Connector::RunDialog(Rec_Prj& rec) {
    if (rec.DirectYN != "Y") {
        if (!Ora().ClientPrepared()) {
            try {
                // The client must read the tnsnames.ora whose aliases we list.
                const std::string tns = GetTNSFileName(host_.TnsEnv());
                if (!tns.empty())
                    SetClientConfigDir(std::filesystem::path(tns).parent_path().string());
                // The client library is loaded here, for the alias list: take the
                // one of the home the dialog offers first.
                Ora().UseClientHome(app_.OracleHomeList.empty() ? std::string() : app_.OracleHomeList.front());
                Ora().DetectClient();
            } catch (const std::exception& e) {
                rec.ConResult = kConClientError;
                rec.ErrMessage = std::string("Logon Failure: ") + e.what();
            }
        }
        if (rec.ConResult >= 0) {
            std::vector<std::string> aliases;
            GetServerList(aliases, host_.TnsEnv(), Ora().ClientVersionNumber(),
                          [this](const std::string& m) { host_.ReportError(m); });
            host_.RunClientDialog(rec, aliases);
            rec.HomeIdx = IndexOf(app_.OracleHomeList, rec.HomeNameText);
        }
    } else {
        host_.RunDirectDialog(rec);
    }
    Pump();
}

bool Connector::Conectare(Rec_Prj& rec, bool forced) {
    SetConnectY(app_, false);
    rec.LoginPassword = rec.SavedPassword;
    rec.DirectYN = app_.OptConTpCl ? "N" : "Y";
    rec.ConResult = kConWorking;
    rec.OraErrCode = 0;
    std::string homeName;

    if (forced) {
        if (const Rec_Sel* last = SearchRecord()) {
            rec.LoginUser = rec.SavedUser = last->PgUser;
            rec.LoginPassword = rec.SavedPassword = last->PgPassword;
            rec.LoginServer = rec.SavedServer = last->PgServer;
            rec.LoginHost = rec.SavedHost = last->PgHost;
            rec.LoginPort = rec.SavedPort = last->PgPort;
            rec.ConnectAs = rec.SavedConnectAs = last->PgConnectAs;
            rec.HomeIdx = rec.SavedHomeIdx = last->PgHomeIdx;
            // The same database as before: its mode and home, not the buttons' state now.
            if (!last->PgDirectYN.empty())
                rec.DirectYN = last->PgDirectYN;
            if (!last->PgHomeName.empty()) {
                const int found = IndexOf(app_.OracleHomeList, last->PgHomeName);
                if (found >= 0)
                    rec.HomeIdx = rec.SavedHomeIdx = found;
            }
        }
        homeName = UsedHome(rec);
    } else if (rec.SavedPassword.empty()) {
        try {
            RunDialog(rec);
        } catch (const std::exception& e) {
            rec.ConResult = kConDialogError;
            rec.ErrMessage = std::string("Logon Failure: ") + e.what();
        }
        if (rec.ConResult >= 0) {
            if (rec.LoginPassword.empty()) {
                rec.ConResult = kConEmptyPassword;
                rec.ErrMessage = Template(55, {});
            } else {
                std::string stored = EncodePassw(rec.LoginPassword.str(), kPasswKey);
                rec.LoginPassword = stored;
                db::WipeString(stored);
            }
        }
        homeName = UsedHome(rec);
    } else {
        homeName = UsedHome(rec);
    }

    if (rec.ConResult >= 0) {
        try {
            Ora().Disconnect();
            for (const char* name : {"ConnectMode", "HomeName", "Direct", "Schema"})
                PutOptOracle(name, "");
            const int mode = rec.ConnectAs >= 0 && rec.ConnectAs < 4 ? rec.ConnectAs : 0;
            std::string server;
            if (rec.DirectYN == "Y") {
                PutOptOracle("Direct", "True");
                PutOptOracle("ConnectMode", ConnectModeNames[mode]);
                PutOptOracle("HomeName", rec.LoginHost);
                server = rec.LoginHost + ":" + std::to_string(rec.LoginPort) + ":" + rec.LoginServer;
            } else {
                // One client library per process: a home other than the loaded one is
                // reported, and the connection is made and logged with the loaded one.
                const std::string loaded = Ora().UseClientHome(homeName);
                if (loaded != homeName) {
                    if (!homeName.empty())
                        ReportHomeNotLoaded(homeName, loaded);
                    homeName = loaded;
                    rec.HomeIdx = IndexOf(app_.OracleHomeList, loaded);
                }
                PutOptOracle("ConnectMode", ConnectModeNames[mode]);
                PutOptOracle("HomeName", homeName);
                server = rec.LoginServer;
            }
            PutOptOracle("Schema", rec.LoginUser);
            db::Connection& ora = Ora();
            ora.Username = rec.LoginUser;
            ora.Password = DecodePassw(rec.LoginPassword.str(), kPasswKey);
            ora.Server = server;
            ora.Connect();
            rec.ConResult = kConConnected;
            rec.OraErrCode = 0;
            rec.ErrMessage.clear();
        } catch (const db::ClientError& e) {
            rec.ConResult = kConClientError;
            rec.ErrMessage = std::string("Logon Failure: ") + e.what();
        } catch (const std::exception& e) {
            if (rec.ConResult != kConOraError) {
                rec.ConResult = kConConnectError;
                rec.ErrMessage = e.what();
            }
        }
    }

    if (rec.ConResult == kConConnected) {
        rec.SavedUser = rec.LoginUser;
        rec.SavedPassword = rec.LoginPassword;
        rec.SavedServer = rec.LoginServer;
        rec.SavedHost = rec.LoginHost;
        rec.SavedPort = rec.LoginPort;
        rec.SavedConnectAs = rec.ConnectAs;
        rec.SavedHomeIdx = rec.HomeIdx;
        SetConnectY(app_, true);
        if (Rec_Sel* sel = SearchRecord()) {
            sel->PgUser = rec.LoginUser;
            sel->PgPassword = rec.LoginPassword;
            sel->PgServer = rec.LoginServer;
            sel->PgHost = rec.LoginHost;
            sel->PgPort = rec.LoginPort;
            sel->PgConnectAs = rec.ConnectAs;
            sel->PgHomeIdx = rec.HomeIdx;
            sel->PgDirectYN = rec.DirectYN;
            sel->PgHomeName = rec.DirectYN == "Y" ? std::string() : homeName;
        }
    }
    PrtErrMsg(rec);
    if (rec.ConResult == kConConnected)
        AnalizaAcces(app_, rec);
    return rec.ConResult >= 0;
}

void Connector::ReportHomeNotLoaded(const std::string& chosen, const std::string& loaded) {
    const std::string used = loaded.empty() ? "the Oracle client found on the library path"
                                            : "the Oracle client of home " + loaded;
    Log("<^A>" + TimeText() + "  ^><^R>Oracle home " + EscapeMarkup(chosen) + " is not used:^> " +
        EscapeMarkup("this copy of Lorvane has loaded " + used + "; restart Lorvane to use " + chosen + "."));
    if (app_.StatusBar)
        app_.StatusBar->SetPanel(kNoticePanel, "Restart Lorvane to use Oracle home " + chosen, kPurple);
}

void Connector::PrtErrMsg(Rec_Prj& rec) {
    if (rec.ConResult != kConConnected) {
        if (rec.ErrMessage.find("ORA-01017") != std::string::npos)
            rec.ErrMessage = "ORA-01017: invalid username/password";
        Log(Template(13, {{1, TimeText()}, {2, EscapeMarkup(rec.ErrMessage)}}));
        WaitingToStart();
    } else if (app_.ConnectLogOn) {
        std::string server, client;
        try {
            server = Ora().ServerVersion();
            client = Ora().ClientVersion();
        } catch (const std::exception&) {
            // The versions only decorate the line.
        }
        Log(Template(24, {{1, TimeText()}, {2, EscapeMarkup(server)}, {3, EscapeMarkup(client)}}));
    }
    if (rec.ConResult != kConCancelled) {
        std::map<int, std::string> values{
            {3, EscapeMarkup(rec.LoginUser)}, {4, "/"}, {5, "***"}, {6, EscapeMarkup(rec.LoginServer)}};
        std::string line;
        if (rec.DirectYN == "Y") {
            values[7] = EscapeMarkup(rec.LoginHost);
            values[8] = std::to_string(rec.LoginPort);
            line = Template(14, values);
        } else if (rec.ConResult != kConClientError) {
            // The home the connect used; none when the index lies outside the list.
            const std::vector<std::string> homes = app_.OracleHomeList;
            values[7] = "";
            if (rec.HomeIdx >= 0 && rec.HomeIdx < static_cast<int>(homes.size())) {
                values[7] = EscapeMarkup(GetNomeName(homes, rec.HomeIdx));
                host_.SelectHome(rec.HomeIdx);
            }
            line = Template(15, values);
        }
        if (app_.ConnectLogOn)
            Log(line);
    }
    Pump();
}

void Connector::SetMode(bool clientMode) {
    SvLstCmBox(app_, app_.PendingCombo);
    try {
        Wr_YNValue(app_, "ConTpCl", clientMode);
    } catch (const std::exception& e) {
        Log(Template(13, {{1, TimeText()}, {2, EscapeMarkup(e.what())}}));
    }
    app_.OptConTpCl = clientMode;
    SetConnectY(app_, false);
}

bool Connector::ConTpCltClick(bool clientDown) {
    SetMode(clientDown);
    return !app_.OptConTpCl;
}

bool Connector::ConTpDirClick(bool directDown) {
    SetMode(!directDown);
    return app_.OptConTpCl;
}
