// Tested by tests/viewer/listings/joblisting_test.cpp
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "search/load/MemoText.h"

struct AppState;
struct Rec_Sel;

// Property listing of a job hit: a DBMS_JOB job (TIP "OLD_JOB", NAME the job
// number) from the jobs view, a scheduler job (TIP "JOB") from the objects view and
// the scheduler-jobs view. Sites N50 (DBMS_JOB), N40 (identity) and N41 (properties).
// Gives the listing line (0-based) that shows the hit's stored line of the job's code
// (WHAT, JOB_ACTION) for a hit in that code (TIP_S "S"); -1 for any other hit, or
// when the listing does not show that line.
int LoadJobToMemoE(AppState& s, const Rec_Sel& rec, MemoLines& view);

// The statements, one text per line.
std::vector<std::string> DbmsJobSql(const AppState& s, const Rec_Sel& rec);
std::vector<std::string> SchedJobIdentitySql(const AppState& s, const Rec_Sel& rec);
std::vector<std::string> SchedJobPropertiesSql(const AppState& s, const Rec_Sel& rec);

// A code text (WHAT, JOB_ACTION) as listing pieces: cut at every LF (runs of LF
// cut once), each piece without its trailing blanks and control characters. An
// empty text has no pieces.
std::vector<std::string> SplitCodeText(std::string_view text);
// The piece of SplitCodeText that shows line `line` (1-based) of the text, the lines
// cut at CR, LF or CR LF as the search counts them; -1 when the text has no such line.
// A line within a run of LF is shown by the piece after it.
int CodePieceOfLine(std::string_view text, int line);
// NLS_ENV as listing pieces: one setting a piece for the usual value, which begins
// with "NLS" and separates its settings by single blanks. Always one piece at least.
std::vector<std::string> SplitNlsEnv(std::string_view text);
