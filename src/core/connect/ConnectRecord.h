#pragma once

#include <string>

#include "core/state/SecretText.h"

// The fields of the connection-parameter record that the connect dialogs and the
// connect procedure read and write, named as the record names them.
struct ConnectRecord {
    std::string DirectYN;  // "Y" direct mode, "N" client mode
    std::string SavedHost;
    SecretText SavedPassword;  // stored form
    std::string SavedUser;
    std::string SavedServer;
    int SavedHomeIdx = 0;
    int SavedPort = 0;
    int SavedConnectAs = 0;
    int ConResult = 0;
    int OraErrCode = 0;
    std::string ErrMessage;
    std::string LoginUser;
    SecretText LoginPassword;  // stored form once accepted
    std::string LoginServer;    // client mode: the alias; direct mode: the service name
    int HomeIdx = -1;
    std::string HomeNameText;
    std::string LoginHost;
    int LoginPort = 0;
    int ConnectAs = 0;  // 0 Normal, 1 SysOper, 2 SysDba
};

// Connect result codes.
namespace conres {
inline constexpr int Working = 1;
inline constexpr int Connected = 0;
inline constexpr int OracleError = -1;
inline constexpr int Cancelled = -2;
inline constexpr int EmptyPassword = -3;
inline constexpr int ConnectError = -4;
inline constexpr int DialogError = -5;
inline constexpr int NoClient = -6;
}  // namespace conres

// What Cancel writes.
inline void SetCancelled(ConnectRecord& rec) {
    rec.ConResult = conres::Cancelled;
    rec.OraErrCode = -2;
    rec.ErrMessage = "User clicked \"Cancel\"";
}
