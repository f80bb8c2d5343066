/*
 * Checks the static APEX catalogue: the ordered list of kinds, the two-letter codes under each
 * kind, the lookups FindApexKind, FindApexCode and ApexFieldPosition, and the fixed texts each
 * entry carries. Each test walks ApexKinds or ApexCodes and compares them with literal
 * expectations, so any change to order, counts or strings in the catalogue must be made here as
 * well.
 */
#include "search/apex/ApexCatalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

TEST(ApexCatalogue, KindsInBuilderOrderWithTheirCodeCounts) {
    // The string is compared index by index with ApexKinds, so reordering the kinds fails here;
    // the counts in the map add up to 7+4+11+6+10+3+6+5+11+6+3+2+6+5+4+5 = 94, the total the next
    // test expects.
    const std::string order = "RAIBPSVCLGDEFHQT";
    const std::map<char, int> counts = {{'R', 7}, {'A', 4}, {'I', 11}, {'B', 6}, {'P', 10}, {'S', 3},
                                        {'V', 6}, {'C', 5}, {'L', 11}, {'G', 6}, {'D', 3},  {'E', 2},
                                        {'F', 6}, {'H', 5}, {'Q', 4},  {'T', 5}};
    ASSERT_EQ(ApexKinds().size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const ApexKind& k = ApexKinds()[i];
        SCOPED_TRACE(std::string(1, k.letter));
        EXPECT_EQ(k.letter, order[i]);
        EXPECT_EQ(k.codeCount, counts.at(k.letter));
        // Every code listed under a kind must name that kind by its first character, which is what
        // Letter returns.
        for (const ApexCode& c : ApexCodesOf(k))
            EXPECT_EQ(c.Letter(), k.letter) << c.code;
        // Comparing addresses requires FindApexKind to return the entry inside ApexKinds itself.
        EXPECT_EQ(FindApexKind(k.letter), &k);
    }
    // A letter outside the sixteen gives nullptr.
    EXPECT_EQ(FindApexKind('X'), nullptr);
}

TEST(ApexCatalogue, NinetyFourUniqueCodesAtTheirFieldPositions) {
    std::set<std::string> seen;
    for (const ApexCode& c : ApexCodes()) {
        SCOPED_TRACE(c.code);
        // insert reports false for a code seen before, so any duplicate fails here.
        EXPECT_TRUE(seen.insert(c.code).second);
        EXPECT_EQ(std::string(c.code).size(), 2u);
        // A code's position depends only on its second character; for example 'C' gives 12 and 'D'
        // gives 0, as checked below.
        EXPECT_EQ(c.position, ApexFieldPosition(c.code[1]));
        EXPECT_EQ(FindApexCode(c.code), &c);
    }
    EXPECT_EQ(seen.size(), 94u);
    // Known to the reports, never searched.
    EXPECT_EQ(FindApexCode("R4"), nullptr);
    EXPECT_EQ(FindApexCode("I6"), nullptr);
    // Lookup is case sensitive, so a lower-case code is not found.
    EXPECT_EQ(FindApexCode("r1"), nullptr);
    EXPECT_EQ(ApexFieldPosition('C'), 12);
    EXPECT_EQ(ApexFieldPosition('D'), 0);
}

TEST(ApexCatalogue, OnlyFiveCodesPutTheirValueIntoTxtSrc) {
    std::set<std::string> c;
    for (const ApexCode& code : ApexCodes()) {
        // Each code is 'C' or 'L'; the statements test reads the value from TxtSrc for 'C' and
        // from TxtSrc2 for 'L'.
        EXPECT_TRUE(code.tipS1 == 'C' || code.tipS1 == 'L') << code.code;
        if (code.tipS1 == 'C')
            c.insert(code.code);
    }
    EXPECT_EQ(c, (std::set<std::string>{"R1", "P1", "G3", "G4", "D1"}));
}

TEST(ApexCatalogue, LevelsSequencesAndTextColumns) {
    std::string pageLevel, noSequence, withText;
    for (const ApexKind& k : ApexKinds()) {
        if (k.pageLevel)
            pageLevel += k.letter;
        if (!k.sequence)
            noSequence += k.letter;
        if (k.text) {
            withText += k.letter;
            EXPECT_STREQ(k.text, "REGION_ID");
        }
    }
    // These eleven page-level kinds are the ones whose selects get a PAGE_ID line in the
    // statements test.
    EXPECT_EQ(pageLevel, "RIBPSVCLGDT");
    EXPECT_EQ(noSequence, "AGDEQ");
    // Only L and D carry a text column, and both name REGION_ID.
    EXPECT_EQ(withText, "LD");
}

TEST(ApexCatalogue, TextsAreVerbatim) {
    const ApexKind* t = FindApexKind('T');
    // EXPECT_STREQ compares exactly, so case, dots and blanks in these texts matter.
    EXPECT_STREQ(t->objType, "Page Items(DB)");
    EXPECT_STREQ(t->view, "APEX_APPLICATION_PAGE_DB_ITEMS");
    EXPECT_STREQ(FindApexKind('S')->tipF, "Pg.Bran.");
    EXPECT_STREQ(FindApexKind('H')->sequence, "COMPUTATION_SEQUENCE");
    EXPECT_STREQ(FindApexKind('H')->idColumn, "APPLICATION_COMPUTATION_ID");
    EXPECT_STREQ(FindApexCode("R8")->label, "No Data Found Mess.");
    EXPECT_STREQ(FindApexCode("A4")->name, "APPLICATION_GROUP");
    const ApexCode* d2 = FindApexCode("D2");
    // D2's name is a fixed phrase rather than a column, which nameIsText flags.
    EXPECT_TRUE(d2->nameIsText);
    EXPECT_STREQ(d2->name, "Attributes of an interactive report");
    EXPECT_STREQ(FindApexCode("LB")->column, "REFERENCE_COLUMN_NAME");
}

}  // namespace
