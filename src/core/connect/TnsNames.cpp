/*
 * Finds the tnsnames.ora to read, flattens it with its IFILE includes into one text, and lists the
 * aliases defined at the top level. GetServerList picks the file with GetTNSFileName.
 * ReadTnsAliases then has an Expander copy the lines, putting each include's lines where its IFILE
 * line stood. TnsAliases walks the result with TTNSParser tokens. Unreadable, too deep or repeated
 * includes are skipped and passed once each to the TnsReport callback.
 */
#include "core/connect/TnsNames.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "core/util/TextUtil.h"
#include "platform/db/oracle/OracleBackend.h"
#include "platform/sys/Utf8Path.h"
#include "platform/text/Unicode.h"

namespace fs = std::filesystem;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentStart(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 count as letters, so a multi-byte UTF-8 name stays inside one identifier
    // token.
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u >= 0x80;
}
// '#' inside a name is part of it, so a comment only starts where a token would start.
bool IsIdentPart(char c) { return IsIdentStart(c) || IsDigit(c) || c == '$' || c == '#'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Nested includes deeper than this are not followed.
constexpr int kMaxIncludeDepth = 16;

std::string Joined(const std::string& folder, const char* sub) {
    // For example, folder "/opt/ora" and sub "network" give "/opt/ora/network/admin/tnsnames.ora".
    return sys::Utf8FromPath(sys::PathFromUtf8(folder) / sub / "admin" / "tnsnames.ora");
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    // The error_code overload returns false for a missing path rather than throwing.
    return !path.empty() && fs::is_regular_file(sys::PathFromUtf8(path), ec);
}

// The name an include line points at; "" when the line is no include. A "#" ends the
// line's text, so a commented-out include is not one.
std::string IncludeName(const std::string& line) {
    // For "IFILE = 'extra.ora'  # old", the text before '#' trimmed is "IFILE = 'extra.ora'", and
    // the result is extra.ora.
    std::string text = line.substr(0, line.find('#'));
    text = Trim(text);
    // The keyword check ignores case; "IFILEX = a" fails below because the text after the keyword
    // does not start with '='.
    if (text.size() < 5 || utf8::Upper(text.substr(0, 5)) != "IFILE")
        return {};
    std::string rest = Trim(text.substr(5));
    if (rest.empty() || rest[0] != '=')
        return {};
    rest = Trim(rest.substr(1));
    // Quotes are stripped only when both ends carry the same quote character.
    if (rest.size() >= 2 && (rest.front() == '"' || rest.front() == '\'') && rest.back() == rest.front())
        rest = rest.substr(1, rest.size() - 2);
    return rest.empty() ? std::string(" ") : rest;  // an empty name is still an include line
}

std::string Canonical(const fs::path& path) {
    std::error_code ec;
    const fs::path c = fs::weakly_canonical(path, ec);
    // weakly_canonical resolves the part of the path that exists. On failure the lexical form is
    // used, so a key is always produced for the seen and reported sets.
    return sys::Utf8FromPath(ec ? path.lexically_normal() : c);
}

// One instance serves a whole read. out grows as files are read, and seen persists across sibling
// includes, so a file included twice is read only once.
struct Expander {
    fs::path base;  // relative include names are taken from the folder of the main file
    const TnsReport& report;
    std::set<std::string> seen;      // files already expanded
    std::set<std::string> reported;  // includes already reported
    std::string out;

    void Report(const std::string& key, const std::string& message) {
        // The key is recorded even without a callback, so an include named again is reported at
        // most once.
        if (reported.insert(key).second && report)
            report(message);
    }

    // Appends the file's lines with its includes expanded; false when it cannot be read.
    bool Expand(const fs::path& file, int depth) {
        // Binary mode keeps any '\r' at line ends; the tokenizer treats it as a blank.
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return false;
        std::string line;
        while (std::getline(in, line)) {
            const std::string name = IncludeName(line);
            if (name.empty()) {
                out += line;
                // A last line without a newline still gets one, so text from the next file never
                // joins it.
                out += '\n';
                continue;
            }
            // An include line never reaches the tokenizer: its path is no alias.
            fs::path target = sys::PathFromUtf8(Trim(name));
            if (target.is_relative())
                target = base / target;
            const std::string key = Canonical(target);
            // The main file is depth 0, so files down to depth 16 are read and an include found in
            // a depth-16 file is skipped.
            if (depth + 1 > kMaxIncludeDepth) {
                Report(key, "tnsnames.ora: include \"" + name + "\" nested too deep, skipped");
            } else if (seen.count(key)) {
                Report(key, "tnsnames.ora: include \"" + name + "\" leads back to a file already read, skipped");
            } else {
                // The key goes in before the file is read, so a file that includes itself is
                // caught.
                seen.insert(key);
                std::error_code ec;
                // If a nested read fails part way, the lines already appended stay in out.
                if (!fs::is_regular_file(target, ec) || !Expand(target, depth + 1))
                    Report(key, "tnsnames.ora: include \"" + name + "\" cannot be read, skipped");
            }
        }
        // End of file sets fail, which is normal here; only bad means a read error.
        return !in.bad();
    }
};

}  // namespace

