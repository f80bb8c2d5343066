/*
 * Tests the helpers that lay out the lines of the hit lists: centring titles, half-even rounding,
 * type labels, and the column widths and markup of code and Apex list lines. Markup opens with
 * "<^x>" and closes with "^>", and MarkupToPlain strips it so that plain text can be compared. The
 * CodeLine fixture computes one set of widths from a Rec_Sel, and each test renders rows with it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/lines/CmpParsG.h"
#include "core/state/RecSel.h"
#include "search/list/ListLines.h"
#include "search/list/ObjTypes.h"

namespace {

// Width is counted in characters, not bytes: "Țară" has four letters and gets two blanks on each
// side. A text wider than the width, such as "Owner" in 3, is returned uncut.
TEST(ListLines, CentrTxt) {
    struct Row {
        const char* text;
        int width;
        const char* expected;
    };
    const Row rows[] = {
        {"Type", 10, "   Type   "}, {"Name", 5, "Name "},     {"Owner", 3, "Owner"},
        {" Kind", 9, "   Kind  "},  {" Field", 7, "  Field"}, {"Țară", 8, "  Țară  "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(CentrTxt(r.text, r.width), r.expected);
    }
}

// Each case divides by 4 and rounds halves to even: 2/4 = 0.5 gives 0, 6/4 = 1.5 gives 2, 10/4 =
// 2.5 gives 2, 14/4 = 3.5 gives 4, and -2/4 gives 0.
TEST(ListLines, RoundHalfEven) {
    const std::pair<int, long long> rows[] = {{0, 0}, {2, 0},  {3, 1},  {5, 1}, {6, 2},
                                              {7, 2}, {10, 2}, {14, 4}, {-2, 0}};
    for (const auto& [num, expected] : rows) {
        SCOPED_TRACE(num);
        EXPECT_EQ(RoundHalfEven(num, 4), expected);
    }
}

// Type names must be unique, and exactly 16 labels differ from their names. Lookup is
// case-sensitive, so an unknown or lower-case name comes back as "?<name>?".
TEST(ListLines, TypeLabels) {
    const std::set<std::string_view> names(ObjTypeNames.begin(), ObjTypeNames.end());
    EXPECT_EQ(names.size(), ObjTypeCount);
    int differing = 0;
    for (std::size_t i = 0; i < ObjTypeCount; ++i)
        differing += ObjTypeNames[i] != ObjTypeLabels[i];
    EXPECT_EQ(differing, 16);
    EXPECT_EQ(ObjTypeLabel("PACKAGE BODY"), "Pkg Body");
    EXPECT_EQ(ObjTypeLabel("ROLE"), "Role");
    EXPECT_EQ(ObjTypeLabel("TABLE"), "TABLE");
    EXPECT_EQ(ObjTypeLabel("package body"), "?<package body>?");
}

class CodeLine : public ::testing::Test {
protected:
    // CodeWidths takes the recorded widths, the count 12 and the three titles; w.d = 2 is wide
    // enough for the number 12.
    void SetUp() override {
        Rec_Sel rec;
        rec.WidthTip = 12;
        rec.WidthName = 6;
        rec.WidthOwner = 5;
        w = CodeWidths(rec, 12, "Type", "Name", "Owner");
    }
    CodeListRow Row(const std::string& tip, const std::string& name, const std::string& tipS) {
        CodeListRow row;
        row.TIP = tip;
        row.NAME = name;
        row.OWNER = "HR";
        row.TIP_S = tipS;
        row.WRAPPED = "N";
        row.LINE = 4;
        return row;
    }
    CodeListWidths w;
};

TEST_F(CodeLine, Columns) {
    EXPECT_EQ(w.d, 2);
    EXPECT_EQ(w.W4, 17);
    EXPECT_EQ(w.W5, 7);
    EXPECT_EQ(w.W6, 6);
    // Row 3 is right-aligned in the two-wide number column, giving " 3.".
    EXPECT_EQ(CodeListLine(3, w, Row("PACKAGE BODY", "PKG_A", "S")),
              " 3. <^R>Pkg Body     ^><^B>PKG_A  ^> <^A>HR   ^>");
}

// Each case checks only the end of the line, where notes about name hits, columns, the recycle
// bin, wrapping and materialized views follow the columns. The table-column case shows an empty
// parent name because Row leaves NMOB unset.
TEST_F(CodeLine, Notes) {
    struct NoteRow {
        const char* name;
        CodeListRow row;
        const char* note;
    };
    CodeListRow bin = Row("MVIEW", "MV_X", "N");
    bin.LINE = 2;
    CodeListRow column = Row("MAT. VIEW COLUMN", "AMOUNT", "C");
    column.NMOB = "MV_SALES";
    CodeListRow wrapped = Row("PACKAGE BODY", "BIN$x==$0", "S");
    wrapped.WRAPPED = "Y";
    const NoteRow rows[] = {
        {"name hit", Row("TABLE", "EMP", "N"), "^><^g>  ( found object name )^>"},
        {"recycle-bin name hit of a materialized view", bin,
         "^><^g>  ( found object name^><^o>, of RECYCLEBIN^><^g> )^><^o>  ( Materialized View )^>"},
        {"column of a materialized view", column, "^><^g>  ( found column name in materialized view: MV_SALES )^>"},
        {"column of a table", Row("TABLE COLUMN", "ID", "C"), "^><^g>  ( found column name in table:  )^>"},
        {"wrapped source of a recycle-bin object", wrapped, "^><^g>  ( Object of RECYCLEBIN )^><^r>  ( Is Wrapped )^>"},
        {"materialized view log", Row("MVIEW LOG", "MLOG$_T", "N"),
         "^><^g>  ( found object name )^><^o>  ( Materialized View Log )^>"},
    };
    for (const NoteRow& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string line = CodeListLine(1, w, r.row);
        const std::string note = r.note;
        ASSERT_GE(line.size(), note.size());
        EXPECT_EQ(line.substr(line.size() - note.size()), note);
    }
}

// An unknown type is shown as "?<type>?", and markup-like text inside the name and owner is passed
// through unescaped, so MarkupToPlain leaves it in the plain line.
TEST_F(CodeLine, UnknownTypeAndOutsideValuesShowAsTheyAre) {
    CodeListRow row = Row("REFRESH GROUP", "A^>B", "S");
    row.OWNER = "<^R>X";
    EXPECT_EQ(MarkupToPlain(CodeListLine(12, w, row)), "12. ?<REFRESH GROUP>?A^>B    <^R>X");
}

// ApexWidths sizes the six columns from the maxima and widths recorded in the record and from the
// titles, and the same widths lay out both the title line and the hit line.
TEST(ApexLine, TitleAndHitLine) {
    Rec_Sel rec;
    rec.MaxAppId = 100;
    rec.MaxPageId = 10;
    rec.WidthSequence = 2;
    rec.WidthObjType = 12;
    rec.WidthUsType = 6;
    rec.WidthObjName = 13;
    const ApexListWidths w = ApexWidths(rec, 5, {"App", "Page", "Seq", "Kind", "Field", "Name"});
    EXPECT_EQ(w.W1, 6);
    EXPECT_EQ(w.W6, 14);
    // (14 - 4) / 4 = 2.5 rounds to 2 blanks after the name title.
    EXPECT_EQ(ApexTitleLine("<#1#><#2#><#3#><#4#><#5#><#6#>", w), " App Page Seq     Kind      Field     Name  ");

    rec.APP_ID = 100;
    rec.PAGE_ID = 10;
    rec.SEQUENCE = "20";
    rec.OBJTYPE = "Page Regions";
    rec.US_TYPE = "Source";
    rec.OBJNAME = "Region A";
    EXPECT_EQ(ApexListLine(1, w, rec),
              "1.  <^R>100^><^A>  10^> <^A>20^> <^B>   Page Regions ^><^A>Source ^><^B>Region A      ^> ");
}

}  // namespace
