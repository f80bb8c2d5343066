// Tested by tests/search/load/sourceloaders_test.cpp
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/db/Db.h"

struct AppState;
struct ConnState;
struct Rec_Sel;

// Outside the current-user form (dictionary level 2 or 3): " AND OWNER = '<owner>'";
// at level 1 (the USER_ views, which have no owner column) nothing.
std::string OwnerPredicate(const ConnState& s, const std::string& owner);

// Runs one statement on a query made for the call and hands each row to row until
// it answers false. A failure is logged with the site code; false then.
bool ForEachRow(AppState& s, int site, std::vector<std::string> sql, const std::function<bool(const db::Query&)>& row);

// The source row's OWNER, NAME, TYPE, LINE and TEXT into the record, whose object
// name (NMOB) is cleared: a row of the source views names no object of its own.
void ReadSourceRow(const db::Query& q, Rec_Sel& rec);
