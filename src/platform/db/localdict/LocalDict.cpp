/*
 * Makes a read-only SQLite file built by BuildDictionary answer like an Oracle session. Connect
 * opens the file, checks the password against LD_PASSWORDS, and gathers the user's roles and
 * system privileges. It then creates temporary session views (DUAL, SESSION_PRIVS, SESSION_ROLES,
 * and the USER_ and ALL_ views) and only then installs the authorizer and clears
 * Session::internal. Open passes each query through TranslateSql with a table-denial callback,
 * binds named parameters, and returns a LocalCursor that renders values as text. Execute answers
 * only the parameter probe. SQLite errors are mapped to ORA errors throughout. The Session is held
 * by shared_ptr, so open cursors keep it alive past Disconnect.
 */
#include "platform/db/localdict/LocalDict.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <regex>
#include <set>

#include "platform/db/Secret.h"
#include "platform/db/localdict/AllViews.h"
#include "platform/db/localdict/OraFunctions.h"
#include "platform/db/localdict/PasswordHash.h"
#include "platform/db/localdict/SqlTranslate.h"
#include "platform/text/Ascii.h"

namespace db::localdict {
namespace {

using ascii::Upper;

std::string TrimBlanks(std::string_view s) { return ascii::Trim(s, " \t\r\n"); }

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Accepts only non-empty names of letters, digits, '_', '$' and '#'. Any other value in
// LD_APEX_SCHEMA leaves the APEX schema unset.
bool ValidSchemaName(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#';
    });
}

// The Oracle error a failing SQLite call stands for.
Error MapError(const std::string& msg) {
    // A message already in ORA form keeps its code, read by atoi after "ORA-". For example
    // "ORA-01476: …" gives 1476.
    if (StartsWith(msg, "ORA-") && msg.size() > 9)
        return Error(std::atoi(msg.c_str() + 4), msg);
    // Returns the name after a prefix, trimmed and upper-cased. For example "no such column: foo"
    // gives FOO.
    auto after = [&](const char* prefix) { return Upper(TrimBlanks(msg.substr(std::string(prefix).size()))); };
    if (StartsWith(msg, "no such table:") ||
        (StartsWith(msg, "access to ") && msg.find("prohibited") != std::string::npos) ||
        StartsWith(msg, "unknown database"))
        return Error(942, "ORA-00942: table or view does not exist");
    if (StartsWith(msg, "no such column:"))
        return Error(904, "ORA-00904: \"" + after("no such column:") + "\": invalid identifier");
    if (StartsWith(msg, "no such function:"))
        return Error(904, "ORA-00904: \"" + after("no such function:") + "\": invalid identifier");
    if (StartsWith(msg, "not authorized") || msg.find("readonly database") != std::string::npos)
        return Error(1031, "ORA-01031: insufficient privileges");
    if (StartsWith(msg, "ambiguous column name"))
        return Error(918, "ORA-00918: column ambiguously defined");
    if (StartsWith(msg, "wrong number of arguments"))
        return Error(909, "ORA-00909: invalid number of arguments");
    if (msg.find("ORDER BY term out of range") != std::string::npos)
        return Error(1785, "ORA-01785: ORDER BY item must be the number of a SELECT-list expression");
    if (msg.find("do not have the same number of result columns") != std::string::npos)
        return Error(1789, "ORA-01789: query block has incorrect number of result columns");
    if (StartsWith(msg, "misuse of aggregate") || msg.find("aggregate functions are not allowed") != std::string::npos)
        return Error(934, "ORA-00934: group function is not allowed here");
    if (StartsWith(msg, "sub-select returns"))
        return Error(913, "ORA-00913: too many values");
    if (msg.find("syntax error") != std::string::npos || msg.find("incomplete input") != std::string::npos)
        return Error(900, "ORA-00900: invalid SQL statement (" + msg + ")");
    // Any message not recognised above becomes ORA-00600 carrying the SQLite text.
    return Error(600, "ORA-00600: internal error code, arguments: [localdict], [" + msg + "]");
}

