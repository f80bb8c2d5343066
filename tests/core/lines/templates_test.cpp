/*
 * Tests template filling. GetIniTxt reads a section and key from the program ini and replaces
 * <#1#> to <#3#> with three values, Repl_Prm replaces one numbered placeholder, and TimePrefix
 * formats a time to at least eight characters. The fixture writes a small ini into a temporary
 * folder during SetUp and points AppState at it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/lines/Templates.h"
#include "core/state/AppState.h"
#include "support/TempDir.h"

namespace {

struct TemplatesFixture : ::testing::Test {
    TempDir dir;
    AppState state;
    void SetUp() override {
        state.ProgramIniPath = dir.File("Lorvane.ini");
        // Key 57 appears in two sections to test section choice. Key 64 mixes reversed
        // placeholders, ones beyond 3, and a malformed one.
        dir.Write("Lorvane.ini",
                  "[File Header]\n"
                  "13=<#1#> failed: <#2#>\n"
                  "56=<#1#> and <#1#> again\n"
                  "57=schema <#1#> is missing\n"
                  "63=no placeholders here\n"
                  "64=<#3#><#2#><#1#> <#4#> <#10#> <#1 #>\n"
                  "[Other]\n"
                  "57=nothing searched <#1#>\n");
    }
};

}  // namespace

// For key 64 with a, b, c the result starts "cba", and the unfilled or malformed markers stay as
// written. Values that themselves hold placeholders are not substituted again. A missing key or
// section gives an empty string.
TEST_F(TemplatesFixture, GetIniTxtFillTable) {
    struct Row {
        const char* name;
        const char* section;
        const char* key;
        std::string p1, p2, p3;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"section name with a blank", "File Header", "13", "12:00:01", "ORA-1", "A", "12:00:01 failed: ORA-1"},
        {"repeated placeholder", "File Header", "56", "7", "A", "A", "7 and 7 again"},
        {"no placeholders", "File Header", "63", "111", "222", "333", "no placeholders here"},
        {"order and unfilled placeholders", "File Header", "64", "a", "b", "c", "cba <#4#> <#10#> <#1 #>"},
        {"same key, first section", "File Header", "57", "HR", "A", "A", "schema HR is missing"},
        {"same key, second section", "Other", "57", "A", "A", "A", "nothing searched A"},
        {"names without regard to case", "other", "57", "x", "", "", "nothing searched x"},
        {"values are not searched again", "File Header", "64", "<#2#>", "<#3#>", "<#1#>",
         "<#1#><#3#><#2#> <#4#> <#10#> <#1 #>"},
        {"missing key", "File Header", "99", "A", "A", "A", ""},
        {"missing section", "GrP9", "02", "A", "A", "A", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GetIniTxt(state.ProgramIniPath, row.section, row.key, row.p1, row.p2, row.p3), row.expected);
    }
}

// A missing file gives an empty string, just as a missing key does.
TEST_F(TemplatesFixture, MissingFileGivesEmptyTemplate) {
    state.ProgramIniPath = dir.File("none.ini");
    EXPECT_EQ(GetIniTxt(state.ProgramIniPath, "File Header", "13", "a", "b", "c"), "");
}

// The whole "<#n#>" must match, so number 12 leaves "<#1#>" alone. An empty value removes the
// marker, and a value equal to the marker is not searched again.
TEST(Repl_Prm, ReplacesOnlyItsOwnNumber) {
    const std::string t = "<#1#><#2#><#3#><#4#><#5#><#6#> <#7#>:<#7#>";
    EXPECT_EQ(Repl_Prm(t, "h", 7), "<#1#><#2#><#3#><#4#><#5#><#6#> h:h");
    EXPECT_EQ(Repl_Prm("<#1#>x", "<#1#>", 1), "<#1#>x");
    EXPECT_EQ(Repl_Prm("<#1#>", "", 1), "");
    EXPECT_EQ(Repl_Prm("plain", "v", 1), "plain");
    EXPECT_EQ(Repl_Prm("<#12#> <#1#>", "v", 12), "v <#1#>");
}

// 9:05:03 with "H" is only 7 characters, so a blank is added on the left. The 10-character AM form
// is kept whole, not cut to eight.
TEST(TimePrefix, PaddedOnTheLeftToEight) {
    UserDateFormats f;
    const DateTime t = DateTime::Date(2026, 1, 2, 9, 5, 3);
    f.longTime = "H:mm:ss";
    EXPECT_EQ(TimePrefix(t, f), " 9:05:03");
    f.longTime = "HH:mm:ss";
    EXPECT_EQ(TimePrefix(t, f), "09:05:03");
    f.longTime = "h:mm:ss AP";
    EXPECT_EQ(TimePrefix(t, f), "9:05:03 AM");  // never cut
}
