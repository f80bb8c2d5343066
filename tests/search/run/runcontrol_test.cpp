/*
 * Tests run control: phase, count and time texts on the status bar, the stop flag, the busy guard,
 * the throttled event pump, the defaults of the run records, and SecretText wiping. Panels and
 * Pump are recording fakes bound into the state, so each test reads back what the code under test
 * sent to them.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "core/state/AppState.h"
#include "search/run/RunControl.h"

namespace {

class Panels : public StatusPanels {
public:
    // Only the last text and colour per panel index is kept: panel 5 holds the phase, 6 the
    // counts, 3 the start time and 4 the elapsed time.
    void SetPanel(int index, const std::string& text, std::uint32_t color) override { last[index] = {text, color}; }
    std::map<int, std::pair<std::string, std::uint32_t>> last;
};

class Pump : public EventPump {
public:
    // Counts how often events reach the real pump.
    void ProcessEvents() override { ++calls; }
    int calls = 0;
};

TEST(RunControl, PhasesShowTheirTextsAndColours) {
    AppState state;
    Panels panels;
    ShowPhase(state, RunPhase::Search);  // no status bar bound: nothing happens
    state.StatusBar = &panels;
    struct Row {
        RunPhase phase;
        const char* text;
        std::uint32_t color;
    };
    const Row rows[] = {
        {RunPhase::Search, "Search", 0x008000},          {RunPhase::Waiting, "Waiting to start", 0x800080},
        {RunPhase::CanStop, "Can Stop", 0x0000FF},       {RunPhase::Stopped, "Stop of Search", 0x0000FF},
        {RunPhase::Ended, "End of Search", 0x0000FF},    {RunPhase::TextNotFound, "Text not found", 0x0000FF},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        ShowPhase(state, r.phase);
        EXPECT_EQ(panels.last[5], std::make_pair(std::string(r.text), r.color));
    }
    state.FoundCount2 = 3;
    state.AnalyzedCount2 = 40;
    // The counts shown are FoundCount2 and AnalyzedCount2, as "Found: 3 (40)".
    ShowCounts(state, 1);
    EXPECT_EQ(panels.last[6].first, "Found: 3 (40)");
    // With argument 0 the panel shows "Found: 0 (0)", although FoundCount2 and AnalyzedCount2
    // still hold 3 and 40.
    ShowCounts(state, 0);
    EXPECT_EQ(panels.last[6].first, "Found: 0 (0)");
    state.SearchStartTime = DateTime::Date(2026, 1, 2, 9, 5, 7);
    ShowStartTime(state);
    // Hours, minutes and seconds are printed with two digits each.
    EXPECT_EQ(panels.last[3].first, "Start: 09:05:07");
    ShowElapsed(state);
    // The elapsed text is checked only for its " (" part, since its value depends on the clock.
    EXPECT_NE(panels.last[4].first.find(" ("), std::string::npos);
}

TEST(RunControl, StopIsOnlyAFlagUntilAProgressUpdateSeesIt) {
    AppState state;
    Panels panels;
    state.StatusBar = &panels;
    RzBtnStopClick(state);  // no search running: the flag stays set, nothing else
    EXPECT_TRUE(state.StopFlag);
    EXPECT_TRUE(panels.last.empty());
    ResetRunFlags(state);
    EXPECT_FALSE(state.StopFlag);
    EXPECT_TRUE(state.ContinueFlag);
    // ApplyStop answers true while no stop is pending.
    EXPECT_TRUE(ApplyStop(state));
    RzBtnStopClick(state);
    // Once a click has set the flag, the next ApplyStop answers false, clears ContinueFlag and
    // shows the stop phase.
    EXPECT_FALSE(ApplyStop(state));
    EXPECT_FALSE(state.ContinueFlag);
    EXPECT_EQ(panels.last[5].first, "Stop of Search");
}

TEST(RunControl, BusyScopeRefusesASecondRunAndRestoresIdleOnErrors) {
    RunState state;
    EXPECT_FALSE(state.IdleFlag);  // start-up sets it at its very end
    state.IdleFlag = true;
    try {
        BusyScope busy(state);
        // The first scope takes the run and clears IdleFlag; a nested second scope finds it taken
        // and is refused.
        ASSERT_TRUE(busy.Entered());
        EXPECT_FALSE(state.IdleFlag);
        BusyScope second(state);
        EXPECT_FALSE(second.Entered());
        throw std::runtime_error("failed query");
    } catch (const std::runtime_error&) {
    }
    // Unwinding the scopes by an exception sets IdleFlag again.
    EXPECT_TRUE(state.IdleFlag);
}

TEST(RunControl, ThrottledPumpPassesAtMostOncePerInterval) {
    Pump inner;
    std::int64_t now = 1000;
    // The clock is injected and the interval is 25: the call at 1000 passes, the one at 1010 is
    // dropped, and the one at 1025 passes again, since exactly one interval has gone by.
    ThrottledPump pump(inner, 25, [&] { return now; });
    AppState state;
    state.Pump = &pump;
    ProcessPendingEvents(state);
    EXPECT_EQ(inner.calls, 1);
    now += 10;
    ProcessPendingEvents(state);
    EXPECT_EQ(inner.calls, 1);
    now += 15;
    ProcessPendingEvents(state);
    EXPECT_EQ(inner.calls, 2);
    state.Pump = nullptr;
    ProcessPendingEvents(state);  // no pump bound: nothing
}

TEST(SearchRecord, StartsEmptyWithOwnCommentTablesAndHeldPassword) {
    RunState state;
    EXPECT_EQ(state.SelP1.CmtBlockCount, 0);
    state.SelP1.CmtBlockFirstLine[1] = 5;
    // Each record owns its own comment table, so writing SelP1's leaves SelP2's entry at
    // CmtBlockNone.
    EXPECT_EQ(state.SelP2.CmtBlockFirstLine[1], CmtBlockNone);  // one table per record
    EXPECT_TRUE(state.LongValueList.empty());
    EXPECT_FALSE(state.SelP1.PgConnected);
    EXPECT_TRUE(state.SelP1.PgPassword.empty());
}

TEST(SecretText, ReplacingOrClearingWipesTheOldBytes) {
    // Forty characters are too many for the small-string buffer, so the text lives on the heap,
    // where the wipe can be watched.
    SecretText s(std::string(40, 's'));  // on the heap
    const char* buffer = s.str().data();
    s = "new";
    ASSERT_EQ(s.str().data(), buffer);  // the same buffer holds the new value
    EXPECT_EQ(s, "new");
    // Bytes 4 to 39 of the old text are zeroed; bytes 0 to 3 hold "new" and its terminator.
    for (int i = 4; i < 40; ++i)
        ASSERT_EQ(buffer[i], '\0') << i;
    const std::string& view = s;
    EXPECT_EQ(view, "new");
    SecretText copy = s;
    s.clear();
    EXPECT_TRUE(s.empty());
    // clear zeroes the buffer too, while the copy keeps its own bytes.
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(copy, "new");
    EXPECT_FALSE(copy == s);
    copy = copy.str();  // assigning its own text keeps it
    EXPECT_EQ(copy, "new");
}

}  // namespace
