// Tested by tests/search/criteria/typelists_test.cpp
#pragma once

#include <string>
#include <string_view>

struct Rec_Sel;

// The object-type vocabularies ("LISTA OB" sections of the program-wide settings
// file) and the type list of the code search. Every text they put into SQL is a
// quoted literal.

// The code search's type list from the record's snapshot switches, joined by
// ","; "'#@#'" (a type that never exists) when none is on.
std::string FormLstOb(const std::string& programIni, const Rec_Sel& rec);

// The SQL texts of the section's entries whose trimmed value begins "Y,1", each
// as a literal, joined by ","; empty when none.
std::string GetLstChkNm(const std::string& file, const std::string& section);
// The same entries as pairs of the SQL text and its display text (the value of
// the key named by the SQL text in section "LISTA OB COL2"), all literals.
std::string GetLstChkNm2(const std::string& file, const std::string& section);

// Whether key of the kind's section ("NM", "CL" or "OT") is ticked: its trimmed
// value begins with "Y". Any other kind gives false.
bool GetS_YN(const std::string& programIni, std::string_view kind, const std::string& key);
