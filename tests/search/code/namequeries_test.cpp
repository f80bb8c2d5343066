/*
 * Checks single lines of the statements that ColumnAndSql and ObjectNameSql build, at dictionary
 * levels 1 to 3. No search is run here: the fixture only sets "zebra" as the criteria, and
 * SetDictLevel picks the level before each statement is built.
 */
#include "search/code/NameQueries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CodeSearchFixture.h"

namespace {

// Statement lines that carry the fixes of the name and column searches.
class NameStatements : public CodeSearchTest {
protected:
    void SetUp() override {
        CodeSearchTest::SetUp();
        ASSERT_TRUE(Criteria("zebra"));
    }
};

TEST_F(NameStatements, ColumnAndPassSelectsTheStoredParentAndOwner) {
    struct Case {
        const char* tip;
        const char* parentLine;
        const char* ownerLine;
    };
    // Each column kind filters on its own parent column and its own owner column. The apostrophes
    // in T'A and O'K must come out doubled.
    const Case cases[] = {
        {"TABLE COLUMN", "  AND C.table_name = 'T''A'", "  AND A.OWNER = 'O''K'"},
        {"MAT. VIEW COLUMN", "  AND C.table_name = 'T''A'", "  AND A.OWNER = 'O''K'"},
        {"TRIGGER COLUMN", "  AND c.trigger_name = 'T''A'", "  AND C.TRIGGER_OWNER = 'O''K'"},
        {"INDEX COLUMN", "  AND c.index_name = 'T''A'", "  AND C.INDEX_OWNER = 'O''K'"},
        {"CONSTRAINT COLUMN", "  AND c.CONSTRAINT_name = 'T''A'", "  AND C.OWNER = 'O''K'"},
    };
    for (int level : {1, 2, 3}) {
        SetDictLevel(state, level);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.tip) + " level " + std::to_string(level));
            Rec_Sel r = state.SelP1;
            r.TIP = c.tip;
            r.NMOB = "T'A";
            r.OWNER = "O'K";
            const std::vector<std::string> sql = ColumnAndSql(state, r);
            EXPECT_NE(std::find(sql.begin(), sql.end(), c.parentLine), sql.end());
            // The owner condition is present at levels 2 and 3 and missing at level 1.
            EXPECT_EQ(std::find(sql.begin(), sql.end(), c.ownerLine) != sql.end(), level != 1);
        }
    }
    Rec_Sel r = state.SelP1;
    r.TIP = "MAT. VIEW COLUMN";
    SetDictLevel(state, 3);
    // A materialized-view column statement ends with a filter on the object type.
    EXPECT_EQ(ColumnAndSql(state, r).back(), "  AND A.object_type  = 'MATERIALIZED VIEW'");
    r.TIP = "SEQUENCE";
    // A TIP that is not a column kind gives an empty statement.
    EXPECT_TRUE(ColumnAndSql(state, r).empty());
}

TEST_F(NameStatements, PartitionRowsNameTheirTable) {
    SetDictLevel(state, 3);
    const std::vector<std::string> sql = ObjectNameSql(state, state.SelP1);
    ASSERT_FALSE(sql.empty());
    // The first line fills NMOB from object_name only inside a CASE, and gives an empty string
    // otherwise.
    EXPECT_NE(sql[0].find("THEN object_name ELSE '' END NMOB"), std::string::npos);
}

}  // namespace
