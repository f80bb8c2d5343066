// The dictionary builder: scripts read statement by statement, the key indexes, and the
// plans of the per-hit statements that read by them.
#include <gtest/gtest.h>

#include <sstream>

#include "../LocalDictFixture.h"
#include "platform/db/Db.h"

namespace {

// The factory captures path by value, so it does not depend on the caller's string staying alive.
std::unique_ptr<db::Connection> Login(const std::string& path, const std::string& user, const std::string& password) {
    auto c = std::make_unique<db::Connection>(
        [path](const db::ConnectSettings&) { return db::localdict::MakeBackend(path); });
    c->Username = user;
    c->Password = password;
    c->Connect();
    return c;
}

// The plan's detail lines joined by "; ".
std::string Plan(db::Connection& c, const std::string& sql) {
    // Prefixing EXPLAIN QUERY PLAN makes SQLite return one row per plan step instead of the
    // query's rows, each step described in its detail column.
    db::Query q(c);
    q.SQL = {"EXPLAIN QUERY PLAN " + sql};
    q.Open();
    std::string out;
    for (; !q.Eof(); q.Next())
        out += (out.empty() ? "" : "; ") + q.FieldByName("detail").AsString();
    return out;
}

TEST(LocalDictBuild, ReadsScriptsStatementByStatement) {
    TempDir dir;
    const std::string path = dir.File("d.db");
    // Statements over several lines, two on a line, a semicolon inside a text and a comment,
    // and a last statement without its semicolon.
    std::istringstream schema(kFixtureSchema);
    // Expected afterwards: three rows, since neither the quoted semicolon nor the commented one
    // ends a statement and the last, unterminated statement still runs; COUNT(A) is 2 and SUM(B)
    // is 1 + 2 + 3 = 6.
    std::istringstream extra(
        "CREATE TABLE T(A VARCHAR2(10),\n B NUMBER);\n"
        "INSERT INTO T VALUES ('x;\ny', 1); INSERT INTO T VALUES ('', 2); -- a comment;\n"
        "\n"
        "INSERT INTO T VALUES ('z', 3)");
    std::istringstream params("INSERT INTO \"V$PARAMETER\" VALUES ('O7_DICTIONARY_ACCESSIBILITY', 'FALSE');");
    // The scripts run in the listed order, so the schema's tables exist before the parameter and
    // test rows go in.
    db::localdict::BuildDictionary(path, std::vector<std::istream*>{&schema, &params, &extra}, {{"SCOTT", "tiger"}}, 1);
    auto c = Login(path, "SCOTT", "tiger");
    db::Query q(*c);
    q.SQL = {"SELECT COUNT(*) N, COUNT(A) A, SUM(B) B FROM T"};
    q.Open();
    EXPECT_EQ(q.FieldByName("N").AsString(), "3");
    EXPECT_EQ(q.FieldByName("A").AsString(), "2");  // the empty text became NULL
    EXPECT_EQ(q.FieldByName("B").AsString(), "6");

    std::istringstream broken(
        "CREATE TABLE U(A NUMBER);\nINSERT INTO U VALUES (1);\nINSERT INTO NOWHERE VALUES (2);\n");
    std::istringstream schema2(kFixtureSchema);
    try {
        db::localdict::BuildDictionary(dir.File("e.db"), std::vector<std::istream*>{&schema2, &broken}, {}, 1);
        ADD_FAILURE() << "no error";
    } catch (const db::Error& e) {
        EXPECT_NE(std::string(e.what()).find("script 2 line 3"), std::string::npos) << e.what();
    }
    // A failed build must leave no dictionary file behind, even though the statements before the
    // failing one succeeded.
    EXPECT_FALSE(std::filesystem::exists(dir.File("e.db")));
}

// Only the whole-number column is at stake: up to 38 digits are stored, while 39 digits, a
// 20-digit value given as text and 1E25 are refused with a message naming NUMS.ID.
TEST(LocalDictBuild, RefusesWholeNumbersItCannotStoreExactly) {
    TempDir dir;
    const struct {
        const char* name;
        const char* sql;
        bool builds;
    } rows[] = {
        {"19 digits", "INSERT INTO NUMS VALUES (9223372036854775807, 1.5);", true},
        {"a decimal", "INSERT INTO NUMS VALUES (1, 1234567.25);", true},
        {"20 digits", "INSERT INTO NUMS VALUES (12345678901234567890, 1);", true},
        {"38 digits, negative", "INSERT INTO NUMS VALUES (-99999999999999999999999999999999999999, 1);", true},
        {"39 digits", "INSERT INTO NUMS VALUES (999999999999999999999999999999999999999, 1);", false},
        {"20 digits as text", "INSERT INTO NUMS VALUES ('-12345678901234567890', 1);", false},
        {"20 digits in exponent form", "INSERT INTO NUMS VALUES (1E25, 1);", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row builds its own file named after the row, so the final check sees only this
        // row's outcome.
        const std::string path = dir.File(std::string(r.name) + ".db");
        try {
            db::localdict::BuildDictionary(
                path, {kFixtureSchema, "CREATE TABLE NUMS(ID NUMBER, AMOUNT NUMBER);", r.sql}, {}, 1);
            EXPECT_TRUE(r.builds);
        } catch (const db::Error& e) {
            EXPECT_FALSE(r.builds) << e.what();
            EXPECT_NE(std::string(e.what()).find("NUMS.ID holds a whole number of more than 19 digits"),
                      std::string::npos)
                << e.what();
        }
        // The file must exist exactly when the build succeeded.
        EXPECT_EQ(std::filesystem::exists(path), r.builds);
    }
}

// Each statement reads one unit's source by owner, name and type; whether asked through DBA_, ALL_
// or USER_ views, the plan must search DBA_SOURCE by an index and never scan it.
TEST(LocalDictBuild, PerHitStatementsReadByIndex) {
    FixtureDict dict;
    const std::string where = "WHERE   NAME = 'PKG_A' AND TYPE = 'PACKAGE'";
    const struct {
        const char* name;
        const char* user;
        const char* password;
        std::string sql;
    } rows[] = {
        {"source loader, DBA_", "DICTREADER", "dict",
         "SELECT  LINE, TEXT \nFROM DBA_SOURCE\n" + where + " AND OWNER = 'SCOTT'\nORDER BY LINE"},
        {"source loader, ALL_", "SCOTT", "tiger",
         "SELECT  LINE, TEXT \nFROM ALL_SOURCE\n" + where + " AND OWNER = 'SCOTT'\nORDER BY LINE"},
        {"source loader, USER_", "SCOTT", "tiger",
         "SELECT  LINE, TEXT \nFROM USER_SOURCE\n" + where + "\nORDER BY LINE"},
        {"wrapped-unit check, DBA_", "DICTREADER", "dict",
         "SELECT  TEXT \nFROM DBA_SOURCE\n" + where + " AND OWNER = 'SCOTT'\nAND LINE <= 1"},
        {"wrapped-unit check, ALL_", "SCOTT", "tiger",
         "SELECT  TEXT \nFROM ALL_SOURCE\n" + where + " AND OWNER = 'SCOTT'\nAND LINE <= 2"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // DBA_ statements run as DICTREADER and ALL_ or USER_ ones as SCOTT, so each view is
        // planned as its own user would query it.
        auto c = Login(dict.Path(), r.user, r.password);
        const std::string plan = Plan(*c, r.sql);
        EXPECT_NE(plan.find("DBA_SOURCE USING INDEX"), std::string::npos) << plan;
        EXPECT_EQ(plan.find("SCAN DBA_SOURCE"), std::string::npos) << plan;
    }
}

TEST(LocalDictBuild, IndexesCoverTheKeyColumns) {
    FixtureDict dict;
    auto c = Login(dict.Path(), "DICTREADER", "dict");
    const struct {
        const char* name;
        std::string sql;
        const char* table;
    } rows[] = {
        {"objects by owner and name",
         "SELECT OBJECT_TYPE FROM DBA_OBJECTS WHERE OWNER = 'HR' AND OBJECT_NAME = 'PKG_B'", "DBA_OBJECTS"},
        {"constraints by owner and name",
         "SELECT TABLE_NAME FROM DBA_CONSTRAINTS WHERE OWNER = 'SCOTT' AND CONSTRAINT_NAME = 'PK_EMP'",
         "DBA_CONSTRAINTS"},
        {"users by name", "SELECT USER_ID FROM DBA_USERS WHERE USERNAME = 'HR'", "DBA_USERS"},
        {"APEX ids", "SELECT APPLICATION_NAME FROM APEX_APPLICATIONS WHERE APPLICATION_ID = 100", "APEX_APPLICATIONS"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string plan = Plan(*c, r.sql);
        // A position of 0 means the first plan step begins with SEARCH on that table, a keyed
        // lookup rather than a SCAN.
        EXPECT_EQ(plan.find(std::string("SEARCH ") + r.table + " USING "), 0u) << plan;
    }
}

}  // namespace
