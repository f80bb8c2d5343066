// Tested by tests/search/criteria/criteria_test.cpp and criteria_sql_test.cpp
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TRegExpr;
struct OptionState;
struct Rec_Sel;

// One criterion becomes two forms that must agree: an SQL condition with "<#>"
// in place of the column, and a pattern of our own regex engine (the "mirror")
// that confirms each candidate line locally.

// Criterion kinds (the LIKE kind options use 0 to 2).
constexpr int CritKindLike = 0;
constexpr int CritKindLikeEscape = 1;
constexpr int CritKindRegexp = 2;
constexpr int CritKindEqual = 3;  // the current user's schema
constexpr int CritKindList = 4;   // a comma list, or a wildcard when there is no comma

// Criterion targets.
constexpr int CritTargetText = 1;
constexpr int CritTargetSchema = 2;
constexpr int CritTargetObjName = 3;

// Results of FormTstRegEx.
constexpr int CritBuilt = 0;
constexpr int CritEmpty = 1;
constexpr int CritBadRegex = 255;

// Characters that get a backslash in the mirror of a LIKE pattern.
inline constexpr std::string_view MirrorEscapedChars = "\\.*()[]{}?+^|$";

// Builds the criterion of rec.CritInput into CritInput (normalised), CritRegex,
// CritMirror, CritSql and CritCode; the pattern is test-compiled on re (its
// error lands in RegexErrCode/RegexErrText). The condition holds the user's
// text as SQL literals only: every apostrophe of the text is doubled there, the
// fields keep it single. Returns CritBuilt, CritEmpty or CritBadRegex (the SQL
// is built all the same).
int FormTstRegEx(const OptionState& options, Rec_Sel& rec, TRegExpr& re, int kind, int target, bool caseSensitive,
                 bool exclude);

// "(" + each comma-separated item as an SQL literal + ")"; parentheses and
// apostrophes are dropped first, empty items skipped, blanks inside kept. Empty
// when no item remains.
std::string FormLstCrit(std::string_view text);

// Every occurrence of each listed character gets a backslash in front.
std::string RegEscSimb(std::string_view text, std::string_view chars);

// The escape character for a LIKE ... ESCAPE pattern: the first candidate that
// does not occur in the text. It is never a blank; when every candidate occurs,
// "!" is given and the caller escapes its occurrences too ("!!").
std::string CautUnSmbSupl(std::string_view text);

// The POSIX classes of a REGEXP_LIKE pattern rewritten for our engine
// ("[[:digit:]]" becomes "[0-9]").
std::string RewritePosixClasses(std::string text);

// lead + rec.TextSql with its first "<#>" replaced by column.
std::string FormEscSimb(const Rec_Sel& rec, std::string_view lead, std::string_view column);

// Appends the object-name ("NM") or owner ("OWN") condition on column as one new
// line of sql. With no owner criterion a code search that leaves the system
// schemas out appends column NOT IN (SysSchemaList) instead (nothing when that
// list is empty). True when nothing was appended.
bool AddNmObC(const OptionState& options, int searchType, const Rec_Sel& rec, std::vector<std::string>& sql,
              std::string_view lead, std::string_view column, std::string_view kind);

// The schema text as the code list's heading shows it.
std::string FrmNmObC(std::string_view text, bool caseSensitive, bool listMode);

// The folder search's object-name filter on rec.NAME (the code page's
// object-name criterion). A pattern filter matches with nameRe, the filter's own
// expression: it is compiled once for the search, not once per name.
bool GetNmInOb(const Rec_Sel& rec, TRegExpr& nameRe);
