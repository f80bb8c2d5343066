// Tested by tests/search/code/codequeries_test.cpp
#pragma once

#include <string>
#include <vector>

#include "platform/dbf/Table.h"

struct AppState;
struct Rec_Sel;

// The query pass of the code search for the record's current text: stored source,
// views, materialized views, DBMS jobs, scheduler jobs and programs, object
// names, column names and the additional folder, in this order. Hits go to table.
void FormezLst_01(AppState& s, Rec_Sel& rec, dbf::Table& table);

// The sources whose whole text is tested locally.
enum class MemoSource { View, MView, OldJob, SchedJob, Program };

// One memo source. oneObject false: every object that passes the name and owner
// criteria; true: the object named in rec.NAME of the owner in rec.OWNER (levels
// 2 and 3), as the AND and supplementary passes need it.
void AnalView_01(AppState& s, Rec_Sel& rec, dbf::Table& table, bool oneObject);
void AnalMView_01(AppState& s, Rec_Sel& rec, dbf::Table& table, bool oneObject);
void AnalOldJob_01(AppState& s, Rec_Sel& rec, dbf::Table& table, bool oneObject);
void AnalJob_01(AppState& s, Rec_Sel& rec, dbf::Table& table, bool oneObject);
void AnalProg_01(AppState& s, Rec_Sel& rec, dbf::Table& table, bool oneObject);
void AnalMemoSource(AppState& s, Rec_Sel& rec, dbf::Table& table, MemoSource source, bool oneObject);

// The statements, line by line (empty: nothing is queried).
std::vector<std::string> StoredSourceSql(const AppState& s, const Rec_Sel& rec);
std::vector<std::string> MemoSourceSql(const AppState& s, const Rec_Sel& rec, MemoSource source, bool oneObject);
