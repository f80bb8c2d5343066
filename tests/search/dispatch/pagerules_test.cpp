/*
 * Tests the page rules that the dispatcher and the pages rely on. These cover how id boxes are
 * normalised while typing and when left, which keys they accept, and how the AND/OR/NONE,
 * containing/beginning, scope and type-select button groups end up after a click. They also cover
 * how a LIKE-kind choice is kept in range, which pages each search type shows, which dialog a
 * pressed control opens, and which name texts mean all names. Each rule is a pure function, and
 * most tests loop over tables under SCOPED_TRACE so a failing row is named.
 */
#include <gtest/gtest.h>

#include "search/dispatch/PageRules.h"

// The typing form keeps a trailing comma and may stay empty, while the final form drops the comma
// and turns empty into "All". For example, "ll" gives "" while typing and "All" when left.
TEST(IdFields, TypedPastedAndLoadedTextsKeepTheirForm) {
    const struct {
        const char* name;
        const char* text;
        const char* typing;
        const char* final;
    } rows[] = {
        {"ids with commas stay", "12,3", "12,3", "12,3"},
        {"a trailing comma waits for the next id", "12,", "12,", "12"},
        {"doubled commas collapse", "12,,3", "12,3", "12,3"},
        {"a leading comma goes", ",5", "5", "5"},
        {"a star anywhere wins", "1*2", "*", "*"},
        {"a percent wins", "%7", "%", "%"},
        {"an A gives All", "1a", "All", "All"},
        {"typing next to All keeps All", "All5", "All", "All"},
        {"deleting the A of All clears", "ll", "", "All"},
        {"empty becomes All when left", "", "", "All"},
        {"pasted blanks and letters go", "12, 34;x", "12,34", "12,34"},
        {"a loaded entry with a trailing comma", "100,200,", "100,200,", "100,200"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(NormaliseIdTyping(r.text), r.typing);
        EXPECT_EQ(NormaliseIdFinal(r.text), r.final);
    }
}

// Digits, comma, star, percent, upper- or lower-case A and backspace are accepted, and every other
// key here is refused.
TEST(IdFields, OnlyTheKeysOfAnIdListAreAccepted) {
    for (char32_t k : {U'0', U'9', U',', U'*', U'%', U'A', U'a', U'\b'})
        EXPECT_TRUE(IdKeyAccepted(k)) << static_cast<int>(k);
    for (char32_t k : {U'b', U'L', U' ', U';', U'-', U'x'})
        EXPECT_FALSE(IdKeyAccepted(k)) << static_cast<int>(k);
}

// Pressing a button leaves it down alone with option 1, 2 or 3. Raising AND or OR falls back to
// NONE with option 3, and NONE stays down even when clicked while down.
TEST(ButtonGroups, AndOrNoneEndsWithOneButtonDown) {
    const struct {
        const char* name;
        int which;
        bool nowDown;
        bool andDown, orDown, noneDown;
        int option;
    } rows[] = {
        {"AND pressed", 1, true, true, false, false, 1},  {"AND raised again", 1, false, false, false, true, 3},
        {"OR pressed", 2, true, false, true, false, 2},   {"OR raised again", 2, false, false, false, true, 3},
        {"NONE pressed", 3, true, false, false, true, 3}, {"NONE pressed while down", 3, false, false, false, true, 3},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const AndOrButtons b = AndOrAfterClick(r.which, r.nowDown);
        EXPECT_EQ(b.andDown, r.andDown);
        EXPECT_EQ(b.orDown, r.orDown);
        EXPECT_EQ(b.noneDown, r.noneDown);
        EXPECT_EQ(b.option, r.option);
    }
    // An option outside 1 to 3, such as 7, shows NONE down.
    EXPECT_TRUE(AndOrFromOption(7).noneDown);
}

TEST(ButtonGroups, PairAndSchemaScope) {
    // A true result means Containing is down, so raising either button puts the other one down.
    EXPECT_TRUE(ConBegAfterClick(true, true));    // Containing pressed
    EXPECT_FALSE(ConBegAfterClick(true, false));  // Containing raised: Beginning goes down
    EXPECT_FALSE(ConBegAfterClick(false, true));  // Beginning pressed
    EXPECT_TRUE(ConBegAfterClick(false, false));  // Beginning raised: Containing goes down

    // Pressing User disables the schema box, raising it enables the box again, and RegEx keeps the
    // box enabled.
    const ScopeButtons user = ScopeAfterClick(Scope::User, true);
    EXPECT_TRUE(user.user);
    EXPECT_FALSE(user.all || user.regex || user.schemaBoxEnabled);
    const ScopeButtons raised = ScopeAfterClick(Scope::User, false);
    EXPECT_FALSE(raised.user || raised.all || raised.regex);
    EXPECT_TRUE(raised.schemaBoxEnabled);
    const ScopeButtons regex = ScopeAfterClick(Scope::RegEx, true);
    EXPECT_TRUE(regex.regex && regex.schemaBoxEnabled);
    EXPECT_FALSE(regex.user || regex.all);
}

TEST(ButtonGroups, ObjectTypesAllNoneInvert) {
    const std::vector<bool> one{true, false, false, false, false, false, false, false, false};
    // Invert flips each of the nine switches, while All and None ignore the input.
    EXPECT_EQ(ApplyTypeSelect(TypeSelect::Invert, one),
              (std::vector<bool>{false, true, true, true, true, true, true, true, true}));
    EXPECT_EQ(ApplyTypeSelect(TypeSelect::All, one), std::vector<bool>(9, true));
    EXPECT_EQ(ApplyTypeSelect(TypeSelect::None, one), std::vector<bool>(9, false));
}

TEST(LikeKind, ChangeKeepsTheOptionInRange) {
    // The arguments are the option, the selected entry (-1 for none) and the entry count. A
    // negative option becomes 0, a selected entry wins, and 9 with three entries is clamped to 2.
    EXPECT_EQ(LikeKindAfterChange(-4, -1, 3), 0);
    EXPECT_EQ(LikeKindAfterChange(2, -1, 3), 2);  // nothing selected: the option's entry
    EXPECT_EQ(LikeKindAfterChange(0, 1, 3), 1);
    EXPECT_EQ(LikeKindAfterChange(9, -1, 3), 2);
}

// Types 0 to 2 show the criteria and results pages numbered as the type. The source is that same
// page when lastHitLine is above 0 and kLogPage otherwise, and types 3 and -1 show nothing.
TEST(SetPanP, PagesOfEachSearchType) {
    const struct {
        int type, lastHitLine;
        bool shown;
        int criteria, results, source;
    } rows[] = {
        {0, 0, true, 0, 0, kLogPage}, {0, 3, true, 0, 0, 0},  {1, 1, true, 1, 1, 1},   {1, 0, true, 1, 1, kLogPage},
        {2, 5, true, 2, 2, 2},        {3, 1, false, 0, 0, 0}, {-1, 0, false, 0, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.type) + "/" + std::to_string(r.lastHitLine));
        const auto p = PanPagesFor(r.type, r.lastHitLine);
        ASSERT_EQ(p.has_value(), r.shown);
        if (!p)
            continue;
        EXPECT_EQ(p->criteria, r.criteria);
        EXPECT_EQ(p->results, r.results);
        EXPECT_EQ(p->source, r.source);
    }
}

