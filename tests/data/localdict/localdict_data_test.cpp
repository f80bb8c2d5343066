// Checks the SQL sources of the local dictionary with plain SQLite: every column the
// program reads exists, the view metadata is complete, and the demo holds every kind
// of object the searches and listings show.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// LORVANE_SOURCE_DIR and LORVANE_TEST_DIR must be defined by the build. The SQL sources come from
// data/localdict under the source tree, and columns.txt comes from the test directory.
const std::filesystem::path kDataDir = std::filesystem::path(LORVANE_SOURCE_DIR) / "data" / "localdict";
const std::filesystem::path kTestDir = LORVANE_TEST_DIR;

// Reads the whole file in binary mode. A missing or unreadable file gives an empty string rather
// than an exception, which SetUpTestSuite then reports by file name.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One in-memory SQLite database is shared by every test in the suite and built once from the three
// SQL sources. The tests only run SELECT queries on it, so their order does not matter.
class LocalDictData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // An in-memory database starts empty and vanishes when closed, so each run sees only what
        // the SQL sources create.
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        // The files run in this order into one connection, so each later file sees the tables and
        // rows of the earlier ones.
        for (const char* file : {"schema.sql", "apex.sql", "demo.sql"}) {
            const std::string sql = ReadFile(kDataDir / file);
            ASSERT_FALSE(sql.empty()) << file;
            char* error = nullptr;
            // sqlite3_exec runs every statement in the file and stops at the first error, setting
            // error to a message allocated by SQLite. The text is copied before sqlite3_free
            // releases it.
            const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
            const std::string message = error ? error : "";
            sqlite3_free(error);
            // The first failing file returns from SetUpTestSuite, so the files after it are never
            // loaded.
            ASSERT_EQ(rc, SQLITE_OK) << file << ": " << message;
        }
    }

    // Resetting db_ to null after closing keeps the static from holding a pointer to a closed
    // connection.
    static void TearDownTestSuite() {
        sqlite3_close(db_);
        db_ = nullptr;
    }

    // All rows of a query, each row's columns joined by '|'.
    static std::vector<std::string> Rows(const std::string& sql, const std::string& bind = {}) {
        std::vector<std::string> rows;
        sqlite3_stmt* stmt = nullptr;
        // A query that fails to prepare is recorded as a test failure and yields no rows, so Count
        // then returns -1.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db_) << " in: " << sql;
            return rows;
        }
        // Only parameter ?1 is bound, and only when bind is non-empty; otherwise ?1 stays NULL.
        // SQLITE_TRANSIENT makes SQLite copy the text.
        if (!bind.empty()) {
            sqlite3_bind_text(stmt, 1, bind.c_str(), -1, SQLITE_TRANSIENT);
        }
        // Any step result other than SQLITE_ROW ends the loop, whether it is SQLITE_DONE or an
        // error.
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string line;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                if (i) {
                    line += '|';
                }
                // A NULL column gives a null pointer and is written as the marker <null>, which
                // keeps it apart from an empty string. For example, the values 1, NULL and x
                // become "1|<null>|x".
                const unsigned char* text = sqlite3_column_text(stmt, i);
                line += text ? reinterpret_cast<const char*>(text) : "<null>";
            }
            rows.push_back(line);
        }
        sqlite3_finalize(stmt);
        return rows;
    }

    // Returns the first row parsed as an integer, or -1 when there are no rows. A failed query
    // therefore fails both the checks expecting 0 and those expecting a positive count.
    static long long Count(const std::string& sql) {
        const auto rows = Rows(sql);
        return rows.empty() ? -1 : std::stoll(rows.front());
    }

    static std::set<std::string> Columns(const std::string& table) {
        const auto rows = Rows("SELECT name FROM pragma_table_info(?1)", table);
        return {rows.begin(), rows.end()};
    }

    // The shared connection is opened in SetUpTestSuite and closed in TearDownTestSuite, and every
    // helper reads through it.
    static sqlite3* db_;
};

sqlite3* LocalDictData::db_ = nullptr;

