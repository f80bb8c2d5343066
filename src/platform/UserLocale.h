// Tested by tests/platform/userlocale_test.cpp
#pragma once

#include <string>
#include <string_view>

// The user's own date and time formats, as the desktop reports them, in the pattern
// model of FormatDateTime (DateTime.h); the separators are part of the patterns.
struct LocaleDateFormats {
    std::string shortDate;
    std::string longTime;
};

// Linux: the user's locale (LC_ALL, LC_TIME, LANG as the environment names it);
// Windows: the regional settings of the user.
LocaleDateFormats SystemDateFormats();

// The formats of a locale by name ("de_DE", "en_US").
LocaleDateFormats DateFormatsOfLocale(const std::string& name);

// A desktop time or date pattern in the FormatDateTime model: time-zone fields
// ("t") are left out with the blanks before them, a one-letter AM/PM field ("A",
// "a", Windows' "tt" after conversion) becomes "AP"/"ap"; text between apostrophes
// is kept as it is.
std::string ToFormatModel(std::string_view pattern);

// A Windows time or date pattern (GetLocaleInfoEx) in the desktop pattern model that
// ToFormatModel takes: Windows writes the AM/PM field as "tt" or "t", which becomes
// "AP"; everything else matches already.
std::string FromWindowsPattern(const std::string& pattern);
