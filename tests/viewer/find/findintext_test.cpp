/*
 * Table-driven checks of FindInText over one fixed text. Each row gives a pattern, options and a
 * selection, and expects whether a match is found plus the resulting selection and caret. A second
 * test checks that case folding reaches two-byte characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "viewer/find/FindInText.h"

namespace {

// Offsets:          0         1         2         3
//                   0123456789012345678901234567890123456
const std::string kText = "Alpha beta alphabet\nBETA_x beta. alpha";

// selStart and selEnd are the selection passed in; start, end and caret are the expected result.
struct Row {
    const char* name;
    std::string pattern;
    FindOptions options;
    std::size_t selStart, selEnd;
    bool found;
    std::size_t start, end, caret;
};

// Arguments follow the FindOptions field order: match case, whole word, backwards, entire text.
FindOptions Opt(bool matchCase, bool wholeWord, bool backwards, bool entire) {
    return FindOptions{matchCase, wholeWord, backwards, entire};
}

}  // namespace

TEST(FindInText, Table) {
    // E.g. forward with 6..10 selected searches from 10 and finds beta at 20..24 with the caret at
    // its end. Backward from 27..31 finds 20..24 with the caret at its start, but from 8 the beta
    // at 6..10 ends too late. Failures collapse to the selection end (forward) or start
    // (backward), and a 10..6 selection behaves like 6..10.
    const Row rows[] = {
        {"forward from the caret", "beta", Opt(false, false, false, false), 0, 0, true, 6, 10, 10},
        {"forward continues after the selection", "beta", Opt(false, false, false, false), 6, 10, true, 20, 24, 24},
        {"case on skips other cases", "beta", Opt(true, false, false, false), 6, 10, true, 27, 31, 31},
        {"whole word skips BETA_x", "beta", Opt(false, true, false, false), 6, 10, true, 27, 31, 31},
        {"whole word skips alphabet", "alpha", Opt(false, true, false, false), 1, 1, true, 33, 38, 38},
        {"whole word skips a hit with a word character before it", "bet", Opt(false, true, false, false), 0, 0, false,
         0, 0, 0},
        {"a dot ends a word", "beta", Opt(true, true, false, false), 11, 11, true, 27, 31, 31},
        {"from beginning ignores the caret", "alpha", Opt(false, false, false, true), 30, 30, true, 0, 5, 5},
        {"backward from the selection start", "beta", Opt(false, false, true, false), 27, 31, true, 20, 24, 20},
        {"backward needs the whole match before the start", "beta", Opt(false, false, true, false), 8, 8, false, 8, 8,
         8},
        {"backward from the end", "alpha", Opt(false, false, true, true), 0, 0, true, 33, 38, 33},
        {"forward failure collapses to the end", "zeta", Opt(false, false, false, false), 6, 10, false, 10, 10, 10},
        {"backward failure collapses to the start", "zeta", Opt(false, false, true, false), 6, 10, false, 6, 6, 6},
        {"an empty text finds nothing", "", Opt(false, false, false, true), 0, 0, false, 0, 0, 0},
        {"blanks are part of the text", "a beta", Opt(false, false, false, false), 0, 0, true, 4, 10, 10},
        {"a match may span lines", "alphabet\nbeta", Opt(false, false, false, false), 0, 0, true, 11, 24, 24},
        {"selection given back to front", "beta", Opt(false, false, false, false), 10, 6, true, 20, 24, 24},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FindOutcome r = FindInText(kText, row.pattern, row.options, row.selStart, row.selEnd);
        EXPECT_EQ(r.found, row.found);
        EXPECT_EQ(r.selStart, row.start);
        EXPECT_EQ(r.selEnd, row.end);
        EXPECT_EQ(r.caret, row.caret);
    }
}

// Offsets are bytes, so the match runs from 2 to 7. Folding lets the lower-case pattern find the
// upper-case word, but not once matchCase is on.
TEST(FindInText, CaseFoldsBeyondAscii) {
    const std::string text = "x \xC3\x89T\xC3\x89 y";                                  // "x ÉTÉ y"
    const FindOutcome r = FindInText(text, "\xC3\xA9t\xC3\xA9", FindOptions{}, 0, 0);  // "été"
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.selStart, 2u);
    EXPECT_EQ(r.selEnd, 7u);
    // Only matchCase is set; the other options keep their defaults.
    FindOptions matchCase;
    matchCase.matchCase = true;
    EXPECT_FALSE(FindInText(text, "\xC3\xA9t\xC3\xA9", matchCase, 0, 0).found);
}
