/*
 * Tests the local dictionary backend through the public db::Connection, db::Query and db::Script
 * classes. Each test logs in to a dictionary file built from fixture data, runs Oracle SQL, and
 * compares the first value or the Oracle error number. Login builds a connection whose factory
 * makes a local backend for the fixture's path. First and ErrorCode reduce a statement to its
 * first value or its error number. The cases cover SQL semantics, row values, error numbers,
 * logon, views by privilege, a parameter probe answered through raised errors, reconnecting,
 * choosing the backend from the environment, and building a dictionary.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "LocalDictFixture.h"
#include "platform/db/Db.h"
#include "platform/sys/Sys.h"

namespace {

// The init-capture copies the path into the factory, so the factory keeps it after this call
// returns. A failed logon throws db::Error from Connect, and the tests below catch it.
std::unique_ptr<db::Connection> Login(const FixtureDict& dict, const std::string& user, const std::string& password) {
    auto c = std::make_unique<db::Connection>(
        [path = dict.Path()](const db::ConnectSettings&) { return db::localdict::MakeBackend(path); });
    c->Username = user;
    c->Password = password;
    c->Server = "DEMO";
    c->Connect();
    return c;
}

// First column of the first row; "<null>" for NULL, "<none>" without a row.
std::string First(db::Connection& c, const std::string& sql) {
    // The value is read through the first field's name, which also runs the name lookup the other
    // tests rely on.
    db::Query q(c);
    q.SQL = {sql};
    q.Open();
    // Eof right after Open means the statement returned no row.
    if (q.Eof())
        return "<none>";
    const db::Field f = q.FieldByName(q.FieldNames().at(0));
    return f.IsNull() ? "<null>" : f.AsString();
}

// -1 means the statement succeeded, so a row expecting a code fails with -1 instead of passing.
int ErrorCode(db::Connection& c, const std::string& sql) {
    try {
        First(c, sql);
    } catch (const db::Error& e) {
        return e.Code();
    }
    return -1;
}

class LocalDictTest : public ::testing::Test {
protected:
    // One dictionary file is built once and shared by every test of the suite; tests that need
    // other data build their own FixtureDict locally.
    static void SetUpTestSuite() { dict_ = new FixtureDict(); }
    static void TearDownTestSuite() {
        delete dict_;
        dict_ = nullptr;
    }
    static FixtureDict* dict_;
};
FixtureDict* LocalDictTest::dict_ = nullptr;

struct Row {
    const char* name;
    const char* sql;
    const char* expected;
};

// The login spells the user in mixed case, yet USER answers in upper case. '' = '' counts 0 rows
// because an empty literal is NULL. Among the REGEXP_LIKE flags i and c, the later one wins. The
// dates come from the fixture's one object, created 05.03.2024 14:07:09. The last rows check that
// a denied table's name used as a text value is not refused.
TEST_F(LocalDictTest, OracleSqlBehavesAsOnTheServer) {
    auto c = Login(*dict_, "Scott", "tiger");
    const Row rows[] = {
        {"empty literal is NULL", "SELECT NVL('', 'was null') FROM DUAL", "was null"},
        {"empty literal compares as NULL", "SELECT COUNT(*) FROM DUAL WHERE '' = ''", "0"},
        {"DECODE matches NULL with NULL", "SELECT DECODE(NULL, NULL, 'yes', 'no') FROM DUAL", "yes"},
        {"DECODE compares number and text", "SELECT DECODE(1, '1', 'one', 'other') FROM DUAL", "one"},
        {"DECODE default", "SELECT DECODE('b', 'a', 1, 9) FROM DUAL", "9"},
        {"DECODE without default", "SELECT DECODE('b', 'a', 1) FROM DUAL", "<null>"},
        {"NVL2", "SELECT NVL2('x', 'set', 'unset') FROM DUAL", "set"},
        {"concat skips NULL", "SELECT 'a' || NULL || 'b' FROM DUAL", "ab"},
        {"concat of NULLs is NULL", "SELECT NVL(NULL || NULL, 'N') FROM DUAL", "N"},
        {"concat of function results", "SELECT UPPER('a') || TO_CHAR(1/2) || (1+1) FROM DUAL", "A.52"},
        {"concat inside a function", "SELECT NVL(NULL, 'x' || 'y') FROM DUAL", "xy"},
        {"concat with CASE", "SELECT 'v' || CASE WHEN 1=1 THEN 'T' END || '!' FROM DUAL", "vT!"},
        {"LIKE is case-sensitive", "SELECT COUNT(*) FROM DUAL WHERE 'Abc' LIKE 'a%'", "0"},
        {"LIKE matches", "SELECT COUNT(*) FROM DUAL WHERE 'Abc' LIKE 'A_c'", "1"},
        {"LIKE ESCAPE takes _ literally", "SELECT COUNT(*) FROM DUAL WHERE 'AxB' LIKE 'A!_B' ESCAPE '!'", "0"},
        {"LIKE ESCAPE matches _", "SELECT COUNT(*) FROM DUAL WHERE 'A_B' LIKE 'A!_B' ESCAPE '!'", "1"},
        {"REGEXP_LIKE i", "SELECT COUNT(*) FROM DUAL WHERE REGEXP_LIKE('Abc', '^a', 'i')", "1"},
        {"REGEXP_LIKE c", "SELECT COUNT(*) FROM DUAL WHERE REGEXP_LIKE('Abc', '^a', 'c')", "0"},
        {"REGEXP_LIKE last of i and c wins (c)", "SELECT COUNT(*) FROM DUAL WHERE REGEXP_LIKE('Abc', '^a', 'ic')", "0"},
        {"REGEXP_LIKE last of i and c wins (i)", "SELECT COUNT(*) FROM DUAL WHERE REGEXP_LIKE('Abc', '^a', 'ci')", "1"},
        {"REGEXP_LIKE dot stops at newline", "SELECT COUNT(*) FROM DUAL WHERE REGEXP_LIKE('a\nb', 'a.b')", "0"},
        {"REGEXP_LIKE n", "SELECT COUNT(*) FROM DUAL WHERE REGEXP_LIKE('a\nb', 'a.b', 'n')", "1"},
        {"REGEXP_LIKE without m", "SELECT COUNT(*) FROM DUAL WHERE REGEXP_LIKE('a\nb', '^b')", "0"},
        {"REGEXP_LIKE m", "SELECT COUNT(*) FROM DUAL WHERE REGEXP_LIKE('a\nb', '^b', 'm')", "1"},
        {"REGEXP_LIKE POSIX class", "SELECT COUNT(*) FROM DUAL WHERE REGEXP_LIKE('ab12', '[[:digit:]]{2}$')", "1"},
        {"TO_CHAR of a fraction", "SELECT TO_CHAR(0.5) FROM DUAL", ".5"},
        {"TO_CHAR of a negative fraction", "SELECT TO_CHAR(-0.25) FROM DUAL", "-.25"},
        {"integer division is exact", "SELECT TO_CHAR(7/2) FROM DUAL", "3.5"},
        {"whole quotient prints without .0", "SELECT 4/2 FROM DUAL", "2"},
        {"TO_CHAR with a number model", "SELECT TO_CHAR(1234.5, 'FM9990.00') FROM DUAL", "1234.50"},
        {"TO_CHAR of a date", "SELECT TO_CHAR(CREATED, 'DD.MM.YYYY HH24:MI:SS') FROM USER_OBJECTS",
         "05.03.2024 14:07:09"},
        {"TO_CHAR timestamp model", "SELECT to_char(CREATED, 'yyyy/mm/dd hh24:mi:ss.ff tzh:tzm') FROM USER_OBJECTS",
         "2024/03/05 14:07:09.000000 +00:00"},
        {"TO_CHAR month and day names", "SELECT TO_CHAR(CREATED, 'Dy DD-MON-YYYY') FROM USER_OBJECTS",
         "Tue 05-MAR-2024"},
        {"TO_CHAR of an interval text", "SELECT TO_CHAR('+000 01:00:00') FROM DUAL", "+000 01:00:00"},
        {"INSTR second occurrence", "SELECT INSTR('abcabc', 'b', 1, 2) FROM DUAL", "5"},
        {"INSTR from the end", "SELECT INSTR('abcabc', 'b', -1) FROM DUAL", "5"},
        {"INSTR not found", "SELECT INSTR('abc', 'z') FROM DUAL", "0"},
        {"INSTR in partition names", "SELECT INSTR('TABLE PARTITION', 'PARTITION') FROM DUAL", "7"},
        {"SUBSTR from the end", "SELECT SUBSTR('abcdef', -3, 2) FROM DUAL", "de"},
        {"SUBSTR position 0 is 1", "SELECT SUBSTR('abc', 0, 1) FROM DUAL", "a"},
        {"SUBSTR past the end is NULL", "SELECT SUBSTR('abc', 5) FROM DUAL", "<null>"},
        {"SUBSTR counts characters", "SELECT SUBSTR('äöü', 2, 1) FROM DUAL", "ö"},
        {"SUBSTR with a length beyond any text", "SELECT SUBSTR('abc', 2, 1e300) FROM DUAL", "bc"},
        {"SUBSTR from far before the start", "SELECT SUBSTR('abc', -1e300) FROM DUAL", "<null>"},
        {"UPPER of all of Unicode", "SELECT UPPER('ärger été') FROM DUAL", "ÄRGER ÉTÉ"},
        {"LOWER of all of Unicode", "SELECT LOWER('ÉCOLE Ωmega') FROM DUAL", "école ωmega"},
        {"USER is the session user", "SELECT USER FROM DUAL", "SCOTT"},
        {"USER inside quotes stays", "SELECT 'USER' FROM DUAL", "USER"},
        {"USERNAME is a column", "SELECT USERNAME FROM USER_USERS", "SCOTT"},
        {"SYSDATE", "SELECT LENGTH(TO_CHAR(SYSDATE, 'YYYY')) FROM DUAL", "4"},
        {"MINUS", "SELECT COUNT(*) FROM (SELECT 1 FROM DUAL MINUS SELECT 1 FROM DUAL)", "0"},
        {"LEAST", "SELECT LEAST(3, 1, 2) FROM DUAL", "1"},
        {"DEFERRABLE column", "SELECT DEFERRABLE FROM USER_CONSTRAINTS", "NOT DEFERRABLE"},
        {"SYS prefix", "SELECT COUNT(*) FROM SYS.SYSTEM_PRIVILEGE_MAP", "1"},
        {"APEX schema prefix", "SELECT APPLICATION_NAME FROM APEX_240200.APEX_APPLICATIONS", "Demo"},
        {"q-quoted literal", "SELECT q'[it's]' FROM DUAL", "it's"},
        {"line comment before the FROM", "SELECT 1 X -- a comment\nFROM DUAL", "1"},
        {"hint comment", "SELECT /*+FIRST_ROWS*/ 'h' FROM DUAL", "h"},
        {"empty texts are NULL in the data", "SELECT COUNT(*) FROM CHILDREN WHERE KIND IS NULL", "1"},
        {"a denied name as a text value",
         "SELECT COUNT(*) FROM DUAL WHERE 'DBA_SOURCE' IN ('LD_PASSWORDS', 'DBA_SOURCE')", "1"},
        {"a denied name as a selected text", "SELECT 'DBA_SOURCE', 1 FROM DUAL", "DBA_SOURCE"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row's error becomes a failure of that row only, so the remaining rows still run.
        try {
            EXPECT_EQ(First(*c, r.sql), r.expected);
        } catch (const db::Error& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST_F(LocalDictTest, OuterJoinKeepsRowsWhenTheOuterTableIsFiltered) {
    auto c = Login(*dict_, "SCOTT", "tiger");
    db::Query q(*c);
    // Both conditions carry (+). If B.KIND(+) = 'X' were applied as a plain filter, 'two', which
    // has no child of kind X, would vanish instead of showing an empty KIND.
    q.SQL = {"SELECT A.NAME, B.KIND", "FROM PARENTS A, CHILDREN B", "WHERE B.ID(+) = A.ID AND B.KIND(+) = 'X'",
             "ORDER BY A.ID"};
    q.Open();
    std::vector<std::string> got;
    for (; !q.Eof(); q.Next())
        got.push_back(q.FieldByName("name").AsString() + "=" + q.FieldByName("KIND").AsString());
    EXPECT_EQ(got, (std::vector<std::string>{"one=X", "two=", "three=X"}));
}

// Bind names and field names match case-insensitively. The parameter is set as PRIV and later as
// priv, both for :Priv, and fields are read as cnt and Cnt.
TEST_F(LocalDictTest, FieldsBindsAndLongValues) {
    auto c = Login(*dict_, "SCOTT", "tiger");
    db::Query q(*c);
    q.SQL = {"Select Count(*) CNT from session_privs ", "where privilege= :Priv"};
    // Setting the parameter again and reopening the query runs it with the new value, which gives
    // 0 rows.
    q.SetParam("PRIV", "CREATE SESSION");
    q.Open();
    EXPECT_EQ(q.FieldNames(), std::vector<std::string>{"CNT"});
    EXPECT_EQ(q.FieldByName("cnt").AsInteger(), 1);
    EXPECT_TRUE(q.HasField("Cnt"));
    EXPECT_FALSE(q.HasField("OWNER"));
    EXPECT_THROW(q.FieldByName("OWNER"), db::Error);
    q.SetParam("priv", "SELECT ANY DICTIONARY");
    q.Open();
    EXPECT_EQ(q.FieldByName("CNT").AsInteger(), 0);

    // The new statement has no binds, so the earlier parameter is cleared before opening it.
    q.SQL = {"SELECT CREATED, LAST_DDL_TIME, NULL N FROM USER_OBJECTS"};
    q.ClearParams();
    q.Open();
    EXPECT_EQ(q.FieldByName("CREATED").AsDateTime(), DateTime::Date(2024, 3, 5, 14, 7, 9));
    EXPECT_EQ(q.FieldByName("CREATED").AsString(), "05.03.2024 14:07:09");
    // A NULL field reads as an invalid date and as integer 0, and IsNull tells it apart from a
    // real 0.
    EXPECT_FALSE(q.FieldByName("N").AsDateTime().Valid());
    EXPECT_EQ(q.FieldByName("N").AsInteger(), 0);
    EXPECT_TRUE(q.FieldByName("N").IsNull());

    // A bind with no value set makes Open throw.
    q.SQL = {"SELECT :Missing FROM DUAL"};
    EXPECT_THROW(q.Open(), db::Error);

    // SQLite's printf repeats the character 100000 times, so one source line is 100000 characters
    // long and must come back whole.
    FixtureDict big(false,
                    "INSERT INTO DBA_SOURCE VALUES ('SCOTT', 'BIG', 'PACKAGE BODY', 1, printf('%.*c', 100000, 'x'));");
    auto c2 = Login(big, "SCOTT", "tiger");
    EXPECT_EQ(First(*c2, "SELECT TEXT FROM USER_SOURCE WHERE NAME = 'BIG'").size(), 100000u);
}

// A query keeps its row's values from one row to the next and overwrites them in
// place: nothing of a row may show in the next (a date, a NULL, a longer text).
TEST_F(LocalDictTest, EachRowShowsOnlyItsOwnValues) {
    // The columns hold mixed types: a text that is no date in the DATE column, numbers in both
    // columns, and NULLs after values. Values left over from one row would show in the next.
    FixtureDict mixed(false,
                      "CREATE TABLE MIXED(ID NUMBER, D DATE, V VARCHAR2(40));\n"
                      "INSERT INTO MIXED VALUES (1, '2024-01-02 03:04:05', 'a text longer than a short string'),\n"
                      "  (2, NULL, NULL), (3, 'not a date', 'x'), (4, 12, 7), (5, '2025-06-14 13:30:00', NULL);");
    auto c = Login(mixed, "SCOTT", "tiger");
    const struct {
        const char* name;
        bool dNull;
        std::string d;
        bool dDate;
        bool vNull;
        std::string v;
    } rows[] = {
        {"a date and a long text", false, "02.01.2024 03:04:05", true, false, "a text longer than a short string"},
        {"NULLs after values", true, "", false, true, ""},
        {"a text in a date column after a NULL", false, "not a date", false, false, "x"},
        {"numbers", false, "12", false, false, "7"},
        {"a date again, a NULL after a text", false, "14.06.2025 13:30:00", true, true, ""},
    };
    // A date prints as DD.MM.YYYY HH24:MI:SS only when AsDateTime is valid; 'not a date' and 12
    // come back as they were stored.
    db::Query q(*c);
    q.SQL = {"SELECT D, V FROM MIXED ORDER BY ID"};
    q.Open();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.FieldByName("D").IsNull(), row.dNull);
        EXPECT_EQ(q.FieldByName("D").AsString(), row.d);
        EXPECT_EQ(q.FieldByName("D").AsDateTime().Valid(), row.dDate);
        EXPECT_EQ(q.FieldByName("V").IsNull(), row.vNull);
        EXPECT_EQ(q.FieldByName("V").AsString(), row.v);
        q.Next();
    }
    // Past the last row a field reads as NULL, so nothing of row 5 stays behind.
    EXPECT_TRUE(q.Eof());
    EXPECT_TRUE(q.FieldByName("V").IsNull());
}

