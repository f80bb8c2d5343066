#include "core/settings/Settings.h"

#include "core/state/AppState.h"
#include "platform/settings/IniFile.h"

std::string GetValoareIni(const std::string& file, const std::string& section, const std::string& key) {
    return ini::Read(file, section, key);
}

void PutValoareIni(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value) {
    ini::Write(file, section, key, value);
}

void EraseIniSection(const std::string& file, const std::string& section) { ini::EraseSection(file, section); }

bool Rd_YN(const AppState& state, const std::string& key) {
    return YNtoB(GetValoareIni(state.InstanceIniPath, "SETUP", key));
}

bool Wr_YNValue(const AppState& state, const std::string& name, bool down) {
    PutValoareIni(state.InstanceIniPath, "SETUP", name, BtoYN(down));
    return down;
}
