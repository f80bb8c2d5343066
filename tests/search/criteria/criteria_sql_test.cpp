/*
 * Feeds hostile text into every criteria box and checks the result in two ways. First, each built
 * condition, with its literals blanked out, must fit one of the known shapes. Second, the
 * assembled statement must run against a local dictionary file that holds one source line full of
 * quotes and comment markers. Skeleton and WellFormed do the shape check. Statement adds the text,
 * owner and name conditions the way the code search does, and Rows runs the statement and counts
 * its rows. The suite builds the dictionary once, and each test opens its own connection to it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "core/regex/RegExpr.h"
#include "core/state/AppState.h"
#include "platform/db/Db.h"
#include "platform/db/LocalDictFixture.h"
#include "platform/db/localdict/LocalDict.h"
#include "search/criteria/Criteria.h"
#include "search/criteria/CriteriaCheck.h"

namespace {

// The condition with every literal replaced by "?"; "<unbalanced>" when a literal
// does not end.
std::string Skeleton(const std::string& sql) {
    // For example, " UPPER(<#>) LIKE 'O''B'" becomes " UPPER(<#>) LIKE ?". A doubled apostrophe
    // stays inside its literal and does not end it.
    std::string out;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        if (sql[i] != '\'') {
            out += sql[i];
            continue;
        }
        // If the input ends before a closing apostrophe, the whole skeleton is replaced by
        // "<unbalanced>", which no shape accepts.
        for (++i;; ++i) {
            if (i >= sql.size())
                return "<unbalanced>";
            if (sql[i] == '\'') {
                if (i + 1 < sql.size() && sql[i + 1] == '\'') {
                    ++i;
                    continue;
                }
                break;
            }
        }
        out += '?';
    }
    return out;
}

// The shapes a condition may take once its literals are taken out.
bool WellFormed(const std::string& condition) {
    // regex_match must cover the whole skeleton. The accepted forms are an optional NOT followed
    // by the placeholder, which may be wrapped in UPPER and Trim, and then LIKE with an optional
    // ESCAPE, an IN list or "= ?". The other form is REGEXP_LIKE with two literals.
    static const std::regex shape(
        R"(( NOT)? ((UPPER\()?(Trim\()?<#>\)?\)? (LIKE \?( ESCAPE \?)?|IN \(\?(,\?)*\)|= \?)|REGEXP_LIKE\((Trim\()?<#>\)?,\?,\?\)))");
    return std::regex_match(Skeleton(condition), shape);
}

class HostileInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The one stored line holds doubled apostrophes, a line comment, a block comment and a
        // backslash, so the search inputs can find it.
        dict_ = new FixtureDict(false,
                                "INSERT INTO DBA_SOURCE VALUES ('HR', 'PKG_Q', 'PACKAGE BODY', 7, "
                                "'  v := ''O''BRIEN''; -- it''s /* here */ \\ done');");
    }
    static void TearDownTestSuite() {
        delete dict_;
        dict_ = nullptr;
    }
    void SetUp() override {
        // Each test opens a new connection to the suite's dictionary file through a backend
        // factory.
        conn = std::make_unique<db::Connection>(
            [path = dict_->Path()](const db::ConnectSettings&) { return db::localdict::MakeBackend(path); });
        conn->Username = "DICTREADER";
        conn->Password = "dict";
        conn->Server = "DEMO";
        conn->Connect();
        state.SelP1.OraMajorVer = 19;
        state.SysSchemaList = "'SYS','SYSTEM'";
    }
    // The code search's statement over the stored source with the three criteria.
    std::vector<std::string> Statement(const Rec_Sel& rec) {
        std::vector<std::string> sql = {"SELECT OWNER, NAME, LINE FROM DBA_SOURCE", FormEscSimb(rec, "WHERE", "TEXT")};
        AddNmObC(state, 0, rec, sql, "AND", "OWNER", "OWN");
        AddNmObC(state, 0, rec, sql, "AND", "NAME", "NM");
        return sql;
    }
    int Rows(const std::vector<std::string>& sql) {
        db::Query q(*conn);
        q.SQL = sql;
        q.Open();
        int n = 0;
        for (; !q.Eof(); q.Next())
            ++n;
        return n;
    }

    static FixtureDict* dict_;
    std::unique_ptr<db::Connection> conn;
    AppState state;
};
FixtureDict* HostileInput::dict_ = nullptr;