// A table hidden from the session gets 942, as an absent table does, so its existence does not
// show. The same holds when the table is named by schema, by a quoted text, or inside a subquery
// or join. Writing is 1031 (insufficient privileges).
TEST_F(LocalDictTest, ErrorsCarryOracleNumbers) {
    auto scott = Login(*dict_, "SCOTT", "tiger");
    const struct {
        const char* name;
        const char* sql;
        int code;
    } rows[] = {
        {"unknown table", "SELECT * FROM NO_SUCH_VIEW", 942},
        {"unknown column", "SELECT NO_SUCH_COLUMN FROM DUAL", 904},
        {"owner column left out of USER_SOURCE", "SELECT OWNER FROM USER_SOURCE", 904},
        {"DBA view without the privilege", "SELECT COUNT(*) FROM SYS.DBA_SOURCE", 942},
        {"parameter view without the privilege", "SELECT VALUE FROM V$PARAMETER", 942},
        {"password table", "SELECT * FROM LD_PASSWORDS", 942},
        {"password table by schema", "SELECT * FROM main.\"ld_passwords\"", 942},
        {"password table named by a string", "SELECT * FROM 'LD_PASSWORDS'", 942},
        {"password table through a subquery string", "SELECT COUNT(*) FROM (SELECT * FROM 'ld_passwords')", 942},
        {"DBA view by schema", "SELECT COUNT(*) FROM MAIN.DBA_SOURCE", 942},
        {"DBA view named by a string", "SELECT COUNT(*) FROM 'DBA_SOURCE'", 942},
        {"DBA view named by a string after a comma", "SELECT COUNT(*) FROM DUAL, 'dba_source' S", 942},
        {"DBA view named by a string in a join", "SELECT COUNT(*) FROM DUAL D JOIN 'DBA_SOURCE' S ON 1 = 1", 942},
        {"another schema's APEX views", "SELECT * FROM APEX_999.APEX_APPLICATIONS", 942},
        {"writing", "DELETE FROM PARENTS", 1031},
        {"creating", "CREATE TABLE T(X)", 1031},
        {"unknown regexp flag", "SELECT COUNT(*) FROM DUAL WHERE REGEXP_LIKE('a', 'a', 'q')", 1760},
        {"bad escape", "SELECT COUNT(*) FROM DUAL WHERE 'a' LIKE 'a!' ESCAPE '!'", 1424},
        {"unbound variable", "SELECT :X FROM DUAL", 1008},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ErrorCode(*scott, r.sql), r.code);
    }
    // Beyond the code, the message must match Oracle's own text exactly.
    try {
        First(*scott, "SELECT NO_SUCH_COLUMN FROM DUAL");
    } catch (const db::Error& e) {
        EXPECT_STREQ(e.what(), "ORA-00904: \"NO_SUCH_COLUMN\": invalid identifier");
    }
}