TEST_F(LocalDictData, EveryColumnTheProgramReadsExists) {
    std::ifstream list(kTestDir / "columns.txt");
    ASSERT_TRUE(list) << "columns.txt";
    std::string line;
    int pairs = 0;
    std::vector<std::string> missing;
    // Each line of columns.txt holds a view and a column separated by whitespace. Blank lines and
    // lines starting with # are skipped, and any words after the second are ignored.
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream words(line);
        std::string view;
        std::string column;
        ASSERT_TRUE(words >> view >> column) << line;
        ++pairs;
        // Misses are collected rather than asserted one by one, so a single run reports every
        // absent view.column together.
        if (!Columns(view).count(column)) {
            missing.push_back(view + "." + column);
        }
    }
    // The lower bound keeps a truncated or empty list from passing without checking anything.
    EXPECT_GT(pairs, 500);
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST_F(LocalDictData, ViewMetadataCoversEveryDbaTable) {
    // ESCAPE makes the underscore literal, so only names starting with DBA_ match. Without it,
    // LIKE would treat _ as any single character.
    const auto bases = Rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'DBA\\_%' ESCAPE '\\'");
    // Requiring more than thirty tables keeps an empty or partly loaded schema from passing the
    // loop trivially.
    ASSERT_GT(bases.size(), 30u);
    for (const auto& base : bases) {
        SCOPED_TRACE(base);
        // coalesce turns NULL metadata into empty strings, so an absent value reads as empty
        // rather than as the <null> marker.
        const auto meta = Rows(
            "SELECT coalesce(OWNER_COLUMN, ''), coalesce(USER_VIEW, ''), coalesce(ALL_VIEW, ''), "
            "coalesce(USER_DROPS, '') FROM LD_DICT_VIEWS WHERE BASE_NAME = ?1",
            base);
        // Each DBA_ table needs exactly one metadata row. A missing or doubled row ends this test
        // at that table.
        ASSERT_EQ(meta.size(), 1u);
        std::vector<std::string> f;
        std::istringstream parts(meta.front());
        for (std::string p; std::getline(parts, p, '|');)
            f.push_back(p);
        // getline does not produce a trailing empty field, so "X|||" splits into three elements.
        // resize(4) restores the missing empty ones.
        f.resize(4);
        const auto cols = Columns(base);
        // substr(4) drops the DBA_ prefix, so for DBA_TABLES the expected views are USER_TABLES
        // and ALL_TABLES.
        const std::string stem = base.substr(4);
        if (!f[0].empty()) {
            EXPECT_TRUE(cols.count(f[0])) << "owner column " << f[0];
        }
        if (!f[1].empty()) {
            EXPECT_EQ(f[1], "USER_" + stem);
        }
        if (!f[2].empty()) {
            EXPECT_EQ(f[2], "ALL_" + stem);
        }
        // USER_DROPS is a comma-separated list, and each dropped column must exist in the base
        // table. An empty list checks nothing.
        std::istringstream drops(f[3]);
        for (std::string d; std::getline(drops, d, ',');) {
            EXPECT_TRUE(cols.count(d)) << "dropped column " << d;
        }
    }
    // The reverse check: no metadata row may name a base that is not a table in the database.
    EXPECT_EQ(Count("SELECT count(*) FROM LD_DICT_VIEWS WHERE BASE_NAME NOT IN "
                    "(SELECT name FROM sqlite_master WHERE type = 'table')"),
              0);
}

TEST_F(LocalDictData, ApexSchemaIsOneKnownUser) {
    // The schema table must hold one name, that name must be a user, and it must be the schema
    // registered for the APEX component.
    const auto schema = Rows("SELECT NAME FROM LD_APEX_SCHEMA");
    ASSERT_EQ(schema.size(), 1u);
    EXPECT_EQ(Count("SELECT count(*) FROM DBA_USERS WHERE USERNAME = (SELECT NAME FROM LD_APEX_SCHEMA)"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM DBA_REGISTRY WHERE COMP_ID = 'APEX' AND SCHEMA = "
                    "(SELECT NAME FROM LD_APEX_SCHEMA)"),
              1);
}

