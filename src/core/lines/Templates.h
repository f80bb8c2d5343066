// Tested by tests/core/lines/templates_test.cpp
#pragma once

#include <string>
#include <string_view>

#include "core/util/TextUtil.h"

// Message templates of the program-wide settings file: texts under numeric keys
// with placeholders "<#" + n + "#>" that the caller fills before writing the line.
// Values that come from outside (names, messages, typed texts) should pass through
// EscapeMarkup (CmpParsG.h) before they are filled in.

// The template with every "<#n#>" replaced by value; the value is not searched again.
std::string Repl_Prm(std::string_view text, std::string_view value, int n);

// The template of section/key of the program-wide settings file with "<#1#>",
// "<#2#>" and "<#3#>" replaced by p1, p2 and p3 in one pass, so a value that itself
// holds a placeholder stays as it is. A missing file, section or key gives "".
std::string GetIniTxt(const std::string& programIniPath, const std::string& section, const std::string& key,
                      std::string_view p1, std::string_view p2, std::string_view p3);

// The time prefix of the log notices: the time in the user's long time format,
// padded on the left with blanks to 8 characters (never cut).
std::string TimePrefix(const DateTime& time, const UserDateFormats& formats);
// The same for the current time.
std::string TimePrefix(const UserDateFormats& formats);
