/*
 * Checks how Oracle homes are found from three sources: a fake file system root with an injected
 * environment lookup, a registry seen through the OracleRegistry interface, and, on Windows, the
 * real registry below a throwaway key. HomesFromFileSystem takes the root path and a callback that
 * maps a variable name to an optional value, so the test controls both the disk and the
 * environment. HomesFromRegistry reads through FakeRegistry, whose maps answer the SubKeys,
 * CanOpen and Value calls. Each expected vector fixes both which homes appear and in what order,
 * so a change in the priority between sources fails here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/session/OracleHomes.h"
#include "support/TempDir.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

TEST(OracleHomes, FoundOnAFakeRoot) {
    TempDir root;
    // The 19 home gets a bin/sqlplus file and the 12 home only a stray file; the inventory below
    // marks the 12 home REMOVED="T", and it is absent from the expected list.
    root.Write("u01/app/oracle/product/19/dbhome_1/bin/sqlplus", "");
    root.Write("u01/app/oracle/product/12/old/x", "");
    root.Write("etc/oraInst.loc", "inst_group=oinstall\ninventory_loc=/u01/app/oraInventory\n");
    // Of the three inventory homes only the 19 one is expected: the 12 one is marked removed and
    // /u01/missing is never created under the root.
    root.Write("u01/app/oraInventory/ContentsXML/inventory.xml",
               "<INVENTORY><HOME_LIST>\n"
               "<HOME NAME=\"OraDB19Home1\" LOC=\"/u01/app/oracle/product/19/dbhome_1\" TYPE=\"O\" IDX=\"1\"/>\n"
               "<HOME NAME=\"Old\" LOC=\"/u01/app/oracle/product/12/old\" TYPE=\"O\" IDX=\"2\" REMOVED=\"T\"/>\n"
               "<HOME NAME=\"Gone\" LOC=\"/u01/missing\" TYPE=\"O\" IDX=\"3\"/>\n"
               "</HOME_LIST></INVENTORY>\n");
    // The comment line and the empty line must yield nothing; ORCL repeats the 19 home, which the
    // expected list holds only once, while XE adds /opt/xe/home.
    root.Write("etc/oratab", "# comment\n\nORCL:/u01/app/oracle/product/19/dbhome_1:N\nXE:/opt/xe/home:Y\n");
    root.Write("opt/xe/home/bin/x", "");
    // /srv/libs holds a versioned libclntsh.so.19.1 and is expected; /srv/other, listed first in
    // LD_LIBRARY_PATH, holds only libfoo.so and is not.
    root.Write("srv/libs/libclntsh.so.19.1", "");
    root.Write("srv/other/libfoo.so", "");
    // The two client library folders are expected after the library path entries; the sqldeveloper
    // folder made below is not expected at all.
    root.Write("usr/lib/oracle/21/client64/lib/libclntsh.so", "");
    root.Write("opt/oracle/instantclient_19_8/libclntsh.so", "");
    root.Write("opt/oracle/sqldeveloper/x", "");
    root.Write("env/home/x", "");

    // ORACLE_HOME carries a trailing slash that the expected "/env/home" lacks, and the empty and
    // "relative" segments of LD_LIBRARY_PATH add no entries.
    std::map<std::string, std::string> env = {{"ORACLE_HOME", "/env/home/"},
                                              {"LD_LIBRARY_PATH", "/srv/other:/srv/libs::relative"}};
    const auto homes =
        HomesFromFileSystem(root.Path().string(), [&](const std::string& n) -> std::optional<std::string> {
            auto it = env.find(n);
            return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
    EXPECT_EQ(homes,
              (std::vector<std::string>{"/env/home", "/u01/app/oracle/product/19/dbhome_1", "/opt/xe/home", "/srv/libs",
                                        "/usr/lib/oracle/21/client64/lib", "/opt/oracle/instantclient_19_8"}));

    // An empty root with no variables set must give an empty list.
    TempDir empty;
    EXPECT_TRUE(HomesFromFileSystem(empty.Path().string(), [](const std::string&) { return std::nullopt; }).empty());
}

class FakeRegistry : public OracleRegistry {
public:
    std::map<std::string, std::vector<std::string>> subkeys;
    std::map<std::string, std::map<std::string, std::string>> values;
    std::vector<std::string> unopenable;
    // A key absent from subkeys reads as missing (nullopt), which is not the same as a key with no
    // subkeys.
    std::optional<std::vector<std::string>> SubKeys(const std::string& key) override {
        auto it = subkeys.find(key);
        return it == subkeys.end() ? std::nullopt : std::optional<std::vector<std::string>>(it->second);
    }
    // True only for a key that has a values entry and is not listed in unopenable, so a key can be
    // listed by SubKeys and still fail to open.
    bool CanOpen(const std::string& key) override {
        return values.count(key) && std::find(unopenable.begin(), unopenable.end(), key) == unopenable.end();
    }
    // Gives nullopt when either the key or the value name is missing.
    std::optional<std::string> Value(const std::string& key, const std::string& name) override {
        auto k = values.find(key);
        if (k == values.end() || !k->second.count(name))
            return std::nullopt;
        return k->second.at(name);
    }
};

TEST(OracleHomes, FromTheRegistryInItsOrder) {
    FakeRegistry reg;
    EXPECT_TRUE(HomesFromRegistry(reg).empty());  // no SOFTWARE\ORACLE
    // Subkey order is kept: only KEY_OraClient19Home1 and KEY_NoName are expected, the latter as
    // an empty name rather than being skipped; ODP.NET and the unopenable KEY_Locked are dropped.
    reg.subkeys["SOFTWARE\\ORACLE"] = {"KEY_OraClient19Home1", "ODP.NET", "KEY_Locked", "KEY_NoName"};
    reg.values["SOFTWARE\\ORACLE\\KEY_OraClient19Home1"] = {{"ORACLE_HOME", "C:\\app\\client"},
                                                            {"ORACLE_HOME_NAME", "OraClient19Home1"}};
    reg.values["SOFTWARE\\ORACLE\\ODP.NET"] = {{"Version", "4"}};
    reg.values["SOFTWARE\\ORACLE\\KEY_Locked"] = {{"ORACLE_HOME", "C:\\x"}, {"ORACLE_HOME_NAME", "Locked"}};
    reg.unopenable = {"SOFTWARE\\ORACLE\\KEY_Locked"};
    reg.values["SOFTWARE\\ORACLE\\KEY_NoName"] = {{"ORACLE_HOME", "C:\\y"}};
    EXPECT_EQ(HomesFromRegistry(reg), (std::vector<std::string>{"OraClient19Home1", ""}));
}

#ifdef _WIN32
// The real registry, read below a key that the test creates under the user's hive and
// removes again; the machine's own SOFTWARE\ORACLE is never written nor deleted.
struct RegistryHomes : ::testing::Test {
    // Stays null when SetUp did not create the key, which TearDown checks so that a key the test
    // does not own is never deleted.
    HKEY root = nullptr;
    // The process id keeps the keys of test runs going on at the same time apart.
    std::string rootName = "Software\\Lorvane-test-" + std::to_string(::GetCurrentProcessId());
    void SetUp() override {
        DWORD disposition = 0;
        ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, rootName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root,
                                    &disposition),
                  ERROR_SUCCESS);
        if (disposition != REG_CREATED_NEW_KEY) {  // not ours: leave it as it is
            ::RegCloseKey(root);
            root = nullptr;
            FAIL() << "HKEY_CURRENT_USER\\" << rootName << " exists already";
        }
    }
    void TearDown() override {
        if (!root)
            return;
        ::RegCloseKey(root);
        ::RegDeleteTreeA(HKEY_CURRENT_USER, rootName.c_str());
    }
    // RegCreateKeyExA also creates the missing SOFTWARE\ORACLE parent below root on the first
    // call.
    void Key(const std::string& name, const std::map<std::string, std::string>& values) {
        HKEY key;
        ASSERT_EQ(::RegCreateKeyExA(root, ("SOFTWARE\\ORACLE\\" + name).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                    &key, nullptr),
                  ERROR_SUCCESS);
        // The size passed is v.size() + 1 so that the REG_SZ data includes the terminating NUL.
        for (const auto& [n, v] : values)
            ASSERT_EQ(::RegSetValueExA(key, n.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                                       static_cast<DWORD>(v.size() + 1)),
                      ERROR_SUCCESS);
        ::RegCloseKey(key);
    }
};

TEST_F(RegistryHomes, ListedFromTheOracleKeysBelowTheRoot) {
    EXPECT_TRUE(ListOracleHomesUnder(root).empty());  // no SOFTWARE\ORACLE
    Key("KEY_OraClient19Home1", {{"ORACLE_HOME", "C:\\app\\client"}, {"ORACLE_HOME_NAME", "OraClient19Home1"}});
    Key("ODP.NET", {{"Version", "4"}});
    Key("KEY_OraDB21Home1", {{"ORACLE_HOME", "C:\\app\\db"}, {"ORACLE_HOME_NAME", "OraDB21Home1"}});
    Key("KEY_NoName", {{"ORACLE_HOME", "C:\\y"}});
    // The registry lists subkeys by name.
    EXPECT_EQ(ListOracleHomesUnder(root), (std::vector<std::string>{"", "OraClient19Home1", "OraDB21Home1"}));
}
#endif

}  // namespace
