/*
 * Checks the listing text helpers: property lines dotted out to a label width counted in
 * characters, continuation lines aligned under the value, the object header, and dates that are
 * either blanked or formatted.
 */
#include <gtest/gtest.h>

#include "core/state/RecSel.h"
#include "core/util/TextUtil.h"
#include "search/load/Listing.h"

namespace {

TEST(Listing, PropertyLines) {
    // The label "Broken " is 7 characters, so a width of 10 adds three dots, then a blank and the
    // value.
    EXPECT_EQ(PropertyLine("Broken ", 10, "No"), "Broken ... No");
    // A label longer than its width stays whole.
    EXPECT_EQ(PropertyLine("Allow Runs in Restricted Mode ", 30, "FALSE"), "Allow Runs in Restricted Mode  FALSE");
    EXPECT_EQ(YesNoLine("Broken ", 10, true), "Broken ... Yes");
    EXPECT_EQ(YesNoLine("Broken ", 10, false), "Broken ... No");
    // The width counts characters, so "Name " gets one dot however many bytes the value has.
    EXPECT_EQ(PropertyLine("Name ", 6, "\xC3\xA9t\xC3\xA9"), "Name . \xC3\xA9t\xC3\xA9");

    MemoLines memo;
    AddPropertyLines(memo, "What ", 8, {});
    EXPECT_TRUE(memo.empty());  // an empty value writes no line
    AddPropertyLines(memo, "What ", 8, {"begin", "  x;", "end;"});
    // Continuation lines are indented to the value's column: "What " plus three dots and a blank
    // is 9 columns, so "  x;" becomes 11 blanks then "x;".
    EXPECT_EQ(memo, (MemoLines{"What ... begin", "           x;", "         end;"}));
    EXPECT_EQ(RuleLine(5), "-----");
    EXPECT_EQ(ColumnTitle("_ID", 4), "_ID_");
    EXPECT_EQ(PadLeft("7", 3), "  7");
    // Counting UTF-8 characters, two characters of "été" take three bytes.
    EXPECT_EQ(CutChars("\xC3\xA9t\xC3\xA9", 2), "\xC3\xA9t");
}

TEST(Listing, Header) {
    Rec_Sel r;
    r.TIP = "TABLE";
    r.NAME = "EMPLOYEES";
    EXPECT_EQ(ListingHeader(r), "Object: TABLE, Name: EMPLOYEES");
    r.TIP_S = "C";
    r.SavedTip = "TABLE COLUMN";
    r.SavedName = "SALARY";
    // With TIP_S "C", the header uses the saved type and name and adds the table's name in lower
    // case.
    EXPECT_EQ(ListingHeader(r), "Object: TABLE COLUMN, Name: SALARY (table: employees)");
}

TEST(Listing, DatesWithAndWithoutBlanking) {
    const UserDateFormats f;
    const DateTime old = DateTime::Date(1950, 12, 31, 10, 0, 0);
    const DateTime recent = DateTime::Date(2024, 3, 5, 14, 7, 9);
    // With "90" the old date is written as an empty string, while "00" leaves it to DtStrOS.
    EXPECT_EQ(ListingDate("90", old, f), "");
    EXPECT_EQ(ListingDate("00", old, f), DtStrOS("00", old, f));
    EXPECT_EQ(ListingDate("90", recent, f), "05.03.2024 14:07:09");
}

}  // namespace