// Each token is the longest run of one character class, except symbols, which are one byte each:
// "(ADDRESS=" gives "(", "ADDRESS", "=". At the end of the text an End token with empty text comes
// back.
TTNSParser::Token TTNSParser::Scan() {
    Token t;
    if (pos_ >= text_.size())
        return t;
    const std::size_t start = pos_;
    const char c = text_[pos_];
    if (IsBlank(c)) {
        while (pos_ < text_.size() && IsBlank(text_[pos_]))
            ++pos_;
        t.kind = Kind::Blank;
    } else if (c == '#') {
        while (pos_ < text_.size() && text_[pos_] != '\n')
            ++pos_;
        t.kind = Kind::Comment;
    } else if (IsIdentStart(c)) {
        while (pos_ < text_.size() && IsIdentPart(text_[pos_]))
            ++pos_;
        t.kind = Kind::Identifier;
    } else if (IsDigit(c)) {
        while (pos_ < text_.size() && IsDigit(text_[pos_]))
            ++pos_;
        t.kind = Kind::Number;
    } else {
        // Every other byte, such as '.', '-', '=' or ',', becomes its own Symbol.
        ++pos_;
        t.kind = Kind::Symbol;
    }
    t.text = std::string(text_.substr(start, pos_ - start));
    return t;
}

TTNSParser::Token TTNSParser::Next() {
    for (;;) {
        Token t = Scan();
        if ((t.kind == Kind::Blank && OmitBlanks) || (t.kind == Kind::Comment && OmitComments))
            continue;
        return t;
    }
}

TnsEnvironment TnsEnvironment::FromProcess() {
    TnsEnvironment env;
    // An unset variable leaves its field empty, and GetTNSFileName skips empty fields.
    if (const char* v = std::getenv("TNS_ADMIN"))
        env.tnsAdmin = v;
    if (const char* v = std::getenv("ORACLE_HOME"))
        env.oracleHome = v;
    env.clientDir = db::LoadedOracleClientDir();
    return env;
}

std::string GetTNSFileName(const TnsEnvironment& env) {
    // Never the current folder: an empty folder is no candidate.
    std::vector<std::string> candidates;
    if (!env.tnsAdmin.empty())
        candidates.push_back(sys::Utf8FromPath(sys::PathFromUtf8(env.tnsAdmin) / "tnsnames.ora"));
    if (!env.oracleHome.empty())
        candidates.push_back(Joined(env.oracleHome, "network"));
    if (!env.clientDir.empty())
        candidates.push_back(Joined(env.clientDir, "network"));
    if (!env.oracleHome.empty())
        candidates.push_back(Joined(env.oracleHome, "net80"));
    // The first candidate that is an existing regular file wins, in the order pushed above.
    for (const auto& path : candidates)
        if (IsFile(path))
            return path;
    return {};
}

std::vector<std::string> TnsAliases(std::string_view text, int clientVersion) {
    using Kind = TTNSParser::Kind;
    std::vector<std::string> list;
    TTNSParser parser(text);
    int depth = 0;
    std::string alias;
    bool afterDot = false;
    for (TTNSParser::Token t = parser.Next(); t.kind != Kind::End; t = parser.Next()) {
        // Blanks and comments never arrive, so "my db" gives "mydb", and "db1-2" joins Identifier,
        // Symbol and Number into "db1-2".
        const bool part =
            t.kind == Kind::Identifier || t.kind == Kind::Number || (t.kind == Kind::Symbol && t.text == "-");
        // Only tokens outside all parentheses build the alias, so names inside DESCRIPTION blocks
        // are ignored.
        if (depth == 0 && part) {
            if (!afterDot)
                alias += t.text;
            else if (!(clientVersion <= 8100 && utf8::Upper(t.text) == "WORLD"))
                alias += "." + t.text;
        }
        if (t.kind == Kind::Symbol) {
            if (t.text == "(") {
                ++depth;
            } else if (t.text == ")") {
                // A stray ")" must not hide every alias after it.
                if (depth > 0)
                    --depth;
            } else if ((t.text == "=" || t.text == ",") && depth == 0) {
                if (!alias.empty())
                    list.push_back(alias);
                alias.clear();
            }
        }
        // Checked after the token is used, so it tells whether the previous token was a dot.
        afterDot = t.kind == Kind::Symbol && t.text == ".";
    }
    return list;
}

std::vector<std::string> ReadTnsAliases(const std::string& path, int clientVersion, const TnsReport& report) {
    const fs::path file = sys::PathFromUtf8(path);
    // base is the main file's folder; the three sets and out start empty.
    Expander expander{file.parent_path(), report, {}, {}, {}};
    // The main file is marked as seen, so an include leading back to it is skipped and reported.
    expander.seen.insert(Canonical(file));
    // Even after a failed read, the lines gathered so far are still tokenized; nothing read gives
    // an empty list.
    if (!expander.Expand(file, 0) && report)
        report("tnsnames.ora: \"" + path + "\" cannot be read");
    return TnsAliases(expander.out, clientVersion);
}

bool GetServerList(std::vector<std::string>& list, const TnsEnvironment& env, int clientVersion,
                   const TnsReport& report) {
    const std::string path = GetTNSFileName(env);
    if (path.empty())
        return false;
    // The whole list is replaced only once a file was found; the return value says whether one
    // was.
    list = ReadTnsAliases(path, clientVersion, report);
    return true;
}
