/*
 * Holds the window's stateless rules for its controls: which buttons end up down after a click,
 * how a LIKE kind selection is settled, how application and page id texts are normalised, which
 * pages a search type shows, and which option dialog a control press routes to. The only shared
 * data is the route table, which is built once.
 */
#include "search/dispatch/PageRules.h"

#include <algorithm>

// "Containing" and "begins" are opposites. The result is whether "containing" is down, so pressing
// "begins" down gives false.
bool ConBegAfterClick(bool clickedContaining, bool clickedNowDown) {
    return clickedContaining ? clickedNowDown : !clickedNowDown;
}

AndOrButtons AndOrAfterClick(int which, bool nowDown) {
    AndOrButtons b;
    if ((which == 1 || which == 2) && nowDown) {
        b.andDown = which == 1;
        b.orDown = which == 2;
        b.noneDown = false;
        b.option = which;
    }
    return b;  // a raised AND or OR, or NONE pressed: NONE down
}

// Any option other than 1 or 2 gives the default buttons.
AndOrButtons AndOrFromOption(int option) {
    return option == 1 || option == 2 ? AndOrAfterClick(option, true) : AndOrButtons{};
}

ScopeButtons ScopeAfterClick(Scope which, bool nowDown) {
    ScopeButtons b;
    b.user = which == Scope::User && nowDown;
    b.all = which == Scope::All && nowDown;
    b.regex = which == Scope::RegEx && nowDown;
    // The schema box is disabled only while the user-scope button is down.
    b.schemaBoxEnabled = !b.user;
    return b;
}

std::vector<bool> ApplyTypeSelect(TypeSelect op, const std::vector<bool>& current) {
    std::vector<bool> out(current.size());
    for (std::size_t i = 0; i < current.size(); ++i)
        out[i] = op == TypeSelect::All ? true : op == TypeSelect::None ? false : !current[i];
    return out;
}

const char* const kLikeKindEntries[3] = {"Oracle-LIKE", "Oracle-LIKE ESCAPE", "Oracle-REGEXP_LIKE"};
const char* const kLikeKindEntriesT3[3] = {"Oracle-LIKE", "Ora.-Like Escape", "Ora.-RegExp_Lile"};

// A negative option counts as 0. An out-of-range index falls back to the option clamped to the
// last entry: option 5, index -1 and 3 entries give 2. The result is never below 0, even with no
// entries.
int LikeKindAfterChange(int option, int selectedIndex, int entryCount) {
    if (option < 0)
        option = 0;
    if (selectedIndex < 0 || selectedIndex >= entryCount)
        selectedIndex = std::min(option, entryCount - 1);
    return std::max(selectedIndex, 0);
}

bool IdKeyAccepted(char32_t key) {
    return key == U'\b' || key == U'%' || key == U'*' || key == U',' || (key >= U'0' && key <= U'9') || key == U'A' ||
           key == U'a';
}

namespace {

// One application of the typing rules.
std::string IdTypingStep(std::string_view t) {
    // Precedence is '*' over '%' over any 'A'/'a', which gives "All".
    if (t.find('*') != std::string_view::npos)
        return "*";
    if (t.find('%') != std::string_view::npos)
        return "%";
    if (t.find_first_of("Aa") != std::string_view::npos)
        return "All";
    // A leading L/l without any 'A' drops the first two characters, so "lx12" gives "12".
    if (!t.empty() && (t[0] == 'L' || t[0] == 'l'))
        return std::string(t.substr(std::min<std::size_t>(2, t.size())));
    // Digits and single commas only; no comma in front.
    std::string out;
    // Repeated commas and a leading comma are dropped: "12,,x3" gives "12,3" and ",5" gives "5".
    for (char c : t) {
        if (c >= '0' && c <= '9')
            out += c;
        else if (c == ',' && !out.empty() && out.back() != ',')
            out += c;
    }
    return out;
}

}  // namespace

