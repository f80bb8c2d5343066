// Tested by tests/core/state/runstate_test.cpp
#pragma once

#include <functional>
#include <string>

#include "core/state/ConnState.h"
#include "core/state/HistoryState.h"
#include "core/state/OptionState.h"
#include "core/state/ProgramVersion.h"
#include "core/state/RunState.h"
#include "core/state/Sinks.h"
#include "core/util/TextUtil.h"

// The one state object of a running copy: the globals of the main unit, named as
// the system names them. The program entry creates it and hands it to the code
// that uses it; tests make their own.
//
// Pass what a function uses:
// - A helper takes the values it reads, not the state: a settings path
//   (Rd_YN(state.InstanceIniPath, key)), the program settings path
//   (GetIniTxt(state.ProgramIniPath, ...)), the date formats
//   (TimeOfDayText(state.UserFormats)), a line sink, a status bar.
// - A step of the program takes the one base struct it works on: RunState&
//   (run control, search records, counters, status bar and event pump),
//   OptionState& (search options), ConnState& (connection), HistoryState&
//   (input-history protocol). Callers holding an AppState pass it as it is.
// - AppState& only where a function really works on several of those parts
//   (connecting, storing a hit, start-up); say which in its comment when it is
//   not obvious.
// A new member goes into the base struct of the part that owns it.
struct AppState : OptionState, ConnState, RunState, HistoryState {
    // Paths and slot (start-up).
    std::string ProgramDir;      // folder of the program, with its trailing "/"
    std::string ProgramIniPath;  // ProgramDir + "Lorvane.ini"
    int MaxCopies = 0;
    std::string SlotNumber = "0";
    std::string InstanceDir;      // ProgramDir + "LPrj/" + SlotNumber, no trailing "/"
    std::string InstanceIniPath;  // InstanceDir + "/Lorvane.ini"

    // Shared run-time state with its initial values.
    bool ConnectLogOn = true;
    bool FolderNoticePending = true;
    bool FolderOnly = false;
    std::string ExtraSearchDir;  // the additional search folder (instance settings, section "Path")
    std::string ApexKindList;    // the ticked APEX kinds of the running APEX search
    int LastHitLine[11] = {};
    int LastListRows1 = 0;
    int LastListRows2 = 0;
    int SuplPass1 = 0;
    int SuplPass2 = 0;
    int CmtTabWidth = 4;
    int HomeIndex = -1;
    std::string ProgramVersion = kProgramVersion;  // shown as " (Ver. " + ProgramVersion + ")"
    int PointerSize = static_cast<int>(sizeof(void*));

    // The user's own date and time formats, read once at start-up.
    UserDateFormats UserFormats;

    // The window as the logic reaches it; none until the window binds them.
    LineSink* ListWriter1 = nullptr;  // code-search result list
    LineSink* ListWriter2 = nullptr;  // APEX result list
    LineSink* LogWriter = nullptr;    // the message log
};
