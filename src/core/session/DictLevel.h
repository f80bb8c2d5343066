// Tested by tests/core/session/dictlevel_test.cpp
#pragma once

#include <array>
#include <string>

#include "core/state/ConnState.h"

struct AppState;

// One view-name global and its value at levels 1, 2 and 3 ("" = left out).
struct DictViewName {
    const char* global;
    std::string ConnState::*member;
    const char* level[3];
};
extern const std::array<DictViewName, 28> DictViewNames;

// One SELECT head and its value at level 1 and at levels 2 and 3.
struct SelHead {
    const char* global;
    std::string ConnState::*member;
    const char* level1;
    const char* level23;
};
extern const std::array<SelHead, 12> SelHeads;

// The level: 1 for the current-user option outside the APEX search, else 3 with
// dictionary rights, else 2.
int ChooseDictLevel(bool userSchemaOption, int searchTypeIdx, bool selAnyDict, bool o7DictAccess, bool selAnyTable);
// Sets DictLevel, every view name and every head for the level.
void SetDictLevel(ConnState& s, int level);

// The parameter probe; its answer arrives in ConectOraError. Raises nothing.
void Get_OraPar_Val(AppState& s, const std::string& name);
// Whether the session holds the system privilege; any failure gives false.
bool Get_SesPriv(AppState& s, const std::string& privilege);
// Probes the session and fixes the level, the view names and the heads.
void AnalizaAcces(AppState& s, Rec_Prj& rec);
