/*
 * Tests the table listing. ColumnTypeText prints one column's type. LoadNmToMemo writes a header
 * and a padded column table into a view, or only the name into the search buffer. The column
 * widths follow the data: the id column grows with the row count, the default is cut to 40
 * characters, and each title is filled with underscores to its column width. A hit on a column
 * gets a header naming the hit and the table, and the same rows follow it at either dictionary
 * level.
 */
#include <gtest/gtest.h>

#include <string>

#include "ExtraDict.h"
#include "core/state/RecSel.h"
#include "search/load/CommentBlocks.h"
#include "search/load/TableListing.h"

namespace {

TEST(ColumnTypeText, AsTheColumnTablePrintsIt) {
    const struct {
        const char* name;
        TableColumnRow row;
        const char* text;
    } rows[] = {
        {"VARCHAR2 in characters", {"VARCHAR2", "30", "30", "", "N", "", "N", "C"}, "VARCHAR2(30 Char)"},
        {"VARCHAR2 in bytes", {"VARCHAR2", "30", "30", "", "N", "", "N", "B"}, "VARCHAR2(30 Byte)"},
        {"NVARCHAR2 without a suffix", {"NVARCHAR2", "10", "20", "", "N", "", "N", "C"}, "NVARCHAR2(10)"},
        {"NVARCHAR keeps its suffix", {"NVARCHAR", "10", "20", "", "N", "", "N", "C"}, "NVARCHAR(10 Char)"},
        {"NCHAR without a suffix", {"NCHAR", "2", "4", "", "N", "", "N", "C"}, "NCHAR(2)"},
        {"NUMBER plain", {"NUMBER", "", "22", "", "N", "", "N", ""}, "NUMBER"},
        {"NUMBER(10)", {"NUMBER", "", "10", "10", "E", "0", "E", ""}, "NUMBER(10)"},
        {"NUMBER(10,2)", {"NUMBER", "", "12", "10", "E", "2", "E", ""}, "NUMBER(10,2)"},
        {"scale 0 without precision", {"NUMBER", "", "", "", "N", "0", "E", ""}, "INTEGER"},
        {"RAW", {"RAW", "", "16", "", "N", "", "N", ""}, "RAW(16)"},
        {"UROWID", {"UROWID", "", "4000", "", "N", "", "N", ""}, "UROWID(4000)"},
        {"FLOAT", {"FLOAT", "", "22", "126", "E", "", "N", ""}, "FLOAT(126)"},
        {"DATE", {"DATE", "", "7", "", "N", "", "N", ""}, "DATE"},
    };
    // Each case shows a rule of the printer: VARCHAR2 takes "Char" or "Byte" from the last field,
    // NVARCHAR2 and NCHAR print their character length with no suffix, NUMBER shows precision and
    // scale only when they are given, and scale 0 without precision prints INTEGER.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ColumnTypeText(r.row), r.text);
    }
}

TEST(LoadNmToMemo, TableListing) {
    DemoSession ses = DbaSession();
    Rec_Sel r;
    r.OWNER = "HRM";
    r.NAME = "DEPARTMENTS";
    r.TIP = "TABLE";
    MemoLines view;
    LoadNmToMemo(ses.s, r, view);
    // Rows are numbered "1.  " and so on, and every column is padded to its widest entry plus two
    // spaces, so all rows have the same length.
    const MemoLines expected = {
        "Object: TABLE, Name: DEPARTMENTS",
        "_ID_Name_______________Data Type______Null?__Default___Comments_____________________________",
        "1.  DEPARTMENT_ID    NUMBER(6)          N                Primary key, from DEPARTMENTS_SEQ  ",
        "2.  DEPARTMENT_NAME  VARCHAR2(60 Char)  N                Unique display name                ",
        "3.  MANAGER_ID       NUMBER(6)          Y                Employee who manages the department",
        "4.  LOCATION_CODE    CHAR(3 Byte)       Y    'BER'       Site code: BER, MUC, HAM or VIE    ",
        "5.  COST_CENTER      VARCHAR2(10 Byte)  Y                                                   ",
        "6.  CREATED_AT       DATE               N    SYSDATE     Row creation time                  ",
    };
    EXPECT_EQ(view, expected);
    EXPECT_TRUE(ses.log.lines.empty());

    // The same listing at the current-user level, for a column hit of the table.
    DemoSession hrm = HrmSession();
    r.TIP_S = "C";
    r.SavedTip = "TABLE COLUMN";
    r.SavedName = "MANAGER_ID";
    // The listing at the current-user level must match the DBA listing row for row; only the
    // header changes, naming the column hit and the table in lower case.
    LoadNmToMemo(hrm.s, r, view);
    EXPECT_EQ(view.at(0), "Object: TABLE COLUMN, Name: MANAGER_ID (table: departments)");
    EXPECT_EQ(MemoLines(view.begin() + 1, view.end()), MemoLines(expected.begin() + 1, expected.end()));
}

