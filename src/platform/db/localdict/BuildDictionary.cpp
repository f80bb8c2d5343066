// Builds a dictionary file from SQL scripts read statement by statement.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <istream>
#include <set>
#include <sstream>

#include "platform/db/localdict/LocalDict.h"
#include "platform/db/localdict/OraNumber.h"
#include "platform/db/localdict/PasswordHash.h"
#include "platform/db/localdict/SqlTranslate.h"
#include "platform/sys/Utf8Path.h"
#include "platform/text/Ascii.h"

namespace db::localdict {
namespace {

using ascii::Upper;

// Trims spaces, tabs, carriage returns and newlines from both ends.
std::string TrimBlanks(std::string_view s) { return ascii::Trim(s, " \t\r\n"); }

// Unlike the splitter in AllViews.cpp, this one trims and upper-cases each item and drops blank
// ones. For example " owner , name,," gives {OWNER, NAME}.
std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> out;
    std::string item;
    for (char c : list + ",") {
        if (c != ',') {
            item += c;
            continue;
        }
        if (!TrimBlanks(item).empty())
            out.push_back(Upper(TrimBlanks(item)));
        item.clear();
    }
    return out;
}

// Owns one read-write SQLite connection for the build. Copying is deleted so the handle is closed
// exactly once.
class BuildDb {
public:
    // SQLITE_OPEN_CREATE makes a new file when none exists. Any open failure becomes an Error with
    // code 0.
    explicit BuildDb(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            throw Error(0, "cannot create " + path);
    }
    ~BuildDb() { sqlite3_close_v2(db_); }
    BuildDb(const BuildDb&) = delete;
    BuildDb& operator=(const BuildDb&) = delete;

    void Exec(const std::string& sql, const std::string& where = {}) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string msg = err ? err : "error";
            sqlite3_free(err);
            throw Error(0, (where.empty() ? std::string() : where + ": ") + msg);
        }
    }
    // The first column of each row; one bound text when given.
    std::vector<std::string> Rows(const std::string& sql, const std::string& bind = {}, bool hasBind = false) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            const std::string msg = sqlite3_errmsg(db_);
            sqlite3_finalize(st);
            throw Error(0, msg);
        }
        // The flag is separate from the value because an empty text is also a real value to bind.
        if (hasBind)
            sqlite3_bind_text(st, 1, bind.data(), static_cast<int>(bind.size()), SQLITE_TRANSIENT);
        std::vector<std::string> out;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            // NULL becomes an empty string, so callers cannot tell NULL from an empty text.
            out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        }
        sqlite3_finalize(st);
        return out;
    }
    std::vector<std::string> Columns(const std::string& table) {
        return Rows("SELECT name FROM pragma_table_info(?1, 'main')", table, true);
    }
    bool HasTable(const std::string& table) {
        // Compares upper-cased names, so a table created in any case is found.
        return !Rows("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND upper(name) = ?1", Upper(table), true)
                    .empty();
    }
    sqlite3* get() { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// Runs a script one statement at a time, so that memory holds one statement whatever the
// script's size.
void RunScript(BuildDb& db, std::istream& in, std::size_t number) {
    // statement collects lines until it is complete. firstLine remembers where it began, for error
    // messages.
    std::string statement, line;
    std::size_t lineNo = 0, firstLine = 1;
    // Runs the collected text, if any, after EncodeBigLiterals has turned whole-number literals
    // beyond 64 bits into encoded BLOB literals. It then starts a new statement on the next line.
    auto run = [&] {
        if (!TrimBlanks(statement).empty())
            db.Exec(EncodeBigLiterals(statement),
                    "script " + std::to_string(number) + " line " + std::to_string(firstLine));
        statement.clear();
        firstLine = lineNo + 1;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        statement += line;
        statement += '\n';
        const std::string end = TrimBlanks(line);
        // A trailing ';' alone is not enough: sqlite3_complete also says whether the ';' ends the
        // statement. A ';' inside a quoted text or inside a trigger's BEGIN…END therefore keeps
        // the statement going.
        if (!end.empty() && end.back() == ';' && sqlite3_complete(statement.c_str()))
            run();
        else if (end.empty() && TrimBlanks(statement).empty()) {
            statement.clear();
            firstLine = lineNo + 1;
        }
    }
    // bad() separates a failed read from a normal end of input, which getline also reports as
    // failure.
    if (in.bad())
        throw Error(0, "script " + std::to_string(number) + ": read error");
    // Runs a last statement that lacks its final ';'.
    run();
}

// Every row of LD_DICT_VIEWS names an existing base table and existing columns, so that
// a session never meets a view it cannot build.
void CheckDictViews(BuildDb& db) {
    if (!db.HasTable("LD_DICT_VIEWS"))
        return;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.get(), "SELECT BASE_NAME, OWNER_COLUMN, USER_DROPS FROM LD_DICT_VIEWS", -1, &st, nullptr);
    std::vector<std::pair<std::string, std::string>> rows;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        auto text = [&](int i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        // OWNER_COLUMN and USER_DROPS are joined with a comma so one SplitList checks both. An
        // empty owner column yields no item.
        rows.emplace_back(text(0), text(1) + "," + text(2));
    }
    sqlite3_finalize(st);
    for (const auto& [base, names] : rows) {
        std::set<std::string> cols;
        for (const auto& c : db.Columns(base))
            cols.insert(Upper(c));
        // A missing table and a table with no columns both show up as an empty column set.
        if (cols.empty())
            throw Error(0, "LD_DICT_VIEWS: no table " + base);
        for (const auto& col : SplitList(names))
            if (!cols.count(col))
                throw Error(0, "LD_DICT_VIEWS: " + base + " has no column " + col);
    }
}

