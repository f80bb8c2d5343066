// Tested by tests/search/hits/hittables_test.cpp and hitstore_test.cpp
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/state/LongValues.h"
#include "platform/dbf/Table.h"

struct AppState;
struct OptionState;
struct Rec_Sel;

// Layouts of the hit tables LSTBL1 (code hits) and LSTBL2 (APEX hits).
std::vector<dbf::FieldDef> HitTableFields1();
std::vector<dbf::FieldDef> HitTableFields2();
// Writes both empty hit tables into a workspace folder.
void CreateHitTables(const std::string& folder);

// Width of the hit key column KEY0.
constexpr std::size_t KeyWidth = 238;
// A key longer than the column keeps its first 206 bytes (whole characters),
// "#" and a 31-character hash of the whole key, so distinct keys stay distinct.
std::string FitKey(std::string key);
// Hit key of a code hit: trimmed NAME, TIP, NMOB and OWNER joined by "@", TIP
// as the dictionary gives it.
std::string CodeKey(const Rec_Sel& rec);
// Hit key of an APEX hit: APP_ID, PAGE_ID, SEQUENCE, TIP_S and OBJ_ID joined by "@".
std::string ApexKey(const Rec_Sel& rec);
// The TIP stored in the table: materialized-view types shortened.
std::string StoredTip(std::string_view tip);

// The compound index file of a table: its folder + the upper-cased name up to
// the first "." + ".CDX".
std::string IndexFilePath(const dbf::Table& table);

// (Re)builds the table's index and makes the tag active ("1" means "Tag1"). kind
// 0 builds Tag1 on KEY0; any other kind, or any kind asked for Tag2 or Tag3,
// builds Tag2 on that sort key (outside 1..6: the key of 1) and Tag3 on NRRND. openMode after the build: 0 leave open,
// 1 close, 2 restore.
void CreareIndex(const OptionState& options, dbf::Table& table, std::string_view tag, int kind, bool rebuild,
                 int openMode);
// The Tag2 key expression of a sort option for code (apex false) or APEX hits.
std::string SortKeyExpression(bool apex, int option);

// Deletes every row of the table (and every key of its index).
void ZapFiDbf(dbf::Table& table);

// Builds KEY0 into the record and tells the stored-source pass whether the
// current source row is still worth checking.
bool CautInLista(Rec_Sel& rec, dbf::Table& table);

// A code record's object as the status bar names it: OWNER + "." + NAME, a file by
// its path, an object without an owner (a user) by its name alone; then " (" + the
// type in lower case + ")".
std::string CodeObjectText(const Rec_Sel& rec);
// An APEX record's component as the status bar names it: "App.Id: " + APP_ID +
// "  Page Id: " + PAGE_ID + "  Sequence: " + SEQUENCE + " (" + OBJNAME + ")".
std::string ApexObjectText(const Rec_Sel& rec);

// The sink: stores or marks a confirmed code hit, and an APEX hit; a hit it counts
// shows in the found panels ("Found: "). True when it counted the hit. The driver
// lets the window work after it (the pump is the driver's).
bool SalvezInDbf(AppState& state, Rec_Sel& rec, dbf::Table& table);
bool SalvezInDbfApex(AppState& state, Rec_Sel& rec, dbf::Table& table);
// Append one row from the record.
void AddInSel(AppState& state, Rec_Sel& rec, dbf::Table& table);
void AddInSelApex(Rec_Sel& rec, dbf::Table& table);

// Long values: the whole text goes into the list once, the column gets "<*n*>" (an equal
// value already in the list gives its reference).
std::string AddLongValue(LongValues& list, std::string text);
// A column holding a valid "<*n*>" reference gives the list entry; anything else
// (an index out of range, a malformed reference) is plain text.
std::string ResolveLongValue(const std::vector<std::string>& list, std::string_view column);