// Shared by the backend and its cursors. Its destructor closes the connection once the last owner
// lets go.
struct Session {
    sqlite3* db = nullptr;
    FunctionSet functions;
    bool internal = true;  // our own set-up statements pass the authorizer
    bool dictAccess = false;
    std::set<std::string> negativeBigColumns;  // upper-case column names
    ~Session() {
        if (db)
            sqlite3_close_v2(db);
    }
};

// Prepares exactly one statement and finalizes it on destruction. Prepare and step failures
// surface as mapped ORA errors.
class Stmt {
public:
    Stmt(Session& s, const std::string& sql) : s_(s) {
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(s.db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, &tail) != SQLITE_OK) {
            const std::string msg = sqlite3_errmsg(s.db);
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            throw MapError(msg);
        }
        // SQLite returns no statement for text that is only blanks or comments.
        if (!stmt_)
            throw Error(900, "ORA-00900: invalid SQL statement");
        // Non-blank text after the first statement means a second statement, which is refused, so
        // one call never runs more than one.
        if (tail && !TrimBlanks(tail).empty()) {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            throw Error(911, "ORA-00911: invalid character");
        }
    }
    ~Stmt() { sqlite3_finalize(stmt_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    sqlite3_stmt* get() { return stmt_; }
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string need not outlive the
    // binding.
    void Bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw MapError(sqlite3_errmsg(s_.db));
    }
    std::string Col(int i) {
        const unsigned char* t = sqlite3_column_text(stmt_, i);
        return t ? reinterpret_cast<const char*>(t) : std::string();
    }
    bool ColNull(int i) { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }

private:
    Session& s_;
    sqlite3_stmt* stmt_ = nullptr;
};

// sqlite3_exec runs every statement in the text without translation. It is used only for set-up
// statements built here.
void Exec(Session& s, const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(s.db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "error";
        sqlite3_free(err);
        throw MapError(msg);
    }
}

// Finds tables and views in the main schema whatever their case. The temporary views made at
// connect time are not in main, so they are not found.
bool TableExists(Session& s, const std::string& name) {
    Stmt st(s, "SELECT 1 FROM main.sqlite_master WHERE type IN ('table','view') AND upper(name) = ?1");
    st.Bind(1, Upper(name));
    return st.Step();
}

std::vector<std::string> Columns(Session& s, const std::string& table) {
    Stmt st(s, "SELECT name FROM pragma_table_info(?1, 'main')");
    st.Bind(1, table);
    std::vector<std::string> cols;
    while (st.Step())
        cols.push_back(st.Col(0));
    return cols;
}

// Tables the session may not name: the account data always, the dictionary's base tables
// and parameter views without dictionary access.
bool Denied(const Session& s, const std::string& upper) {
    // LD_ tables are refused even with dictionary access, because they hold the password hashes.
    if (StartsWith(upper, "LD_"))
        return true;
    return (StartsWith(upper, "DBA_") || StartsWith(upper, "V$") || StartsWith(upper, "V_$")) && !s.dictAccess;
}

// The session reads only. Which tables it may name is checked when its SQL is translated
// (SQLite reports reads done through a view without the view when it flattens a count).
// The account tables are refused here as well: SQLite also takes a string literal as a
// table name, which the translator sees as a text.
int Authorize(void* data, int action, const char* table, const char*, const char*, const char*) {
    const auto* s = static_cast<Session*>(data);
    // While internal is set (set-up and the parameter probe), every action is allowed.
    if (s->internal)
        return SQLITE_OK;
    switch (action) {
        // Reads of LD_ tables are refused, including through a name SQLite took from a string
        // literal.
        case SQLITE_READ: return table && StartsWith(Upper(table), "LD_") ? SQLITE_DENY : SQLITE_OK;
        case SQLITE_SELECT:
        case SQLITE_FUNCTION:
        case SQLITE_RECURSIVE: return SQLITE_OK;
        default: return SQLITE_DENY;
    }
}

