// Tested by tests/search/apex/apexinput_test.cpp
#pragma once

#include <string_view>

// What the user types into the APEX page and the APEX statements take over as SQL
// text, checked before any statement is built: the window's own key filter can be
// passed by a paste or a hand-edited history, so the statements check again.

// The APEX schema is written into statements as a prefix of the view names, so it must
// be a plain identifier: a letter, then letters, digits, '_', '$' or '#', at most 128.
bool ApexSchemaValid(std::string_view schema);

// An application or page id box: "All", "*", "%" or empty (every id), or ids of
// digits separated by single commas ("5", "100,101"). Nothing else: no blanks, no
// leading, trailing or doubled comma.
bool ApexIdListValid(std::string_view ids);

// Whether a valid id box means every id ("All", "*", "%" or empty).
bool ApexIdListAll(std::string_view ids);
