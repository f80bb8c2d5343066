// Tested by tests/platform/db/oracle/oraclebackend_test.cpp
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/db/Db.h"

namespace db {
// The backend over the Oracle client library, loaded at run time.
std::unique_ptr<Backend> MakeOracleBackend();

// The folder the client reads tnsnames.ora from (TNS_ADMIN). It can only take effect
// before the client library is first prepared; returns whether it did.
bool SetOracleConfigDir(const std::string& folder);

// The folder of the Oracle client library this process has loaded; "" when none is.
std::string LoadedOracleClientDir();

namespace oracle {

// Seconds a direct-mode connect waits for the listener before it gives up.
inline constexpr int kDirectConnectTimeout = 15;

// The connect descriptor for direct mode from "host:port:service". Throws Error
// when a part is empty or holds characters that could change the descriptor.
std::string DirectDescriptor(const std::string& server, int connectTimeoutSeconds = kDirectConnectTimeout);

// ODPI-C's authorisation mode for a provider connect-mode name ("cmNormal",
// "cmSysOper", "cmSysDba", "cmSysAsm"; "" is normal). Throws Error for another name.
std::uint32_t AuthMode(const std::string& connectModeName);

// The schema name for the current-schema session attribute: an unquoted name in
// upper case, a quoted one as written; nothing when the text is no valid identifier.
std::optional<std::string> SchemaName(const std::string& user);

// The folder holding the client library of an Oracle home: its lib folder when that
// holds libclntsh (a full client on Unix), its bin folder when that holds oci.dll (a
// full client on Windows), else the home itself (an Instant Client); "" when the home
// is no folder.
std::string HomeLibDir(const std::string& home);

// Whether an error means the session is gone.
bool IsLostConnection(const Error& error);

// The client version as one number: 19.0.0 gives 19000, 8.1.0 gives 8100.
int VersionNumber(int version, int release, int update);

}  // namespace oracle
}  // namespace db