// A wrong password, an unknown user and a user without an account all get the same 1017, so a
// caller cannot tell which one failed.
TEST_F(LocalDictTest, LogonChecksTheSaltedPassword) {
    const struct {
        const char* name;
        const char* user;
        const char* password;
        int code;
    } rows[] = {
        {"wrong password", "SCOTT", "TIGER", 1017},
        {"unknown user", "NOBODY", "tiger", 1017},
        {"user without an account", "APEX_240200", "", 1017},
        {"good", "scott", "tiger", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        int code = 0;
        try {
            Login(*dict_, r.user, r.password);
        } catch (const db::Error& e) {
            code = e.Code();
            // When the password is not empty, the message must not contain it. When it is empty,
            // both sides are the same find, so nothing is checked.
            EXPECT_EQ(std::string(e.what()).find(r.password), std::string(e.what()).size() > 0 && *r.password
                                                                  ? std::string::npos
                                                                  : std::string(e.what()).find(r.password));
        }
        EXPECT_EQ(code, r.code);
    }
    // A dictionary file that does not exist gets 12154, the error Oracle gives for a name it
    // cannot resolve.
    db::Connection missing([](const db::ConnectSettings&) { return db::localdict::MakeBackend("/nonexistent/x.db"); });
    missing.Username = "SCOTT";
    missing.Password = "tiger";
    try {
        missing.Connect();
        ADD_FAILURE();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.Code(), 12154);
    }
    // Password is empty after Connect even though the connect failed.
    EXPECT_TRUE(missing.Password.empty());

    // Only hashes reach the file.
    std::ifstream in(dict_->Path(), std::ios::binary);
    // The whole dictionary file is read as bytes; neither plain password may appear in it.
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str().find("tiger"), std::string::npos);
    EXPECT_EQ(bytes.str().find("hr-pass"), std::string::npos);
}

