/*
 * Connects the program to an Oracle server through ODPI-C and turns query results into rows of
 * text values. One process-wide client context is made lazily by PrepareClient under a mutex.
 * SetOracleConfigDir and UseClientHome only take effect before that first load: afterwards the
 * config folder is refused and the chosen home stays fixed. OracleBackend owns one connection.
 * Open and Execute prepare a statement and bind each parameter by name as bytes, then hand the
 * statement to an OracleCursor or release it. The helpers in db::oracle check direct-mode server
 * text, map connect-mode names, validate schema names and recognise lost-connection errors.
 */
#include "platform/db/oracle/OracleBackend.h"

#include "platform/sys/Sys.h"
#include "platform/sys/Utf8Path.h"
#include "platform/text/Ascii.h"

#include <dpi.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string_view>

namespace db {
namespace oracle {
namespace {

// Letters as ascii::IsAlpha judges them plus '0' to '9', with no locale involved.
bool IsAsciiAlnum(char c) { return ascii::IsAlpha(c) || (c >= '0' && c <= '9'); }

// An empty text passes, so every caller rejects emptiness itself before calling this.
bool AllOf(std::string_view text, std::string_view extra) {
    return std::all_of(text.begin(), text.end(),
                       [&](char c) { return IsAsciiAlnum(c) || extra.find(c) != std::string_view::npos; });
}

Error BadDirect(const std::string& what) { return Error(0, "Direct mode: " + what); }

}  // namespace

// Splits on the last two colons. For "db1:1521:ORCL", last is 8 and prev is 3, giving host "db1",
// port "1521" and service "ORCL". For "[::1]:1521:X" the host's own colons are left alone.
std::string DirectDescriptor(const std::string& server, int connectTimeoutSeconds) {
    // host:port:service; the host may itself hold colons (an IPv6 address).
    const auto last = server.rfind(':');
    // With last at 0, last - 1 would wrap to npos and the search would find that same colon again.
    // The guard makes that case fail as malformed.
    const auto prev = last == std::string::npos || last == 0 ? std::string::npos : server.rfind(':', last - 1);
    if (prev == std::string::npos)
        throw BadDirect("the server must be given as host:port:service");
    std::string host = server.substr(0, prev);
    const std::string port = server.substr(prev + 1, last - prev - 1);
    const std::string service = server.substr(last + 1);
    // Brackets are stripped only around a non-empty inside. "[]" is kept as it is and then fails
    // the character check.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    // Only the characters of host names and addresses: anything else could add
    // descriptor clauses of its own.
    if (host.empty() || !AllOf(host, ".-_:"))
        throw BadDirect("the host \"" + host + "\" is not a valid host name or address");
    // Five digits at most keeps atoi from overflowing. Thanks to short-circuiting, the assignment
    // runs only after the digit check passes. "99999" passes the length check but fails the range.
    int portNumber = 0;
    if (port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        (portNumber = std::atoi(port.c_str())) < 1 || portNumber > 65535)
        throw BadDirect("the port \"" + port + "\" is not a number from 1 to 65535");
    if (service.empty() || !AllOf(service, "._-$#"))
        throw BadDirect("the service name \"" + service + "\" is not a valid service name");
    // The port is written from the parsed number, so "01521" becomes 1521. Both timeouts get the
    // same seconds.
    return "(DESCRIPTION=(CONNECT_TIMEOUT=" + std::to_string(connectTimeoutSeconds) +
           ")(TRANSPORT_CONNECT_TIMEOUT=" + std::to_string(connectTimeoutSeconds) +
           ")(ADDRESS=(PROTOCOL=TCP)(HOST=" + host + ")(PORT=" + std::to_string(portNumber) +
           "))(CONNECT_DATA=(SERVICE_NAME=" + service + ")))";
}

// Matches case-insensitively, so "cmSysDba" gives SYSDBA. An empty or missing option means the
// default mode, and any other name throws.
std::uint32_t AuthMode(const std::string& connectModeName) {
    std::string name;
    for (char c : connectModeName)
        name += ascii::Lower(c);
    if (name.empty() || name == "cmnormal")
        return DPI_MODE_AUTH_DEFAULT;
    if (name == "cmsysoper")
        return DPI_MODE_AUTH_SYSOPER;
    if (name == "cmsysdba")
        return DPI_MODE_AUTH_SYSDBA;
    if (name == "cmsysasm")
        return DPI_MODE_AUTH_SYSASM;
    throw Error(0, "Unknown connect mode \"" + connectModeName + "\"");
}

// A quoted "\"My Schema\"" returns My Schema with its case kept, while an unquoted "scott" returns
// "SCOTT". A bare "\"\"" is too short for the quoted branch and then fails the leading-letter
// check. nullopt means the name is rejected.
std::optional<std::string> SchemaName(const std::string& user) {
    constexpr std::size_t kMaxIdentifier = 128;
    if (user.size() >= 3 && user.front() == '"' && user.back() == '"') {
        const std::string inner = user.substr(1, user.size() - 2);
        // A quoted name may hold anything but quotes and NUL.
        if (inner.empty() || inner.size() > kMaxIdentifier || inner.find('"') != std::string::npos ||
            inner.find('\0') != std::string::npos)
            return std::nullopt;
        return inner;
    }
    if (user.empty() || user.size() > kMaxIdentifier || !ascii::IsAlpha(user[0]) || !AllOf(user, "_$#"))
        return std::nullopt;
    return ascii::Upper(user);
}

// Known session-loss codes are checked first. After that, two ODPI-C message prefixes are matched,
// because those errors may carry no such code.
bool IsLostConnection(const Error& error) {
    // Errors by which the client or the server says the session is gone.
    static const std::set<int> kLost = {28,   1012,  1033,  1034,  1089,  1092,  2396,  3113,  3114,
                                        3135, 12152, 12153, 12537, 12547, 12570, 12571, 12583, 27146};
    if (kLost.count(error.Code()) != 0)
        return true;
    const std::string_view message = error.what();
    // ODPI-C's own: "not connected" and "connection was closed by ORA-n".
    return message.starts_with("DPI-1010:") || message.starts_with("DPI-1080:");
}

// The error_code overloads keep file-system failures from throwing. lib/ is tried before bin/, and
// a home with neither is returned as is. An empty or non-folder home gives "".
std::string HomeLibDir(const std::string& home) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (home.empty() || !fs::is_directory(sys::PathFromUtf8(home), ec))
        return {};
    // A full client keeps libclntsh under lib/ on Unix and oci.dll under bin\ on
    // Windows; an Instant Client keeps its library in the home itself.
    const fs::path lib = sys::PathFromUtf8(home) / "lib";
    for (const char* name : {"libclntsh.so", "libclntsh.dylib"})
        if (fs::exists(lib / name, ec))
            return sys::Utf8FromPath(lib);
    const fs::path bin = sys::PathFromUtf8(home) / "bin";
    if (fs::exists(bin / "oci.dll", ec))
        return sys::Utf8FromPath(bin);
    return home;
}

// 19, 3, 0 gives 19300. Updates above 9 are capped, so 19, 3, 12 gives 19390.
int VersionNumber(int version, int release, int update) {
    return version * 1000 + release * 100 + std::min(update, 9) * 10;
}

}  // namespace oracle