// Oracle holds no empty texts: '' is NULL there. One pass over each table.
void EmptyTextsToNull(BuildDb& db) {
    // Tables whose names start with "sqlite" are skipped, which keeps SQLite's own tables
    // untouched.
    for (const auto& t : db.Rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'")) {
        const auto cols = db.Columns(t);
        if (cols.empty())
            continue;
        std::string set, where;
        for (const auto& c : cols) {
            // NULLIF turns each empty text into NULL and leaves every other value alone. The WHERE
            // limits the update to rows holding at least one empty text. Example: ('A', '')
            // becomes ('A', NULL).
            set += (set.empty() ? "" : ", ") + QuoteName(c) + " = NULLIF(" + QuoteName(c) + ", '')";
            where += (where.empty() ? "" : " OR ") + QuoteName(c) + " = ''";
        }
        db.Exec("UPDATE " + QuoteName(t) + " SET " + set + " WHERE " + where);
    }
}

// A whole number beyond 64 bits reaches a table as its encoded BLOB (literals are encoded
// before SQLite sees them). One that still arrives as a double (a quoted text of digits, an
// exponent form) would print and compare rounded: the build fails rather than give wrong
// results later. Columns holding a negative one are listed in LD_NEGATIVE_BIG, whose
// ordering the sessions refuse.
void CheckWholeNumbers(BuildDb& db) {
    // The table is always created, even when empty, so a session can read it without checking
    // first.
    db.Exec("CREATE TABLE LD_NEGATIVE_BIG(TABLE_NAME TEXT, COLUMN_NAME TEXT)");
    for (const auto& t : db.Rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'")) {
        std::string which, where, negative;
        for (const auto& c :
             db.Rows("SELECT name FROM pragma_table_info(?1, 'main') WHERE upper(type) LIKE 'NUMBER%'", t, true)) {
            const std::string q = QuoteName(c);
            // This matches a value SQLite stored as a double that is whole and at least as large
            // as the largest 64-bit integer, i.e. a whole number that lost its exact digits.
            const std::string rounded = "(typeof(" + q + ") = 'real' AND abs(" + q + ") >= 9223372036854775807.0 AND " +
                                        q + " = round(" + q + "))";
            // The CASE names the first of the table's columns whose value matched, for the error
            // message.
            which += " WHEN " + rounded + " THEN " + QuoteLiteral(c);
            where += (where.empty() ? "" : " OR ") + rounded;
            // For each column, this yields the column's name once if any encoded BLOB in it reads
            // as text starting with '-' and ending in kBigNumberMark. LIMIT 1 keeps each column to
            // one row of the UNION.
            negative += std::string(negative.empty() ? "" : " UNION ALL ") + "SELECT " + QuoteLiteral(c) +
                        " FROM (SELECT 1 FROM " + QuoteName(t) + " WHERE typeof(" + q + ") = 'blob' AND CAST(" + q +
                        " AS TEXT)" + " GLOB '-*" + kBigNumberMark + "' LIMIT 1)";
        }
        if (where.empty())
            continue;
        // One scan per table finds whether any checked column holds a rounded value.
        const auto found =
            db.Rows("SELECT CASE" + which + " END FROM " + QuoteName(t) + " WHERE " + where + " LIMIT 1");
        if (!found.empty())
            throw Error(0, t + "." + found.front() +
                               " holds a whole number of more than 19 digits that is not a plain literal, which the "
                               "dictionary cannot store exactly");
        // Records each column holding a negative big number, read back by sessions into
        // negativeBigColumns.
        for (const auto& c : db.Rows(negative))
            db.Exec("INSERT INTO LD_NEGATIVE_BIG VALUES (" + QuoteLiteral(t) + ", " + QuoteLiteral(c) + ")");
    }
}

}  // namespace

