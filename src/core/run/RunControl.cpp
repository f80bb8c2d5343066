/*
 * Drives the status bar and the Stop and busy flags of a run in RunState. Every panel write goes
 * through SetStatusPanel, which does nothing when no status bar is bound, so the Show functions
 * are harmless without a window. A search calls ResetRunFlags at its start. The Stop button only
 * sets StopFlag, and ApplyStop later turns that into a cleared ContinueFlag. BusyScope keeps two
 * runs from overlapping, and ThrottledPump limits how often the real event loop runs.
 */
#include "core/run/RunControl.h"

#include <chrono>

#include "core/state/AppState.h"
#include "core/util/TextUtil.h"

void SetStatusPanel(RunState& state, int panel, const std::string& text, std::uint32_t color) {
    if (state.StatusBar)
        state.StatusBar->SetPanel(panel, text, color);
}

// Without a status bar every entry stays default-constructed. Panel i is stored at i - PanelStart,
// so panels 3 to 7 take slots 0 to 4.
PanelsShown SavePanels(const RunState& state) {
    PanelsShown shown;
    if (state.StatusBar)
        for (int i = PanelStart; i <= PanelObject; ++i)
            shown[static_cast<std::size_t>(i - PanelStart)] = state.StatusBar->Shown(i);
    return shown;
}

void RestorePanels(RunState& state, const PanelsShown& shown) {
    for (int i = PanelStart; i <= PanelObject; ++i) {
        const PanelShown& p = shown[static_cast<std::size_t>(i - PanelStart)];
        SetStatusPanel(state, i, p.text, p.color);
    }
}

void ShowPhase(RunState& state, RunPhase phase) {
    // The switch has no default, so a value outside the enum writes nothing.
    switch (phase) {
        case RunPhase::Search: return SetStatusPanel(state, PanelState, "Search", ClrGreen);
        case RunPhase::Waiting: return SetStatusPanel(state, PanelState, "Waiting to start", ClrPurple);
        case RunPhase::CanStop: return SetStatusPanel(state, PanelState, "Can Stop", ClrRed);
        case RunPhase::Stopped: return SetStatusPanel(state, PanelState, "Stop of Search", ClrRed);
        case RunPhase::Ended: return SetStatusPanel(state, PanelState, "End of Search", ClrRed);
        case RunPhase::TextNotFound: return SetStatusPanel(state, PanelState, "Text not found", ClrRed);
    }
}

void ShowStartTime(AppState& state) {
    SetStatusPanel(state, PanelStart, "Start: " + FormatDateTime(state.SearchStartTime, state.UserFormats.longTime));
}

void ShowElapsed(AppState& state) {
    if (!state.StatusBar)
        return;
    const DateTime now = DateTime::Now();
    SetStatusPanel(state, PanelTime,
                   FormatDateTime(now, state.UserFormats.longTime) + " (" +
                       FrmTmS(now, state.SearchStartTime, state.UserFormats) + ")");
}

void ShowCounts(RunState& state, int searchType) {
    // Type 1 reads the second pair of counters; any other value reads the first pair.
    const int found = searchType == 1 ? state.FoundCount2 : state.FoundCount1;
    const int analyzed = searchType == 1 ? state.AnalyzedCount2 : state.AnalyzedCount1;
    SetStatusPanel(state, PanelCounts, "Found: " + std::to_string(found) + " (" + std::to_string(analyzed) + ")");
}

void ShowObject(RunState& state, const std::string& text, std::uint32_t color) {
    SetStatusPanel(state, PanelObject, text, color);
}

void ShowRunStopped(AppState& state) {
    ShowPhase(state, RunPhase::Stopped);
    ShowElapsed(state);
    ShowCounts(state, state.SearchTypeIdx == 1 ? 1 : 0);
}

void ProcessPendingEvents(RunState& state) {
    if (state.Pump)
        state.Pump->ProcessEvents();
}

bool ApplyStop(RunState& state) {
    // Once Stop is seen, ContinueFlag stays false until ResetRunFlags. Each call made while
    // StopFlag is set writes the panel again.
    if (state.StopFlag) {
        ShowPhase(state, RunPhase::Stopped);
        state.ContinueFlag = false;
    }
    return state.ContinueFlag;
}

void RzBtnStopClick(RunState& state) { state.StopFlag = true; }

void ResetRunFlags(RunState& state) {
    state.StopFlag = false;
    state.ContinueFlag = true;
    state.RegexSkippedLines = 0;
}

// entered_ copies IdleFlag. When a run has already cleared it, this scope changes nothing, and its
// destructor leaves the flag for the outer scope to restore.
BusyScope::BusyScope(RunState& state) : state_(state), entered_(state.IdleFlag) {
    if (entered_)
        state_.IdleFlag = false;
}

BusyScope::~BusyScope() {
    if (entered_)
        state_.IdleFlag = true;
}

ThrottledPump::ThrottledPump(EventPump& inner, int intervalMs, Clock clock)
    : inner_(inner), intervalMs_(intervalMs), clock_(std::move(clock)) {
    if (!clock_)
        clock_ = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
}

void ThrottledPump::ProcessEvents() {
    const std::int64_t now = clock_();
    // The first call always passes. With a 25 ms interval and the last pass at 100, a call at 120
    // is dropped and a call at 125 passes.
    if (called_ && now - last_ < intervalMs_)
        return;
    called_ = true;
    last_ = now;
    inner_.ProcessEvents();
}
