// Tested by tests/search/load/tablelisting_test.cpp
#pragma once

#include <string>

#include "search/load/MemoText.h"

struct AppState;
struct Rec_Sel;

// Object-name hits. Search use: Memo1 holds just the object's name as one line
// (nothing is done when it already holds the object). Shown use: the header line
// and, for a table, the table of its columns. Sites N51 and N52.
void LoadNmToMemo(AppState& s, Rec_Sel& rec);
void LoadNmToMemo(AppState& s, const Rec_Sel& rec, MemoLines& view);

// One column row of the dictionary, as the column table reads it.
struct TableColumnRow {
    std::string type;      // TYPE
    std::string clen;      // CLEN, "" when NULL
    std::string len;       // LEN
    std::string pr1, pr2;  // PR1, PR2 ("N" when there is no precision)
    std::string sc1, sc2;  // SC1, SC2 ("N" when there is no scale)
    std::string charUsed;  // CHAR_USED
};
// The data type as the column table prints it: "VARCHAR2(30 Char)", "NUMBER(10,2)",
// "INTEGER", "RAW(16)" ...
std::string ColumnTypeText(const TableColumnRow& row);
