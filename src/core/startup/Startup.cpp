/*
 * Builds the program and per-copy paths and claims a copy slot at start-up. SetProgramPaths must
 * run first, because TakeSlot reads MAXCOPIES from ProgramIniPath. TakeSlot then lets TstMutex set
 * SlotNumber, which SetWorkspacePaths uses to build the copy's folder and settings path.
 */
#include "core/startup/Startup.h"

#include <algorithm>

#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "core/util/TextUtil.h"

const char* const kTooManyCopiesText = "Too many copies of Lorvane are started.  Press \"Ok\"";
const char* const kTooManyCopiesCaption = "Warning";
const char* const kSlotMutexPrefix = "Sem_Mtx_Lorvane_";

namespace {
// Caps the slots tried at 9 whatever MAXCOPIES says.
constexpr int kMaxSlots = 9;
}

void SetProgramPaths(AppState& state, const std::string& programFolder) {
    state.ProgramDir = AddSlsh(programFolder);
    state.ProgramIniPath = state.ProgramDir + "Lorvane.ini";
}

void SetWorkspacePaths(AppState& state) {
    state.InstanceDir = state.ProgramDir + "LPrj/" + state.SlotNumber;
    state.InstanceIniPath = state.InstanceDir + "/Lorvane.ini";
}

bool TstMutex(AppState& state, InstanceLock& lock, const std::string& mutexPrefix) {
    // SlotNumber stays "0" when no slot is taken.
    state.SlotNumber = "0";
    // MAXCOPIES of 0 or less tries no slot at all, so the result is false.
    const int last = std::min(state.MaxCopies, kMaxSlots);
    for (int n = 1; n <= last; ++n) {
        const std::string slot = std::to_string(n);
        // Slot n is tried through its folder under LPrj and the mutex name prefix + n; the first
        // result of Taken wins and the scan stops there.
        const auto r = lock.TryTake(state.ProgramDir + "LPrj/" + slot, mutexPrefix + slot);
        if (r == InstanceLock::Result::Taken) {
            state.SlotNumber = slot;
            return true;
        }
    }
    return false;
}

SlotOutcome TakeSlot(AppState& state, InstanceLock& lock, const std::string& mutexPrefix) {
    SlotOutcome out;
    const std::string text = Trim(GetValoareIni(state.ProgramIniPath, "SYSTEM", "MAXCOPIES"));
    int value = 0;
    // An empty or non-numeric value such as "abc" gives BadSetting without touching MaxCopies or
    // SlotNumber.
    if (!TryStrToInt(text, value)) {
        out.kind = SlotOutcome::Kind::BadSetting;
        out.message =
            "The copy limit is missing or not a whole number: key \"MAXCOPIES\" of section "
            "\"SYSTEM\" in " +
            state.ProgramIniPath + (text.empty() ? std::string(" is empty or missing.") : " holds \"" + text + "\".");
        return out;
    }
    state.MaxCopies = value;
    out.kind = TstMutex(state, lock, mutexPrefix) ? SlotOutcome::Kind::Taken : SlotOutcome::Kind::NoSlot;
    return out;
}
