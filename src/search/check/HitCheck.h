// Tested by tests/search/check/hitcheck_test.cpp
#pragma once

#include <functional>
#include <string_view>

#include "search/check/LineCheck.h"

struct AppState;
struct Rec_Sel;

// The matcher of the dictionary passes: the local confirmation of candidates. The
// search expression (SearchRegex) must match the line, as a whole word when the text
// asks for it, and unless the text counts inside comments one accepted match must lie
// in code. The matcher only judges: it neither stores a hit (the sink does) nor shows
// progress or hears Stop itself (the driver does, through the pace it hands in).
//
// A line the engine gives up on (step limit) and that no earlier match confirms is
// logged once with the object and line number and counted in RegexSkippedLines.

// The driver's part while the matcher reads lines: judged hears every judged line and
// its verdict (the driver's progress) and answers whether the check may go on (false:
// Stop); keepOn is asked inside one long line and while a stored source is fetched.
struct CheckPace {
    std::function<bool(bool hit)> judged;
    KeepOn keepOn;
};

// One line of the record's object, LINE its number. Stored-source, view, job and
// file lines are judged against the object's comment blocks (the object is loaded
// into Memo1 when Memo1 holds another one); name and column candidates (TIP_S "N",
// "C") are judged as names.
bool ConfirmLine(AppState& s, Rec_Sel& rec, std::string_view line, const KeepOn& keepOn);

// A name (an object, column or file name): no comments apply, nothing is loaded.
bool ConfirmName(AppState& s, Rec_Sel& rec, std::string_view name);

// The whole of Memo1 for a code search: true on a hit, with LINE the first confirmed
// line (or, when comments count and whole words do not matter, as the caller set it).
// wholeTextMatches: the caller has just found the expression in Memo1's whole text,
// which is not tested again. No line is judged once Stop is set.
bool ConfirmInMemo(AppState& s, Rec_Sel& rec, bool wholeTextMatches, const CheckPace& pace);

// ConfirmInMemo for a check that counts comments over lines that are not in Memo1:
// those of a CR LF text (as CrLfText gives it) that matched as a whole, so there is
// no load and no whole-text test, and lines are read only up to the first hit.
bool ConfirmInLines(AppState& s, Rec_Sel& rec, std::string_view text, const CheckPace& pace);

// The APEX twin: Memo1 holds one APEX value, whose own comment blocks are located
// before its lines are judged, up to the first confirmed line.
enum class ValueCheck { NoMatch, NoLine, Hit };
ValueCheck ConfirmInMemoApex(AppState& s, Rec_Sel& rec, const CheckPace& pace);

// The hit check's reload of the candidate's object into Memo1 by its type, through
// the loaders (search/load); the stored-source flag WRAPPED is worked out for the
// candidate before the reload. An object that cannot be loaded (or whose fetch keepOn
// ended) leaves an empty buffer without blocks.
void LoadForCheck(AppState& s, Rec_Sel& rec, const KeepOn& keepOn = {});