// Reads "YYYY-MM-DD" with an optional " hh:mi:ss". At least the three date fields must parse, and
// missing time fields stay 0. ok is false when parsing fails or DateTime rejects the date, e.g.
// month 13.
DateTime ParseStoredDate(const std::string& t, bool& ok) {
    int y = 0, m = 0, d = 0, hh = 0, mi = 0, ss = 0;
    ok = std::sscanf(t.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &y, &m, &d, &hh, &mi, &ss) >= 3;
    const DateTime dt = ok ? DateTime::Date(y, m, d, hh, mi, ss) : DateTime{};
    ok = ok && dt.Valid();
    return dt;
}

// session_ is declared before stmt_, so stmt_ is destroyed first and the statement is finalized
// while the connection still exists.
class LocalCursor : public Cursor {
public:
    LocalCursor(std::shared_ptr<Session> session, std::unique_ptr<Stmt> stmt)
        : session_(std::move(session)), stmt_(std::move(stmt)) {
        // Column names are upper-cased. A column counts as a date when its declared type begins
        // with DATE or TIMESTAMP. Expressions have no declared type, so they are never dates.
        const int n = sqlite3_column_count(stmt_->get());
        for (int i = 0; i < n; ++i) {
            const char* name = sqlite3_column_name(stmt_->get(), i);
            names_.push_back(Upper(name ? name : ""));
            const char* decl = sqlite3_column_decltype(stmt_->get(), i);
            const std::string type = Upper(decl ? decl : "");
            dates_.push_back(StartsWith(type, "DATE") || StartsWith(type, "TIMESTAMP"));
        }
    }
    std::size_t ColumnCount() const override { return names_.size(); }
    std::string ColumnName(std::size_t index) const override { return names_.at(index); }
    bool Next() override { return stmt_->Step(); }
    Value Get(std::size_t index) const override {
        Value v;
        Read(index, v);
        return v;
    }
    // The caller may reuse v across rows. That is why the date fields are reset on every call.
    void Read(std::size_t index, Value& v) const override {
        sqlite3_stmt* st = stmt_->get();
        const int i = static_cast<int>(index);
        v.isDate = false;
        v.date = DateTime{};
        switch (sqlite3_column_type(st, i)) {
            case SQLITE_NULL:
                v.isNull = true;
                v.text.clear();
                return;
            case SQLITE_INTEGER: {
                // 24 bytes hold any 64-bit integer in decimal, including the minus sign of the
                // smallest one.
                char buf[24];
                const auto end = std::to_chars(buf, buf + sizeof buf, sqlite3_column_int64(st, i)).ptr;
                v.text.assign(buf, end);
                break;
            }
            case SQLITE_FLOAT: v.text = FormatOraNumber(sqlite3_column_double(st, i)); break;
            case SQLITE_BLOB: {
                // A whole number beyond 64 bits (see EncodeBigNumber); a text never is one.
                const void* blob = sqlite3_column_blob(st, i);
                v.text.assign(static_cast<const char*>(blob), static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
                std::string digits;
                // A BLOB that does not decode keeps its raw bytes as the text.
                if (DecodeBigNumber(v.text, digits))
                    v.text = std::move(digits);
                break;
            }
            default: {
                const unsigned char* text = sqlite3_column_text(st, i);
                if (text)
                    v.text.assign(reinterpret_cast<const char*>(text),
                                  static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
                else
                    v.text.clear();
            }
        }
        v.isNull = false;
        // A date column is shown as "DD.MM.YYYY hh:mi:ss". A value that does not parse keeps its
        // stored text and stays non-date.
        if (dates_[index]) {
            bool ok = false;
            const DateTime dt = ParseStoredDate(v.text, ok);
            if (ok) {
                v.isDate = true;
                v.date = dt;
                char buf[32];
                std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", dt.day, dt.month, dt.year, dt.hour,
                              dt.minute, dt.second);
                v.text = buf;
            }
        }
    }

private:
    std::shared_ptr<Session> session_;
    std::unique_ptr<Stmt> stmt_;
    std::vector<std::string> names_;
    std::vector<bool> dates_;
};

class LocalBackend : public Backend {
public:
    explicit LocalBackend(std::string path) : path_(std::move(path)) {}

