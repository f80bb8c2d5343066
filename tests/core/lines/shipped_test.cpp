// The files the program folder ships: the two colour-rule files and the templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/lines/CmpParsG.h"
#include "core/lines/Templates.h"
#include "core/state/AppState.h"
#include "platform/settings/IniFile.h"

namespace {

// LORVANE_SOURCE_DIR comes from the build. The trailing slash lets file paths be appended
// directly.
const std::string kData = std::string(LORVANE_SOURCE_DIR) + "/data/";

// Placeholders each template is filled with; a template may use a subset.
const std::map<std::pair<std::string, std::string>, std::set<int>> kTemplates = {
    {{"File Header", "13"}, {1, 2}},
    {{"File Header", "14"}, {3, 4, 5, 6, 7, 8}},
    {{"File Header", "15"}, {3, 4, 5, 6, 7}},
    {{"File Header", "24"}, {1, 2, 3}},
    {{"File Header", "55"}, {}},
    {{"File Header", "56"}, {1}},
    {{"File Header", "57"}, {1}},
    {{"File Header", "58"}, {1}},
    {{"File Header", "59"}, {}},
    {{"File Header", "60"}, {}},
    {{"File Header", "61"}, {1, 2}},
    {{"File Header", "62"}, {1, 2}},
    {{"File Header", "63"}, {1}},
    {{"Other", "41"}, {}},
    {{"Other", "57"}, {}},
    {{"Other", "58"}, {}},
    {{"GrP0", "02_4"}, {}},
    {{"GrP0", "02_5"}, {}},
    {{"GrP0", "02_6"}, {}},
    {{"GrP0", "02p"}, {4, 5, 6}},
    {{"GrP0", "02s"}, {4, 5, 6}},
    {{"GrP0", "02b"}, {4, 5, 6}},
    {{"GrP0", "02c"}, {3, 4, 5, 6}},
    {{"GrP0", "02a"}, {3, 4, 5, 6}},
    {{"GrP1", "02_1"}, {}},
    {{"GrP1", "02_2"}, {}},
    {{"GrP1", "02_3"}, {}},
    {{"GrP1", "02_4"}, {}},
    {{"GrP1", "02_5"}, {}},
    {{"GrP1", "02_6"}, {}},
    {{"GrP1", "02"}, {1, 2, 3, 4, 5, 6}},
    {{"GrP1", "02a"}, {1, 2}},
};

// Only the single digits 0 to 9 are searched, and each must be followed by "#>", so "<#10#>" is
// never reported as placeholder 1.
std::set<int> PlaceholdersOf(const std::string& t) {
    std::set<int> out;
    for (int n = 0; n <= 9; ++n)
        if (t.find("<#" + std::to_string(n) + "#>") != std::string::npos)
            out.insert(n);
    return out;
}

}  // namespace

// The size check keeps the "32" in the test's name true. For each entry, the template must be
// non-empty and use only its allowed placeholders.
TEST(ShippedTemplates, All32AreThereWithTheirPlaceholders) {
    ASSERT_EQ(kTemplates.size(), 32u);
    AppState state;
    state.ProgramIniPath = kData + "program-ini/10-templates.ini";
    for (const auto& [where, allowed] : kTemplates) {
        const auto& [section, key] = where;
        SCOPED_TRACE(section + " " + key);
        const std::string t = ini::Read(state.ProgramIniPath, section, key);
        ASSERT_FALSE(t.empty());
        const std::set<int> used = PlaceholdersOf(t);
        // std::includes needs sorted ranges, which std::set provides; an empty used set always
        // passes.
        EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), used.begin(), used.end()));
        // Filled, the line carries no stray markup and no comment marker that would
        // colour it (or the lines after it) as a comment.
        std::string filled = GetIniTxt(state.ProgramIniPath, section, key, "x", "y", "z");
        // GetIniTxt fills only 1 to 3, so 4 to 8 are filled here to leave no "<#" behind.
        for (int n = 4; n <= 8; ++n)
            filled = Repl_Prm(filled, "w", n);
        // No SetRules call, so only the pass's default rules apply.
        CmpParsLinePass pass;
        const StyledLine line = pass.Process(filled);
        EXPECT_EQ(line.text.find("<^"), std::string::npos);
        EXPECT_EQ(line.text.find("^>"), std::string::npos);
        EXPECT_EQ(line.text.find("<#"), std::string::npos);
        // This checks the filled markup, not the shown text, because a "--" anywhere would start
        // comment colouring.
        EXPECT_EQ(filled.find("--"), std::string::npos);
        EXPECT_EQ(pass.CommentDepth(), 0);
    }
}

