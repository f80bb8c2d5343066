// Which rows the ALL_ views show: one dictionary made from the real schema, one row of
// another schema per rule, and for each rule a user whose grant the rule honours.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/db/Db.h"
#include "platform/db/localdict/AllViews.h"
#include "platform/db/localdict/LocalDict.h"
#include "platform/db/localdict/SqlTranslate.h"
#include "support/TempDir.h"

using namespace db::localdict;

namespace {

// Reads the whole file in binary mode; a file that cannot be opened yields empty text.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits on commas without trimming: "A,B" gives {"A", "B"}, and an empty list gives no items at
// all.
std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        out.push_back(item);
    return out;
}

// Finds the view's shape by exact name; returns null when ViewShapes lists none, and the setup
// then adds only the owner column to the row.
const ViewShape* ShapeOf(const std::string& view) {
    for (const auto& s : ViewShapes())
        if (view == s.view)
            return &s;
    return nullptr;
}

// The owner column of each ALL_ view's base table, as the schema's LD_DICT_VIEWS has it.
struct Family {
    // base is the table an ALL_ view reads and owner the column of that table naming the owning
    // schema; the visibility test filters on that column.
    std::string base, owner;
};

// Hand-written objects: APP owns a package, a type, a trigger, a procedure and a table.
const char* kObjects = R"SQL(
INSERT INTO DBA_USERS (USERNAME, USER_ID, PASSWORD, PROFILE) VALUES ('APP', 1, 'x', 'DEFAULT'), ('NOBODY', 2, 'x', 'DEFAULT'),
  ('U_EXEC', 3, 'x', 'DEFAULT'), ('U_ROLE', 4, 'x', 'DEFAULT'), ('U_ANYJOB', 5, 'x', 'DEFAULT'), ('U_SELPKG', 6, 'x', 'DEFAULT'),
  ('U_DICT', 7, 'x', 'DEFAULT');
INSERT INTO DBA_SOURCE (OWNER, NAME, TYPE, LINE, TEXT) VALUES
  ('APP', 'PK', 'PACKAGE', 1, 'package pk is end;'), ('APP', 'PK', 'PACKAGE BODY', 1, 'package body pk is end;'),
  ('APP', 'TY', 'TYPE', 1, 'type ty as object (a number);'), ('APP', 'TY', 'TYPE BODY', 1, 'type body ty is end;'),
  ('APP', 'TR', 'TRIGGER', 1, 'trigger tr'), ('APP', 'PR', 'PROCEDURE', 1, 'procedure pr is begin null; end;');
INSERT INTO DBA_OBJECTS (OWNER, OBJECT_NAME, OBJECT_TYPE) VALUES ('APP', 'PK', 'PACKAGE'), ('APP', 'PK', 'PACKAGE BODY'),
  ('APP', 'T', 'TABLE');
INSERT INTO DBA_TABLES (OWNER, TABLE_NAME) VALUES ('APP', 'T');
INSERT INTO DBA_TAB_PRIVS (GRANTEE, OWNER, TABLE_NAME, PRIVILEGE) VALUES ('U_EXEC', 'APP', 'PK', 'EXECUTE'),
  ('R_TYPES', 'APP', 'TY', 'EXECUTE'), ('PUBLIC', 'APP', 'PR', 'EXECUTE'), ('U_SELPKG', 'APP', 'PK', 'SELECT');
INSERT INTO DBA_ROLE_PRIVS (GRANTEE, GRANTED_ROLE) VALUES ('U_ROLE', 'R_TYPES');
INSERT INTO DBA_SYS_PRIVS (GRANTEE, PRIVILEGE) VALUES ('U_ANYJOB', 'CREATE ANY JOB'), ('U_DICT', 'SELECT ANY DICTIONARY');
INSERT INTO "V$PARAMETER" (NAME, VALUE) VALUES ('O7_DICTIONARY_ACCESSIBILITY', 'FALSE');
)SQL";

