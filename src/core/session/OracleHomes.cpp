/*
 * Lists the Oracle homes on the machine. On Windows it reads the subkeys of SOFTWARE\ORACLE
 * through the OracleRegistry interface and returns the ORACLE_HOME_NAME of each one that holds an
 * ORACLE_HOME value. Elsewhere it gathers directory paths, in order and without duplicates, from
 * several sources: ORACLE_HOME, the central inventory, /etc/oratab, LD_LIBRARY_PATH entries
 * holding the client library, and the usual instant-client folders. All these paths are resolved
 * under a root directory.
 */
#include "core/session/OracleHomes.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#endif

#include "core/util/TextUtil.h"
#include "platform/sys/Utf8Path.h"

namespace fs = std::filesystem;

// A missing base key gives an empty list. A home without ORACLE_HOME_NAME adds an empty name, so
// entries may repeat.
std::vector<std::string> HomesFromRegistry(OracleRegistry& registry) {
    std::vector<std::string> homes;
    const std::string base = "SOFTWARE\\ORACLE";
    const auto keys = registry.SubKeys(base);
    if (!keys)
        return homes;
    for (const auto& name : *keys) {
        const std::string key = base + "\\" + name;
        if (!registry.CanOpen(key) || !registry.Value(key, "ORACLE_HOME"))
            continue;
        homes.push_back(registry.Value(key, "ORACLE_HOME_NAME").value_or(""));
    }
    return homes;
}

