// Tested by tests/search/code/andpass_test.cpp
#pragma once

#include "platform/dbf/Table.h"

struct AppState;
struct Rec_Sel;

// The AND pass of text 2 (SuplPass1 0) and the supplementary passes (SuplPass1
// 1 to 9): walks the stored code hits and tests each stored object again with
// the current text, by the means that found it; a confirmed row is marked, nothing
// is added. A supplementary pass walks only the rows the last list numbered that
// the previous pass confirmed.
void FormezLst_And(AppState& s, Rec_Sel& rec, dbf::Table& table);