// Each kind of content the searches, listings and reports need, as a count that must be positive.
TEST_F(LocalDictData, DemoHoldsEveryKindOfObject) {
    // Inside the SQL literals, '' is one apostrophe. So the pattern '%''%--%''%' finds a --
    // between two apostrophes, and the q-quote pattern finds q'[ ... ]'.
    const std::vector<std::pair<const char*, const char*>> kinds = {
        {"package", "SELECT count(*) FROM DBA_OBJECTS WHERE OBJECT_TYPE = 'PACKAGE' AND OWNER <> 'SYS'"},
        {"package body", "SELECT count(*) FROM DBA_OBJECTS WHERE OBJECT_TYPE = 'PACKAGE BODY'"},
        {"procedure", "SELECT count(*) FROM DBA_OBJECTS WHERE OBJECT_TYPE = 'PROCEDURE'"},
        {"function", "SELECT count(*) FROM DBA_OBJECTS WHERE OBJECT_TYPE = 'FUNCTION'"},
        {"type", "SELECT count(*) FROM DBA_SOURCE WHERE TYPE = 'TYPE'"},
        {"type body", "SELECT count(*) FROM DBA_SOURCE WHERE TYPE = 'TYPE BODY'"},
        {"trigger", "SELECT count(*) FROM DBA_SOURCE WHERE TYPE = 'TRIGGER'"},
        {"trigger columns", "SELECT count(*) FROM DBA_TRIGGER_COLS"},
        {"line comment", "SELECT count(*) FROM DBA_SOURCE WHERE TEXT LIKE '%-- %'"},
        {"block comment", "SELECT count(*) FROM DBA_SOURCE WHERE TEXT LIKE '%/*%'"},
        {"string holding --", "SELECT count(*) FROM DBA_SOURCE WHERE TEXT LIKE '%''%--%''%'"},
        {"q-quote", "SELECT count(*) FROM DBA_SOURCE WHERE TEXT LIKE '%q''[%]''%'"},
        {"wrapped unit", "SELECT count(*) FROM DBA_SOURCE WHERE LINE = 1 AND upper(TEXT) LIKE '% WRAPPED%'"},
        {"view",
         "SELECT count(*) FROM DBA_VIEWS v JOIN DBA_OBJECTS o ON o.OWNER = v.OWNER "
         "AND o.OBJECT_NAME = v.VIEW_NAME AND o.OBJECT_TYPE = 'VIEW'"},
        {"materialized view",
         "SELECT count(*) FROM DBA_MVIEWS m JOIN DBA_OBJECTS o ON o.OWNER = m.OWNER "
         "AND o.OBJECT_NAME = m.MVIEW_NAME AND o.OBJECT_TYPE = 'MATERIALIZED VIEW'"},
        {"materialized view log", "SELECT count(*) FROM DBA_SNAPSHOT_LOGS"},
        {"DBMS job", "SELECT count(*) FROM DBA_JOBS WHERE instr(WHAT, char(10)) > 0"},
        {"broken DBMS job", "SELECT count(*) FROM DBA_JOBS WHERE BROKEN = 'Y'"},
        {"scheduler job",
         "SELECT count(*) FROM DBA_SCHEDULER_JOBS j JOIN DBA_OBJECTS o ON o.OWNER = j.OWNER "
         "AND o.OBJECT_NAME = j.JOB_NAME AND o.OBJECT_TYPE = 'JOB' WHERE j.JOB_ACTION IS NOT NULL"},
        {"scheduler program",
         "SELECT count(*) FROM DBA_SCHEDULER_PROGRAMS p JOIN DBA_OBJECTS o "
         "ON o.OWNER = p.OWNER AND o.OBJECT_NAME = p.PROGRAM_NAME AND o.OBJECT_TYPE = 'PROGRAM'"},
        {"table with commented columns",
         "SELECT count(*) FROM DBA_COL_COMMENTS c JOIN DBA_TABLES t "
         "ON t.OWNER = c.OWNER AND t.TABLE_NAME = c.TABLE_NAME WHERE c.COMMENTS IS NOT NULL"},
        {"table comment", "SELECT count(*) FROM DBA_TAB_COMMENTS WHERE TABLE_TYPE = 'TABLE' AND COMMENTS IS NOT NULL"},
        {"table partition",
         "SELECT count(*) FROM DBA_OBJECTS WHERE OBJECT_TYPE = 'TABLE PARTITION' "
         "AND SUBOBJECT_NAME IS NOT NULL"},
        {"function-based index",
         "SELECT count(*) FROM DBA_INDEXES i JOIN DBA_IND_EXPRESSIONS e "
         "ON e.INDEX_OWNER = i.OWNER AND e.INDEX_NAME = i.INDEX_NAME "
         "WHERE i.INDEX_TYPE = 'FUNCTION-BASED NORMAL'"},
        {"primary key", "SELECT count(*) FROM DBA_CONSTRAINTS WHERE CONSTRAINT_TYPE = 'P'"},
        {"unique key", "SELECT count(*) FROM DBA_CONSTRAINTS WHERE CONSTRAINT_TYPE = 'U'"},
        {"foreign key", "SELECT count(*) FROM DBA_CONSTRAINTS WHERE CONSTRAINT_TYPE = 'R'"},
        {"check", "SELECT count(*) FROM DBA_CONSTRAINTS WHERE CONSTRAINT_TYPE = 'C' AND GENERATED = 'USER NAME'"},
        {"not null check",
         "SELECT count(*) FROM DBA_CONSTRAINTS WHERE CONSTRAINT_TYPE = 'C' "
         "AND GENERATED = 'GENERATED NAME'"},
        {"view with check option", "SELECT count(*) FROM DBA_CONSTRAINTS WHERE CONSTRAINT_TYPE = 'V'"},
        {"view with read only", "SELECT count(*) FROM DBA_CONSTRAINTS WHERE CONSTRAINT_TYPE = 'O'"},
        {"deferrable constraint", "SELECT count(*) FROM DBA_CONSTRAINTS WHERE \"DEFERRABLE\" = 'DEFERRABLE'"},
        {"sequence",
         "SELECT count(*) FROM DBA_SEQUENCES s JOIN DBA_OBJECTS o ON o.OWNER = s.SEQUENCE_OWNER "
         "AND o.OBJECT_NAME = s.SEQUENCE_NAME AND o.OBJECT_TYPE = 'SEQUENCE'"},
        {"cycling sequence", "SELECT count(*) FROM DBA_SEQUENCES WHERE CYCLE_FLAG = 'Y'"},
        {"recycle bin",
         "SELECT count(*) FROM DBA_RECYCLEBIN r JOIN DBA_OBJECTS o ON o.OWNER = r.OWNER "
         "AND o.OBJECT_NAME = r.OBJECT_NAME"},
        {"role", "SELECT count(*) FROM DBA_ROLES"},
        {"tablespace", "SELECT count(*) FROM DBA_TABLESPACES"},
        {"refresh group", "SELECT count(*) FROM DBA_REFRESH"},
        {"queue table", "SELECT count(*) FROM DBA_QUEUE_TABLES"},
        {"profile", "SELECT count(*) FROM DBA_PROFILES"},
        {"policy", "SELECT count(*) FROM DBA_POLICIES"},
        {"policy group", "SELECT count(*) FROM DBA_POLICY_GROUPS"},
        {"flashback archive", "SELECT count(*) FROM DBA_FLASHBACK_ARCHIVE"},
        {"system privilege name", "SELECT count(*) FROM SYSTEM_PRIVILEGE_MAP WHERE NAME = 'SELECT ANY DICTIONARY'"},
        {"O7 parameter", "SELECT count(*) FROM V$PARAMETER WHERE NAME = 'O7_DICTIONARY_ACCESSIBILITY'"},
        {"server version", "SELECT count(*) FROM PRODUCT_COMPONENT_VERSION WHERE VERSION LIKE '%.%'"},
        {"APEX release", "SELECT count(*) FROM APEX_RELEASE"},
        {"APEX application", "SELECT count(*) FROM APEX_APPLICATIONS"},
        {"APEX page", "SELECT count(*) FROM APEX_APPLICATION_PAGES"},
        {"APEX region", "SELECT count(*) FROM APEX_APPLICATION_PAGE_REGIONS"},
        {"APEX item", "SELECT count(*) FROM APEX_APPLICATION_PAGE_ITEMS"},
        {"APEX database item", "SELECT count(*) FROM APEX_APPLICATION_PAGE_DB_ITEMS"},
        {"APEX button", "SELECT count(*) FROM APEX_APPLICATION_PAGE_BUTTONS"},
        {"APEX process", "SELECT count(*) FROM APEX_APPLICATION_PAGE_PROC"},
        {"APEX branch", "SELECT count(*) FROM APEX_APPLICATION_PAGE_BRANCHES"},
        {"APEX validation", "SELECT count(*) FROM APEX_APPLICATION_PAGE_VAL"},
        {"APEX page computation", "SELECT count(*) FROM APEX_APPLICATION_PAGE_COMP"},
        {"APEX report column", "SELECT count(*) FROM APEX_APPLICATION_PAGE_RPT_COLS"},
        {"APEX interactive report", "SELECT count(*) FROM APEX_APPLICATION_PAGE_IR"},
        {"APEX page group", "SELECT count(*) FROM APEX_APPLICATION_PAGE_GROUPS"},
        {"APEX LOV entry", "SELECT count(*) FROM APEX_APPLICATION_LOV_ENTRIES"},
        {"APEX application computation", "SELECT count(*) FROM APEX_APPLICATION_COMPUTATIONS"},
        {"APEX breadcrumb", "SELECT count(*) FROM APEX_APPLICATION_BREADCRUMBS"},
        {"APEX breadcrumb entry with parent",
         "SELECT count(*) FROM APEX_APPLICATION_BC_ENTRIES "
         "WHERE PARENT_BREADCRUMB_ID IS NOT NULL"},
    };
    for (const auto& [kind, sql] : kinds) {
        SCOPED_TRACE(kind);
        // A misspelt table or column makes Count return -1, which also fails this positive check.
        EXPECT_GT(Count(sql), 0);
    }
}

