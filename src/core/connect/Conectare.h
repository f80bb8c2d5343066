// Tested by tests/core/connect/conectare_test.cpp
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/connect/TnsNames.h"
#include "core/state/ConnRecord.h"
#include "core/state/RecSel.h"
#include "platform/DateTime.h"
#include "platform/db/Db.h"

struct AppState;

// What the connect procedure needs of the main window.
class ConnectHost {
public:
    virtual ~ConnectHost() = default;
    // The first pages of a search type and the log page (the Connect button's reset).
    virtual void ShowSearchPages(int searchType) = 0;
    virtual void ShowLogPage() = 0;
    // Selects an entry of the hidden home box HomeName (items: OracleHomeList).
    virtual void SelectHome(int index) = 0;
    // The modal dialogs; each writes its result into the record.
    virtual void RunClientDialog(Rec_Prj& rec, const std::vector<std::string>& aliases) = 0;
    virtual void RunDirectDialog(Rec_Prj& rec) = 0;
    // The application's error report (a tnsnames.ora include that cannot be read ...).
    virtual void ReportError(const std::string& message) = 0;
    virtual TnsEnvironment TnsEnv() { return TnsEnvironment::FromProcess(); }
    virtual DateTime Now() { return DateTime::Now(); }
};

// The main window's connect methods, over the state's connection component ConectOra.
class Connector {
public:
    Connector(AppState& app, ConnectHost& host);

    // The "Connect Reconnect" button.
    void StartRBtnClick();
    // Connects when the session is not usable and the search is not folder-only, or always when forced.
    void ConectLaOra(bool force);
    // The connect procedure; true when ConResult >= 0.
    bool Conectare(Rec_Prj& rec, bool forced);
    // Sets provider option "Oracle." + name; an empty value removes it.
    void PutOptOracle(const std::string& name, const std::string& value);
    // Writes the outcome of a connect to the log.
    void PrtErrMsg(Rec_Prj& rec);
    // The mode buttons; each returns the state of the other button.
    bool ConTpCltClick(bool clientDown);
    bool ConTpDirClick(bool directDown);

    // Where the client library takes tnsnames.ora from; set before it is prepared.
    std::function<void(const std::string& folder)> SetClientConfigDir;

private:
    db::Connection& Ora();
    std::string TimeText();
    // Template "File Header" key with placeholders n := values[n].
    std::string Template(int key, const std::map<int, std::string>& values);
    Rec_Sel* SearchRecord();
    void Log(const std::string& line);
    void SetMode(bool clientMode);
    void RunDialog(Rec_Prj& rec);
    // The home the connect used: item HomeIdx of the home list, "" when out of range.
    std::string UsedHome(const Rec_Prj& rec) const;
    // Log line and status-bar notice: the chosen home's client cannot be loaded beside
    // the one this process holds.
    void ReportHomeNotLoaded(const std::string& chosen, const std::string& loaded);

    AppState& app_;
    ConnectHost& host_;
};

// The item text at index: an empty list gives index -1 and ""; otherwise the index is
// clamped to the list.
std::string GetNomeName(const std::vector<std::string>& items, int& index);