TEST(LoadNmToMemo, WidthsOfIdAndDefault) {
    DemoSession ses = DbaSession();
    Rec_Sel r;
    r.OWNER = "HRM";
    r.NAME = "WIDE_DEFAULT";
    r.TIP = "TABLE";
    MemoLines view;
    LoadNmToMemo(ses.s, r, view);
    ASSERT_EQ(view.size(), 4u);
    // 2 rows: the id column is 1 wide; a 50-character default is cut to 40.
    EXPECT_EQ(view[1].substr(0, 4), "_ID_");
    // The 50-character default keeps its first 40 characters: the quote and 39 letters.
    EXPECT_EQ(view[2], "1.  CODE    VARCHAR2(100 Byte)  Y    'abcdefghijklmnopqrstuvwxyzabcdefghijklm   ");
    // AMOUNT has no default, so its row pads the 40-wide default column plus two spaces before the
    // comment "x".
    EXPECT_EQ(view[3], "2.  AMOUNT  NUMBER              N    " + std::string(40 + 2, ' ') + "x");

    // Ten columns or more: the id column is 2 wide.
    r.NAME = "EMPLOYEES";
    LoadNmToMemo(ses.s, r, view);
    // With ten or more rows the id column is two wide, so numbers below ten get a leading space.
    EXPECT_EQ(view[1].substr(0, 6), "_ID__N");
    EXPECT_EQ(view[2].substr(0, 5), " 1.  ");

    // Not a table: the header alone. No rows: header and the narrowest title.
    r.TIP = "SEQUENCE";
    LoadNmToMemo(ses.s, r, view);
    EXPECT_EQ(view, MemoLines{"Object: SEQUENCE, Name: EMPLOYEES"});
    r.TIP = "TABLE";
    r.NAME = "NO_SUCH_TABLE";
    LoadNmToMemo(ses.s, r, view);
    // With no rows there is nothing to widen the columns, so the titles run together with no
    // padding.
    EXPECT_EQ(view, (MemoLines{"Object: TABLE, Name: NO_SUCH_TABLE", "_ID_Name__Data TypeNull?__Comments"}));
}

TEST(LoadNmToMemo, SearchBufferHoldsTheNameOnce) {
    AppState s;
    Rec_Sel& r = s.SelP1;
    r.OWNER = "HRM";
    r.NAME = "EMPLOYEES";
    r.TIP = "TABLE";
    LoadNmToMemo(s, r);
    // The search buffer holds the table name alone, and the memo key is set to this object.
    EXPECT_EQ(r.Memo1, MemoLines{"EMPLOYEES"});
    EXPECT_TRUE(MemoKeyMatches(r));
    r.Memo1 = {"marker"};
    // The key matches, so Memo1 is not reloaded and the marker survives.
    LoadNmToMemo(s, r);  // the same object: nothing done
    EXPECT_EQ(r.Memo1, MemoLines{"marker"});
}

}  // namespace
