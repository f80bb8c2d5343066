/*
 * Thin wrappers over the ini functions, plus yes/no helpers that read and write section "SETUP"
 * through YNtoB and BtoYN. Wr_YNValue returns the state it stored, so a caller can store and use a
 * toggle's state in one expression.
 */
#include "core/settings/Settings.h"

#include "core/util/TextUtil.h"
#include "platform/settings/IniFile.h"

std::string GetValoareIni(const std::string& file, const std::string& section, const std::string& key) {
    return ini::Read(file, section, key);
}

void PutValoareIni(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value) {
    ini::Write(file, section, key, value);
}

void EraseIniSection(const std::string& file, const std::string& section) { ini::EraseSection(file, section); }

bool Rd_YN(const std::string& settingsPath, const std::string& key) {
    return YNtoB(GetValoareIni(settingsPath, "SETUP", key));
}

bool Wr_YNValue(const std::string& settingsPath, const std::string& name, bool down) {
    PutValoareIni(settingsPath, "SETUP", name, BtoYN(down));
    return down;
}
