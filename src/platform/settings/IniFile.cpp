#include "platform/settings/IniFile.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION  // the templates are instantiated here, once
#include <SimpleIni.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include "platform/sys/Sys.h"

namespace ini {
namespace {

// Exclusive lock on a side file; the INI file itself is replaced by rename, so
// it cannot carry the lock.
class FileLock {
public:
    explicit FileLock(const std::string& path) {
        const std::string lockPath = LockPathFor(path);
        fd_ = sys::OpenOrCreate(lockPath);
        if (fd_ < 0)
            return;  // read-only folder: writing will fail with its own message
        sys::LockFile(fd_, true, true);
    }
    ~FileLock() {
        if (fd_ >= 0)
            sys::CloseFile(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    static std::string LockPathFor(const std::string& path) {
        const auto slash = path.find_last_of('/');
        if (slash == std::string::npos)
            return "." + path + ".lock";
        return path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".lock";
    }

private:
    int fd_ = -1;
};

void Configure(CSimpleIniA& ini) {
    ini.SetUnicode(true);
    ini.SetMultiKey(false);
    ini.SetMultiLine(false);
    ini.SetQuotes(false);
    ini.SetSpaces(false);
}

// Loads the file; a missing file is an empty document.
bool Load(CSimpleIniA& ini, const std::string& path) {
    Configure(ini);
    const SI_Error rc = ini.LoadFile(path.c_str());
    return rc >= 0;
}

bool IsCommentOrBlank(std::string_view line) {
    const auto first = line.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos || line[first] == ';' || line[first] == '#';
}

// The comment lines after the last section or key of a file (from the first of
// them to the end), or "" when there are none. The parser keeps comments only in
// front of a section or key, so these would be lost by a rewrite.
std::string TrailingComments(const std::string& text) {
    std::size_t tail = std::string::npos;  // where the lines after the last section or key begin
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t nl = text.find('\n', pos);
        const std::size_t next = nl == std::string::npos ? text.size() : nl + 1;
        if (!IsCommentOrBlank(std::string_view(text).substr(pos, next - pos)))
            tail = next;
        pos = next;
    }
    // No section or key at all: the parser keeps the comments as the file's own.
    if (tail == std::string::npos || tail >= text.size())
        return {};
    const std::string rest = text.substr(tail);
    return rest.find_first_not_of(" \t\r\n") == std::string::npos ? std::string() : rest;
}

void SaveAtomically(CSimpleIniA& ini, const std::string& path, const std::string& trailing = {}) {
    std::string data;
    if (ini.Save(data) < 0)
        throw Error("Cannot format settings file " + path);
#ifdef _WIN32
    // Settings files keep LF line ends on every system; SimpleIni writes CRLF on Windows.
    std::string lf;
    for (std::size_t i = 0; i < data.size(); ++i)
        if (!(data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n'))
            lf += data[i];
    data.swap(lf);
#endif
    if (!trailing.empty()) {
        if (!data.empty() && data.back() != '\n')
            data += '\n';
        data += trailing;
    }
    const std::string tmp = path + ".tmp" + std::to_string(sys::ProcessId());
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f)
        throw Error("Cannot write settings file " + path + ": " + std::strerror(errno));
    const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    const bool flushed = std::fflush(f) == 0 && sys::SyncStream(f);
    const bool closed = std::fclose(f) == 0;
    if (!written || !flushed || !closed) {
        std::remove(tmp.c_str());
        throw Error("Cannot write settings file " + path);
    }
    if (!sys::RenameOver(tmp, path)) {
        const int err = errno;
        std::remove(tmp.c_str());
        throw Error("Cannot replace settings file " + path + ": " + std::strerror(err));
    }
}

// Re-reads the file under the lock, lets the caller change it, writes it back.
template <typename Change>
void Modify(const std::string& path, Change change) {
    FileLock lock(path);
    CSimpleIniA ini;
    Configure(ini);
    std::string text;
    std::error_code missing;
    if (std::filesystem::exists(path, missing)) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!in || ini.LoadData(bytes.str()) < 0)
            throw Error("Cannot read settings file " + path);
        text = bytes.str();
    }
    change(ini);
    SaveAtomically(ini, path, TrailingComments(text));
}

}  // namespace

std::string SanitizeValue(std::string value) {
    for (char& c : value)
        if (c == '\r' || c == '\n')
            c = ' ';
    return value;
}

std::string Read(const std::string& path, const std::string& section, const std::string& key) {
    CSimpleIniA ini;
    if (!Load(ini, path))
        return {};
    const char* v = ini.GetValue(section.c_str(), key.c_str(), nullptr);
    return v ? std::string(v) : std::string();
}

Entries ReadSection(const std::string& path, const std::string& section) {
    Entries out;
    CSimpleIniA ini;
    if (!Load(ini, path))
        return out;
    CSimpleIniA::TNamesDepend keys;
    if (!ini.GetAllKeys(section.c_str(), keys))
        return out;
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    for (const auto& k : keys) {
        const char* v = ini.GetValue(section.c_str(), k.pItem, "");
        out.emplace_back(k.pItem, v ? v : "");
    }
    return out;
}

void Write(const std::string& path, const std::string& section, const std::string& key,
           const std::string& value) {
    const std::string clean = SanitizeValue(value);
    Modify(path, [&](CSimpleIniA& ini) {
        if (ini.SetValue(section.c_str(), key.c_str(), clean.c_str()) < 0)
            throw Error("Cannot set " + section + "/" + key + " in " + path);
    });
}

void EraseSection(const std::string& path, const std::string& section) {
    Modify(path, [&](CSimpleIniA& ini) { ini.Delete(section.c_str(), nullptr, true); });
}

void ReplaceSection(const std::string& path, const std::string& section, const Entries& entries) {
    Modify(path, [&](CSimpleIniA& ini) {
        ini.Delete(section.c_str(), nullptr, true);
        ini.SetValue(section.c_str(), nullptr, nullptr);
        for (const auto& [k, v] : entries) {
            const std::string clean = SanitizeValue(v);
            if (ini.SetValue(section.c_str(), k.c_str(), clean.c_str()) < 0)
                throw Error("Cannot set " + section + "/" + k + " in " + path);
        }
    });
}

}  // namespace ini