// The dialog is asserted per control rather than derived from its name: Case_T3 opens the code
// settings and DelPageId the APEX ones. Only Whole_P1T1 and SCom_P2T1 flip text 1 here.
TEST(PressRouting, EachControlOpensItsPagesSettings) {
    const struct {
        const char* control;
        OptionDialog dialog;
        bool flips;
    } rows[] = {
        {"Whole_P1T1", OptionDialog::Code, true},    {"SCom_P2T1", OptionDialog::Apex, true},
        {"ConTpClt", OptionDialog::Code, false},     {"Case_T3", OptionDialog::Code, false},
        {"And_P2", OptionDialog::Apex, false},       {"DelPageId", OptionDialog::Apex, false},
        {"InclSysOb_P1", OptionDialog::Code, false}, {"Whole_P1T2", OptionDialog::Code, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.control);
        const auto route = PressRouteFor(r.control);
        ASSERT_TRUE(route.has_value());
        EXPECT_EQ(route->dialog, r.dialog);
        EXPECT_EQ(route->flipsText1, r.flips);
    }
    // Boxes, LIKE-kind boxes, the selection buttons and page 2's object-type switches are not routed.
    for (const char* name : {"SrhTxt_P1T1", "TipLIKE_P1T1", "SelAll_P1", "Proc_P2", "ObjNm_P2", "AdditBtnSrhFld_P1"})
        EXPECT_FALSE(PressRouteFor(name).has_value()) << name;
}

// Empty, blank, "%" and " * " count as all names, while "%%" and "A%" do not.
TEST(Names, AllNamesTexts) {
    for (const char* t : {"", "  ", "%", " * "})
        EXPECT_TRUE(IsAllNamesText(t)) << t;
    for (const char* t : {"EMP", "%%", "A%"})
        EXPECT_FALSE(IsAllNamesText(t)) << t;
}
