/*
 * Checks ReadOptions, which loads the instance ini's [SETUP] section into AppState and falls back
 * to a default on a missing, non-numeric or out-of-range value. The Read helper writes a fresh ini
 * on each call, optionally with extra sections, and returns the state it read. The other tests
 * cover the name lookup of ToggleMember, the schema scope rules, the quoting of the system schema
 * list, the clamping of the home index and a Y/N write and read round trip.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/settings/Options.h"
#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "support/TempDir.h"

namespace {
// The whole file is overwritten, so rows in a table never see each other's settings.
AppState Read(const TempDir& dir, const std::string& setup, const std::string& extra = "") {
    dir.Write("Lorvane.ini", "[SETUP]\n" + setup + extra);
    AppState s;
    s.InstanceIniPath = dir.File("Lorvane.ini");
    ReadOptions(s);
    return s;
}
}  // namespace

TEST(Options, FreshFileGivesDefaults) {
    TempDir dir;
    const AppState s = Read(dir, "");
    EXPECT_EQ(s.MaxListRows, 400);
    EXPECT_EQ(s.CanStopFound, 100);
    EXPECT_EQ(s.CanStopAnalyzed, 500);
    EXPECT_FALSE(s.OptConTpCl);
    EXPECT_FALSE(s.OptConBeg_P1T1);
    EXPECT_EQ(s.OptAndOrP1, 3);
    EXPECT_EQ(s.OptAndOrP2, 3);
    EXPECT_EQ(s.OptSortR_P1, 1);
    EXPECT_EQ(s.OptSortO_P1, 1);
    EXPECT_TRUE(s.OptAllSchema_P1);
    EXPECT_FALSE(s.OptUserSchema_P1);
    EXPECT_EQ(s.OptTipLIKE_P1T1, 0);
    // With 3 homes and no HomeName the index is 0; with no homes it is -1.
    EXPECT_EQ(ReadHomeIndex(s.InstanceIniPath, 3), 0);
    EXPECT_EQ(ReadHomeIndex(s.InstanceIniPath, 0), -1);
}

// A pointer to member lets one loop check different int fields. Values are trimmed first. A bad
// count, and/or value, sort key or sort order falls back to its default (7 and an eleven-digit key
// give 1), while the LIKE kind is clamped to 0..2 (5 gives 2, -1 gives 0), with text giving 0.
TEST(Options, BadAndOutOfRangeValues) {
    TempDir dir;
    struct Row {
        const char* name;
        const char* setup;
        int AppState::*member;
        int expected;
    } rows[] = {
        {"list rows not a number", "NrRndInLst=lots\n", &AppState::MaxListRows, 400},
        {"list rows trimmed", "NrRndInLst= 250 \n", &AppState::MaxListRows, 250},
        {"stop found bad", "NrRndStopA=x\n", &AppState::CanStopFound, 100},
        {"stop analysed bad", "NrRndStopN=\n", &AppState::CanStopAnalyzed, 500},
        {"and/or 7", "AndOrP1=7\n", &AppState::OptAndOrP1, 3},
        {"and/or 2", "AndOrP1=2\n", &AppState::OptAndOrP1, 2},
        {"and/or empty", "AndOrP2=\n", &AppState::OptAndOrP2, 3},
        {"sort key 6", "SortR_P1=6\n", &AppState::OptSortR_P1, 6},
        {"sort key 7", "SortR_P1=7\n", &AppState::OptSortR_P1, 1},
        {"sort key eleven digits", "SortR_P1=99999999999\n", &AppState::OptSortR_P1, 1},
        {"sort key text", "SortR_P2=abc\n", &AppState::OptSortR_P2, 1},
        {"sort order 3", "SortO_P1=3\n", &AppState::OptSortO_P1, 1},
        {"sort order 2", "SortO_P2=2\n", &AppState::OptSortO_P2, 2},
        {"like kind 5", "TipLIKE_P1T1=5\n", &AppState::OptTipLIKE_P1T1, 2},
        {"like kind -1", "TipLIKE_P2T2=-1\n", &AppState::OptTipLIKE_P2T2, 0},
        {"like kind text", "TipLIKE_T3=x\n", &AppState::OptTipLIKE_T3, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const AppState s = Read(dir, r.setup);
        EXPECT_EQ(s.*(r.member), r.expected);
    }
}

// Only an exact "Y" turns a toggle on: "y" and "Yes" read as off, and so does a missing key, as
// with View_P2.
TEST(Options, TogglesReadOnlyExactY) {
    TempDir dir;
    const AppState s = Read(dir, "Whole_P1T1=Y\nCase_P1T1=y\nSCom_P1T1=Yes\nProc_P2=Y\nInclSysOb_P1=Y\n");
    EXPECT_TRUE(s.OptWhole_P1T1);
    EXPECT_FALSE(s.OptCase_P1T1);
    EXPECT_FALSE(s.OptSCom_P1T1);
    EXPECT_TRUE(s.OptProc_P2);
    EXPECT_TRUE(s.OptInclSysOb_P1);
    EXPECT_FALSE(s.OptView_P2);
}

// The name lookup ignores case; an unknown name throws std::out_of_range.
TEST(Options, ToggleMemberIgnoresTheKeysCase) {
    EXPECT_EQ(ToggleMember("DelSpSmbOTH"), &OptionState::OptDelSpSmbOTH);
    EXPECT_EQ(ToggleMember("DelSpSmbOth"), &OptionState::OptDelSpSmbOTH);
    EXPECT_EQ(ToggleMember("whole_p1t1"), &OptionState::OptWhole_P1T1);
    EXPECT_THROW(ToggleMember("NoSuchToggle"), std::out_of_range);
}

// Only_P1 turns folder search on in memory while the file keeps AddSrh_P1=N.
TEST(Options, FolderOnlyImpliesFolderSearchWithoutRewritingIt) {
    TempDir dir;
    const AppState s = Read(dir, "Only_P1=Y\nAddSrh_P1=N\n");
    EXPECT_TRUE(s.OptOnly_P1);
    EXPECT_TRUE(s.FolderOnly);
    EXPECT_TRUE(s.OptAddSrh_P1);
    EXPECT_EQ(GetValoareIni(s.InstanceIniPath, "SETUP", "AddSrh_P1"), "N");
}

// UserSchema and RegExSchem each win over AllSchema=Y; with AllSchema=N and neither of the others
// set, the all-schema scope is still chosen.
TEST(Options, SchemaScope) {
    TempDir dir;
    struct Row {
        const char* setup;
        bool user, regex, all;
    } rows[] = {
        {"UserSchema_P1=Y\nAllSchema_P1=Y\n", true, false, false},
        {"RegExSchem_P1=Y\nAllSchema_P1=Y\n", false, true, false},
        {"AllSchema_P1=N\n", false, false, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.setup);
        const AppState s = Read(dir, r.setup);
        EXPECT_EQ(s.OptUserSchema_P1, r.user);
        EXPECT_EQ(s.OptRegExSchem_P1, r.regex);
        EXPECT_EQ(s.OptAllSchema_P1, r.all);
    }
}

// Names are split at commas, trimmed and upper-cased, empty items are dropped, single quotes are
// doubled, and each name is quoted.
TEST(Options, SystemSchemaListIsQuoted) {
    TempDir dir;
    const AppState s = Read(dir, "", "[LIST_SYS]\nList=sys, system,,o'x\n");
    EXPECT_EQ(s.SysSchemaList, "'SYS','SYSTEM','O''X'");
}

// HomeName is clamped to 0..count-1: with 2 homes, 5 gives 1, -3 gives 0 and text gives 0.
TEST(Options, HomeIndexClamped) {
    TempDir dir;
    EXPECT_EQ(ReadHomeIndex(Read(dir, "HomeName=5\n").InstanceIniPath, 2), 1);
    EXPECT_EQ(ReadHomeIndex(Read(dir, "HomeName=-3\n").InstanceIniPath, 2), 0);
    EXPECT_EQ(ReadHomeIndex(Read(dir, "HomeName=x\n").InstanceIniPath, 2), 0);
}

TEST(Options, YesNoSettingsRoundTrip) {
    TempDir dir;
    AppState s = Read(dir, "");
    Wr_YNValue(s.InstanceIniPath, "Whole_P2T2", true);
    // The key is read back in another case, so reading ignores the key's case.
    EXPECT_TRUE(Rd_YN(s.InstanceIniPath, "whole_p2t2"));
    Wr_YNValue(s.InstanceIniPath, "Whole_P2T2", false);
    EXPECT_FALSE(Rd_YN(s.InstanceIniPath, "Whole_P2T2"));
}
