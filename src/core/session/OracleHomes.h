// Tested by tests/core/session/oraclehomes_test.cpp
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The Oracle client homes of the machine, listed once at start-up.

// Read-only view of the registry below one key, as the Windows listing needs it.
class OracleRegistry {
public:
    virtual ~OracleRegistry() = default;
    // The subkey names of key in the registry's order; nullopt when the key cannot be opened.
    virtual std::optional<std::vector<std::string>> SubKeys(const std::string& key) = 0;
    virtual bool CanOpen(const std::string& key) = 0;
    // The string value of a key; nullopt when the value is absent.
    virtual std::optional<std::string> Value(const std::string& key, const std::string& name) = 0;
};

// Windows: the ORACLE_HOME_NAME of every subkey of SOFTWARE\ORACLE that holds ORACLE_HOME.
std::vector<std::string> HomesFromRegistry(OracleRegistry& registry);

// Linux: the client homes found under root ("/" on a real machine) with the given
// environment: $ORACLE_HOME, the inventory named by /etc/oraInst.loc, /etc/oratab, the
// folders of LD_LIBRARY_PATH holding libclntsh.so, /usr/lib/oracle/*/client64/lib and
// /opt/oracle/instantclient_*. Existing folders only, each once, in that order.
std::vector<std::string> HomesFromFileSystem(const std::string& root,
                                             const std::function<std::optional<std::string>(const std::string&)>& env);

// The listing of this machine.
std::vector<std::string> ListOracleHomes();

#ifdef _WIN32
struct HKEY__;
// The registry listing read below `root` (an open HKEY) in place of HKEY_LOCAL_MACHINE:
// the tests' own key.
std::vector<std::string> ListOracleHomesUnder(HKEY__* root);
#endif
