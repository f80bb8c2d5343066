// Tested by tests/core/settings/options_test.cpp
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct AppState;
struct OptionState;

// The yes/no options whose key is also the name of the toggle that shows them.
struct ToggleOption {
    const char* key;
    bool OptionState::*member;
};
const std::vector<ToggleOption>& ToggleOptions();
// The member of a toggle's key; keys ignore case as in the settings file.
// Throws std::out_of_range for a key that is not a toggle.
bool OptionState::*ToggleMember(std::string_view key);

// Reads every search option of section "SETUP" (and "LIST_SYS") of the copy's
// settings file into the state, resolving defaults, ranges and the schema scope.
void ReadOptions(AppState& state);

// The Oracle home index stored under "HomeName", clamped to the homes listed
// (0 when missing or not a number, -1 when there is no home).
int ReadHomeIndex(const std::string& settingsPath, int homeCount);