// One dictionary is built for the whole suite and shared; every test logs in through fresh
// connections of its own.
class AllViews : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string dataDir = std::string(LORVANE_SOURCE_DIR) + "/data/localdict/";
        std::string sql = kObjects;
        std::vector<std::pair<std::string, std::string>> accounts;
        for (const char* u : {"APP", "NOBODY", "U_EXEC", "U_ROLE", "U_ANYJOB", "U_SELPKG", "U_DICT"})
            accounts.emplace_back(u, "pw");
        // Per rule i: owner O<i> holds object X<i>; G<i> holds the object grant, S<i> the system privilege.
        const auto& rules = VisibilityRules();
        // Allocated here and freed in TearDownTestSuite; several rules on one view store the same
        // pair, since both values come from the first place the view's key occurs in the schema.
        families_ = new std::map<std::string, Family>;
        const std::string schema = ReadFile(dataDir + "schema.sql");
        for (std::size_t i = 0; i < rules.size(); ++i) {
            const auto& r = rules[i];
            const std::string n = std::to_string(i);
            const ViewShape* shape = ShapeOf(r.view);
            // Base table and owner column from the schema's LD_DICT_VIEWS line of this view.
            const std::string key = "'" + std::string(r.view) + "', ";
            // The key is the view name in quotes followed by a comma, as it appears inside a
            // VALUES list of the schema text.
            const std::size_t at = schema.find(key);
            ASSERT_NE(at, std::string::npos) << r.view;
            // Backs up to the VALUES (' that opens this line; 9 is the length of that marker, so
            // lineStart points at the first character of the first value.
            const std::size_t lineStart = schema.rfind("VALUES ('", at) + 9;
            const std::string base = schema.substr(lineStart, schema.find('\'', lineStart) - lineStart);
            // The owner column is the second quoted value: for VALUES ('B', 'O', ...) base becomes
            // B and owner becomes O.
            const std::size_t ownerStart = schema.find("', '", lineStart) + 4;
            const std::string owner = schema.substr(ownerStart, schema.find('\'', ownerStart) - ownerStart);
            (*families_)[r.view] = Family{base, owner};
            // The row's owner is O<i>, a schema none of the login accounts has, so only a grant or
            // privilege can make the row visible.
            std::string cols = QuoteName(owner), vals = "'O" + n + "'";
            // A separate grant-owner column, when the shape names one, gets the same O<i> so the
            // object grant below matches the row.
            if (shape && *shape->grantOwner && shape->grantOwner != owner)
                cols += ", " + QuoteName(shape->grantOwner), vals += ", 'O" + n + "'";
            // The object-name column gets X<i>, the name the G<i> grant refers to.
            if (shape && *shape->grantName)
                cols += ", " + QuoteName(shape->grantName), vals += ", 'X" + n + "'";
            // When the rule limits object types, the row takes the first listed type so that the
            // rule applies to it.
            if (shape && *shape->typeColumn && *r.objectTypes)
                cols += ", " + QuoteName(shape->typeColumn), vals += ", '" + Split(r.objectTypes)[0] + "'";
            sql += "INSERT INTO " + QuoteName(base) + " (" + cols + ") VALUES (" + vals + ");\n";
            // G<i> and S<i> become dictionary users here; each also needs an account entry below
            // to be able to log in.
            sql += "INSERT INTO DBA_USERS (USERNAME) VALUES ('G" + n + "'), ('S" + n + "');\n";
            if (*r.objectPrivs) {
                // An objectPrivs of "*" is granted as SELECT; otherwise the first listed privilege
                // is granted.
                const std::string priv = std::string(r.objectPrivs) == "*" ? "SELECT" : Split(r.objectPrivs)[0];
                sql += "INSERT INTO DBA_TAB_PRIVS (GRANTEE, OWNER, TABLE_NAME, PRIVILEGE) VALUES ('G" + n + "', 'O" +
                       n + "', 'X" + n + "', '" + priv + "');\n";
            }
            // A systemPrivs of "*" marks a row every user sees, as the visibility test expects, so
            // no privilege is granted for it.
            if (*r.systemPrivs && std::string(r.systemPrivs) != "*")
                sql += "INSERT INTO DBA_SYS_PRIVS (GRANTEE, PRIVILEGE) VALUES ('S" + n + "', '" +
                       Split(r.systemPrivs)[0] + "');\n";
            accounts.emplace_back("G" + n, "pw");
            accounts.emplace_back("S" + n, "pw");
        }
        dir_ = new TempDir;
        path_ = dir_->File("dict.db");
        // The schema script runs before the generated one, so the tables its INSERTs fill already
        // exist.
        BuildDictionary(path_, {schema, sql}, accounts, 1);
    }
    static void TearDownTestSuite() {
        delete dir_;
        delete families_;
    }

    // Each call opens a new connection; every account the setup built has the password pw.
    static std::unique_ptr<db::Connection> Login(const std::string& user) {
        auto c = std::make_unique<db::Connection>([](const db::ConnectSettings&) { return MakeBackend(path_); });
        c->Username = user;
        c->Password = "pw";
        c->Connect();
        return c;
    }
    // Every row's first column, joined by ",".
    static std::string Rows(db::Connection& c, const std::string& sql) {
        db::Query q(c);
        q.SQL = {sql};
        q.Open();
        std::string out;
        // Errors are not caught here, so a query that fails ends the test with the thrown error.
        for (; !q.Eof(); q.Next())
            out += (out.empty() ? "" : ",") + q.FieldByName(q.FieldNames().at(0)).AsString();
        return out;
    }

    static TempDir* dir_;
    static std::string path_;
    static std::map<std::string, Family>* families_;
};
TempDir* AllViews::dir_ = nullptr;
std::string AllViews::path_;
std::map<std::string, Family>* AllViews::families_ = nullptr;

