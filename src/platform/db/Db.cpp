/*
 * Implements the database layer on top of a Backend chosen by the factory. Connection owns the one
 * backend, builds ConnectSettings from the credentials and options, and passes every database
 * error through ReportError to OnError and OnConnectionLost before rethrowing it. Query and Script
 * reach the backend through Session, which requires a live session. Query reads each row into one
 * reused vector of Value, and Field objects point into it until the next move.
 */
#include "platform/db/Db.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/db/Secret.h"
#include "platform/db/localdict/LocalDict.h"
#include "platform/db/oracle/OracleBackend.h"
#include "platform/text/Ascii.h"

namespace db {
namespace {

constexpr const char* kOptionPrefix = "Oracle.";

// ASCII comparison without regard to case. Names of different length never match, so "PRIV" equals
// "priv" but not "PRIV ".
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii::Upper(a[i]) != ascii::Upper(b[i]))
            return false;
    return true;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            out += '\n';
        out += lines[i];
    }
    return out;
}

Error NotConnected() { return Error(3114, "ORA-03114: not connected to ORACLE"); }

// Parses "dd.mm.yyyy[ hh:mi[:ss]]" or "yyyy-mm-dd[ hh:mi[:ss]]".
DateTime ParseDateText(const std::string& t) {
    int a = 0, b = 0, c = 0, hh = 0, mi = 0, ss = 0;
    DateTime d;
    // The dotted form is tried first. At least day, month and year must be read, and time fields
    // that are absent stay 0, so "05.03.2021 14:30" gives 14:30:00. "2021-03-05" reads only one
    // number in the first format and falls to the second.
    if (std::sscanf(t.c_str(), "%d.%d.%d %d:%d:%d", &a, &b, &c, &hh, &mi, &ss) >= 3)
        d = DateTime::Date(c, b, a, hh, mi, ss);
    else if (std::sscanf(t.c_str(), "%d-%d-%d %d:%d:%d", &a, &b, &c, &hh, &mi, &ss) >= 3)
        d = DateTime::Date(a, b, c, hh, mi, ss);
    return d.Valid() ? d : DateTime{};
}

}  // namespace

BackendFactory DefaultBackendFactory() {
    return [](const ConnectSettings&) -> std::unique_ptr<Backend> {
        // The variable is read at every factory call, so it is decided again on each Connect.
        const char* dict = std::getenv("LORVANE_LOCALDICT");
        if (dict && *dict)
            return localdict::MakeBackend(dict);
        return MakeOracleBackend();
    };
}

// ---- Connection

Connection::Connection(BackendFactory factory) : factory_(std::move(factory)) {}

Connection::~Connection() {
    WipeString(Password);
    // Disconnect errors are swallowed so that none leaves the destructor.
    if (backend_) {
        try {
            backend_->Disconnect();
        } catch (const Error&) {
        }
    }
}

void Connection::SetOption(const std::string& name, const std::string& value) {
    if (value.empty())
        options_.erase(name);
    else
        options_[name] = value;
}

std::string Connection::Option(const std::string& name) const {
    auto it = options_.find(name);
    return it == options_.end() ? std::string() : it->second;
}

void Connection::Connect() {
    ConnectSettings settings;
    settings.user = Username;
    settings.password = Password;
    settings.server = Server;
    // The member is wiped before anything can fail, and the copy in settings is wiped on each way
    // out below.
    WipeString(Password);
    for (const auto& [name, value] : options_) {
        const std::string prefix = kOptionPrefix;
        // Names with the prefix lose it ("Oracle.Direct" becomes "Direct"); the match is
        // case-sensitive, and other names pass as they are.
        settings.options[name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name] = value;
    }
    try {
        // Each Connect ends the old session and makes a new backend through the factory.
        if (backend_)
            backend_->Disconnect();
        backend_ = factory_(settings);
        backend_->Connect(settings);
    } catch (const Error& e) {
        WipeString(settings.password);
        ReportError(e, LostCause::Connect);
        throw;
    } catch (...) {
        WipeString(settings.password);
        throw;
    }
    WipeString(settings.password);
}

void Connection::Disconnect() {
    if (backend_)
        backend_->Disconnect();
}

bool Connection::Connected() const { return backend_ && backend_->Connected(); }

std::string Connection::ServerVersion() { return Connected() ? backend_->ServerVersion() : std::string(); }

// Client questions need no session: a backend is made for them when there is none yet.
static Backend& ClientOf(std::unique_ptr<Backend>& backend, const BackendFactory& factory) {
    // The backend made here has empty settings and no session. A later Connect disconnects it and
    // replaces it.
    if (!backend)
        backend = factory(ConnectSettings{});
    return *backend;
}

std::string Connection::ClientVersion() { return ClientOf(backend_, factory_).ClientVersion(); }
int Connection::ClientVersionNumber() { return ClientOf(backend_, factory_).ClientVersionNumber(); }
bool Connection::ClientPrepared() { return ClientOf(backend_, factory_).ClientPrepared(); }
void Connection::DetectClient() { ClientOf(backend_, factory_).DetectClient(); }
std::string Connection::UseClientHome(const std::string& home) {
    return ClientOf(backend_, factory_).UseClientHome(home);
}

Backend& Connection::Session() {
    // Query::Open and Script::Execute catch this ORA-03114 error like any database error, so
    // OnError sees it too.
    if (!Connected())
        throw NotConnected();
    return *backend_;
}

