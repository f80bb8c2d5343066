// Tested by tests/search/code/namequeries_test.cpp
#pragma once

#include <string>
#include <vector>

#include "platform/dbf/Table.h"

struct AppState;
struct Rec_Sel;

// Object-name search: the object view and the further name kinds ticked in
// "LISTA OB NUME" (and the recycle bin), one statement of UNION ALL branches.
// Partition rows carry their table's name in NMOB. Site N13.
void AnalObNm_01(AppState& s, Rec_Sel& rec, dbf::Table& table);

// Column-name search over the kinds ticked in "LISTA OB COL": table-like objects,
// triggers, indexes and constraints, one statement. Site N14.
void AnalClNm_01(AppState& s, Rec_Sel& rec, dbf::Table& table);

// The column search again for the one parent object (NMOB, of the stored owner)
// of the stored column hit being walked; a confirmation marks that row. Site N15.
void AnalClNm_And(AppState& s, Rec_Sel& rec, dbf::Table& table);

// The statements, line by line; empty when no branch is switched on.
std::vector<std::string> ObjectNameSql(const AppState& s, const Rec_Sel& rec);
std::vector<std::string> ColumnNameSql(const AppState& s, const Rec_Sel& rec);
std::vector<std::string> ColumnAndSql(const AppState& s, const Rec_Sel& rec);
