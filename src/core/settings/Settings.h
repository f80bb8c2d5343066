// Tested by tests/core/settings/options_test.cpp
#pragma once

#include <string>

// Reads one value; a missing file, section or key, or an unreadable file, gives "".
std::string GetValoareIni(const std::string& file, const std::string& section, const std::string& key);
// Writes one value (CR and LF become blanks). Throws ini::Error when the file cannot be written.
void PutValoareIni(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value);
// Removes a section with its keys.
void EraseIniSection(const std::string& file, const std::string& section);

// True only when key of section "SETUP" of the copy's settings file is exactly "Y".
bool Rd_YN(const std::string& settingsPath, const std::string& key);
// Stores a toggle's state under "SETUP" with the toggle's name as key; returns the state.
bool Wr_YNValue(const std::string& settingsPath, const std::string& name, bool down);
