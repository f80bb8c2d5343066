// Tested by tests/platform/settings/inifile_test.cpp
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// INI files as the program keeps them: section and key names without regard to
// letter case, values trimmed, a missing file, section or key reads as empty.
// Every write re-reads the file and replaces it whole (temporary file + rename)
// under an exclusive lock, because all running copies share the program-wide file.
namespace ini {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Entries = std::vector<std::pair<std::string, std::string>>;

// The value, or the empty text (also when the file cannot be read).
std::string Read(const std::string& path, const std::string& section, const std::string& key);

// All keys of a section in file order; empty when the section is missing.
Entries ReadSection(const std::string& path, const std::string& section);

// Writes one value. CR and LF in the value become blanks, so a value can never
// add keys or sections. Throws ini::Error when the file cannot be written, and
// for a section or key name holding CR or LF.
void Write(const std::string& path, const std::string& section, const std::string& key, const std::string& value);

// Removes a section with all its keys. Throws ini::Error when the file cannot be written.
void EraseSection(const std::string& path, const std::string& section);

// Replaces a whole section by the given entries in one atomic write.
void ReplaceSection(const std::string& path, const std::string& section, const Entries& entries);

// The value with CR and LF replaced by blanks.
std::string SanitizeValue(std::string value);

}  // namespace ini