// Every box holds the same hostile text; every text of both pages and every kind of
// every criterion is tried.
TEST_F(HostileInput, EveryBoxGivesBalancedLiteralsAndAStatementThatRuns) {
    const char* inputs[] = {"'", "''", "\\", "--", "/*", "' OR 1=1 --"};
    for (const char* input : inputs) {
        for (int type = 0; type < 2; ++type) {
            for (int textNo = 1; textNo <= 3; ++textNo) {
                for (int kind = 0; kind <= 2; ++kind) {
                    for (int scope = 0; scope < 2; ++scope) {
                        SCOPED_TRACE(std::string(input) + " type " + std::to_string(type) + " text " +
                                     std::to_string(textNo) + " kind " + std::to_string(kind) + " scope " +
                                     std::to_string(scope));
                        // Every text option takes the same kind, 0 to 2. Scope 1 makes the schema
                        // and object boxes regular expressions, and scope 0 searches all schemas.
                        state.OptTipLIKE_P1T1 = state.OptTipLIKE_P1T2 = state.OptTipLIKE_T3 = kind;
                        state.OptTipLIKE_P2T1 = state.OptTipLIKE_P2T2 = kind;
                        state.OptRegExSchem_P1 = scope == 1;
                        state.OptRegExOb_P1 = state.OptRegExOb_P2 = scope == 1;
                        state.OptAllSchema_P1 = scope == 0;
                        CriteriaBoxes boxes;
                        boxes.SrhTxt_P1T1 = boxes.SrhTxt_P1T2 = boxes.SrhTxt_T3 = input;
                        boxes.SrhTxt_P2T1 = boxes.SrhTxt_P2T2 = input;
                        boxes.SchL_P1 = boxes.ObjNm_P1 = boxes.ObjNm_P2 = input;
                        Rec_Sel& rec = type == 0 ? state.SelP1 : state.SelP2;
                        rec.TextNo = textNo;
                        // Only a backslash used as an expression, through kind 2 or scope 1, may
                        // be refused.
                        if (!FormCS_UW_CB(state, rec, type, boxes)) {
                            // Only a pattern our engine cannot compile may refuse a hostile text.
                            EXPECT_TRUE(std::string(input) == "\\" && (kind == 2 || scope == 1));
                            continue;
                        }
                        for (const std::string* c : {&rec.TextSql, &rec.SchemaSql, &rec.ObjNmSql})
                            EXPECT_TRUE(c->empty() || WellFormed(*c)) << *c << " -> " << Skeleton(*c);
                        const auto sql = type == 0
                                             ? Statement(rec)
                                             : std::vector<std::string>{"SELECT APPLICATION_ID FROM APEX_APPLICATIONS",
                                                                        FormEscSimb(rec, "WHERE", "APPLICATION_NAME")};
                        // The second page's statement runs against APPLICATION_NAME in
                        // APEX_APPLICATIONS instead of the stored source.
                        EXPECT_NO_THROW(Rows(sql)) << sql[1];
                    }
                }
            }
        }
    }
}

TEST_F(HostileInput, ApostropheInEveryBoxFindsTheLine) {
    CriteriaBoxes boxes;
    // The text carries an apostrophe and a semicolon, and the name list names one existing package
    // and one that is absent. Exactly the stored line must be found.
    boxes.SrhTxt_P1T1 = "o'brien';";
    boxes.SchL_P1 = "HR";
    boxes.ObjNm_P1 = "PKG_Q,PKG_B";
    state.OptConBeg_P1T1 = true;
    state.OptRegExSchem_P1 = false;
    state.OptAllSchema_P1 = true;
    Rec_Sel& rec = state.SelP1;
    rec.TextNo = 1;
    ASSERT_TRUE(FormCS_UW_CB(state, rec, 0, boxes));
    EXPECT_EQ(Rows(Statement(rec)), 1);

    boxes.SrhTxt_P1T1 = "it's /\\* here";
    state.OptTipLIKE_P1T1 = 2;
    ASSERT_TRUE(FormCS_UW_CB(state, rec, 0, boxes));
    EXPECT_EQ(Rows(Statement(rec)), 1);
}

}  // namespace