// Indexes created when their table and every listed column exist in the built file. Others are
// skipped without error.
const std::vector<DictIndex>& DictIndexes() {
    static const std::vector<DictIndex> kIndexes = {
        {"DBA_SOURCE", "OWNER,NAME,TYPE,LINE"},
        {"DBA_OBJECTS", "OWNER,OBJECT_NAME,OBJECT_TYPE"},
        {"DBA_OBJECTS", "OBJECT_ID"},
        {"DBA_VIEWS", "OWNER,VIEW_NAME"},
        {"DBA_MVIEWS", "OWNER,MVIEW_NAME"},
        {"DBA_JOBS", "JOB"},
        {"DBA_JOBS", "SCHEMA_USER"},
        {"DBA_SCHEDULER_JOBS", "OWNER,JOB_NAME"},
        {"DBA_SCHEDULER_PROGRAMS", "OWNER,PROGRAM_NAME"},
        {"DBA_TABLES", "OWNER,TABLE_NAME"},
        {"DBA_TAB_COLUMNS", "OWNER,TABLE_NAME,COLUMN_NAME"},
        {"DBA_TRIGGERS", "OWNER,TRIGGER_NAME"},
        {"DBA_CONSTRAINTS", "OWNER,CONSTRAINT_NAME"},
        {"DBA_CONSTRAINTS", "OWNER,TABLE_NAME"},
        {"DBA_CONS_COLUMNS", "OWNER,CONSTRAINT_NAME"},
        {"DBA_INDEXES", "OWNER,INDEX_NAME"},
        {"DBA_INDEXES", "TABLE_OWNER,TABLE_NAME"},
        {"DBA_IND_COLUMNS", "INDEX_OWNER,INDEX_NAME"},
        {"DBA_IND_EXPRESSIONS", "INDEX_OWNER,INDEX_NAME"},
        {"DBA_SEQUENCES", "SEQUENCE_OWNER,SEQUENCE_NAME"},
        {"DBA_USERS", "USERNAME"},
        {"DBA_TAB_PRIVS", "OWNER,TABLE_NAME,GRANTEE"},
        {"DBA_ROLE_PRIVS", "GRANTEE"},
        {"DBA_SYS_PRIVS", "GRANTEE"},
    };
    return kIndexes;
}

