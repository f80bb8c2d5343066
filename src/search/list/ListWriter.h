// Tested by tests/search/list/listwriter_test.cpp
#pragma once

namespace dbf {
class Table;
}
struct AppState;
struct Rec_Sel;

// Writes the result list of search type 0 (code: SelP1, ListWriter1) or 1 (APEX:
// SelP2, ListWriter2): a heading, one numbered line per qualifying hit in the
// order of Tag2 (at most MaxListRows lines; every qualifying row is numbered in
// NRRND, the others get 0) and a closing line, which also tells how many lines
// the search expression gave up on; then the final status panels.
// The caller has cleared the list and built Tag2 and Tag3. Any other type only
// sets the status panels.
void FrmLstEcr1(AppState& state, Rec_Sel& rec, dbf::Table& table, int searchType);
