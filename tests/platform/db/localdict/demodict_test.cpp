// The shipped demo dictionary, once it is built: APEX ids exact, level-2 views as on the server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/db/Db.h"
#include "platform/db/localdict/LocalDict.h"

namespace {

class DemoDict : public ::testing::Test {
protected:
    // Runs before each test and skips it when either the built dictionary or the accounts file is
    // absent; otherwise loads each user's password, a later entry for the same user overriding an
    // earlier one.
    void SetUp() override {
        path_ = std::string(LORVANE_PROGRAM_DIR) + "/LocalDict/demo.db";
        const std::string accountsFile = std::string(LORVANE_SOURCE_DIR) + "/data/localdict/passwords.txt";
        if (!std::filesystem::exists(path_) || !std::filesystem::exists(accountsFile))
            GTEST_SKIP() << "no demo dictionary in this build";
        std::ifstream in(accountsFile);
        std::stringstream text;
        text << in.rdbuf();
        for (const auto& [user, password] : db::localdict::ParseAccounts(text.str()))
            passwords_[user] = password;
    }
    std::unique_ptr<db::Connection> Login(const std::string& user) {
        auto c = std::make_unique<db::Connection>(
            [path = path_](const db::ConnectSettings&) { return db::localdict::MakeBackend(path); });
        c->Username = user;
        // at throws std::out_of_range for a user the accounts file does not list.
        c->Password = passwords_.at(user);
        c->Connect();
        return c;
    }
    // Every row's first column joined by ","; "ORA-nnnnn" when it fails.
    static std::string Rows(db::Connection& c, const std::string& sql) {
        db::Query q(c);
        q.SQL = {sql};
        std::string out;
        try {
            q.Open();
            for (bool first = true; !q.Eof(); q.Next(), first = false)
                out += (first ? "" : ",") + q.FieldByName(q.FieldNames().at(0)).AsString();
        } catch (const db::Error& e) {
            return std::string(e.what()).substr(0, 9);
        }
        return out;
    }
    std::string path_;
    std::map<std::string, std::string> passwords_;
};

// Every region id must be 17 digits, more than a double holds exactly, must equal its TO_CHAR text
// and must find exactly one row by equality; regions > 0 makes sure the loop ran at all.
TEST_F(DemoDict, ApexIdsAreExactAndFindTheirRow) {
    auto c = Login("HRM");
    db::Query q(*c);
    q.SQL = {
        "SELECT REGION_ID, TO_CHAR(REGION_ID) ID_TEXT FROM APEX_240200.APEX_APPLICATION_PAGE_REGIONS ORDER BY "
        "REGION_ID"};
    q.Open();
    int regions = 0;
    for (; !q.Eof(); q.Next(), ++regions) {
        const std::string id = q.FieldByName("REGION_ID").AsString();
        SCOPED_TRACE(id);
        EXPECT_EQ(id.size(), 17u);
        EXPECT_EQ(q.FieldByName("ID_TEXT").AsString(), id);
        EXPECT_EQ(Rows(*c, "SELECT COUNT(*) FROM APEX_240200.APEX_APPLICATION_PAGE_REGIONS WHERE REGION_ID = " + id),
                  "1");
    }
    EXPECT_GT(regions, 0);
}

// Each row logs in as the named demo user; selecting a column ALL_USERS lacks must fail with
// ORA-00904 rather than return values.
TEST_F(DemoDict, LevelTwoViewsShowWhatTheServerShows) {
    const struct {
        const char* name;
        const char* user;
        const char* sql;
        const char* expected;
    } rows[] = {
        {"EXECUTE on a package shows the package, not its body", "HRM",
         "SELECT DISTINCT TYPE FROM ALL_SOURCE WHERE OWNER = 'OPS' AND NAME = 'CRYPTO_UTIL'", "PACKAGE"},
        {"SELECT ANY TABLE shows no other schema's source but what PUBLIC may run", "REPORTER",
         "SELECT DISTINCT NAME FROM ALL_SOURCE WHERE OWNER <> 'REPORTER'", "LOG_MESSAGE"},
        {"a table grant shows that table only", "DEMO_DEV", "SELECT TABLE_NAME FROM ALL_TABLES WHERE OWNER = 'SALES'",
         "ORDERS"},
        {"ALL_USERS has no password column", "DEMO_DEV", "SELECT PASSWORD FROM ALL_USERS", "ORA-00904"},
        {"ALL_USERS has no profile column", "DEMO_DEV", "SELECT PROFILE FROM ALL_USERS", "ORA-00904"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto c = Login(r.user);
        EXPECT_EQ(Rows(*c, r.sql), r.expected);
    }
}

}  // namespace