void BuildDictionary(const std::string& outPath, const std::vector<std::istream*>& sqlScripts,
                     const std::vector<std::pair<std::string, std::string>>& accounts, int hashIterations) {
    // The file is built under a temporary name and renamed at the end, so outPath never holds a
    // half-built dictionary. A leftover temporary file from an earlier run is removed first.
    const std::string tmp = outPath + ".tmp";
    std::filesystem::remove(sys::PathFromUtf8(tmp));
    // A failed build removes its half-built file.
    struct PartialFile {
        const std::string& path;
        bool done = false;
        ~PartialFile() {
            std::error_code ec;
            if (!done)
                std::filesystem::remove(sys::PathFromUtf8(path), ec);
        }
    } partial{tmp};
    {
        BuildDb db(tmp);
        // The file is renamed into place only when complete: no journal is needed meanwhile.
        db.Exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -65536");
        // Everything runs in one transaction. Any throw skips the COMMIT, and the temporary file
        // is then removed.
        db.Exec("BEGIN");
        // Scripts are numbered from 1 in error messages.
        for (std::size_t i = 0; i < sqlScripts.size(); ++i)
            RunScript(db, *sqlScripts[i], i + 1);
        // These run after every script, so they see the final tables. CheckDictViews errors stop
        // the build before any index is made.
        EmptyTextsToNull(db);
        CheckWholeNumbers(db);
        CheckDictViews(db);
        // Key columns the program reads by, and every id column of the APEX views.
        std::vector<DictIndex> indexes = DictIndexes();
        std::vector<std::string> apexIds;
        // The underscore is escaped because it is a LIKE wildcard. Unescaped, "APEXX" would also
        // match.
        for (const auto& t :
             db.Rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'APEX\\_%' ESCAPE '\\'"))
            for (const auto& c : db.Columns(t))
                if (Upper(c).size() > 3 && Upper(c).compare(Upper(c).size() - 3, 3, "_ID") == 0)
                    apexIds.push_back(t), apexIds.push_back(c);
        for (std::size_t i = 0; i + 1 < apexIds.size(); i += 2)
            indexes.push_back(DictIndex{apexIds[i], apexIds[i + 1]});
        // Indexes are named LD_IX_1, LD_IX_2, and so on. The counter only advances when an index
        // is created, so the numbers stay dense.
        int n = 0;
        for (const auto& ix : indexes) {
            if (!db.HasTable(ix.table))
                continue;
            std::set<std::string> cols;
            for (const auto& c : db.Columns(ix.table))
                cols.insert(Upper(c));
            std::string list;
            bool complete = true;
            // Every listed column must exist, or the whole index is skipped. The loop still builds
            // the list, but it is then unused.
            for (const auto& c : SplitList(ix.columns)) {
                complete = complete && cols.count(c);
                list += (list.empty() ? "" : ", ") + QuoteName(c);
            }
            if (complete)
                db.Exec("CREATE INDEX " + QuoteName("LD_IX_" + std::to_string(++n)) + " ON " + QuoteName(ix.table) +
                        " (" + list + ")");
        }
        // LD_PASSWORDS is created even with no accounts, because a session refuses a file without
        // it.
        db.Exec("CREATE TABLE LD_PASSWORDS(USERNAME TEXT PRIMARY KEY, SALT TEXT, ITERATIONS INTEGER, HASH TEXT)");
        const bool users = db.HasTable("DBA_USERS");
        for (const auto& [name, password] : accounts) {
            const std::string user = Upper(TrimBlanks(name));
            // The missing DBA_USERS table is reported only when there is an account to store.
            if (!users)
                throw Error(0, "account " + user + ": there is no DBA_USERS table");
            // Each account must name an existing DBA_USERS row, matched on the trimmed,
            // upper-cased name.
            if (db.Rows("SELECT 1 FROM DBA_USERS WHERE USERNAME = ?1", user, true).empty())
                throw Error(0, "account " + user + " is not a user of DBA_USERS");
            // Only the salt, iteration count and hash are stored, never the password.
            const PasswordHash h = HashPassword(password, hashIterations);
            db.Exec("INSERT INTO LD_PASSWORDS VALUES(" + QuoteLiteral(user) + ", " + QuoteLiteral(h.saltHex) + ", " +
                    std::to_string(h.iterations) + ", " + QuoteLiteral(h.hashHex) + ")");
        }
        db.Exec("COMMIT");
    }
    // done is set only after the rename succeeds, so a failed rename still removes the temporary
    // file.
    std::filesystem::rename(sys::PathFromUtf8(tmp), sys::PathFromUtf8(outPath));
    partial.done = true;
}

void BuildDictionary(const std::string& outPath, const std::vector<std::string>& sqlScripts,
                     const std::vector<std::pair<std::string, std::string>>& accounts, int hashIterations) {
    std::vector<std::istringstream> streams;
    // reserve is needed: without it, emplace_back could reallocate and leave the pointers in
    // inputs dangling.
    streams.reserve(sqlScripts.size());
    std::vector<std::istream*> inputs;
    for (const auto& s : sqlScripts)
        inputs.push_back(&streams.emplace_back(s));
    BuildDictionary(outPath, inputs, accounts, hashIterations);
}

}  // namespace db::localdict