// Privilege routes of the demo accounts: directly granted, through a role, or none.
TEST_F(LocalDictData, DemoUsersHoldTheirDictionaryPrivileges) {
    // The recursive CTE starts from the user bound as ?1 and adds every role granted to any name
    // already collected. UNION drops repeats, so cyclic role grants still terminate. Privileges
    // are then listed for the user and every role reached.
    const std::string privs =
        "WITH RECURSIVE g(name) AS (SELECT ?1 UNION SELECT GRANTED_ROLE FROM DBA_ROLE_PRIVS, g WHERE GRANTEE = g.name) "
        "SELECT DISTINCT PRIVILEGE FROM DBA_SYS_PRIVS WHERE GRANTEE IN (SELECT name FROM g) ORDER BY 1";
    // Each pair says whether SELECT ANY DICTIONARY and SELECT ANY TABLE are expected, in that
    // order.
    const std::vector<std::pair<std::string, std::pair<bool, bool>>> users = {
        {"DEMO_DBA", {true, true}},    // direct grant and the DBA role
        {"AUDITOR", {true, false}},    // through a role only
        {"REPORTER", {false, true}},   // SELECT ANY TABLE without the dictionary
        {"DEMO_DEV", {false, false}},  // neither
    };
    for (const auto& [user, expected] : users) {
        SCOPED_TRACE(user);
        const auto rows = Rows(privs, user);
        const std::set<std::string> held(rows.begin(), rows.end());
        // Every account, whatever its route, must reach CREATE SESSION.
        EXPECT_TRUE(held.count("CREATE SESSION"));
        // Comparing count to 1 turns set membership into a bool that matches the expected flag.
        EXPECT_EQ(held.count("SELECT ANY DICTIONARY") == 1, expected.first);
        EXPECT_EQ(held.count("SELECT ANY TABLE") == 1, expected.second);
    }
    // The parameter must appear exactly once with the value FALSE.
    EXPECT_EQ(Rows("SELECT VALUE FROM V$PARAMETER WHERE NAME = 'O7_DICTIONARY_ACCESSIBILITY'"),
              std::vector<std::string>{"FALSE"});
}