    void Connect(const ConnectSettings& settings) override {
        // Dropping the old session first means a failed Connect leaves the backend disconnected.
        // The new session is stored only on the last line.
        Disconnect();
        auto s = std::make_shared<Session>();
        // Any open failure, like a file without LD_PASSWORDS, is reported as an unresolvable
        // connect identifier.
        if (sqlite3_open_v2(path_.c_str(), &s->db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw Error(12154, "ORA-12154: TNS:could not resolve the connect identifier specified");
        // Readers of one file from several processes meet briefly on SQLite's lock bytes
        // (on Windows every new read lock passes the pending byte): wait instead of failing.
        sqlite3_busy_timeout(s->db, 5000);
        if (!TableExists(*s, "LD_PASSWORDS"))
            throw Error(12154, "ORA-12154: TNS:could not resolve the connect identifier specified");
        s->functions.Register(s->db);
        user_ = Upper(TrimBlanks(settings.user));
        // Throws ORA-01017 on failure, before any roles or views are loaded.
        CheckPassword(*s, settings.password);
        LoadGrants(*s);
        // These values are reset on every Connect, so nothing carries over from an earlier
        // session.
        apexSchema_.clear();
        if (TableExists(*s, "LD_APEX_SCHEMA")) {
            Stmt st(*s, "SELECT NAME FROM main.LD_APEX_SCHEMA");
            if (st.Step() && ValidSchemaName(st.Col(0)))
                apexSchema_ = Upper(st.Col(0));
        }
        // The temporary views are created before the authorizer is installed, because the
        // authorizer refuses every write and DDL action.
        MakeSessionViews(*s);
        if (TableExists(*s, "LD_NEGATIVE_BIG")) {
            Stmt st(*s, "SELECT upper(COLUMN_NAME) FROM main.LD_NEGATIVE_BIG");
            while (st.Step())
                s->negativeBigColumns.insert(st.Col(0));
        }
        serverVersion_.clear();
        if (TableExists(*s, "PRODUCT_COMPONENT_VERSION")) {
            // A product row whose name begins with ORACLE is preferred. Otherwise the first row in
            // storage order is used.
            Stmt st(*s,
                    "SELECT VERSION FROM main.PRODUCT_COMPONENT_VERSION "
                    "ORDER BY CASE WHEN upper(PRODUCT) GLOB 'ORACLE*' THEN 0 ELSE 1 END, rowid");
            if (st.Step())
                serverVersion_ = st.Col(0);
        }
        // "abc" names a column in Oracle; SQLite would take an unknown one for a text.
        sqlite3_db_config(s->db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        // The authorizer receives the Session pointer and reads its internal flag on every check.
        sqlite3_set_authorizer(s->db, Authorize, s.get());
        s->internal = false;
        session_ = std::move(s);
    }

    void Disconnect() override { session_.reset(); }
    bool Connected() const override { return session_ != nullptr; }

    std::unique_ptr<Cursor> Open(const std::string& sql, const std::vector<Param>& params) override {
        Session& s = Live();
        // The denial callback decides which table names the translator refuses. It captures the
        // session by reference and is used only during TranslateSql.
        TranslateContext ctx{user_, apexSchema_, [&s](const std::string& name) { return Denied(s, name); }, {}};
        // The callback for negative big columns is set only when such columns exist.
        if (!s.negativeBigColumns.empty())
            ctx.negativeBigColumn = [&s](const std::string& name) { return s.negativeBigColumns.count(name) > 0; };
        auto st = std::make_unique<Stmt>(s, TranslateSql(sql, ctx));
        const int n = sqlite3_bind_parameter_count(st->get());
        for (int i = 1; i <= n; ++i) {
            const char* raw = sqlite3_bind_parameter_name(st->get(), i);
            // The parameter name returned by SQLite includes its prefix character, which is
            // skipped: ":ID" becomes ID. A nameless "?" gives an empty name. Matching ignores
            // case.
            const std::string name = Upper(raw ? std::string(raw + 1) : std::string());
            const auto p =
                std::find_if(params.begin(), params.end(), [&](const Param& x) { return Upper(x.name) == name; });
            // Every parameter in the statement must have a matching Param.
            if (p == params.end())
                throw Error(1008, "ORA-01008: not all variables bound");
            // A parameter left unbound is NULL in SQLite, so NULL and empty-text Params both reach
            // the query as NULL.
            if (!p->isNull && !p->text.empty())  // Oracle binds the empty text as NULL
                st->Bind(i, p->text);
        }
        return std::make_unique<LocalCursor>(session_, std::move(st));
    }

    // Only a block that calls get_parameter_value('name') and mentions -20002 is accepted. The
    // other Params are ignored. The outcome is reported as the error the block would raise: FALSE
    // or 0 gives 20001, TRUE or 1 gives 20002, another whole number gives 20003 with that number,
    // and any other value gives 20004 with the raw value.
    void Execute(const std::string& block, const std::vector<Param>&) override {
        Session& s = Live();
        static const std::regex kProbe(R"(get_parameter_value\s*\(\s*'([^']*)')", std::regex::icase);
        std::smatch m;
        if (!std::regex_search(block, m, kProbe) || block.find("-20002") == std::string::npos)
            throw Error(6550,
                        "ORA-06550: line 1, column 1:\nthe local dictionary runs no PL/SQL block but the "
                        "parameter probe");
        // This check uses the system privileges themselves, not dictAccess.
        if (!privs_.count("SELECT ANY DICTIONARY") && !privs_.count("SELECT ANY TABLE"))
            throw Error(1031, "ORA-01031: insufficient privileges");
        const std::string name = Upper(m[1].str());
        s.internal = true;
        std::string value;
        bool found = false;
        // If the lookup throws, the catch restores internal, so the session's checks are not left
        // switched off.
        try {
            if (TableExists(s, "V$PARAMETER")) {
                Stmt st(s, "SELECT VALUE FROM main.\"V$PARAMETER\" WHERE upper(NAME) = ?1");
                st.Bind(1, name);
                if (st.Step()) {
                    found = true;
                    value = st.Col(0);
                }
            }
        } catch (...) {
            s.internal = false;
            throw;
        }
        s.internal = false;
        if (!found)
            throw Error(20000,
                        "ORA-20000: get_parameter_value: invalid or unsupported parameter\nORA-06512: at line 8");
        const std::string upper = Upper(TrimBlanks(value));
        char* end = nullptr;
        const long long number = std::strtoll(upper.c_str(), &end, 10);
        // The value counts as a number only when all of it is consumed. For example "300" gives
        // 20003, while "1.0" or "ON" give 20004.
        const bool isNumber = !upper.empty() && end && *end == '\0';
        if (upper == "FALSE" || (isNumber && number == 0))
            throw Error(20001, "ORA-20001: FALSE (" + m[1].str() + ")\nORA-06512: at line 11");
        if (upper == "TRUE" || (isNumber && number == 1))
            throw Error(20002, "ORA-20002: TRUE\nORA-06512: at line 13");
        if (isNumber)
            throw Error(20003, "ORA-20003: " + upper + "\nORA-06512: at line 15");
        throw Error(20004, "ORA-20004: " + value + "\nORA-06512: at line 18");
    }

    std::string ServerVersion() override { return serverVersion_; }
    std::string ClientVersion() override { return serverVersion_.empty() ? "19.0.0.0.0" : serverVersion_; }
    // Parses the leading three numbers as a*1000 + b*100 + c. For example "19.0.0.0.0" gives
    // 19000. Fields that fail to parse stay 0.
    int ClientVersionNumber() override {
        int a = 0, b = 0, c = 0;
        std::sscanf(ClientVersion().c_str(), "%d.%d.%d", &a, &b, &c);
        return a * 1000 + b * 100 + c;
    }
    bool ClientPrepared() override { return true; }
    void DetectClient() override {}
    // Only the listed codes count as a lost connection. 3114 is the code Live raises when
    // disconnected.
    bool IsConnectionLost(const Error& error) const override {
        static const std::set<int> kLost = {28, 1012, 3113, 3114, 3135, 12537};
        return kLost.count(error.Code()) > 0;
    }

private:
    Session& Live() {
        if (!session_)
            throw Error(3114, "ORA-03114: not connected to ORACLE");
        return *session_;
    }

    // An unknown user is not skipped: VerifyPassword still runs against a default-constructed
    // PasswordHash.
    void CheckPassword(Session& s, const std::string& password) {
        Stmt st(s, "SELECT SALT, ITERATIONS, HASH FROM main.LD_PASSWORDS WHERE USERNAME = ?1");
        st.Bind(1, user_);
        PasswordHash stored;
        if (st.Step())
            stored = PasswordHash{st.Col(0), sqlite3_column_int(st.get(), 1), st.Col(2)};
        if (!VerifyPassword(password, stored))
            throw Error(1017, "ORA-01017: invalid username/password; logon denied");
    }

    // The user's roles (also through other roles) and system privileges.
    void LoadGrants(Session& s) {
        grantees_ = {user_, "PUBLIC"};
        roles_.clear();
        if (TableExists(s, "DBA_ROLE_PRIVS")) {
            // A worklist walks role grants transitively, including roles granted to PUBLIC.
            // insert().second keeps each role to one visit, so cyclic grants end. Example:
            // SCOTT→R1 and R1→R2 give the grantees SCOTT, PUBLIC, R1 and R2, and the roles R1 and
            // R2.
            std::vector<std::string> todo(grantees_.begin(), grantees_.end());
            while (!todo.empty()) {
                const std::string g = todo.back();
                todo.pop_back();
                Stmt st(s, "SELECT GRANTED_ROLE FROM main.DBA_ROLE_PRIVS WHERE GRANTEE = ?1");
                st.Bind(1, g);
                while (st.Step()) {
                    const std::string role = Upper(st.Col(0));
                    if (grantees_.insert(role).second) {
                        roles_.insert(role);
                        todo.push_back(role);
                    }
                }
            }
        }
        privs_.clear();
        if (TableExists(s, "DBA_SYS_PRIVS"))
            for (const auto& g : grantees_) {
                Stmt st(s, "SELECT PRIVILEGE FROM main.DBA_SYS_PRIVS WHERE GRANTEE = ?1");
                st.Bind(1, g);
                while (st.Step())
                    privs_.insert(Upper(st.Col(0)));
            }
        bool o7 = false;
        if (TableExists(s, "V$PARAMETER")) {
            Stmt st(s, "SELECT VALUE FROM main.\"V$PARAMETER\" WHERE upper(NAME) = 'O7_DICTIONARY_ACCESSIBILITY'");
            o7 = st.Step() && Upper(TrimBlanks(st.Col(0))) == "TRUE";
        }
        // Dictionary access comes from SELECT ANY DICTIONARY, or from SELECT ANY TABLE when
        // O7_DICTIONARY_ACCESSIBILITY is TRUE.
        s.dictAccess = privs_.count("SELECT ANY DICTIONARY") || (o7 && privs_.count("SELECT ANY TABLE"));
    }

    void MakeSessionViews(Session& s) {
        // Everything here goes into the temp schema, so the read-only file is never written.
        Exec(s, "CREATE TEMP VIEW DUAL AS SELECT 'X' AS DUMMY");
        Exec(s, "CREATE TEMP TABLE SESSION_PRIVS(PRIVILEGE TEXT)");
        Exec(s, "CREATE TEMP TABLE SESSION_ROLES(ROLE TEXT)");
        for (const auto& p : privs_)
            Exec(s, "INSERT INTO temp.SESSION_PRIVS VALUES(" + QuoteLiteral(p) + ")");
        for (const auto& r : roles_)
            Exec(s, "INSERT INTO temp.SESSION_ROLES VALUES(" + QuoteLiteral(r) + ")");
        // Without LD_DICT_VIEWS, only DUAL and the two session tables exist.
        if (!TableExists(s, "LD_DICT_VIEWS"))
            return;
        const SessionRights rights{user_, grantees_, privs_, s.dictAccess, TableExists(s, "DBA_TAB_PRIVS")};
        struct Row {
            std::string base, owner, userView, allView, drops;
        };
        std::vector<Row> rows;
        {
            Stmt st(s, "SELECT BASE_NAME, OWNER_COLUMN, USER_VIEW, ALL_VIEW, USER_DROPS FROM main.LD_DICT_VIEWS");
            while (st.Step())
                rows.push_back(Row{st.Col(0), st.Col(1), st.Col(2), st.Col(3), st.Col(4)});
        }
        const std::string user = QuoteLiteral(user_);
        for (const Row& r : rows) {
            const std::vector<std::string> cols = Columns(s, r.base);
            // A row whose base table is absent is skipped without error.
            if (cols.empty())
                continue;
            const std::string base = "main." + QuoteName(r.base);
            const std::string owner = r.owner.empty() ? std::string() : QuoteName(r.owner);
            // The USER_ view keeps the base columns not named in USER_DROPS and, when there is an
            // owner column, only the session user's rows. For example, dropping OWNER removes it
            // from the view's columns.
            if (!r.userView.empty()) {
                std::set<std::string> drops;
                std::string item;
                for (char c : r.drops + ",") {
                    if (c == ',') {
                        if (!TrimBlanks(item).empty())
                            drops.insert(Upper(TrimBlanks(item)));
                        item.clear();
                    } else {
                        item += c;
                    }
                }
                std::string list;
                for (const auto& c : cols)
                    if (!drops.count(Upper(c)))
                        list += (list.empty() ? "" : ", ") + QuoteName(c);
                // IF NOT EXISTS lets the first row for a view name win when names repeat.
                Exec(s, "CREATE TEMP VIEW IF NOT EXISTS " + QuoteName(r.userView) + " AS SELECT " + list + " FROM " +
                            base + (owner.empty() ? "" : " WHERE " + owner + " = " + user));
            }
            if (!r.allView.empty())
                Exec(s, "CREATE TEMP VIEW IF NOT EXISTS " + QuoteName(r.allView) + " AS " +
                            AllViewSelect(r.allView, r.base, r.owner, cols, rights));
        }
    }

    std::string path_;
    std::shared_ptr<Session> session_;
    std::string user_;
    std::string apexSchema_;
    std::string serverVersion_;
    std::set<std::string> grantees_, roles_, privs_;
};

}  // namespace

// No file is opened until Connect.
std::unique_ptr<Backend> MakeBackend(const std::string& path) { return std::make_unique<LocalBackend>(path); }

// Reads "NAME=password" lines. The name is trimmed and upper-cased, while the password is
// everything after the first '=' and is kept as is: "scott = tiger" gives ("SCOTT", " tiger"). A
// trailing '\r' is removed. Blank lines, lines starting with '#' and lines without '=' are
// skipped.
std::vector<std::pair<std::string, std::string>> ParseAccounts(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t pos = 0;
    // Using <= also reads a last line with no final newline. Text ending in a newline gives one
    // extra empty line, which is skipped.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t eq = line.find('=');
        if (!TrimBlanks(line).empty() && TrimBlanks(line)[0] != '#' && eq != std::string::npos)
            out.emplace_back(Upper(TrimBlanks(line.substr(0, eq))), line.substr(eq + 1));
        // Each line copy is wiped once it has been parsed.
        WipeString(line);
        pos = end + 1;
    }
    return out;
}

}  // namespace db::localdict