TEST_F(LocalDictTest, ViewFamiliesFollowTheSession) {
    auto scott = Login(*dict_, "SCOTT", "tiger");
    // Counts follow the session: 2 own source rows, 3 through ALL_SOURCE, 5 users.
    EXPECT_EQ(First(*scott, "SELECT COUNT(*) FROM USER_SOURCE"), "2");
    // Own rows plus the granted package, not the other one.
    EXPECT_EQ(First(*scott, "SELECT COUNT(*) FROM SYS.ALL_SOURCE"), "3");
    EXPECT_EQ(First(*scott, "SELECT COUNT(*) FROM SYS.ALL_SOURCE WHERE NAME = 'PKG_SECRET'"), "0");
    EXPECT_EQ(First(*scott, "SELECT OWNER FROM USER_CONSTRAINTS"), "SCOTT");
    EXPECT_EQ(First(*scott, "SELECT COUNT(*) FROM SYS.ALL_USERS"), "5");
    EXPECT_EQ(scott->ServerVersion(), "19.3.0.0.0");

    // Level 3 through a role granted through another role.
    auto reader = Login(*dict_, "DICTREADER", "dict");
    // DBA_SOURCE shows all 4 source rows to a user whose privilege comes through a role granted to
    // one of its roles; SESSION_ROLES lists both roles.
    EXPECT_EQ(First(*reader, "SELECT COUNT(*) FROM sys.dba_SOURCE"), "4");
    EXPECT_EQ(First(*reader, "SELECT COUNT(*) FROM session_privs WHERE privilege = 'SELECT ANY DICTIONARY'"), "1");
    EXPECT_EQ(First(*reader, "SELECT COUNT(*) FROM SESSION_ROLES"), "2");

    // SELECT ANY TABLE shows no stored source, and DBA_ views only with O7_DICTIONARY_ACCESSIBILITY.
    auto old = Login(*dict_, "OLDDBA", "old");
    EXPECT_EQ(First(*old, "SELECT COUNT(*) FROM ALL_SOURCE"), "0");
    EXPECT_EQ(ErrorCode(*old, "SELECT COUNT(*) FROM DBA_SOURCE"), 942);
    // FixtureDict(true) builds a second dictionary whose O7_DICTIONARY_ACCESSIBILITY is TRUE, as
    // the probe test's "parameter TRUE" row shows.
    FixtureDict o7(true);
    auto old7 = Login(o7, "OLDDBA", "old");
    EXPECT_EQ(First(*old7, "SELECT COUNT(*) FROM DBA_SOURCE"), "4");
}

