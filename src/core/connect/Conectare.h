// Tested by tests/core/connect/conectare_test.cpp
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/connect/ConnectRecord.h"
#include "core/connect/TnsNames.h"
#include "core/state/RecSel.h"
#include "platform/DateTime.h"

struct AppState;

// The connection component as the connect procedure drives it.
class ConnectTarget {
public:
    virtual ~ConnectTarget() = default;
    virtual void Disconnect() = 0;
    // Provider option by full name ("Oracle.Direct" ...); an empty value removes it.
    virtual void SetOption(const std::string& name, const std::string& value) = 0;
    virtual void SetLogin(const std::string& user, const std::string& password, const std::string& server) = 0;
    // Throws db::Error (db::ClientError without a client library); the connection's
    // error event has run before.
    virtual void Connect() = 0;
    virtual bool ClientPrepared() = 0;
    virtual void DetectClient() = 0;  // throws db::ClientError
    // The folder the client takes tnsnames.ora from, set before it is prepared.
    virtual void SetClientConfigDir(const std::string& folder) = 0;
    virtual int ClientVersionNumber() = 0;
    virtual std::string ServerVersion() = 0;
    virtual std::string ClientVersion() = 0;
};

// What the connect procedure needs of the main window and of the neighbouring work.
class ConnectHost {
public:
    virtual ~ConnectHost() = default;
    // The connection state (marks the session usable or lost, fills or clears the labels).
    virtual void SetConnectY(bool connected) = 0;
    // Chooses the dictionary view level after a good connect.
    virtual void AnalizaAcces(ConnectRecord& rec) = 0;
    // The first pages of a search type and the log page (the Connect button).
    virtual void ShowSearchPages(int searchType) = 0;
    virtual void ShowLogPage() = 0;
    // The main window's list of Oracle homes and its selection.
    virtual std::vector<std::string> HomeList() = 0;
    virtual void SelectHome(int index) = 0;
    // The modal dialogs; each writes its result into the record.
    virtual void RunClientDialog(ConnectRecord& rec, const std::vector<std::string>& aliases) = 0;
    virtual void RunDirectDialog(ConnectRecord& rec) = 0;
    // The application's error report (a tnsnames.ora include that cannot be read ...).
    virtual void ReportError(const std::string& message) = 0;
    virtual TnsEnvironment TnsEnv() { return TnsEnvironment::FromProcess(); }
    virtual DateTime Now() { return DateTime::Now(); }
};

// The run state the connect procedure shares with the rest of the program.
struct ConnectVars {
    ConnectRecord& ConnParams;
    bool& SessionConnected;
    const int& SearchTypeIdx;
};

// The main window's connect methods.
class Connector {
public:
    Connector(AppState& app, ConnectVars vars, ConnectTarget& ora, ConnectHost& host)
        : app_(app), v_(vars), ora_(ora), host_(host) {}

    // The "Connect Reconnect" button.
    void StartRBtnClick();
    // Connects when the session is not usable and the search is not folder-only, or always when forced.
    void ConectLaOra(bool force);
    // The connect procedure; true when ConResult >= 0.
    bool Conectare(ConnectRecord& rec, bool forced);
    // Sets provider option "Oracle." + name; an empty value removes it.
    void PutOptOracle(const std::string& name, const std::string& value);
    // Writes the outcome of a connect to the log.
    void PrtErrMsg(ConnectRecord& rec);
    // The mode buttons; each returns the state of the other button.
    bool ConTpCltClick(bool clientDown);
    bool ConTpDirClick(bool directDown);

private:
    std::string TimeText();
    // Template "File Header" key with placeholders n := values[n].
    std::string Template(int key, const std::map<int, std::string>& values);
    Rec_Sel* SearchRecord();
    void Log(const std::string& line);
    void WaitingToStart();
    void Pump();
    void SetMode(bool clientMode);
    void RunDialog(ConnectRecord& rec);
    // The home the connect used: item HomeIdx of the home list, "" when out of range.
    std::string UsedHome(const ConnectRecord& rec);

    AppState& app_;
    ConnectVars v_;
    ConnectTarget& ora_;
    ConnectHost& host_;
};

// The item text at index: an empty list gives index -1 and ""; otherwise the index is
// clamped to the list.
std::string GetNomeName(const std::vector<std::string>& items, int& index);

// The state panel's colour while waiting ($00BBGGRR).
inline constexpr unsigned kPurple = 0x800080;
