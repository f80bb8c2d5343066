#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../LocalDictFixture.h"
#include "platform/db/Db.h"

// A test suite over one fixture dictionary built from the suite's SQL (`Derived::kSql`),
// with one connection shared by its tests.
template <typename Derived>
class SqlSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dict_ = new FixtureDict(false, Derived::kSql);
        conn_ =
            new db::Connection([](const db::ConnectSettings&) { return db::localdict::MakeBackend(dict_->Path()); });
        conn_->Username = "SCOTT";
        conn_->Password = "tiger";
        conn_->Connect();
    }
    static void TearDownTestSuite() {
        delete conn_;
        delete dict_;
    }
    // Every row's first column (its field text) joined by ",", "<null>" for NULL;
    // "ORA-nnnnn" when it fails.
    static std::string Rows(const std::string& sql) {
        db::Query q(*conn_);
        q.SQL = {sql};
        std::string out;
        try {
            q.Open();
            for (bool first = true; !q.Eof(); q.Next(), first = false) {
                const db::Field f = q.FieldByName(q.FieldNames().at(0));
                out += (first ? "" : ",") + (f.IsNull() ? std::string("<null>") : f.AsString());
            }
        } catch (const db::Error& e) {
            return std::string(e.what()).substr(0, 9);
        }
        return out;
    }
    struct Row {
        const char* name;
        std::string sql;
        std::string expected;
    };
    static void Check(const std::vector<Row>& rows) {
        for (const auto& r : rows) {
            SCOPED_TRACE(r.name);
            EXPECT_EQ(Rows(r.sql), r.expected) << r.sql;
        }
    }
    static inline FixtureDict* dict_ = nullptr;
    static inline db::Connection* conn_ = nullptr;
};