// The block calls get_parameter_value and then raises -20001 and -20002. The answer comes back as
// the error raised: 20001 with the name for FALSE, 20002 for TRUE, 20003 with the value for a
// number, 20004 with the value for a text, and 20000 for an unknown name. A user without rights
// gets 1031, and any other block gets 6550.
TEST_F(LocalDictTest, ParameterProbeAnswersThroughTheErrorPath) {
    const std::string probe = "\nDeclare\n    IntVal number;\n Begin\n    TipPar := dbms_utility.get_parameter_value('";
    // The parameter name goes into the call and into the FALSE message, as the prefix of the 20001
    // row expects.
    auto block = [&](const std::string& name) {
        return probe + name + "', intval,strval);\n RAISE_APPLICATION_ERROR(-20001, 'FALSE (" + name +
               ")');\n RAISE_APPLICATION_ERROR(-20002, 'TRUE');\n End;";
    };
    FixtureDict o7(true);
    const struct {
        const char* name;
        const FixtureDict* dict;
        const char* user;
        const char* password;
        std::string sql;
        int code;
        const char* prefix;
    } rows[] = {
        {"parameter FALSE", dict_, "DICTREADER", "dict", block("O7_DICTIONARY_ACCESSIBILITY"), 20001,
         "ORA-20001: FALSE (O7_DICTIONARY_ACCESSIBILITY)"},
        {"parameter TRUE", &o7, "OLDDBA", "old", block("O7_DICTIONARY_ACCESSIBILITY"), 20002, "ORA-20002: TRUE\n"},
        {"numeric parameter", dict_, "DICTREADER", "dict", block("open_cursors"), 20003, "ORA-20003: 300"},
        {"text parameter", dict_, "DICTREADER", "dict", block("db_name"), 20004, "ORA-20004: DEMO"},
        {"unknown parameter", dict_, "DICTREADER", "dict", block("nope"), 20000, "ORA-20000:"},
        {"without rights", dict_, "SCOTT", "tiger", block("O7_DICTIONARY_ACCESSIBILITY"), 1031, "ORA-01031"},
        {"any other block", dict_, "DICTREADER", "dict", "begin null; end;", 6550, "ORA-06550"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto c = Login(*r.dict, r.user, r.password);
        std::vector<int> seen;
        // OnError records each error code before the exception reaches the catch below; exactly
        // one event must be seen per block.
        c->OnError = [&](const db::Error& e) { seen.push_back(e.Code()); };
        db::Script s(*c);
        s.SQL = {r.sql};
        try {
            s.Execute();
            ADD_FAILURE() << "no error";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.Code(), r.code);
            EXPECT_EQ(std::string(e.what()).rfind(r.prefix, 0), 0u) << e.what();
        }
        EXPECT_EQ(seen, std::vector<int>{r.code});  // the event comes first
    }
}