// The count filters the owner column on O<i>, a value only this rule's row holds, so it is 1
// exactly when the logged-in user may see that row.
TEST_F(AllViews, EachRuleShowsAnotherSchemasRowToItsHolderOnly) {
    auto nobody = Login("NOBODY");
    const auto& rules = VisibilityRules();
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const auto& r = rules[i];
        const std::string n = std::to_string(i);
        SCOPED_TRACE(std::string(r.view) + " rule " + n + " (" + r.objectPrivs + " / " + r.systemPrivs + ")");
        const std::string count = "SELECT COUNT(*) FROM " + std::string(r.view) + " WHERE " +
                                  QuoteName((*families_)[r.view].owner) + " = 'O" + n + "'";
        // Such a rule shows the row to every user, so even NOBODY must count 1; for any other rule
        // NOBODY must count 0.
        const bool everyone = std::string(r.systemPrivs) == "*";
        EXPECT_EQ(Rows(*nobody, count), everyone ? "1" : "0");
        // Holders are tested only for the kind of grant the rule names: the setup gave G<i> the
        // object privilege and S<i> the system privilege.
        if (*r.objectPrivs) {
            auto holder = Login("G" + n);
            EXPECT_EQ(Rows(*holder, count), "1") << "object grant";
        }
        if (*r.systemPrivs && !everyone) {
            auto holder = Login("S" + n);
            EXPECT_EQ(Rows(*holder, count), "1") << "system privilege";
        }
    }
}

// Each row logs in as its user against the hand-written APP objects and compares the joined first
// column of the result.
TEST_F(AllViews, GrantsShowWhatOracleShows) {
    const struct {
        const char* name;
        const char* user;
        const char* sql;
        const char* expected;
    } rows[] = {
        {"own units whole", "APP", "SELECT TYPE FROM ALL_SOURCE WHERE NAME = 'PK' ORDER BY TYPE",
         "PACKAGE,PACKAGE BODY"},
        {"nothing granted", "NOBODY", "SELECT TYPE FROM ALL_SOURCE WHERE NAME = 'PK'", ""},
        {"EXECUTE shows the declaring unit, not the body", "U_EXEC",
         "SELECT TYPE FROM ALL_SOURCE WHERE NAME = 'PK' ORDER BY TYPE", "PACKAGE"},
        {"EXECUTE through a role: the type, not its body", "U_ROLE",
         "SELECT TYPE FROM ALL_SOURCE WHERE NAME = 'TY' ORDER BY TYPE", "TYPE"},
        {"EXECUTE to PUBLIC", "NOBODY", "SELECT TYPE FROM ALL_SOURCE WHERE NAME = 'PR'", "PROCEDURE"},
        {"a grant ALL_SOURCE does not honour", "U_SELPKG", "SELECT TYPE FROM ALL_SOURCE WHERE NAME = 'PK'", ""},
        {"ALL_OBJECTS: the granted package, not its body", "U_EXEC",
         "SELECT OBJECT_TYPE FROM ALL_OBJECTS WHERE OBJECT_NAME = 'PK'", "PACKAGE"},
        {"an unrelated ANY privilege shows nothing", "U_ANYJOB",
         "SELECT COUNT(*) FROM ALL_SOURCE WHERE NAME IN ('PK', 'TY', 'TR')", "0"},
        {"an unrelated ANY privilege, tables", "U_ANYJOB", "SELECT COUNT(*) FROM ALL_TABLES WHERE OWNER = 'APP'", "0"},
        {"SELECT ANY DICTIONARY shows every row", "U_DICT", "SELECT COUNT(*) FROM ALL_SOURCE WHERE OWNER = 'APP'", "6"},
        {"every user is listed", "NOBODY", "SELECT COUNT(*) FROM ALL_USERS WHERE USERNAME IN ('APP', 'U_DICT')", "2"},
    };
    // The SELECT ANY DICTIONARY row expects 6 because kObjects gives APP six source units: PK and
    // its body, TY and its body, TR and PR.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto c = Login(r.user);
        EXPECT_EQ(Rows(*c, r.sql), r.expected);
    }
}

// SELECT * must give exactly these columns in this order; PASSWORD and PROFILE, which the setup
// fills in DBA_USERS, are not among them.
TEST_F(AllViews, AllUsersHasOraclesColumns) {
    auto c = Login("NOBODY");
    db::Query q(*c);
    q.SQL = {"SELECT * FROM ALL_USERS"};
    q.Open();
    std::string names;
    for (const auto& n : q.FieldNames())
        names += (names.empty() ? "" : ",") + n;
    EXPECT_EQ(names,
              "USERNAME,USER_ID,CREATED,COMMON,ORACLE_MAINTAINED,INHERITED,DEFAULT_COLLATION,IMPLICIT,ALL_SHARD");
}

}  // namespace
