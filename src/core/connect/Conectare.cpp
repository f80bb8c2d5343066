/*
 * Drives an Oracle logon for the application state. StartRBtnClick resets the lists and the
 * current search record, then ConectLaOra calls Conectare. Conectare fills a Rec_Prj in one of
 * three ways: from the search record's last good connect (forced), from a dialog, or from the
 * saved password. It then sets the options on app_.ConectOra and connects. The outcome travels in
 * rec.ConResult, where a value below zero stops the later steps, and PrtErrMsg logs it through
 * numbered templates of the program settings file.
 */
#include "core/connect/Conectare.h"

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "core/connect/DialogRules.h"
#include "core/lines/CmpParsG.h"
#include "core/lines/MarkupLine.h"
#include "core/lines/Templates.h"
#include "core/run/RunControl.h"
#include "core/session/ConnEvents.h"
#include "core/session/DictLevel.h"
#include "core/settings/History.h"
#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "platform/db/Db.h"
#include "platform/db/Secret.h"
#include "platform/db/oracle/OracleBackend.h"
#include "platform/sys/Utf8Path.h"

namespace {

// EncodePassw and DecodePassw both take this key, and they must agree for a stored password to
// decode.
constexpr int kPasswKey = 0;  // the key number of the password's stored form

// One field of a connection under its three names: as the dialog gives it, as the
// record keeps the last good connect, as a search record remembers it.
template <class T>
struct ConnField {
    T Rec_Prj::*login;
    T Rec_Prj::*saved;
    T Rec_Sel::*lastGood;
};

// Each entry ties a dialog field to its saved copy in Rec_Prj and its last-good copy in Rec_Sel;
// adding an entry adds it to every copy made through ForEachConnField.
const auto kConnFields =
    std::make_tuple(ConnField<std::string>{&Rec_Prj::LoginUser, &Rec_Prj::SavedUser, &Rec_Sel::PgUser},
                    ConnField<SecretText>{&Rec_Prj::LoginPassword, &Rec_Prj::SavedPassword, &Rec_Sel::PgPassword},
                    ConnField<std::string>{&Rec_Prj::LoginServer, &Rec_Prj::SavedServer, &Rec_Sel::PgServer},
                    ConnField<std::string>{&Rec_Prj::LoginHost, &Rec_Prj::SavedHost, &Rec_Sel::PgHost},
                    ConnField<int>{&Rec_Prj::LoginPort, &Rec_Prj::SavedPort, &Rec_Sel::PgPort},
                    ConnField<int>{&Rec_Prj::ConnectAs, &Rec_Prj::SavedConnectAs, &Rec_Sel::PgConnectAs},
                    ConnField<int>{&Rec_Prj::HomeIdx, &Rec_Prj::SavedHomeIdx, &Rec_Sel::PgHomeIdx});

template <class F>
void ForEachConnField(F&& f) {
    // The fold calls f once per entry, in tuple order; since the entries have different types, f
    // must be a generic lambda.
    std::apply([&](const auto&... field) { (f(field), ...); }, kConnFields);
}

// Gives the first match's position, or -1 when the text is absent.
int IndexOf(const std::vector<std::string>& items, const std::string& text) {
    const auto it = std::find(items.begin(), items.end(), text);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

}  // namespace

// Clamps the index into range and writes it back, e.g. 5 with three items becomes 2 and -1 becomes
// 0; an empty list gives -1 and an empty name.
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

// ConectOra is bound on first use, so every caller goes through Ora().
db::Connection& Connector::Ora() {
    if (!app_.ConectOra)
        BindConectOra(app_);
    return *app_.ConectOra;
}

std::string Connector::TimeText() { return TimePrefix(host_.Now(), app_.UserFormats); }

// Values 1 to 3 are handed to GetIniTxt, and higher numbers are replaced afterwards by Repl_Prm. A
// missing 1 to 3 is passed as "<#n#>", so Template(55, {}) keeps all three markers.
std::string Connector::Template(int key, const std::map<int, std::string>& values) {
    // A placeholder without a value stays as it is.
    const auto value = [&](int n) {
        const auto it = values.find(n);
        return it == values.end() ? "<#" + std::to_string(n) + "#>" : it->second;
    };
    std::string text = GetIniTxt(app_.ProgramIniPath, "File Header", std::to_string(key), value(1), value(2), value(3));
    for (const auto& [n, v] : values)
        if (n > 3)
            text = Repl_Prm(text, v, n);
    return text;
}

// SearchTypeIdx 0 and 1 pick SelP1 and SelP2; any other value gives null, and callers then skip
// the search-record updates.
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

void Connector::StartRBtnClick() {
    // A click while a run is in progress is ignored.
    if (!app_.IdleFlag)
        return;
    try {
        ShowPhase(app_, RunPhase::Waiting);
        if (app_.FolderOnly) {
            Log(Template(63, {{1, TimeText()}, {2, "111"}, {3, "222"}}));
            host_.ShowLogPage();
        } else {
            // Busy until the connect ends, however it ends.
            BusyScope busy(app_);
            // Cleared so that ConectLaOra, which connects only when no session is up, goes ahead.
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
    ProcessPendingEvents(app_);
}

void Connector::ConectLaOra(bool force) {
    // force skips the connected and folder-only checks.
    if ((!app_.SessionConnected && !app_.FolderOnly) || force) {
        app_.ConnParams.DirectYN = app_.OptConTpCl ? "N" : "Y";
        // With the saved password cleared, Conectare's unforced path shows the dialog.
        app_.ConnParams.SavedPassword.clear();
        Conectare(app_.ConnParams, force);
    }
}

void Connector::PutOptOracle(const std::string& name, const std::string& value) {
    Ora().SetOption("Oracle." + name, value);
}

// Returns an empty name when HomeIdx lies outside the home list, e.g. -1.
std::string Connector::UsedHome(const Rec_Prj& rec) const {
    const std::vector<std::string>& homes = app_.OracleHomeList;
    if (rec.HomeIdx < 0 || rec.HomeIdx >= static_cast<int>(homes.size()))
        return {};
    return homes[static_cast<std::size_t>(rec.HomeIdx)];
}

void Connector::RunDialog(Rec_Prj& rec) {
    if (rec.DirectYN != "Y") {
        // The client is prepared once per connection object; later dialogs reuse it.
        if (!Ora().ClientPrepared()) {
            try {
                // The client must read the tnsnames.ora whose aliases we list.
                const std::string tns = GetTNSFileName(host_.TnsEnv());
                if (!tns.empty())
                    SetClientConfigDir(sys::Utf8FromPath(sys::PathFromUtf8(tns).parent_path()));
                // The client library is loaded here, for the alias list: take the
                // one of the home the dialog offers first.
                Ora().UseClientHome(app_.OracleHomeList.empty() ? std::string() : app_.OracleHomeList.front());
                Ora().DetectClient();
            } catch (const std::exception& e) {
                rec.ConResult = kConClientError;
                rec.ErrMessage = std::string("Logon Failure: ") + e.what();
            }
        }
        // The dialog is skipped when a failure above has set a result below zero.
        if (rec.ConResult >= 0) {
            std::vector<std::string> aliases;
            GetServerList(aliases, host_.TnsEnv(), Ora().ClientVersionNumber(),
                          [this](const std::string& m) { host_.ReportError(m); });
            host_.RunClientDialog(rec, aliases);
            // HomeIdx follows the chosen home's text and becomes -1 when that text is not in the
            // list.
            rec.HomeIdx = IndexOf(app_.OracleHomeList, rec.HomeNameText);
        }
    } else {
        host_.RunDirectDialog(rec);
    }
    ProcessPendingEvents(app_);
}

bool Connector::Conectare(Rec_Prj& rec, bool forced) {
    SetConnectY(app_, false);
    // From here on LoginPassword holds the encoded form, and so do the saved and last-good copies
    // taken from it.
    rec.LoginPassword = rec.SavedPassword;
    rec.DirectYN = app_.OptConTpCl ? "N" : "Y";
    rec.ConResult = kConWorking;
    rec.OraErrCode = 0;
    std::string homeName;

    if (forced) {
        if (const Rec_Sel* last = SearchRecord()) {
            // Login and saved fields both take the last good values, so a later unforced connect
            // starts from them.
            ForEachConnField([&](const auto& f) { rec.*f.login = rec.*f.saved = last->*f.lastGood; });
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
                // The typed password is replaced by its encoded form, and the temporary copy is
                // wiped.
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
            // Each of the four options is blanked, so no value from an earlier connect is left
            // behind in the other mode.
            for (const char* name : {"ConnectMode", "HomeName", "Direct", "Schema"})
                PutOptOracle(name, "");
            // A ConnectAs outside 0 to 3 falls back to 0.
            const int mode = rec.ConnectAs >= 0 && rec.ConnectAs < 4 ? rec.ConnectAs : 0;
            std::string server;
            if (rec.DirectYN == "Y") {
                PutOptOracle("Direct", "True");
                PutOptOracle("ConnectMode", ConnectModeNames[mode]);
                PutOptOracle("HomeName", rec.LoginHost);
                // Direct server text is host:port:service, e.g. "db1:1521:ORCL".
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
            // A result already marked kConOraError keeps its message.
            if (rec.ConResult != kConOraError) {
                rec.ConResult = kConConnectError;
                rec.ErrMessage = e.what();
            }
        }
    }

    if (rec.ConResult == kConConnected) {
        // Only a successful connect updates the saved and last-good copies; a direct connect
        // records no home name.
        ForEachConnField([&](const auto& f) { rec.*f.saved = rec.*f.login; });
        SetConnectY(app_, true);
        if (Rec_Sel* sel = SearchRecord()) {
            ForEachConnField([&](const auto& f) { sel->*f.lastGood = rec.*f.login; });
            sel->PgDirectYN = rec.DirectYN;
            sel->PgHomeName = rec.DirectYN == "Y" ? std::string() : homeName;
        }
    }
    PrtErrMsg(rec);
    // Access analysis runs only after a success and after the result is logged.
    if (rec.ConResult == kConConnected)
        AnalizaAcces(app_, rec);
    return rec.ConResult >= 0;
}

// An empty loaded name means the client came from the library path.
void Connector::ReportHomeNotLoaded(const std::string& chosen, const std::string& loaded) {
    const std::string used =
        loaded.empty() ? "the Oracle client found on the library path" : "the Oracle client of home " + loaded;
    Log(MarkupLine()
            .Stamp(TimeText())
            .Begin(Ink::RedBold)
            .Text("Oracle home ")
            .Value(chosen)
            .Text(" is not used:")
            .End()
            .Text(" ")
            .Value("this copy of Lorvane has loaded " + used + "; restart Lorvane to use " + chosen + "."));
    SetStatusPanel(app_, PanelObject, "Restart Lorvane to use Oracle home " + chosen, ClrRed);
}

void Connector::PrtErrMsg(Rec_Prj& rec) {
    if (rec.ConResult != kConConnected) {
        // Any message that holds ORA-01017 is shortened to this fixed text.
        if (rec.ErrMessage.find("ORA-01017") != std::string::npos)
            rec.ErrMessage = "ORA-01017: invalid username/password";
        Log(Template(13, {{1, TimeText()}, {2, EscapeMarkup(rec.ErrMessage)}}));
        ShowPhase(app_, RunPhase::Waiting);
    } else if (app_.ConnectLogOn) {
        std::string server, client;
        // A failed version query leaves that version blank.
        try {
            server = Ora().ServerVersion();
            client = Ora().ClientVersion();
        } catch (const std::exception&) {
            // The versions only decorate the line.
        }
        Log(Template(24, {{1, TimeText()}, {2, EscapeMarkup(server)}, {3, EscapeMarkup(client)}}));
    }
    // A cancelled dialog logs no logon line. Placeholder 5 is always "***", never the password;
    // direct mode adds host and port to template 14, and client mode adds the home to template 15.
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
                // The index was checked just above, so GetNomeName does not clamp it here.
                values[7] = EscapeMarkup(GetNomeName(homes, rec.HomeIdx));
                host_.SelectHome(rec.HomeIdx);
            }
            line = Template(15, values);
        }
        if (app_.ConnectLogOn)
            Log(line);
    }
    ProcessPendingEvents(app_);
}

void Connector::SetMode(bool clientMode) {
    // The pending history box is saved before the mode changes.
    SvLstCmBox(app_, app_.PendingCombo);
    try {
        // A failed write is logged, but the mode still changes in memory.
        Wr_YNValue(app_.InstanceIniPath, "ConTpCl", clientMode);
    } catch (const std::exception& e) {
        Log(Template(13, {{1, TimeText()}, {2, EscapeMarkup(e.what())}}));
    }
    app_.OptConTpCl = clientMode;
    SetConnectY(app_, false);
}

bool Connector::ConTpCltClick(bool clientDown) {
    SetMode(clientDown);
    // Returns whether direct mode is now on.
    return !app_.OptConTpCl;
}

bool Connector::ConTpDirClick(bool directDown) {
    SetMode(!directDown);
    // Returns whether client mode is now on.
    return app_.OptConTpCl;
}
