#include "platform/settings/IniFile.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION  // the templates are instantiated here, once
#include <SimpleIni.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include "platform/sys/Sys.h"
#include "platform/sys/Utf8Path.h"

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

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The text as the parser gets it: one line model for every reader of it. Lines end
// at LF, CR LF or a lone CR (as the parser's own), and are joined by LF, without the
// blanks they start with; a leading byte-order mark is taken off. A line that opens a section without closing it is
// no section header: the parser would give the keys below it a section whose name
// runs into the next line, so it is kept as a comment line instead.
struct ParsedText {
    std::string text;
    bool byteOrderMark = false;
};

ParsedText Normalized(std::string_view raw) {
    ParsedText out;
    if (raw.starts_with(kByteOrderMark)) {
        out.byteOrderMark = true;
        raw.remove_prefix(kByteOrderMark.size());
    }
    out.text.reserve(raw.size() + 1);
    for (std::size_t pos = 0; pos < raw.size();) {
        const std::size_t end = raw.find_first_of("\r\n", pos);
        std::string_view line = raw.substr(pos, end == std::string_view::npos ? raw.size() - pos : end - pos);
        // Blanks at the start of a line mean nothing to the parser, except that a comment
        // after them is not taken for the file's own, while the same comment written back
        // without them is: the next read would see another file.
        line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t")));
        std::size_t next = raw.size();
        if (end != std::string_view::npos)
            next = end + (raw[end] == '\r' && end + 1 < raw.size() && raw[end + 1] == '\n' ? 2 : 1);
        // A line that is no comment, section or "key=value" is skipped by the parser and
        // left out of every rewrite; left out here too, the lines around it stand where
        // they will stand after a write (a comment becomes the file's own by its place).
        // Blank lines at the top go for the same reason: a write drops them.
        const bool plain = !line.empty() && line[0] != ';' && line[0] != '#' && line[0] != '[';
        if ((plain && (line.find('=') == std::string_view::npos || line[0] == '=')) ||
            (line.empty() && out.text.empty())) {
            pos = next;
            continue;
        }
        if (line.starts_with('[') && line.find(']') == std::string_view::npos)
            out.text += ';';
        out.text += line;
        if (end == std::string_view::npos)
            break;
        out.text += '\n';
        pos = next;
    }
    // The parser, too, takes a mark at the very start for the file's own: a first
    // key whose name begins with one must not stand there.
    if (std::string_view(out.text).starts_with(kByteOrderMark))
        out.text.insert(0, 1, '\n');
    return out;
}

std::optional<std::string> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return bytes.str();
}

// Loads the file; a missing or unreadable file is an empty document.
bool Load(CSimpleIniA& ini, const std::string& path) {
    Configure(ini);
    const auto bytes = ReadBytes(path);
    if (!bytes)
        return true;
    return ini.LoadData(Normalized(*bytes).text) >= 0;
}

bool IsCommentOrBlank(std::string_view line) {
    const auto first = line.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos || line[first] == ';' || line[first] == '#';
}

// The comment lines after the last section or key of a normalized text (from the
// first of them to the end), or "" when there are none. The parser keeps comments only in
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

void SaveAtomically(CSimpleIniA& ini, const std::string& path, const std::string& trailing, bool byteOrderMark) {
    std::string data;
    // An unnamed section without keys ("[]" in a hand-edited file) would be written as
    // blank lines at the top, which the next read no longer takes for a section: the
    // next equal write would change the file again.
    if (ini.GetSectionSize("") == 0)
        ini.Delete("", nullptr, true);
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
    // The loader takes a mark at the very start for the file's own: a first key
    // whose name begins with one keeps it only behind a mark of the file.
    if (byteOrderMark || std::string_view(data).starts_with(kByteOrderMark))
        data.insert(0, kByteOrderMark);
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
    ParsedText parsed;
    std::error_code missing;
    if (std::filesystem::exists(sys::PathFromUtf8(path), missing)) {
        const auto bytes = ReadBytes(path);
        if (!bytes)
            throw Error("Cannot read settings file " + path);
        parsed = Normalized(*bytes);
        if (ini.LoadData(parsed.text) < 0)
            throw Error("Cannot read settings file " + path);
    }
    change(ini);
    SaveAtomically(ini, path, TrailingComments(parsed.text), parsed.byteOrderMark);
}

// A name with a line break would be written as two lines and read back as others.
void CheckName(const std::string& path, const char* what, const std::string& name) {
    if (name.find_first_of("\r\n") != std::string::npos)
        throw Error(std::string("Cannot write settings file ") + path + ": the " + what + " name holds a line break");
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

void Write(const std::string& path, const std::string& section, const std::string& key, const std::string& value) {
    const std::string clean = SanitizeValue(value);
    CheckName(path, "section", section);
    CheckName(path, "key", key);
    Modify(path, [&](CSimpleIniA& ini) {
        if (ini.SetValue(section.c_str(), key.c_str(), clean.c_str()) < 0)
            throw Error("Cannot set " + section + "/" + key + " in " + path);
    });
}

void EraseSection(const std::string& path, const std::string& section) {
    CheckName(path, "section", section);
    Modify(path, [&](CSimpleIniA& ini) { ini.Delete(section.c_str(), nullptr, true); });
}

void ReplaceSection(const std::string& path, const std::string& section, const Entries& entries) {
    CheckName(path, "section", section);
    for (const auto& entry : entries)
        CheckName(path, "key", entry.first);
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
