/*
 * Tests the option dialog's settings helpers against a real INI file in a temporary folder.
 * Fixture tests point AppState's instance INI path into a fresh directory, call a save or write
 * helper, then read the SETUP or LIST_SYS section back and check that the matching AppState member
 * changed in the same call. Free tests cover the pure conversions: memo lines to stored and quoted
 * schema lists, stored limit text to shown text, and a stored sort key to a selected button.
 * Limits, sort groups and toggles are looked up in tables by control or key name, so the tests
 * loop over the tables instead of naming each field.
 */
#include <gtest/gtest.h>

#include "core/dialogs/OptSettings.h"
#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "platform/settings/IniFile.h"
#include "support/TempDir.h"

namespace {

// Each test gets its own TempDir, so INI writes never leak between tests; SetUp must run before
// any helper reads InstanceIniPath.
struct OptFixture : ::testing::Test {
    TempDir dir;
    AppState state;
    void SetUp() override { state.InstanceIniPath = dir.File("Lorvane.ini"); }
    // Reads a key from the SETUP section, where the limit, sort and toggle writes below land.
    std::string Setup(const char* key) const { return GetValoareIni(state.InstanceIniPath, "SETUP", key); }
    // A misspelled control throws out_of_range and fails the test, instead of silently testing a
    // different row.
    const LimitField& Limit(std::string_view control) const {
        for (const auto& f : LimitFields())
            if (control == f.control)
                return f;
        throw std::out_of_range("limit");
    }
};

}  // namespace

// The stored list keeps the user's case and the quoted list is upper-cased. Commas, blanks and
// tabs all split names, and empty pieces vanish. Apostrophes are stripped but the name is kept. A
// name holding any character other than letters (national ones included), digits, underscore, # or
// $ is dropped whole.
TEST(SchemaList, MemoBecomesStoredAndQuotedLists) {
    struct Row {
        const char* name;
        std::vector<std::string> lines;
        const char* stored;
        const char* quoted;
    };
    const Row rows[] = {
        {"two lines with comma runs", {"SYS,,SYSTEM", ",OUTLN,"}, "SYS,SYSTEM,OUTLN", "'SYS','SYSTEM','OUTLN'"},
        {"lower case is upper-cased in the query list", {"sys, dbsnmp"}, "sys,dbsnmp", "'SYS','DBSNMP'"},
        {"apostrophes vanish", {"'Mixed',O'BRIEN"}, "Mixed,OBRIEN", "'MIXED','OBRIEN'"},
        {"blank lines", {"", "SYS", "", "", "SYSTEM", ""}, "SYS,SYSTEM", "'SYS','SYSTEM'"},
        {"ten commas", {"SYS,,,,,,,,,,SYSTEM"}, "SYS,SYSTEM", "'SYS','SYSTEM'"},
        {"blanks separate names", {"  SYS   SYSTEM\t"}, "SYS,SYSTEM", "'SYS','SYSTEM'"},
        {"name characters",
         {"APEX_040200,C##ADM,SYS$UMF"},
         "APEX_040200,C##ADM,SYS$UMF",
         "'APEX_040200','C##ADM','SYS$UMF'"},
        {"anything else is dropped", {"SYS,A')OR(1=1,X-Y,B;DROP", "ok"}, "SYS,ok", "'SYS','OK'"},
        {"national letters", {"müller"}, "müller", "'MÜLLER'"},
        {"nothing", {"", " , ,"}, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SysSchemaLists l = SchemaListFromMemo(row.lines);
        EXPECT_EQ(l.stored, row.stored);
        EXPECT_EQ(l.quoted, row.quoted);
    }
}

// One save call writes the normalised list under LIST_SYS/List and also refreshes
// state.SysSchemaList with the quoted form.
TEST_F(OptFixture, SchemaListIsSavedAndShownWithoutApostrophes) {
    SaveSysSchemaList(state, {"SYS,,SYSTEM", ",OUTLN,"});
    EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "LIST_SYS", "List"), "SYS,SYSTEM,OUTLN");
    EXPECT_EQ(state.SysSchemaList, "'SYS','SYSTEM','OUTLN'");
    // A quoted value written behind the helper's back shows that loading strips apostrophes from
    // whatever the file holds.
    ini::Write(state.InstanceIniPath, "LIST_SYS", "List", "'SYS','XDB'");
    EXPECT_EQ(LoadSysSchemaMemo(state.InstanceIniPath), "SYS,XDB");
}