std::string NormaliseIdTyping(std::string_view text) {
    std::string t(text);
    if (t == "All")
        return t;
    // The step is repeated until the text stops changing or becomes "All", at most 8 times. "lx12"
    // becomes "12" and is then stable.
    for (int guard = 0; guard < 8; ++guard) {
        std::string next = IdTypingStep(t);
        if (next == t || next == "All")
            return next;
        t = std::move(next);
    }
    return t;
}

std::string NormaliseIdFinal(std::string_view text) {
    std::string t = NormaliseIdTyping(text);
    // Trailing commas are removed, so "3,7,," gives "3,7".
    while (!t.empty() && t.back() == ',')
        t.pop_back();
    return t.empty() ? "All" : t;
}

std::optional<PanPages> PanPagesFor(int searchType, int lastHitLine) {
    if (searchType < 0 || searchType > 2)
        return std::nullopt;
    // Search type 1 with no hit line gives pages {1, 1, kLogPage}. Types outside 0..2 give
    // nothing.
    return PanPages{searchType, searchType, lastHitLine >= 1 ? searchType : kLogPage};
}

const std::vector<PressRoute>& PressRoutes() {
    // The table is built once, on first use. PressRouteFor searches it in order and returns the
    // first match.
    static const std::vector<PressRoute> routes = [] {
        std::vector<PressRoute> r;
        const auto code = OptionDialog::Code;
        const auto apex = OptionDialog::Apex;
        // The code page: its panel, toggles and delete buttons (labels and group
        // boxes follow their page).
        for (const char* name : {"Whole_P1T1", "Case_P1T1", "SCom_P1T1"})
            r.push_back({name, code, true});
        for (const char* name :
             {"RzPanel1", "Contine_P1T1", "BegT_P1T1", "DelSchT_P1T1", "And_P1", "Or_P1", "None_P1", "Whole_P1T2",
              "Case_P1T2", "SCom_P1T2", "Contine_P1T2", "BegT_P1T2", "DelSchT_P1T2", "UserSchema_P1", "AllSchema_P1",
              "RegExSchem_P1", "DelSchL_P1", "Only_P1", "AddSrh_P1", "DelMsk_P1", "Proc_P1", "Func_P1", "Pkg_P1",
              "PkgB_P1", "Type_P1", "TypeB_P1", "Trig_P1", "View_P1", "OthType_P1", "DelObjNm_P1", "CaseOb_P1",
              "ExclNmObj_P1", "RegExOb_P1", "SrchObNm_P1", "SrchColNm_P1", "InclSysOb_P1",
              // The tool panel's connection-mode and text-3 toggles.
              "ConTpClt", "ConTpDir", "Whole_T3", "Case_T3"})
            r.push_back({name, code, false});
        // The APEX page: its panel, the text boxes' toggles and delete buttons,
        // the AND/OR/NONE group and the id and schema delete buttons.
        for (const char* name : {"Whole_P2T1", "Case_P2T1", "SCom_P2T1"})
            r.push_back({name, apex, true});
        for (const char* name : {"RzPanel4", "Contine_P2T1", "BegT_P2T1", "DelSchT_P2T1", "And_P2", "Or_P2", "None_P2",
                                 "Whole_P2T2", "Case_P2T2", "SCom_P2T2", "Contine_P2T2", "BegT_P2T2", "DelSchT_P2T2",
                                 "DelSchL_P2", "DelAppId", "DelPageId"})
            r.push_back({name, apex, false});
        return r;
    }();
    return routes;
}

std::optional<PressRoute> PressRouteFor(std::string_view control) {
    for (const auto& r : PressRoutes())
        if (control == r.control)
            return r;
    // A control that has no route gives nothing.
    return std::nullopt;
}

bool IsAllNamesText(std::string_view text) {
    std::size_t b = 0, e = text.size();
    // Every byte up to 32 (space and control characters) is trimmed from both ends, so " % "
    // counts as all names.
    while (b < e && static_cast<unsigned char>(text[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32)
        --e;
    const std::string_view t = text.substr(b, e - b);
    return t.empty() || t == "%" || t == "*";
}
