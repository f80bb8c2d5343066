// Tested by tests/core/dialogs/optsettings_test.cpp
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct AppState;
struct OptionState;

// What the two additional-settings dialogs read and write: every change goes at
// once to section "SETUP" (or "LIST_SYS") of the copy's settings file and to the
// matching member of the state. The dialogs only move values between their
// controls and these functions. Writes throw ini::Error when the file cannot be
// written; the member is set first, so the running copy follows the control.

// The excluded system schemas as typed in the options memo.
struct SysSchemaLists {
    std::string stored;  // "LIST_SYS"/"List": the names, comma-separated, no quotes
    std::string quoted;  // SysSchemaList: the upper-cased names as SQL literals
};
// Only names (letters, digits, "_", "$", "#") are kept; apostrophes are dropped,
// any run of commas, blanks and line breaks separates. Nothing else can reach SQL.
SysSchemaLists SchemaListFromMemo(const std::vector<std::string>& lines);
// The stored list as the memo shows it: one line, apostrophes removed.
std::string MemoTextFromStored(std::string_view stored);
// Saves the memo's lines: the stored text and SysSchemaList.
void SaveSysSchemaList(AppState& state, const std::vector<std::string>& lines);
// The text the memo shows when the dialog opens.
std::string LoadSysSchemaMemo(const std::string& settingsPath);

// A limit field of the code-search dialog.
struct LimitField {
    const char* control;  // NrMaxSrch ...
    const char* key;      // NrRndInLst ...
    const char* def;      // shown and stored when the field is empty
    int OptionState::*member;
};
const std::vector<LimitField>& LimitFields();
// Most digits a limit field takes, so its value always fits an int.
constexpr int kLimitMaxLength = 8;
// The text shown for a stored value: the value when it is 1 to 8 digits, else the default.
std::string ShownLimit(std::string_view stored, std::string_view def);
// The field's text as stored: trimmed, or the default when empty.
std::string LimitToStore(std::string_view typed, std::string_view def);
// Stores a typed limit and its member; returns the text written.
std::string WriteLimit(AppState& state, const LimitField& field, std::string_view typed);

// A two-state toggle of the dialogs: its control name is its key in "SETUP".
struct ToggleField {
    const char* control;
    bool OptionState::*member;
};
const std::vector<ToggleField>& CodeDialogToggles();
// Reads every toggle of the code dialog into its member ("Y" is on).
void LoadToggle(AppState& state, const ToggleField& field);
// Stores a toggle's new state and copies it into its member. FndOnlyCurDir also
// makes the next search report its folder setting again.
void WriteToggle(AppState& state, const ToggleField& field, bool down);

// A sort group: key 1..count under "SETUP".
struct SortGroup {
    const char* key;           // SortR_P1 ...
    const char* buttonPrefix;  // SortR_P1 -> buttons SortR_P11 .. SortR_P16
    int count;                 // 6 for sort keys, 2 for the order
    int OptionState::*member;
};
// 0: SortR_P1, 1: SortO_P1, 2: SortR_P2, 3: SortO_P2.
const std::vector<SortGroup>& SortGroups();
const SortGroup& SortGroupByKey(std::string_view key);
// The button (1-based) a stored value selects: empty counts as 1, and anything
// that is not a whole number from 1 to count selects button 1.
int SortKeyFromSetting(std::string_view stored, int count);
// Reads the group's key, sets its member to the selected button and returns it;
// the stored text itself is left as it is.
int LoadSortGroup(AppState& state, const SortGroup& group);
// A click on button value (1-based): stored as text and copied into the member.
void WriteSortGroup(AppState& state, const SortGroup& group, int value);