TEST(ShippedTemplates, ConnectionLinesShowThePasswordOnlyAsStars) {
    AppState state;
    state.ProgramIniPath = kData + "program-ini/10-templates.ini";
    for (const char* key : {"14", "15"}) {
        SCOPED_TRACE(key);
        std::string t = ini::Read(state.ProgramIniPath, "File Header", key);
        const std::vector<std::pair<int, std::string>> fill = {{7, "h"}, {8, "1521"}, {3, "SCOTT"},
                                                               {4, "/"}, {5, "***"},  {6, "ORCL"}};
        for (const auto& [n, v] : fill)
            t = Repl_Prm(t, v, n);
        EXPECT_NE(MarkupToPlain(t).find("SCOTT/***@"), std::string::npos) << t;
    }
}

// Every rule must have a non-empty token, a zone of A, R or C, and a colour letter that does not
// map to black. The base format must be plain black.
TEST(ShippedRules, BothFilesLoad) {
    for (const char* name : {"Pars2_01.txt", "Pars3_01a.txt"}) {
        SCOPED_TRACE(name);
        ColourRules rules;
        std::string error;
        ASSERT_TRUE(LoadColourRules(kData + "program/" + name, rules, error)) << error;
        EXPECT_EQ(rules.base[0], (LineFormat{LineColour::Black, false, false}));
        EXPECT_FALSE(rules.rules.empty());
        for (const ColourRule& r : rules.rules) {
            SCOPED_TRACE(r.token);
            EXPECT_FALSE(r.token.empty());
            EXPECT_TRUE(r.zone == "A" || r.zone == "R" || r.zone == "C");
            EXPECT_NE(ColourOfLetter(r.colour), LineColour::Black);
        }
    }
}

// The error text is escaped so its characters are not read as markup. If "ORA-" were missing, at
// would be npos, no run would contain it, and the check would fail.
TEST(ShippedRules, LogRulesColourAnOracleError) {
    ColourRules rules;
    std::string error;
    ASSERT_TRUE(LoadColourRules(kData + "program/Pars3_01a.txt", rules, error));
    CmpParsLinePass pass;
    pass.SetRules(rules);
    const StyledLine line = pass.Process("12:00:01 Except : ErrExecute_N01: " + EscapeMarkup("ORA-00942: no table"));
    const auto at = line.text.find("ORA-");
    bool red = false;
    for (const StyledRun& r : line.runs)
        red = red || (r.start <= at && at < r.start + r.length && r.format.colour == LineColour::Red);
    EXPECT_TRUE(red);
}

// LORVANE_PROGRAM_DIR is the built program folder. The merged file must hold the SYSTEM key as
// well as templates from both the File Header and GrP1 sections.
TEST(ShippedTemplates, JoinedIntoTheProgramWideFile) {
    const std::string ini = std::string(LORVANE_PROGRAM_DIR) + "/Lorvane.ini";
    EXPECT_EQ(ini::Read(ini, "SYSTEM", "MAXCOPIES"), "9");
    EXPECT_FALSE(ini::Read(ini, "File Header", "13").empty());
    EXPECT_FALSE(ini::Read(ini, "GrP1", "02a").empty());
}
