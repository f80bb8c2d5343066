// Tested by tests/window/formcreate_test.cpp
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct AppState;
class HistoryBox;

// The memory figures of the start-up log, in bytes; the load in percent.
struct MemoryStatus {
    int loadPercent = 0;
    std::uint64_t totalPhys = 0, availPhys = 0;
    std::uint64_t totalPageFile = 0, availPageFile = 0;
    std::uint64_t totalVirtual = 0, availVirtual = 0;
};
// From the text of /proc/meminfo (physical memory; the paging file is memory plus
// swap) and the process's VmSize (the user address space of a pointerSize process).
MemoryStatus ParseMemInfo(std::string_view meminfo, std::uint64_t vmSizeBytes, int pointerSize);
// This machine's figures.
MemoryStatus ReadMemoryStatus();

// A number "##0.##": at most two decimals, no trailing zeros, at least one digit
// before the point.
std::string FormatTwoDecimals(double value);
// The system-information lines of the log: the host line and three memory lines.
// hostText is the host's own text and is shown as it is.
std::vector<std::string> SystemInfoLines(const std::string& timeText, std::string hostText, int pointerSize,
                                         const MemoryStatus& memory);

// The built-in names of the search types, used when the history of Srch_Tip is empty.
extern const std::vector<std::string> kBuiltinSearchTypes;

// A copy's workspace cannot be used: the text of the start-up refusal, naming the
// folder; empty when the settings file and both hit tables are there.
std::string CheckWorkspace(const AppState& state);

// What start-up needs of the main window.
class StartupHost {
public:
    virtual ~StartupHost() = default;
    virtual void ShowSlotNumber(const std::string& slot) = 0;
    // Shows the options just read on the window's toggles and boxes.
    virtual void ShowOptions() = 0;
    // Binds the three line writers to their views and rules files; throws when a
    // rules file cannot be read (the writer then goes on without colour rules).
    virtual void BindLineWriters() = 0;
    // The hidden box HomeName: its items, and the selected one (-1: none).
    virtual void FillHomeBox(const std::vector<std::string>& homes) = 0;
    virtual void SelectHome(int index) = 0;
    // The additional folder: the folder edit, its hint and the folder dialog's start.
    virtual void ShowExtraSearchDir(const std::string& folder) = 0;
    // The history box of that control name (nullptr when the window has none).
    virtual HistoryBox* HistoryBoxNamed(const std::string& name) = 0;
    virtual void SetPanP(int searchType) = 0;
    // Rebuilds the key tag of the hit table of a search type (0 code, 1 APEX), leaving it open.
    virtual void RebuildKeyTag(int searchType) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual std::string Caption() const = 0;
    virtual void SetHintPause(int milliseconds) = 0;
    // The platform's answers (replaced in tests).
    virtual std::vector<std::string> OracleHomes();
    virtual MemoryStatus Memory();
    virtual std::string HostVersion();
};

// One named step of the start-up sequence.
struct StartupStep {
    const char* name;
    std::function<void()> run;
};
// The steps of FormCreate in their order.
std::vector<StartupStep> FormCreateSteps(AppState& state, StartupHost& host);
// Runs the steps; a step that fails is logged with its name and the rest still
// run. Returns the names of the steps that failed.
std::vector<std::string> RunStartupSteps(AppState& state, const std::vector<StartupStep>& steps);
// The main window's start-up: every step of FormCreateSteps, then "Waiting to start".
std::vector<std::string> FormCreate(AppState& state, StartupHost& host);

// LoadDinIni: the additional folder and the Oracle home selection.
void LoadDinIni(AppState& state, StartupHost& host);
// The search type of the selected entry of Srch_Tip (0 code, 1 APEX, 2 the third
// page); fills the built-in names when its history is empty.
int SearchTypeFromBox(HistoryBox& box);
