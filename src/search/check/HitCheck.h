// Tested by tests/search/check/hitcheck_test.cpp
#pragma once

#include <string_view>

#include "platform/dbf/Table.h"

struct AppState;
struct Rec_Sel;

// The local confirmation of candidates. The search expression (SearchRegex) must
// match the line, as a whole word when the text asks for it, and unless the text
// counts inside comments one accepted match must lie in code. Every call counts one
// analysed item of the running search type, updates the status panels, processes
// pending events and turns a pending Stop into the end of the fetch loops.
//
// A line the engine gives up on (step limit) and that no earlier match confirms is
// logged once with the object and line number and counted in RegexSkippedLines.

// One line of the record's object, LINE its number. Stored-source, view, job and
// file lines are judged against the object's comment blocks (the object is loaded
// into Memo1 when Memo1 holds another one); name and column candidates (TIP_S "N",
// "C") are judged as names.
bool CautIndCmntCv(AppState& s, Rec_Sel& rec, std::string_view line);

// A name (an object, column or file name): no comments apply, nothing is loaded.
bool CautNameCv(AppState& s, Rec_Sel& rec, std::string_view name);

// The whole of Memo1 for a code search: on a hit LINE is the first confirmed line
// (or, when comments count and whole words do not matter, as the caller set it)
// and the hit is stored through SalvezInDbf. wholeTextMatches: the caller has just
// found the expression in Memo1's whole text, which is not tested again.
bool CautInMemo(AppState& s, Rec_Sel& rec, dbf::Table& table, bool wholeTextMatches = false);

// CautInMemo for a check that counts comments over lines that are not in Memo1:
// those of a CR LF text (as CrLfText gives it) that matched as a whole, so there is
// no load and no whole-text test, and lines are read only up to the first hit.
bool CautInLines(AppState& s, Rec_Sel& rec, dbf::Table& table, std::string_view text);

// The checks of CautInMemo and CautInLines without the store and without the
// progress of an object without a hit: true on a hit, with LINE its line.
bool ConfirmInMemo(AppState& s, Rec_Sel& rec, bool wholeTextMatches);
bool ConfirmInLines(AppState& s, Rec_Sel& rec, std::string_view text);

// The result of a check made over the whole text at once (FirstHitInText): the
// progress of linesChecked judged lines, then the hit at line (when not 0) stored
// through SalvezInDbf.
bool CautAtLine(AppState& s, Rec_Sel& rec, dbf::Table& table, int line, int linesChecked);

// The APEX twin: Memo1 holds one APEX value, whose own comment blocks are located
// before its lines are judged; the first confirmed line is stored through
// SalvezInDbfApex.
bool CautInMemoApex(AppState& s, Rec_Sel& rec, dbf::Table& table);

// The hit check's reload of the candidate's object into Memo1 by its type, through
// the loaders (search/load); the stored-source flag WRAPPED is worked out for the
// candidate before the reload. An object that cannot be loaded leaves an empty buffer
// without blocks.
void LoadForCheck(AppState& s, Rec_Sel& rec);

// One analysed object without a hit: the counts and panels of the code search, and
// of the APEX search.
void WrPanels(AppState& s, const Rec_Sel& rec, bool show);
void WrPanelsApex(AppState& s, const Rec_Sel& rec, bool show);