namespace {

// One client context per process, made when the client library is first needed.
struct ClientContext {
    std::mutex mutex;
    // Destroyed when the static ClientContext is, at process exit.
    dpiContext* context = nullptr;
    // Exported as TNS_ADMIN just before the library is loaded.
    std::string configDir;
    std::string home;        // the Oracle home chosen for the library ("" = the library's own search)
    std::string libDir;      // its library folder
    bool loadTried = false;  // the library keeps the outcome of its first load, good or bad
    ~ClientContext() {
        if (context)
            dpiContext_destroy(context);
    }
};

// A function-local static, built on first use with initialisation that is thread-safe under C++11.
ClientContext& Client() {
    static ClientContext client;
    return client;
}

// Holds the mutex for the whole load, so concurrent callers wait and then share one context. After
// a failed load the context stays null and the next call tries again.
dpiContext* PrepareClient() {
    ClientContext& client = Client();
    std::lock_guard lock(client.mutex);
    if (client.context)
        return client.context;
    // Our alias list and the client must read the same tnsnames.ora.
    if (!client.configDir.empty())
        sys::SetEnv("TNS_ADMIN", client.configDir);
    dpiContextCreateParams params{};
    params.defaultDriverName = "Lorvane";
    params.defaultEncoding = "UTF-8";
    // The c_str pointer only has to live through the create call below.
    if (!client.libDir.empty())
        params.oracleClientLibDir = client.libDir.c_str();
    dpiErrorInfo info{};
    dpiContext* context = nullptr;
    // Set before the attempt, so even a failed load freezes the home choice in UseClientHome.
    client.loadTried = true;
    if (dpiContext_createWithParams(DPI_MAJOR_VERSION, DPI_MINOR_VERSION, &params, &context, &info) < 0)
        throw ClientError(std::string(info.message, info.messageLength));
    client.context = context;
    return context;
}

// Goes through PrepareClient, which takes client.mutex. It must therefore never be called while
// that non-recursive mutex is held.
Error LastError() {
    dpiErrorInfo info{};
    dpiContext_getError(PrepareClient(), &info);
    return Error(info.code, std::string(info.message, info.messageLength));
}

// ODPI-C reports failure with a negative status, and the details come from LastError.
void Check(int status) {
    if (status < 0)
        throw LastError();
}

// 3114 is in kLost, so IsLostConnection treats any use without a connection as a lost one.
Error NotConnected() { return Error(3114, "ORA-03114: not connected to ORACLE"); }

// Upper-case, two digits per byte: bytes 0x0A, 0xFF give "0AFF".
std::string Hex(const char* data, std::uint32_t length) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(length * 2u);
    for (std::uint32_t i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// Pads to two digits: 5 gives "05", 12 gives "12".
std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// As std::to_string writes a double ("%f"), but with a decimal point whatever the locale.
std::string FixedText(double v) {
    // The largest double written fixed with six decimals needs about 317 characters, so 400 is
    // enough.
    char buf[400];
    // to_chars ignores the locale, so 2.5 always becomes "2.500000".
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    return std::string(buf, r.ptr);
}

// Takes over the statement it is given and releases it in the destructor. Copying is deleted so
// the statement is released exactly once.
class OracleCursor : public Cursor {
public:
    // Column positions are 1-based in ODPI-C. raw_ runs parallel to names_ and marks the columns
    // whose bytes are shown as hex.
    OracleCursor(dpiStmt* stmt, std::uint32_t columns) : stmt_(stmt) {
        for (std::uint32_t pos = 1; pos <= columns; ++pos) {
            dpiQueryInfo info{};
            Check(dpiStmt_getQueryInfo(stmt_, pos, &info));
            names_.emplace_back(info.name, info.nameLength);
            raw_.push_back(false);
            switch (info.typeInfo.oracleTypeNum) {
                // LOBs come whole, as LONG values do.
                case DPI_ORACLE_TYPE_CLOB:
                    // Defining a LOB as a long type with native bytes fetches its whole content in
                    // the row, with no locator to read afterwards.
                    Check(dpiStmt_defineValue(stmt_, pos, DPI_ORACLE_TYPE_LONG_VARCHAR, DPI_NATIVE_TYPE_BYTES, 0, 0,
                                              nullptr));
                    break;
                case DPI_ORACLE_TYPE_NCLOB:
                    Check(dpiStmt_defineValue(stmt_, pos, DPI_ORACLE_TYPE_LONG_NVARCHAR, DPI_NATIVE_TYPE_BYTES, 0, 0,
                                              nullptr));
                    break;
                case DPI_ORACLE_TYPE_BLOB:
                    Check(dpiStmt_defineValue(stmt_, pos, DPI_ORACLE_TYPE_LONG_RAW, DPI_NATIVE_TYPE_BYTES, 0, 0,
                                              nullptr));
                    raw_.back() = true;
                    break;
                case DPI_ORACLE_TYPE_RAW:
                case DPI_ORACLE_TYPE_LONG_RAW: raw_.back() = true; break;
                // Numbers as the server writes them, without binary rounding.
                case DPI_ORACLE_TYPE_NUMBER:
                case DPI_ORACLE_TYPE_NATIVE_INT:
                case DPI_ORACLE_TYPE_NATIVE_UINT:
                case DPI_ORACLE_TYPE_NATIVE_FLOAT:
                case DPI_ORACLE_TYPE_NATIVE_DOUBLE:
                    Check(
                        dpiStmt_defineValue(stmt_, pos, DPI_ORACLE_TYPE_NUMBER, DPI_NATIVE_TYPE_BYTES, 0, 0, nullptr));
                    break;
                default: break;
            }
        }
    }
    ~OracleCursor() override { dpiStmt_release(stmt_); }
    OracleCursor(const OracleCursor&) = delete;
    OracleCursor& operator=(const OracleCursor&) = delete;

    std::size_t ColumnCount() const override { return names_.size(); }
    std::string ColumnName(std::size_t index) const override { return names_.at(index); }

    // row_ is cleared even when no row is found, so Get after a false result throws out_of_range.
    bool Next() override {
        int found = 0;
        std::uint32_t row = 0;
        Check(dpiStmt_fetch(stmt_, &found, &row));
        row_.clear();
        if (!found)
            return false;
        for (std::uint32_t pos = 1; pos <= names_.size(); ++pos)
            row_.push_back(Read(pos));
        return true;
    }

    Value Get(std::size_t index) const override { return row_.at(index); }

private:
    // For a null or missing value, v is returned exactly as default-constructed.
    Value Read(std::uint32_t pos) {
        dpiNativeTypeNum type = 0;
        dpiData* data = nullptr;
        Check(dpiStmt_getQueryValue(stmt_, pos, &type, &data));
        Value v;
        if (!data || data->isNull)
            return v;
        v.isNull = false;
        const dpiDataBuffer& b = data->value;
        switch (type) {
            case DPI_NATIVE_TYPE_BYTES:
                v.text =
                    raw_[pos - 1] ? Hex(b.asBytes.ptr, b.asBytes.length) : std::string(b.asBytes.ptr, b.asBytes.length);
                break;
            case DPI_NATIVE_TYPE_INT64: v.text = std::to_string(b.asInt64); break;
            case DPI_NATIVE_TYPE_UINT64: v.text = std::to_string(b.asUint64); break;
            case DPI_NATIVE_TYPE_DOUBLE: v.text = FixedText(b.asDouble); break;
            case DPI_NATIVE_TYPE_FLOAT: v.text = FixedText(b.asFloat); break;
            case DPI_NATIVE_TYPE_BOOLEAN: v.text = b.asBoolean ? "TRUE" : "FALSE"; break;
            case DPI_NATIVE_TYPE_TIMESTAMP: {
                const dpiTimestamp& t = b.asTimestamp;
                v.isDate = true;
                // Fractional nanoseconds become milliseconds: 123456789 gives 123. The text form
                // drops the fraction and reads DD.MM.YYYY HH:MI:SS, using Two for padding.
                v.date = DateTime::Date(t.year, t.month, t.day, t.hour, t.minute, t.second,
                                        static_cast<int>(t.fsecond / 1000000u));
                v.text = Two(t.day) + "." + Two(t.month) + "." + std::to_string(t.year) + " " + Two(t.hour) + ":" +
                         Two(t.minute) + ":" + Two(t.second);
                break;
            }
            case DPI_NATIVE_TYPE_ROWID: {
                const char* text = nullptr;
                std::uint32_t length = 0;
                Check(dpiRowid_getStringValue(b.asRowid, &text, &length));
                v.text.assign(text, length);
                break;
            }
            default: break;  // objects, cursors and the like have no text form here
        }
        return v;
    }

    dpiStmt* stmt_;
    std::vector<std::string> names_;
    std::vector<bool> raw_;
    std::vector<Value> row_;
};

class OracleBackend : public Backend {
public:
    // Disconnect ignores the close status and does not throw, which keeps this destructor from
    // throwing.
    ~OracleBackend() override { Disconnect(); }

    // Disconnects first, so calling again replaces the old session. A Direct option equal to
    // "true" in any case builds a descriptor. Otherwise the server text is passed unchanged.
    void Connect(const ConnectSettings& settings) override {
        Disconnect();
        dpiContext* context = PrepareClient();
        const auto option = [&](const char* name) {
            const auto it = settings.options.find(name);
            return it == settings.options.end() ? std::string() : it->second;
        };
        const std::string direct = ascii::Lower(option("Direct"));
        const std::string target = direct == "true" ? oracle::DirectDescriptor(settings.server) : settings.server;

        dpiCommonCreateParams common{};
        Check(dpiContext_initCommonCreateParams(context, &common));
        dpiConnCreateParams create{};
        Check(dpiContext_initConnCreateParams(context, &create));
        create.authMode = oracle::AuthMode(option("ConnectMode"));

        dpiConn* conn = nullptr;
        Check(dpiConn_create(context, settings.user.data(), static_cast<std::uint32_t>(settings.user.size()),
                             settings.password.data(), static_cast<std::uint32_t>(settings.password.size()),
                             target.data(), static_cast<std::uint32_t>(target.size()), &common, &create, &conn));
        // Set only after creation succeeds, so a failed create leaves the backend disconnected.
        conn_ = conn;
        // The session attribute, never SQL text built from the user box.
        if (const auto schema = oracle::SchemaName(option("Schema"))) {
            try {
                Check(dpiConn_setCurrentSchema(conn_, schema->data(), static_cast<std::uint32_t>(schema->size())));
            } catch (...) {
                Disconnect();
                throw;
            }
        }
    }

    // Close comes before release, and conn_ is cleared so a second call does nothing.
    void Disconnect() override {
        if (!conn_)
            return;
        dpiConn_close(conn_, DPI_MODE_CONN_CLOSE_DEFAULT, nullptr, 0);
        dpiConn_release(conn_);
        conn_ = nullptr;
    }

    bool Connected() const override { return conn_ != nullptr; }

    std::unique_ptr<Cursor> Open(const std::string& sql, const std::vector<Param>& params) override {
        dpiStmt* stmt = Prepare(sql, params);
        std::uint32_t columns = 0;
        // The error is read before the release, so the thrown error is the execute's and the
        // statement is freed on this path too.
        if (dpiStmt_execute(stmt, DPI_MODE_EXEC_DEFAULT, &columns) < 0) {
            const Error error = LastError();
            dpiStmt_release(stmt);
            throw error;
        }
        try {
            return std::make_unique<OracleCursor>(stmt, columns);
        } catch (...) {
            // The cursor did not take the statement over.
            dpiStmt_release(stmt);
            throw;
        }
    }

    // The status is kept so the error can be read before the statement is released. The statement
    // is released on both success and failure.
    void Execute(const std::string& block, const std::vector<Param>& params) override {
        dpiStmt* stmt = Prepare(block, params);
        std::uint32_t columns = 0;
        const int status = dpiStmt_execute(stmt, DPI_MODE_EXEC_DEFAULT, &columns);
        const Error error = status < 0 ? LastError() : Error(0, "");
        dpiStmt_release(stmt);
        if (status < 0)
            throw error;
    }

    std::string ServerVersion() override {
        if (!conn_)
            throw NotConnected();
        const char* release = nullptr;
        std::uint32_t length = 0;
        dpiVersionInfo info{};
        Check(dpiConn_getServerVersion(conn_, &release, &length, &info));
        // Five dotted parts, for example 19.3.0.0.0.
        return Dotted(info);
    }

    std::string ClientVersion() override {
        dpiVersionInfo info{};
        // May load the client library, so it can throw ClientError when no library is found.
        Check(dpiContext_getClientVersion(PrepareClient(), &info));
        return Dotted(info);
    }

    int ClientVersionNumber() override {
        dpiVersionInfo info{};
        Check(dpiContext_getClientVersion(PrepareClient(), &info));
        return oracle::VersionNumber(info.versionNum, info.releaseNum, info.updateNum);
    }

    // True only once a load has succeeded. A failed attempt leaves it false.
    bool ClientPrepared() override {
        ClientContext& client = Client();
        std::lock_guard lock(client.mutex);
        return client.context != nullptr;
    }

    // Forces the load now. Its only result is a thrown error on failure.
    void DetectClient() override { PrepareClient(); }

    // A folder holding lib/libclntsh.so sets libDir to that lib folder and keeps the home. A
    // missing folder sets both to "", which means the library's own search. After the first load
    // attempt nothing changes, and the home in use is returned.
    std::string UseClientHome(const std::string& home) override {
        ClientContext& client = Client();
        std::lock_guard lock(client.mutex);
        if (!client.loadTried) {
            client.libDir = oracle::HomeLibDir(home);
            // A home that is no folder cannot name the library: the library's own search.
            client.home = client.libDir.empty() ? std::string() : home;
        }
        return client.home;
    }

    bool IsConnectionLost(const Error& error) const override { return oracle::IsLostConnection(error); }

private:
    static std::string Dotted(const dpiVersionInfo& v) {
        return std::to_string(v.versionNum) + "." + std::to_string(v.releaseNum) + "." + std::to_string(v.updateNum) +
               "." + std::to_string(v.portReleaseNum) + "." + std::to_string(v.portUpdateNum);
    }

    // A failed prepare throws through Check with nothing yet to release. A failed bind releases
    // the statement before throwing.
    dpiStmt* Prepare(const std::string& sql, const std::vector<Param>& params) {
        if (!conn_)
            throw NotConnected();
        dpiStmt* stmt = nullptr;
        Check(dpiConn_prepareStmt(conn_, 0, sql.data(), static_cast<std::uint32_t>(sql.size()), nullptr, 0, &stmt));
        for (const Param& p : params) {
            dpiData data{};
            // ODPI-C copies the value into its own bind variable.
            dpiData_setBytes(&data, const_cast<char*>(p.text.data()), static_cast<std::uint32_t>(p.text.size()));
            data.isNull = p.isNull ? 1 : 0;
            if (dpiStmt_bindValueByName(stmt, p.name.data(), static_cast<std::uint32_t>(p.name.size()),
                                        DPI_NATIVE_TYPE_BYTES, &data) < 0) {
                const Error error = LastError();
                dpiStmt_release(stmt);
                throw error;
            }
        }
        return stmt;
    }

    dpiConn* conn_ = nullptr;
};

// The client library ODPI-C loads.
#ifdef _WIN32
constexpr const char* kClientLibrary = "oci.dll";
#else
// The library name that LoadedOracleClientDir asks sys::LoadedLibraryDir about.
constexpr const char* kClientLibrary = "libclntsh";
#endif

}  // namespace

// Each backend starts unconnected and shares the one process-wide client context.
std::unique_ptr<Backend> MakeOracleBackend() { return std::make_unique<OracleBackend>(); }

// Returns false once the context exists, because TNS_ADMIN is set only before the load.
bool SetOracleConfigDir(const std::string& folder) {
    ClientContext& client = Client();
    std::lock_guard lock(client.mutex);
    if (client.context)
        return false;
    client.configDir = folder;
    return true;
}

// The folder of the loaded client library, as sys::LoadedLibraryDir reports it.
std::string LoadedOracleClientDir() { return sys::LoadedLibraryDir(kClientLibrary); }

}  // namespace db
