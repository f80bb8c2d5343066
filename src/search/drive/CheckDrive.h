// Tested by tests/search/drive/checkdrive_test.cpp
#pragma once

#include <string_view>

#include "platform/dbf/Table.h"
#include "search/check/HitCheck.h"

struct AppState;
struct Rec_Sel;

// What the drivers of the stages share: the dictionary passes (code, apex) and the
// folder search run the matcher (check) on what their source and loader yield, hand
// its hits to the sink (hits), and they alone show the progress, let the window work
// (the pump) and hear Stop, between the stages and through the pace they give the
// matcher.

// One analysed item of the code search, or of the APEX search (apex): its count,
// the panels ("Analyzed: " when showObject, the counts, the clock, "Can Stop" by that
// search's own counters), a pending Stop turned into the end of the fetch loops, the
// pump.
void ItemProgress(AppState& s, const Rec_Sel& rec, bool showObject, bool apex);

// Inside a long piece of work (a long line's comments, a stored source's rows): the
// pump, then false once Stop is set (which also ends the fetch loops).
bool KeepWorking(AppState& s);

// The pace of a check for the running search type: every judged line is one analysed
// item (shown when it is no hit); the check goes on until Stop.
CheckPace PaceOf(AppState& s, const Rec_Sel& rec);

// The sink, and the pump after a hit it counted.
bool StoreHit(AppState& s, Rec_Sel& rec, dbf::Table& table);

// The hit check as the passes run it, each with the progress of what it judged:
// one line of the record's object (LINE its number; see ConfirmLine), one name.
bool CautIndCmntCv(AppState& s, Rec_Sel& rec, std::string_view line);
bool CautNameCv(AppState& s, Rec_Sel& rec, std::string_view name);

// The whole of Memo1 for a code search (see ConfirmInMemo): a hit is stored, an object
// without one counted and shown.
bool CautInMemo(AppState& s, Rec_Sel& rec, dbf::Table& table, bool wholeTextMatches = false);
// CautInMemo over the lines of a CR LF text (see ConfirmInLines).
bool CautInLines(AppState& s, Rec_Sel& rec, dbf::Table& table, std::string_view text);

// The result of a check made over the whole text at once (FirstHitInText): the
// progress of linesChecked judged lines, then the hit at line (when not 0) stored.
bool CautAtLine(AppState& s, Rec_Sel& rec, dbf::Table& table, int line, int linesChecked);

// The APEX twin of CautInMemo: the first confirmed line of the value in Memo1 is
// stored through SalvezInDbfApex; a value whose whole text does not match is counted
// and shown (its lines, when they are judged, count themselves).
bool CautInMemoApex(AppState& s, Rec_Sel& rec, dbf::Table& table);

// One analysed object without a hit: the counts and panels of the code search, and
// of the APEX search.
void WrPanels(AppState& s, const Rec_Sel& rec, bool show);
void WrPanelsApex(AppState& s, const Rec_Sel& rec, bool show);