TEST_F(LocalDictData, PasswordFileNamesKnownUsersOnly) {
    std::ifstream in(kDataDir / "passwords.txt");
    ASSERT_TRUE(in);
    std::string line;
    int accounts = 0;
    while (std::getline(in, line)) {
        // The trace shows only the text before '=', so a password never appears in failure output.
        SCOPED_TRACE(line.substr(0, line.find('=')));
        const auto eq = line.find('=');
        ASSERT_NE(eq, std::string::npos);
        ASSERT_GT(eq, 0u);
        // EXPECT rather than ASSERT lets the account name still be checked when the password is
        // empty.
        EXPECT_LT(eq + 1, line.size()) << "empty password";
        // The name must match exactly one DBA_USERS row.
        EXPECT_EQ(Rows("SELECT USER_ID FROM DBA_USERS WHERE USERNAME = ?1", line.substr(0, eq)).size(), 1u);
        ++accounts;
    }
    EXPECT_GE(accounts, 2);
    // Every PASSWORD value in DBA_USERS must be NULL.
    EXPECT_EQ(Count("SELECT count(*) FROM DBA_USERS WHERE PASSWORD IS NOT NULL"), 0);
}

// Stored source as the server keeps it: lines numbered from 1 without gaps, each ending in a
// line feed, and a dictionary object for every unit.
TEST_F(LocalDictData, SourceRowsAreWholeLines) {
    // Lines numbered exactly 1..n have minimum 1, a maximum equal to the count and no repeats. For
    // example, 1,2,4 fails on max 4 against count 3, and 1,1,3 passes that test but fails the
    // distinct count.
    EXPECT_EQ(Rows("SELECT OWNER, NAME, TYPE FROM DBA_SOURCE GROUP BY OWNER, NAME, TYPE "
                   "HAVING min(LINE) <> 1 OR max(LINE) <> count(*) OR count(DISTINCT LINE) <> count(*)"),
              std::vector<std::string>{});
    // substr with -1 takes the last character, which must be a line feed.
    EXPECT_EQ(Rows("SELECT OWNER || '.' || NAME || ' ' || LINE FROM DBA_SOURCE WHERE substr(TEXT, -1) <> char(10)"),
              std::vector<std::string>{});
    // DISTINCT reports each unit without a DBA_OBJECTS row once, however many lines it has.
    EXPECT_EQ(Rows("SELECT DISTINCT s.OWNER || '.' || s.NAME || ' ' || s.TYPE FROM DBA_SOURCE s "
                   "WHERE NOT EXISTS (SELECT 1 FROM DBA_OBJECTS o WHERE o.OWNER = s.OWNER "
                   "AND o.OBJECT_NAME = s.NAME AND o.OBJECT_TYPE = s.TYPE)"),
              std::vector<std::string>{});
}