// The backend is used without a Connection, and Connect is called twice on the same backend. The
// second user's roles and privileges must replace the first's, not add to them.
TEST_F(LocalDictTest, ReconnectTakesTheNewUsersGrantsOnly) {
    auto backend = db::localdict::MakeBackend(dict_->Path());
    auto count = [&](const std::string& sql) {
        auto cursor = backend->Open(sql, {});
        EXPECT_TRUE(cursor->Next());
        return cursor->Get(0).text;
    };
    // After this login SESSION_ROLES lists 2 roles; after the next it must list 0.
    backend->Connect(db::ConnectSettings{"DICTREADER", "dict", "DEMO", {}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM SESSION_ROLES"), "2");
    backend->Connect(db::ConnectSettings{"SCOTT", "tiger", "DEMO", {}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM SESSION_ROLES"), "0");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SESSION_PRIVS WHERE PRIVILEGE = 'SELECT ANY DICTIONARY'"), "0");
}

TEST(LocalDictFactory, EnvironmentChoosesTheLocalDictionary) {
    FixtureDict dict;
    // With the variable set to a dictionary path, a default Connection uses the local backend and
    // reports client version 19300.
    sys::SetEnv("LORVANE_LOCALDICT", dict.Path());
    {
        db::Connection c;
        c.Username = "SCOTT";
        c.Password = "tiger";
        c.Connect();
        EXPECT_TRUE(c.Connected());
        EXPECT_TRUE(c.ClientPrepared());
        EXPECT_EQ(c.ClientVersionNumber(), 19300);
        c.Disconnect();
        EXPECT_FALSE(c.Connected());
        db::Query q(c);
        q.SQL = {"SELECT 1 FROM DUAL"};
        // After Disconnect the query throws instead of reaching the backend.
        EXPECT_THROW(q.Open(), db::Error);
    }
    sys::UnsetEnv("LORVANE_LOCALDICT");
    db::Connection oracle;
    // Without the variable, the default connection looks for an Oracle client; none can be loaded
    // here, so ClientError is thrown.
    EXPECT_THROW(oracle.DetectClient(), db::ClientError);
    // A client that cannot be loaded does not pass the error event.
    int events = 0;
    oracle.OnError = [&](const db::Error&) { ++events; };
    EXPECT_THROW(oracle.Connect(), db::ClientError);
    EXPECT_EQ(events, 0);
}

TEST(LocalDictBuilder, RefusesAccountsThatAreNoUsers) {
    TempDir dir;
    // An account for a user who is not in the schema makes BuildDictionary throw and leave no file
    // at the target path. A schema statement that cannot run throws as well.
    EXPECT_THROW(db::localdict::BuildDictionary(dir.File("d.db"), {kFixtureSchema}, {{"GHOST", "x"}}, 10), db::Error);
    EXPECT_FALSE(std::filesystem::exists(dir.File("d.db")));
    EXPECT_THROW(db::localdict::BuildDictionary(dir.File("d.db"), {"CREATE TABLE"}, {}, 10), db::Error);
    // A failed build leaves no half-built file behind either.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "left behind in " << dir.Path();
    // Each row names a table or column that the schema does not have: DBA_NONE is no table, OWNR
    // is not a column of DBA_SOURCE2, and NAMEX is not one either. Building must refuse each row.
    for (const char* row :
         {"('DBA_NONE', 'OWNER', 'USER_NONE', NULL, NULL)", "('DBA_SOURCE2', 'OWNR', 'U', NULL, NULL)",
          "('DBA_SOURCE2', 'OWNER', 'U', NULL, 'OWNER,NAMEX')"}) {
        SCOPED_TRACE(row);
        const std::string sql =
            std::string("CREATE TABLE DBA_SOURCE2(OWNER, NAME); INSERT INTO LD_DICT_VIEWS VALUES ") + row;
        EXPECT_THROW(db::localdict::BuildDictionary(dir.File("d.db"), {kFixtureSchema, sql}, {}, 10), db::Error);
    }
    // Lines starting with '#' and blank lines are skipped, and CR before LF is dropped. Each line
    // is split at its first '=', and the name is trimmed and upper-cased. The password keeps all
    // its other characters, including a second '=' and a leading blank: 'HR = x' gives HR and '
    // x'.
    const auto accounts = db::localdict::ParseAccounts("# demo\r\nscott=ti=ger\r\n\nHR = x\n");
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0], (std::pair<std::string, std::string>{"SCOTT", "ti=ger"}));
    EXPECT_EQ(accounts[1], (std::pair<std::string, std::string>{"HR", " x"}));
}

}  // namespace
