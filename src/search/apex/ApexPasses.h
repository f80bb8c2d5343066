// Tested by tests/search/apex/apexpasses_test.cpp
#pragma once

#include <string>

#include "platform/dbf/Table.h"
#include "search/apex/ApexStatements.h"

struct AppState;
struct Rec_Sel;

// The two passes of the APEX search over the hit table LSTBL2. Both expect the
// criteria of the record's current text built (TextSql, SearchRegex), TextNo set,
// ContinueFlag set and the session of the APEX search open.

// One query pass for the current text (text 1, or an OR text 2): one statement over
// the ticked kinds; every returned value is checked line by line and a confirmed
// one stored. Nothing runs when no kind is ticked. A refused schema or id box is
// logged and leaves the session connected. A failed statement or fetch is logged at
// site N07 and marks the session lost; a failure of the hit table is logged as a
// local error. Either ends the pass; the hits stored before it stay.
void FormezLst_02(AppState& s, Rec_Sel& rec, dbf::Table& table, const ApexFilter& filter);

// The AND pass of text 2 (SuplPass2 0) and every supplementary pass (SuplPass2 the
// pass number): each stored hit taken by the pass is read afresh from its view by
// its keys and checked with the current text; a confirmed one is marked in its row.
// A supplementary pass takes the rows the last list numbered that the previous pass
// confirmed. A failed re-read is logged at its kind's site (N80 to N95); the pass
// ends on Stop, after an error that shows the session gone, and on a failure of the
// hit table (logged as a local error).
void FormezLst_And2(AppState& s, Rec_Sel& rec, dbf::Table& table);

// The log line of a local failure (the hit table, not the server) at an APEX site.
void LogApexLocalFailure(AppState& s, int site, const std::string& message);
