/*
 * Checks the run-control helpers that drive a search's visible state through an AppState.
 * ShowPhase, ShowCounts, ShowStartTime and ShowElapsed write into status-bar panels.
 * RzBtnStopClick and ApplyStop split stopping into setting a flag and then acting on it. BusyScope
 * guards a state against a second run, and ThrottledPump limits how often pending events reach the
 * inner pump. Panel output is read back from RecordingPanels' last, keyed by panel index. The
 * throttle's clock is a lambda over a local counter, so time moves only when the test moves it.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "core/run/RunControl.h"
#include "core/state/AppState.h"
#include "support/RecordingPanels.h"

namespace {

TEST(RunControl, PhasesShowTheirTextsAndColours) {
    AppState state;
    RecordingPanels panels;
    ShowPhase(state, RunPhase::Search);  // no status bar bound: nothing happens
    state.StatusBar = &panels;
    struct Row {
        RunPhase phase;
        const char* text;
        std::uint32_t color;
    };
    // Panel 5 holds the phase text with its colour; CanStop and the three end phases share one
    // colour value.
    const Row rows[] = {
        {RunPhase::Search, "Search", 0x008000},       {RunPhase::Waiting, "Waiting to start", 0x800080},
        {RunPhase::CanStop, "Can Stop", 0x0000FF},    {RunPhase::Stopped, "Stop of Search", 0x0000FF},
        {RunPhase::Ended, "End of Search", 0x0000FF}, {RunPhase::TextNotFound, "Text not found", 0x0000FF},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        ShowPhase(state, r.phase);
        EXPECT_EQ(panels.last[5], std::make_pair(std::string(r.text), r.color));
    }
    // Panel 6 shows found and analyzed counts. With 0 as the second argument both print as 0,
    // although FoundCount2 and AnalyzedCount2 still hold 3 and 40.
    state.FoundCount2 = 3;
    state.AnalyzedCount2 = 40;
    ShowCounts(state, 1);
    EXPECT_EQ(panels.last[6].first, "Found: 3 (40)");
    ShowCounts(state, 0);
    EXPECT_EQ(panels.last[6].first, "Found: 0 (0)");
    // Panel 3 keeps only the time of day with two-digit fields, so 9:05:07 prints as 09:05:07 and
    // the date is dropped.
    state.SearchStartTime = DateTime::Date(2026, 1, 2, 9, 5, 7);
    ShowStartTime(state);
    EXPECT_EQ(panels.last[3].first, "Start: 09:05:07");
    // Elapsed text depends on the real clock, so only its " (" separator in panel 4 is checked.
    ShowElapsed(state);
    EXPECT_NE(panels.last[4].first.find(" ("), std::string::npos);
}

TEST(RunControl, StopIsOnlyAFlagUntilAProgressUpdateSeesIt) {
    AppState state;
    RecordingPanels panels;
    state.StatusBar = &panels;
    RzBtnStopClick(state);  // no search running: the flag stays set, nothing else
    EXPECT_TRUE(state.StopFlag);
    EXPECT_TRUE(panels.last.empty());
    // ResetRunFlags clears StopFlag and sets ContinueFlag; ApplyStop then returns true, meaning
    // the run may go on.
    ResetRunFlags(state);
    EXPECT_FALSE(state.StopFlag);
    EXPECT_TRUE(state.ContinueFlag);
    EXPECT_TRUE(ApplyStop(state));
    // With flags reset, a click again sets the flag, and only the following ApplyStop returns
    // false and clears ContinueFlag; by then panel 5 reads the stopped phase.
    RzBtnStopClick(state);
    EXPECT_FALSE(ApplyStop(state));
    EXPECT_FALSE(state.ContinueFlag);
    EXPECT_EQ(panels.last[5].first, "Stop of Search");
}

TEST(RunControl, BusyScopeRefusesASecondRunAndRestoresIdleOnErrors) {
    RunState state;
    EXPECT_FALSE(state.IdleFlag);  // start-up sets it at its very end
    state.IdleFlag = true;
    try {
        // Entering clears IdleFlag, so a second scope on the same state sees it cleared and
        // reports Entered false; the throw checks that unwinding the first scope sets IdleFlag
        // back.
        BusyScope busy(state);
        ASSERT_TRUE(busy.Entered());
        EXPECT_FALSE(state.IdleFlag);
        BusyScope second(state);
        EXPECT_FALSE(second.Entered());
        throw std::runtime_error("failed query");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(state.IdleFlag);
}

TEST(RunControl, ThrottledPumpPassesAtMostOncePerInterval) {
    CountingPump inner;
    std::int64_t now = 1000;
    // The interval is 25 and the clock starts at 1000. The first call passes, 1010 is inside the
    // interval and is dropped, and 1025 is exactly 25 later and passes.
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

}  // namespace