// ShownLimit trims blanks and falls back to the default for empty, non-numeric, negative or
// nine-digit text, so eight digits is the longest accepted. LimitToStore trims, and blank input
// gives the default.
TEST(LimitFields, ShownAndStoredTexts) {
    struct Row {
        const char* name;
        const char* stored;
        const char* shown;
    };
    const Row rows[] = {
        {"missing", "", "1000"},
        {"digits", "250", "250"},
        {"blanks around", " 250 ", "250"},
        {"not a number", "12a", "1000"},
        {"negative", "-5", "1000"},
        {"eight digits", "99999999", "99999999"},
        {"too long for the field", "123456789", "1000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ShownLimit(row.stored, "1000"), row.shown);
    }
    EXPECT_EQ(LimitToStore("  ", "500"), "500");
    EXPECT_EQ(LimitToStore(" 42 ", "500"), "42");
}

// The control name and the INI key differ (NrMaxSrch writes NrRndInLst and MaxListRows), so each
// table row carries both.
TEST_F(OptFixture, LimitWritesKeyAndMemberAtOnce) {
    const LimitField& rows = Limit("NrMaxSrch");
    EXPECT_EQ(WriteLimit(state, rows, "250"), "250");
    EXPECT_EQ(Setup("NrRndInLst"), "250");
    EXPECT_EQ(state.MaxListRows, 250);
    // Emptying the field stores and applies the default.
    EXPECT_EQ(WriteLimit(state, rows, ""), "400");
    EXPECT_EQ(Setup("NrRndInLst"), "400");
    EXPECT_EQ(state.MaxListRows, 400);

    // NrMaxStopN maps to NrRndStopN and CanStopAnalyzed, and NrMaxStopA maps to NrRndStopA and
    // CanStopFound.
    WriteLimit(state, Limit("NrMaxStopN"), "");
    WriteLimit(state, Limit("NrMaxStopA"), "7");
    EXPECT_EQ(Setup("NrRndStopN"), "500");
    EXPECT_EQ(state.CanStopAnalyzed, 500);
    EXPECT_EQ(Setup("NrRndStopA"), "7");
    EXPECT_EQ(state.CanStopFound, 7);
}

// Only a number in 1..count is kept; empty, zero, negative, overflowing or out-of-range text
// selects button 1. For example, "7" with count 6 gives 1, and "3" with count 2 gives 1.
TEST(SortKey, StoredValueSelectsButton) {
    struct Row {
        const char* name;
        const char* stored;
        int count;
        int expected;
    };
    const Row rows[] = {
        {"empty counts as 1", "", 6, 1},
        {"in range", "4", 6, 4},
        {"last", "6", 6, 6},
        {"blanks around", " 3 ", 6, 3},
        {"zero", "0", 6, 1},
        {"above range", "7", 6, 1},
        {"negative", "-2", 6, 1},
        {"not a number", "x", 6, 1},
        {"huge", "99999999999", 6, 1},
        {"order descending", "2", 2, 2},
        {"order out of range", "3", 2, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SortKeyFromSetting(row.stored, row.count), row.expected);
    }
}

// Loading an invalid key of 9 resets the member to 1 but leaves the file at 9, so opening the
// dialog never rewrites the setting; only WriteSortGroup, the click path, stores.
TEST_F(OptFixture, SortGroupLoadsWithoutRewritingAndWritesOnClick) {
    const SortGroup& r1 = SortGroupByKey("SortR_P1");
    ini::Write(state.InstanceIniPath, "SETUP", "SortR_P1", "9");
    state.OptSortR_P1 = 9;
    EXPECT_EQ(LoadSortGroup(state, r1), 1);
    EXPECT_EQ(state.OptSortR_P1, 1);
    EXPECT_EQ(Setup("SortR_P1"), "9");  // the setting itself stays

    WriteSortGroup(state, r1, 5);
    EXPECT_EQ(Setup("SortR_P1"), "5");
    EXPECT_EQ(state.OptSortR_P1, 5);

    const SortGroup& o2 = SortGroupByKey("SortO_P2");
    ini::Write(state.InstanceIniPath, "SETUP", "SortO_P2", "2");
    EXPECT_EQ(LoadSortGroup(state, o2), 2);
    EXPECT_EQ(state.OptSortO_P2, 2);
}

// Each toggle writes "Y" or "N" under its control name and sets its bool through the row's
// pointer-to-member.
TEST_F(OptFixture, TogglesWriteThroughToKeyAndMember) {
    for (const ToggleField& t : CodeDialogToggles()) {
        SCOPED_TRACE(t.control);
        WriteToggle(state, t, true);
        EXPECT_EQ(Setup(t.control), "Y");
        EXPECT_TRUE(state.*(t.member));
        WriteToggle(state, t, false);
        EXPECT_EQ(Setup(t.control), "N");
        EXPECT_FALSE(state.*(t.member));
    }
    // The "Other" toggle's key is the one start-up reads (keys ignore case).
    ini::Write(state.InstanceIniPath, "SETUP", "DelSpSmbOTH", "Y");
    // The FMB toggle was last written "N" by the loop above, so it loads false while the OTH
    // toggle loads true.
    for (const ToggleField& t : CodeDialogToggles())
        LoadToggle(state, t);
    EXPECT_TRUE(state.OptDelSpSmbOTH);
    EXPECT_FALSE(state.OptDelSpSmbFMB);
}

// The flag is cleared first so the test can show that DelStrSpace leaves it down and only
// FndOnlyCurDir raises it.
TEST_F(OptFixture, FolderOnlyToggleAsksForTheFolderNoticeAgain) {
    state.FolderNoticePending = false;
    for (const ToggleField& t : CodeDialogToggles())
        if (std::string_view(t.control) == "DelStrSpace")
            WriteToggle(state, t, true);
    EXPECT_FALSE(state.FolderNoticePending);
    for (const ToggleField& t : CodeDialogToggles())
        if (std::string_view(t.control) == "FndOnlyCurDir")
            WriteToggle(state, t, true);
    EXPECT_TRUE(state.FolderNoticePending);
    EXPECT_TRUE(state.OptFndOnlyCurDir);
}
