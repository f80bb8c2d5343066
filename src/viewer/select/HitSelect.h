// Tested by tests/viewer/select/hitselect_test.cpp
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/load/MemoText.h"
#include "viewer/views/LinePart.h"

namespace dbf {
class Table;
}
struct AppState;
struct OptionState;
struct Rec_Sel;
class ReportView;
class TRegExpr;
class TSynGR001Syn;

// Opening a clicked hit: the hit's row read back into its search record, the
// object shown through its loader, listing or APEX report, and the find text.

// What a click on line `line` of a result list does: nothing while a search runs
// or outside the numbered lines, the log page for the heading (line 0), else the hit.
enum class ListClick { Ignore, ShowLog, ShowHit };
ListClick ListClickAction(bool idle, int line, int listCount, int maxListRows);

// Reads the code hit numbered rec.NRRND (through Tag3) into rec. The table's
// active index and record number are restored. A file hit's folder and whole name
// are put together again; a long-value reference that the list cannot resolve
// makes the hit unreadable (false), as does a missing row.
bool GetDinLst(Rec_Sel& rec, dbf::Table& table, const std::vector<std::string>& longValues);
// The same for an APEX hit.
bool GetDinLstApex(Rec_Sel& rec, dbf::Table& table);

// How a code hit is shown, and under which name and type its object is loaded.
enum class HitLoader { Source, View, MView, File, Job, Program, Table, Index, Constraint, User, Sequence, Notice };
struct LoaderChoice {
    HitLoader loader = HitLoader::Source;
    std::string name;  // NAME while loading (a column hit: its parent; a recycle-bin object: its bin name)
    std::string tip;   // TIP while loading (a column hit: its parent's kind)
};
LoaderChoice PickLoader(const Rec_Sel& rec);

// The colours the viewer gives its highlighter before it shows a hit.
void SetViewerColours(TSynGR001Syn& syn);

// The one line shown when a hit cannot be read back from the hit table.
std::string HitNotReadNotice(int number);
// The one line shown for an APEX hit whose kind letter has no report.
std::string UnknownApexKindNotice(const std::string& tipS);

// Shows the code hit in rec: SavedName and SavedTip keep its own name and type;
// for name and column hits NAME and TIP are given back afterwards. Gives the line of
// the shown text (0-based) where the hit begins: HitLineOfShown's, or for a job the
// listing line of the stored line of its code. A file is loaded by
// LoadFileForDisplay; parts, when given, receives its lines given only in part.
int CompMemoOb_1(AppState& s, Rec_Sel& rec, MemoLines& view, LineParts* parts = nullptr);
// Shows the APEX hit's report; for an unknown kind letter the view gets a notice
// and the answer is false. shown receives the lines written.
bool CompMemoOb_2(AppState& s, Rec_Sel& rec, ReportView& view, MemoLines& shown);

// The texts typed for the search that found the hits.
struct SearchTexts {
    std::string text1;  // SrhTxt_P1T1 / SrhTxt_P2T1
    std::string text2;  // SrhTxt_P1T2 / SrhTxt_P2T2
    std::string text3;  // SrhTxt_T3
};
// The find texts put into the page's find box one after another (the last one
// stays shown), and the expression whose first match in the shown text replaces it.
struct FindPlan {
    std::vector<std::string> texts;
    bool caseSensitive = false;
    std::string expression;
};
FindPlan PlanFindTexts(const Rec_Sel& rec, const OptionState& o, const SearchTexts& typed, int suplPass, bool apex);

// The line of the shown text (0-based) where the hit itself begins: the stored line
// of a source-line or file hit, the hit block of an APEX report; 0 when the hit
// names no line, or a line the text does not have.
int HitLineOfShown(const Rec_Sel& rec, bool apex, const MemoLines& shown);
// The byte offset where line `line` (0-based) of a text of '\n'-joined lines
// begins; the text's size when it has fewer lines.
std::size_t LineStartOffset(std::string_view text, int line);

// The exact characters of the expression's first match in the text; none when it
// does not match or does not compile. It matches with an engine of its own that takes
// the search engine's modifiers: the search's compiled expression stays as it is.
std::optional<std::string> FirstMatch(const TRegExpr& search, const FindPlan& plan, const std::string& text);
