#pragma once

#include <functional>
#include <string>

#include "core/state/ConnState.h"
#include "core/state/OptionState.h"
#include "core/state/RunState.h"
#include "core/state/Sinks.h"
#include "core/util/TextUtil.h"

class HistoryBox;

// The one state object of a running copy: the globals of the main unit, named as
// the system names them. The program entry creates it and hands it to the code
// that uses it; tests make their own.
struct AppState : OptionState, ConnState, RunState {
    // Paths and slot (start-up).
    std::string ProgramDir;      // folder of the program, with its trailing "/"
    std::string ProgramIniPath;  // ProgramDir + "Lorvane.ini"
    int MaxCopies = 0;
    std::string SlotNumber = "0";
    std::string InstanceDir;      // ProgramDir + "LPrj/" + SlotNumber, no trailing "/"
    std::string InstanceIniPath;  // InstanceDir + "/Lorvane.ini"

    // Input-history protocol.
    HistoryBox* PendingCombo = nullptr;
    std::string FocusJumpFlag = "Y";
    bool StartupDone = false;
    std::function<void()> FocusButtonF;  // moves the keyboard focus to ButtonF

    // Shared run-time state with its initial values.
    bool ConnectLogOn = true;
    bool FolderNoticePending = true;
    bool FolderOnly = false;
    std::string ExtraSearchDir;  // the additional search folder (instance settings, section "Path")
    int LastHitLine[11] = {};
    int LastListRows1 = 0;
    int LastListRows2 = 0;
    int SuplPass1 = 0;
    int SuplPass2 = 0;
    int CmtTabWidth = 4;
    int HomeIndex = -1;
    std::string ProgramVersion = "1.4";
    int PointerSize = static_cast<int>(sizeof(void*));

    // The user's own date and time formats, read once at start-up.
    UserDateFormats UserFormats;

    // The window as the logic reaches it; none until the window binds them.
    LineSink* ListWriter1 = nullptr;  // code-search result list
    LineSink* ListWriter2 = nullptr;  // APEX result list
    LineSink* LogWriter = nullptr;    // the message log
    StatusPanels* StatusBar = nullptr;
    EventPump* Pump = nullptr;
};
