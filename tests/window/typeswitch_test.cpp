/*
 * Tests Srch_TipChange, which switches between the two search types. It stores the choice in the
 * instance settings file. Once start-up is done, it also reconnects or clears the connection
 * labels, updates the status panels and shows the chosen type's page. The fake labels, host and
 * panels record each of these effects for the checks.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "support/RecordingPanels.h"
#include "support/TempDir.h"
#include "window/TypeSwitch.h"

namespace {

struct Labels : ConnLabels {
    std::string db = "?", user = "?";
    void SetDataBaseLabel(const std::string& t, const std::string&) override { db = t; }
    void SetUserLabel(const std::string& t, const std::string&) override { user = t; }
};

// Records the reconnects and whether the connect would have logged.
struct FakeSwitchHost : TypeSwitchHost {
    AppState& s;
    std::vector<bool> reconnectsLogged;
    std::vector<int> shown;
    int pumps = 0;
    explicit FakeSwitchHost(AppState& state) : s(state) {}
    void ConectLaOraForced() override { reconnectsLogged.push_back(s.ConnectLogOn); }
    void ShowType(int t) override { shown.push_back(t); }
    void ProcessEvents() override { ++pumps; }
};

struct SwitchFixture : ::testing::Test {
    TempDir dir;
    AppState s;
    Labels labels;
    RecordingPanels panels;
    FakeSwitchHost host{s};
    void SetUp() override {
        s.InstanceIniPath = dir.File("Lorvane.ini");
        s.Labels = &labels;
        s.StatusBar = &panels;
        // Without this the switch only stores the choice, as the third test shows by clearing it.
        s.StartupDone = true;
        s.ConnParams.SavedServer = "DEMO";
        s.ConnParams.SavedUser = "HRM";
    }
};

}  // namespace

TEST_F(SwitchFixture, BackToAConnectedTypeReconnectsSilentlyAndShowsItsCounts) {
    s.SelP2.PgConnected = true;
    s.FoundCount2 = 5;
    s.AnalyzedCount2 = 120;
    Srch_TipChange(s, host, 1, 2);
    EXPECT_EQ(s.SearchTypeIdx, 1);
    // The reconnect ran with logging off, and the next check shows logging turned back on
    // afterwards.
    EXPECT_EQ(host.reconnectsLogged, std::vector<bool>{false});
    EXPECT_TRUE(s.ConnectLogOn);
    // Type 1 shows the second set of counts: FoundCount2, then AnalyzedCount2 in brackets.
    EXPECT_EQ(panels.last[6].first, "Found: 5 (120)");
    EXPECT_EQ(panels.last[7].first, "");
    EXPECT_EQ(labels.db, "DEMO");
    EXPECT_FALSE(s.FolderOnly);
    EXPECT_EQ(host.shown, std::vector<int>{1});
    // Index 1 is stored as IND 2.
    EXPECT_EQ(GetValoareIni(s.InstanceIniPath, "GR_Srch_Tip", "IND"), "2");
}

TEST_F(SwitchFixture, ATypeNeverConnectedClearsTheLabelsWithoutReconnecting) {
    s.SelP1.PgConnected = true;
    s.OptOnly_P1 = true;
    // Only SelP1 is connected, so type 1 has nothing to reconnect.
    Srch_TipChange(s, host, 1, 2);
    EXPECT_TRUE(host.reconnectsLogged.empty());
    EXPECT_EQ(labels.db, "");
    EXPECT_EQ(labels.user, "");
    EXPECT_FALSE(s.SessionConnected);
    Srch_TipChange(s, host, 0, 2);
    EXPECT_TRUE(s.FolderOnly);  // the code search takes the folder-only option again
    // Back on type 0, whose SelP1 is connected, a reconnect runs.
    EXPECT_EQ(host.reconnectsLogged.size(), 1u);
}

TEST_F(SwitchFixture, BeforeStartUpEndsOnlyTheChoiceIsStored) {
    s.StartupDone = false;
    s.SelP2.PgConnected = true;
    Srch_TipChange(s, host, 1, 2);
    EXPECT_TRUE(host.reconnectsLogged.empty());
    EXPECT_TRUE(host.shown.empty());
    // Even before start-up ends, pending events are pumped once.
    EXPECT_EQ(host.pumps, 1);
    EXPECT_EQ(GetValoareIni(s.InstanceIniPath, "GR_Srch_Tip", "IND"), "2");
}

TEST_F(SwitchFixture, NoSelectionKeepsTheTypeAndAnUnwritableFileDoesNotStopTheSwitch) {
    s.SearchTypeIdx = -4;
    Srch_TipChange(s, host, -1, 2);
    // A selection of -1 falls back to type 0, whatever the index held before.
    EXPECT_EQ(s.SearchTypeIdx, 0);
    // This folder does not exist, so the settings file cannot be written.
    s.InstanceIniPath = dir.File("no/such/folder/Lorvane.ini");
    Srch_TipChange(s, host, 1, 2);
    EXPECT_EQ(s.SearchTypeIdx, 1);
    EXPECT_EQ(host.shown.back(), 1);
}
