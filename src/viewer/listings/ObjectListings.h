// Tested by tests/viewer/listings/objectlistings_test.cpp
#pragma once

#include <string>
#include <vector>

#include "search/load/MemoText.h"

struct AppState;
struct Rec_Sel;

// Property listings of index, constraint, user and sequence hits (name hits, and
// column hits shown through their index or constraint). Every value written into a
// statement is quoted, names read back from the dictionary too.

// An index: its column table (widths first, lines second), then its properties.
// Sites N53, N54 (the two passes) and N55.
void LoadIndToMemo(AppState& s, const Rec_Sel& rec, MemoLines& view);
// A constraint: type, columns, referenced constraint and state. Sites N56 to N59.
void LoadConsToMemo(AppState& s, const Rec_Sel& rec, MemoLines& view);
// A database user: the properties the dictionary level offers. Site N60.
void LoadUserToMemo(AppState& s, const Rec_Sel& rec, MemoLines& view);
// A sequence. Site N70.
void LoadSeqToMemo(AppState& s, const Rec_Sel& rec, MemoLines& view);

// The statements, one text per line.
std::vector<std::string> IndexColumnsSql(const AppState& s, const Rec_Sel& rec);
std::vector<std::string> IndexPropertiesSql(const AppState& s, const Rec_Sel& rec);
std::vector<std::string> ConstraintSql(const Rec_Sel& rec, const std::string& dictConstraints);
std::vector<std::string> ConsColumnsSql(const AppState& s, const std::string& name, const std::string& owner);
std::vector<std::string> RefTableSql(const AppState& s, const std::string& name, const std::string& owner);
std::vector<std::string> SequenceSql(const AppState& s, const Rec_Sel& rec);
// The user statement names its columns (never the password column of old
// servers); only those the view has are asked for.
std::vector<std::string> UserSql(const AppState& s, const Rec_Sel& rec, const std::vector<std::string>& columns);
// The columns the user listing shows at the record's dictionary level and server
// version, in listing order.
std::vector<std::string> UserColumns(int dictLevel, int oraMajorVer);

// The text of a constraint type letter ("Undefined" for an unknown one).
std::string ConstraintTypeText(const std::string& letter);