namespace {

// A missing or unreadable file gives an empty string, which the searches below treat as no data.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Matches the plain library or any versioned name starting with libclntsh.so, e.g.
// libclntsh.so.19.1. A directory that cannot be read gives false.
bool HasClientLibrary(const fs::path& dir) {
    std::error_code ec;
    if (fs::exists(dir / "libclntsh.so", ec))
        return true;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (sys::Utf8FromPath(it->path().filename()).rfind("libclntsh.so", 0) == 0)
            return true;
    return false;
}

// Sorted names of the folders in dir whose names match the pattern.
std::vector<std::string> Folders(const fs::path& dir, const std::regex& pattern) {
    std::vector<std::string> names;
    std::error_code ec;
    // Iteration stops at the first error, so a missing directory gives no names.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (const std::string name = sys::Utf8FromPath(it->path().filename());
            it->is_directory(ec) && std::regex_match(name, pattern))
            names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::vector<std::string> HomesFromFileSystem(const std::string& root,
                                             const std::function<std::optional<std::string>(const std::string&)>& env) {
    std::vector<std::string> homes;
    // Every absolute path is read under root: with root "/tmp/x", "/etc/oratab" becomes
    // "/tmp/x/etc/oratab". An empty root means the real root.
    const fs::path r = sys::PathFromUtf8(root.empty() ? "/" : root);
    auto under = [&](const std::string& p) { return r / sys::PathFromUtf8(p).relative_path(); };
    // Trims the path and drops trailing slashes ("/u01/db/ " becomes "/u01/db", while "/" stays).
    // The path is kept only if it is absolute, exists as a directory under root and is not already
    // listed. The stored path excludes root.
    auto add = [&](std::string p) {
        p = Trim(p);
        while (p.size() > 1 && p.back() == '/')
            p.pop_back();
        std::error_code ec;
        if (p.empty() || p[0] != '/' || !fs::is_directory(under(p), ec))
            return;
        if (std::find(homes.begin(), homes.end(), p) == homes.end())
            homes.push_back(p);
    };
    if (auto home = env("ORACLE_HOME"))
        add(*home);

    // The central inventory lists the homes installed on the machine.
    static const std::regex kInventoryLoc(R"(^\s*inventory_loc\s*=\s*(\S+))", std::regex::multiline);
    static const std::regex kHome(R"(<HOME\s[^>]*>)");
    static const std::regex kLoc(R"(LOC\s*=\s*"([^"]*)\")");
    std::smatch m;
    const std::string instLoc = ReadText(under("/etc/oraInst.loc"));
    // oraInst.loc names the inventory folder. Each HOME tag in its inventory.xml gives its LOC,
    // unless the tag carries REMOVED="T".
    if (std::regex_search(instLoc, m, kInventoryLoc)) {
        const std::string xml = ReadText(under(m[1].str() + "/ContentsXML/inventory.xml"));
        for (std::sregex_iterator it(xml.begin(), xml.end(), kHome), end; it != end; ++it) {
            const std::string tag = it->str();
            std::smatch loc;
            if (tag.find("REMOVED=\"T\"") == std::string::npos && std::regex_search(tag, loc, kLoc))
                add(loc[1].str());
        }
    }

    std::istringstream oratab(ReadText(under("/etc/oratab")));
    for (std::string line; std::getline(oratab, line);) {
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        // An oratab line has the form SID:path:flag, and the text between the first two colons is
        // the home, e.g. "orcl:/u01/db:N" gives "/u01/db". With only one colon, the rest of the
        // line is taken.
        const std::size_t a = line.find(':');
        const std::size_t b = a == std::string::npos ? a : line.find(':', a + 1);
        if (a != std::string::npos)
            add(line.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1));
    }

    if (auto libs = env("LD_LIBRARY_PATH")) {
        std::istringstream parts(*libs);
        // Only absolute entries that hold the client library count.
        for (std::string dir; std::getline(parts, dir, ':');)
            if (!dir.empty() && dir[0] == '/' && HasClientLibrary(under(dir)))
                add(dir);
    }
    // Each version folder contributes its client64/lib, which is kept only if add finds that
    // directory.
    for (const auto& v : Folders(under("/usr/lib/oracle"), std::regex(".*")))
        add("/usr/lib/oracle/" + v + "/client64/lib");
    // Folders come back sorted, so the instantclient_ folders are added in name order.
    for (const auto& v : Folders(under("/opt/oracle"), std::regex("instantclient_.*")))
        add("/opt/oracle/" + v);
    return homes;
}

#ifdef _WIN32
namespace {
class WindowsRegistry : public OracleRegistry {
public:
    explicit WindowsRegistry(HKEY root) : root_(root) {}
    std::optional<std::vector<std::string>> SubKeys(const std::string& key) override {
        HKEY h;
        if (RegOpenKeyExA(root_, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
            return std::nullopt;
        std::vector<std::string> names;
        char name[256];
        for (DWORD i = 0;; ++i) {
            // len is reset on each pass because the call overwrites it with the name's length.
            DWORD len = sizeof name;
            if (RegEnumKeyExA(h, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            names.emplace_back(name, len);
        }
        RegCloseKey(h);
        return names;
    }
    bool CanOpen(const std::string& key) override {
        HKEY h;
        if (RegOpenKeyExA(root_, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
            return false;
        RegCloseKey(h);
        return true;
    }
    std::optional<std::string> Value(const std::string& key, const std::string& name) override {
        char buf[1024];
        DWORD len = sizeof buf;
        // Only REG_SZ values that fit the 1024-byte buffer are read; anything else gives no value.
        if (RegGetValueA(root_, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, buf, &len) != ERROR_SUCCESS)
            return std::nullopt;
        return std::string(buf);
    }

private:
    HKEY root_;
};
}  // namespace

std::vector<std::string> ListOracleHomesUnder(HKEY root) {
    WindowsRegistry registry(root);
    return HomesFromRegistry(registry);
}

std::vector<std::string> ListOracleHomes() { return ListOracleHomesUnder(HKEY_LOCAL_MACHINE); }
#else
std::vector<std::string> ListOracleHomes() {
    return HomesFromFileSystem("/", [](const std::string& name) -> std::optional<std::string> {
        const char* v = std::getenv(name.c_str());
        return v ? std::optional<std::string>(v) : std::nullopt;
    });
}
#endif