// Joins the listings and reports rely on; each query names the rows that would be lost.
TEST_F(LocalDictData, DictionaryRowsReferToEachOther) {
    // Each query lists the rows that lack their partner, so an empty result means the relationship
    // is complete.
    const std::vector<std::pair<const char*, const char*>> orphans = {
        {"column without comment row",
         "SELECT c.OWNER || '.' || c.TABLE_NAME || '.' || c.COLUMN_NAME FROM DBA_TAB_COLUMNS c WHERE NOT EXISTS "
         "(SELECT 1 FROM DBA_COL_COMMENTS m WHERE m.OWNER = c.OWNER AND m.TABLE_NAME = c.TABLE_NAME "
         "AND m.COLUMN_NAME = c.COLUMN_NAME)"},
        {"column of unknown object",
         "SELECT DISTINCT c.OWNER || '.' || c.TABLE_NAME FROM DBA_TAB_COLUMNS c WHERE NOT EXISTS "
         "(SELECT 1 FROM DBA_OBJECTS o WHERE o.OWNER = c.OWNER AND o.OBJECT_NAME = c.TABLE_NAME)"},
        {"constraint index missing",
         "SELECT CONSTRAINT_NAME FROM DBA_CONSTRAINTS c WHERE INDEX_NAME IS NOT NULL AND NOT EXISTS "
         "(SELECT 1 FROM DBA_INDEXES i WHERE i.OWNER = c.INDEX_OWNER AND i.INDEX_NAME = c.INDEX_NAME)"},
        {"referenced constraint missing",
         "SELECT CONSTRAINT_NAME FROM DBA_CONSTRAINTS c WHERE CONSTRAINT_TYPE = 'R' AND NOT EXISTS "
         "(SELECT 1 FROM DBA_CONSTRAINTS r WHERE r.OWNER = c.R_OWNER AND r.CONSTRAINT_NAME = c.R_CONSTRAINT_NAME)"},
        {"key without columns",
         "SELECT CONSTRAINT_NAME FROM DBA_CONSTRAINTS c WHERE CONSTRAINT_TYPE IN ('P', 'U', 'R') AND NOT EXISTS "
         "(SELECT 1 FROM DBA_CONS_COLUMNS k WHERE k.OWNER = c.OWNER AND k.CONSTRAINT_NAME = c.CONSTRAINT_NAME)"},
        {"index expression without column",
         "SELECT INDEX_NAME FROM DBA_IND_EXPRESSIONS e WHERE NOT EXISTS (SELECT 1 FROM DBA_IND_COLUMNS c "
         "WHERE c.INDEX_OWNER = e.INDEX_OWNER AND c.INDEX_NAME = e.INDEX_NAME "
         "AND c.COLUMN_POSITION = e.COLUMN_POSITION)"},
        {"index without object",
         "SELECT INDEX_NAME FROM DBA_INDEXES i WHERE NOT EXISTS (SELECT 1 FROM DBA_OBJECTS o "
         "WHERE o.OWNER = i.OWNER AND o.OBJECT_NAME = i.INDEX_NAME AND o.OBJECT_TYPE = 'INDEX')"},
        {"trigger column of unknown trigger",
         "SELECT TRIGGER_NAME FROM DBA_TRIGGER_COLS c WHERE NOT EXISTS (SELECT 1 FROM DBA_OBJECTS o "
         "WHERE o.OWNER = c.TRIGGER_OWNER AND o.OBJECT_NAME = c.TRIGGER_NAME AND o.OBJECT_TYPE = 'TRIGGER')"},
        {"object id twice", "SELECT OBJECT_ID FROM DBA_OBJECTS GROUP BY OBJECT_ID HAVING count(*) > 1"},
        {"owner not a user",
         "SELECT DISTINCT OWNER FROM DBA_OBJECTS WHERE OWNER NOT IN (SELECT USERNAME FROM DBA_USERS)"},
        {"report column of unknown region",
         "SELECT COLUMN_ALIAS FROM APEX_APPLICATION_PAGE_RPT_COLS c WHERE NOT EXISTS "
         "(SELECT 1 FROM APEX_APPLICATION_PAGE_REGIONS r WHERE r.REGION_ID = c.REGION_ID)"},
        {"interactive report of unknown region",
         "SELECT INTERACTIVE_REPORT_ID FROM APEX_APPLICATION_PAGE_IR i WHERE NOT EXISTS "
         "(SELECT 1 FROM APEX_APPLICATION_PAGE_REGIONS r WHERE r.REGION_ID = i.REGION_ID)"},
        {"breadcrumb entry of unknown parent",
         "SELECT ENTRY_LABEL FROM APEX_APPLICATION_BC_ENTRIES e WHERE PARENT_BREADCRUMB_ID IS NOT NULL "
         "AND NOT EXISTS (SELECT 1 FROM APEX_APPLICATION_BC_ENTRIES p "
         "WHERE p.BREADCRUMB_ENTRY_ID = e.PARENT_BREADCRUMB_ID)"},
        {"database item that is no page item",
         "SELECT ITEM_NAME FROM APEX_APPLICATION_PAGE_DB_ITEMS d WHERE NOT EXISTS "
         "(SELECT 1 FROM APEX_APPLICATION_PAGE_ITEMS i WHERE i.ITEM_ID = d.ITEM_ID)"},
        {"component of an unknown page",
         "SELECT 'region ' || REGION_NAME FROM APEX_APPLICATION_PAGE_REGIONS c WHERE NOT EXISTS "
         "(SELECT 1 FROM APEX_APPLICATION_PAGES p WHERE p.APPLICATION_ID = c.APPLICATION_ID "
         "AND p.PAGE_ID = c.PAGE_ID)"},
    };
    // Comparing against an empty vector prints the orphaned names when the check fails.
    for (const auto& [what, sql] : orphans) {
        SCOPED_TRACE(what);
        EXPECT_EQ(Rows(sql), std::vector<std::string>{});
    }
}

TEST_F(LocalDictData, SourceFilesStayBelowOneMebibyte) {
    for (const char* file : {"schema.sql", "apex.sql", "demo.sql", "passwords.txt"}) {
        SCOPED_TRACE(file);
        // 1u << 20 is 1,048,576 bytes, and each file must be strictly smaller.
        // std::filesystem::file_size throws when a file is missing.
        EXPECT_LT(std::filesystem::file_size(kDataDir / file), 1u << 20);
    }
}

}  // namespace
