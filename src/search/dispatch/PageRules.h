// Tested by tests/search/dispatch/pagerules_test.cpp
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the controls of the search pages do, apart from the widgets: the button
// groups, the id fields, the LIKE-kind boxes, the page switch and the routing of
// mouse presses to the option dialogs.

// "Containing" / "Beginning" pair: the option (true = "Containing") after a click
// on one of the two buttons, given the clicked button's state after the click.
bool ConBegAfterClick(bool clickedContaining, bool clickedNowDown);

// Use of text 2: 1 AND, 2 OR, 3 NONE.
struct AndOrButtons {
    bool andDown = false;
    bool orDown = false;
    bool noneDown = true;
    int option = 3;
};
// A click on button which (1 And_, 2 Or_, 3 None_) that is now down or up.
AndOrButtons AndOrAfterClick(int which, bool nowDown);
// The buttons that show a stored option (anything but 1 and 2 shows NONE).
AndOrButtons AndOrFromOption(int option);

// Schema scope of the code page.
enum class Scope { User, All, RegEx };
struct ScopeButtons {
    bool user = false;
    bool all = false;
    bool regex = false;
    bool schemaBoxEnabled = true;  // SchL_P1 and DelSchL_P1
};
ScopeButtons ScopeAfterClick(Scope which, bool nowDown);

// All / None / Invert over the object-type switches of a page.
enum class TypeSelect { All, None, Invert };
std::vector<bool> ApplyTypeSelect(TypeSelect op, const std::vector<bool>& current);

// LIKE-kind box changed: the option after the change (a negative option reads as
// 0; no selected entry selects the option's entry).
int LikeKindAfterChange(int option, int selectedIndex, int entryCount);
// The entries of the LIKE-kind boxes of the pages and of the text-3 box.
extern const char* const kLikeKindEntries[3];
extern const char* const kLikeKindEntriesT3[3];

// Application and page id fields. A field holds "All", "*", "%", nothing, or
// whole numbers separated by single commas.
bool IdKeyAccepted(char32_t key);
// The rules applied while the user types (until the text no longer changes):
// "*" wins, then "%", then any "A"/"a" gives "All", a leading "L"/"l" drops two
// characters; anything else keeps its digits and single commas (a trailing comma
// stays, so the next id can be typed).
std::string NormaliseIdTyping(std::string_view text);
// The field's final form, used when it is left, loaded or read by a search: the
// typing rules, no trailing comma, and "All" for an empty field.
std::string NormaliseIdFinal(std::string_view text);

// The pages SetPanP shows for a search type; none for a type without pages.
struct PanPages {
    int criteria = 0;  // RzPageControl1: TabSh1_01 .. TabSh1_03
    int results = 0;   // RzPageControl2: TabSh2_01 .. TabSh2_03
    int source = 0;    // RzPageControl3: TabSh3_01 .. TabSh3_03, or kLogPage
};
constexpr int kLogPage = 3;  // TabSh3_1a, the log
std::optional<PanPages> PanPagesFor(int searchType, int lastHitLine);

// Mouse presses on the criteria pages and the tool panel. A left press commits
// the pending history box (and flips a text-1 toggle); a right press opens the
// additional settings of the code search or of the APEX search.
enum class OptionDialog { None, Code, Apex };
struct PressRoute {
    const char* control;  // control name
    OptionDialog dialog;  // right press
    bool flipsText1;      // left press flips this text-1 toggle
};
const std::vector<PressRoute>& PressRoutes();
// The route of a named control; nullopt for a control the rule does not cover.
std::optional<PressRoute> PressRouteFor(std::string_view control);

// Object-name texts that mean "all names": the Search button then raises
// ExclNmObj_P1.
bool IsAllNamesText(std::string_view text);
