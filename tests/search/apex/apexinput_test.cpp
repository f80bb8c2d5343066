/*
 * Table-driven checks of the input validators applied before an APEX statement is built:
 * ApexSchemaValid for the schema prefix, and ApexIdListValid with ApexIdListAll for the
 * application and page id boxes. Each row carries a name so SCOPED_TRACE shows which case failed.
 */
#include "search/apex/ApexInput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ApexSchemaValid, OnlyPlainIdentifiersAreUsedAsPrefixes) {
    struct Row {
        const char* name;
        std::string schema;
        bool valid;
    };
    // The table expects a schema of 1 to 128 characters that starts with an ASCII letter and goes
    // on with letters, digits, underscore, dollar or hash; the two UTF-8 bytes of a non-ASCII
    // letter, quotes, dots, blanks and comment dashes are refused.
    const Row rows[] = {
        {"apex schema", "APEX_240200", true},
        {"lower case", "apex_240200", true},
        {"dollar and hash", "A$B#C", true},
        {"128 characters", std::string(128, 'A'), true},
        {"129 characters", std::string(129, 'A'), false},
        {"empty", "", false},
        {"leading digit", "1APEX", false},
        {"leading underscore", "_APEX", false},
        {"dot", "APEX.X", false},
        {"blank", "APEX X", false},
        {"comment", "APEX--", false},
        {"injection", "APEX_240200.APEX_APPLICATIONS WHERE 1=1 --", false},
        {"quoted", "\"APEX\"", false},
        {"non-ASCII letter", "\xC3\x84PEX", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ApexSchemaValid(r.schema), r.valid);
    }
}

TEST(ApexIdListValid, EveryIdOrDigitsBetweenSingleCommas) {
    struct Row {
        const char* name;
        std::string ids;
        bool valid;
        bool all;
    };
    // Only the exact words All, * and % and the empty box mean every id; anything else must be
    // digits separated by single commas, with no blanks, signs, brackets or lower-case all.
    const Row rows[] = {
        {"All", "All", true, true},
        {"star", "*", true, true},
        {"percent", "%", true, true},
        {"empty", "", true, true},
        {"one id", "5", true, false},
        {"two ids", "100,101", true, false},
        {"long id", "31864501427630611", true, false},
        {"all in lower case", "all", false, false},
        {"trailing comma", "100,", false, false},
        {"leading comma", ",100", false, false},
        {"two commas", "100,,101", false, false},
        {"only a comma", ",", false, false},
        {"blank after comma", "100, 101", false, false},
        {"leading blank", " 5", false, false},
        {"pasted injection", "1 OR 1=1", false, false},
        {"closing bracket", "1) OR (1=1", false, false},
        {"sign", "-5", false, false},
        {"star in a list", "5,*", false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ApexIdListValid(r.ids), r.valid);
        // ApexIdListAll is checked only for accepted text, so its result on refused text is left
        // open.
        if (r.valid) {
            EXPECT_EQ(ApexIdListAll(r.ids), r.all);
        }
    }
}

}  // namespace