// Only what the database reports (an error with an ORA number) passes the error event;
// a client library that cannot be loaded reaches the caller as the exception alone.
void Connection::ReportError(const Error& error, LostCause where) {
    if (OnError && error.Code() != 0)
        OnError(error);
    if (backend_ && backend_->IsConnectionLost(error) && OnConnectionLost)
        OnConnectionLost(where);
}

// ---- Field

const std::string& Field::AsString() const {
    static const std::string kEmpty;
    return value_->isNull ? kEmpty : value_->text;
}

// The field as a number; false for a text that is none ("nan" and "inf" included, which
// strtod would take). The point is always the decimal point: strtod would follow the
// locale the window set from the environment (a German one reads "1.5" as 1).
static bool FieldNumber(const std::string& text, double& out) {
    const std::size_t b = text.find_first_not_of(" \t\r\n");
    // Any character other than digits, signs, the point, exponent letters and blanks rejects the
    // text before parsing. An all-blank text is also no number.
    if (b == std::string::npos || text.find_first_not_of("0123456789+-.eE \t\r\n") != std::string::npos)
        return false;
    return ascii::ReadDouble(std::string_view(text).substr(b), out) > 0 && std::isfinite(out);
}

int Field::AsInteger() const {
    if (value_->isNull)
        return 0;
    char* end = nullptr;
    errno = 0;
    // The whole text must be an integer within long long range, and it is then clamped, so
    // "12345678901" gives INT_MAX. Otherwise the decimal path rounds half away from zero: "1.5"
    // gives 2 and "-2.5" gives -3. A text that is no number gives 0.
    const long long whole = std::strtoll(value_->text.c_str(), &end, 10);
    if (end != value_->text.c_str() && *end == '\0' && errno == 0)
        return static_cast<int>(std::clamp<long long>(whole, INT_MIN, INT_MAX));
    double v = 0;
    if (!FieldNumber(value_->text, v))
        return 0;
    return static_cast<int>(std::clamp(std::round(v), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

double Field::AsFloat() const {
    double v = 0;
    return value_->isNull || !FieldNumber(value_->text, v) ? 0 : v;
}

DateTime Field::AsDateTime() const {
    if (value_->isNull)
        return {};
    if (value_->isDate)
        return value_->date;
    // Text values go through ParseDateText, which gives an invalid date for anything it cannot
    // read.
    return ParseDateText(value_->text);
}

bool Field::IsNull() const { return value_->isNull; }

// ---- Query

Query::Query(Connection& connection) : connection_(connection) {}
Query::~Query() = default;

void Query::SetParam(const std::string& name, const std::string& value) {
    // A name already bound, in any case, is overwritten in place and keeps its position. A new
    // name is appended.
    for (auto& p : params_)
        if (SameName(p.name, name)) {
            p.text = value;
            p.isNull = false;
            return;
        }
    params_.push_back(Param{name, value, false});
}

void Query::SetParamNull(const std::string& name) {
    for (auto& p : params_)
        if (SameName(p.name, name)) {
            p.text.clear();
            p.isNull = true;
            return;
        }
    params_.push_back(Param{name, {}, true});
}

void Query::ClearParams() { params_.clear(); }

void Query::Open() {
    // Closing first means a reopen starts with no cursor, names or row, and a failed open leaves
    // the query closed.
    Close();
    try {
        cursor_ = connection_.Session().Open(JoinLines(SQL), params_);
    } catch (const Error& e) {
        cursor_.reset();
        connection_.ReportError(e, LostCause::Open);
        throw;
    }
    names_.clear();
    for (std::size_t i = 0; i < cursor_->ColumnCount(); ++i)
        names_.push_back(cursor_->ColumnName(i));
    // eof_ is cleared only so that the Next below reads the first row. An empty result sets it
    // again, so Eof is true straight after Open.
    eof_ = false;
    Next();
}

void Query::Close() {
    cursor_.reset();
    names_.clear();
    row_.clear();
    eof_ = true;
}

bool Query::Active() const { return cursor_ != nullptr; }
bool Query::Eof() const { return eof_; }

void Query::Next() {
    if (!cursor_ || eof_)
        return;
    try {
        if (!cursor_->Next()) {
            eof_ = true;
            row_.clear();
            return;
        }
        // The values of the row before are overwritten in place: a long scan allocates
        // nothing per row once its texts have grown to their longest.
        row_.resize(names_.size());
        for (std::size_t i = 0; i < row_.size(); ++i)
            cursor_->Read(i, row_[i]);
    } catch (const Error& e) {
        // A fetch error marks the end before it is reported, so the query reads as finished while
        // the cursor stays set.
        eof_ = true;
        row_.clear();
        connection_.ReportError(e, LostCause::Execute);
        throw;
    }
}

Field Query::FieldByName(const std::string& name) const {
    static const Value kNull;
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (SameName(names_[i], name))
            return Field(i < row_.size() ? &row_[i] : &kNull);
    throw Error(0, "Field '" + name + "' not found");
}

bool Query::HasField(const std::string& name) const {
    for (const std::string& n : names_)
        if (SameName(n, name))
            return true;
    return false;
}

std::vector<std::string> Query::FieldNames() const { return names_; }

// ---- Script

Script::Script(Connection& connection) : connection_(connection) {}

void Script::Execute() {
    try {
        connection_.Session().Execute(JoinLines(SQL), {});
    } catch (const Error& e) {
        connection_.ReportError(e, LostCause::Execute);
        throw;
    }
}

}  // namespace db
