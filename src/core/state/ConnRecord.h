// Tested by tests/core/session/connevents_test.cpp
#pragma once

#include <array>
#include <string>

#include "core/state/SecretText.h"

// Connect result codes (ConResult).
constexpr int kConWorking = 1;         // connect under way
constexpr int kConConnected = 0;       // connected
constexpr int kConOraError = -1;       // the database reported an error through the error event
constexpr int kConCancelled = -2;      // the user pressed Cancel
constexpr int kConEmptyPassword = -3;  // the dialog gave an empty password
constexpr int kConConnectError = -4;   // connecting raised an error that did not pass the error event
constexpr int kConDialogError = -5;    // an error arose around the dialogs
constexpr int kConClientError = -6;    // the Oracle client library cannot be prepared

// Provider connect-mode names, indexed by ConnectAs (the dialogs offer 0 to 2).
inline constexpr std::array<const char*, 4> ConnectModeNames = {"cmNormal", "cmSysOper", "cmSysDba", "cmSysAsm"};

// The connection parameters. Passwords live only in memory: SecretText wipes them when
// they are replaced and when the record goes away.
struct Rec_Prj {
    std::string DirectYN;  // "Y" direct mode, "N" client mode
    std::string SavedHost;
    SecretText SavedPassword;
    std::string SavedUser;
    std::string SavedServer;
    int SavedHomeIdx = 0;
    int SavedPort = 0;
    int SavedConnectAs = 0;
    int ConResult = 0;
    int OraErrCode = 0;
    std::string ErrMessage;
    std::string LoginUser;
    SecretText LoginPassword;
    std::string LoginServer;
    int HomeIdx = 0;
    std::string HomeNameText;
    std::string LoginHost;
    int LoginPort = 0;
    int ConnectAs = 0;
    bool O7DictAccess = false;
    bool SelAnyDict = false;
    bool SelAnyTable = false;
};

// The stored form of a password is the text itself; the key number is kept for callers.
inline std::string EncodePassw(const std::string& text, int /*key*/) { return text; }
inline std::string DecodePassw(const std::string& text, int /*key*/) { return text; }
