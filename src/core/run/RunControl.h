// Tested by tests/core/run/runcontrol_test.cpp
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/state/Sinks.h"

struct AppState;
struct RunState;

// Status bar colours ($00BBGGRR).
constexpr std::uint32_t ClrPanelText = 0x000000;
constexpr std::uint32_t ClrGreen = 0x008000;
constexpr std::uint32_t ClrPurple = 0x800080;
constexpr std::uint32_t ClrRed = 0x0000FF;
constexpr std::uint32_t ClrBlue = 0xFF0000;

// Status panels written by the program.
constexpr int PanelStart = 3;
constexpr int PanelTime = 4;
constexpr int PanelState = 5;
constexpr int PanelCounts = 6;
constexpr int PanelObject = 7;

// The states shown in panel 5, each with its text and colour.
enum class RunPhase { Search, Waiting, CanStop, Stopped, Ended, TextNotFound };

// Writes a panel when a status bar is bound (none in most tests).
void SetStatusPanel(RunState& state, int panel, const std::string& text, std::uint32_t color = ClrPanelText);
// Panels 3 to 7 as shown now, and put back as they were: a search refused before it
// began leaves the status bar as it found it.
using PanelsShown = std::array<PanelShown, PanelObject - PanelStart + 1>;
PanelsShown SavePanels(const RunState& state);
void RestorePanels(RunState& state, const PanelsShown& shown);
void ShowPhase(RunState& state, RunPhase phase);
// Panel 3: "Start: " + the start time of the search.
void ShowStartTime(AppState& state);
// Panel 4: the current time + " (" + elapsed time since the search's start + ")".
void ShowElapsed(AppState& state);
// Panel 6: "Found: " + found count + " (" + analysed count + ")" of a search type (0 code, 1 APEX).
void ShowCounts(RunState& state, int searchType);
// Panel 7: the object at hand, red after a hit, blue after an item without one.
void ShowObject(RunState& state, const std::string& text, std::uint32_t color);
// After a search or pass that Stop ended: panel 5 "Stop of Search", panel 4 the time
// it ran, panel 6 its counts. A walk that hears Stop ends without a progress update,
// so nothing else shows it.
void ShowRunStopped(AppState& state);

// Lets the window handle pending events (a no-op without a bound pump).
void ProcessPendingEvents(RunState& state);
// After a progress update: a pending Stop shows "Stop of Search" and ends the
// fetch loops; tells whether the search may go on.
bool ApplyStop(RunState& state);

// The Stop button: sets StopFlag and nothing else.
void RzBtnStopClick(RunState& state);
// Start of a search or of a supplementary pass: Stop forgotten, the loops may run,
// no line skipped yet.
void ResetRunFlags(RunState& state);

// Clears IdleFlag for the time of a search, supplementary pass or connect and
// sets it again at the end, also when an exception passes. Entered() is false
// when another of them already runs: the caller then does nothing.
class BusyScope {
public:
    explicit BusyScope(RunState& state);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    bool Entered() const { return entered_; }

private:
    RunState& state_;
    bool entered_;
};

// Passes ProcessEvents on to the real pump at most once per interval, so a tight
// loop does not spend its time in the event loop; the callers still test
// StopFlag after every call.
class ThrottledPump : public EventPump {
public:
    using Clock = std::function<std::int64_t()>;  // milliseconds, monotonic
    explicit ThrottledPump(EventPump& inner, int intervalMs = 25, Clock clock = {});
    void ProcessEvents() override;

private:
    EventPump& inner_;
    int intervalMs_;
    Clock clock_;
    std::int64_t last_ = 0;
    bool called_ = false;
};
