// Tested by tests/core/startup/slots_test.cpp
#pragma once

#include <string>

#include "platform/instance/InstanceLock.h"

struct AppState;

// The refusal shown when every slot is held.
extern const char* const kTooManyCopiesText;
extern const char* const kTooManyCopiesCaption;

// Sets ProgramDir (with its trailing "/") and ProgramIniPath.
void SetProgramPaths(AppState& state, const std::string& programFolder);
// Sets InstanceDir and InstanceIniPath from ProgramDir and SlotNumber.
void SetWorkspacePaths(AppState& state);

// The name of slot n's mutex on Windows is this prefix and n.
extern const char* const kSlotMutexPrefix;

// Takes the lowest free slot among 1 .. Min(MaxCopies, 9); sets SlotNumber. Tests give
// a mutex prefix of their own, so that they never meet a running program's slots.
bool TstMutex(AppState& state, InstanceLock& lock, const std::string& mutexPrefix = kSlotMutexPrefix);

struct SlotOutcome {
    enum class Kind { Taken, NoSlot, BadSetting };
    Kind kind = Kind::NoSlot;
    std::string message;  // for BadSetting: what is wrong, naming the file and key
};

// Reads the copy limit, then takes a slot. Nothing is written in any case.
SlotOutcome TakeSlot(AppState& state, InstanceLock& lock, const std::string& mutexPrefix = kSlotMutexPrefix);
