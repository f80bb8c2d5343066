/*
 * Tests the functions that read object-type lists from an INI file written to a temporary
 * directory. GetLstChkNm quotes the third field of each entry ticked with an upper-case Y,
 * doubling any inner quote. GetLstChkNm2 also adds the matching value from the section suffixed 2,
 * or '' when there is none. GetS_YN reads one tick by a short code, and FormLstOb builds the
 * code-search type list from Rec_Sel flags.
 */
#include <gtest/gtest.h>

#include "core/state/RecSel.h"
#include "search/criteria/TypeLists.h"
#include "support/TempDir.h"

namespace {

class TypeLists : public ::testing::Test {
protected:
    void SetUp() override {
        // The padded VIEW entry shows that fields are trimmed. INDEX has 0 in its second field and
        // is left out of the list, and O'DD checks the quote doubling.
        dir.Write("Lorvane.ini",
                  "[LISTA OB COL]\n"
                  "TABLE=Y,1,TABLE\n"
                  "VIEW= Y,1, VIEW \n"
                  "CLUSTER=N,1,CLUSTER\n"
                  "INDEX=Y,0\n"
                  "ODD=Y,1,O'DD\n"
                  "[LISTA OB COL2]\n"
                  "TABLE=TABLE COLUMN\n"
                  "VIEW=VIEW COLUMN\n"
                  "[LISTA OB OTHER]\n"
                  "JAVA SOURCE=Y,0\n"
                  "LIBRARY=N,0\n"
                  "UNDEFINED= Y\n"
                  "[LISTA OB NUME]\n"
                  "TABLE=y,1,TABLE\n");
        ini = dir.File("Lorvane.ini");
    }
    TempDir dir;
    std::string ini;
};

TEST_F(TypeLists, ListedEntriesAsLiterals) {
    EXPECT_EQ(GetLstChkNm(ini, "LISTA OB COL"), "'TABLE','VIEW','O''DD'");
    EXPECT_EQ(GetLstChkNm2(ini, "LISTA OB COL"), "'TABLE','TABLE COLUMN','VIEW','VIEW COLUMN','O''DD',''");
    EXPECT_EQ(GetLstChkNm(ini, "LISTA OB NUME"), "");  // only an upper-case Y ticks
    EXPECT_EQ(GetLstChkNm(ini, "NO SUCH"), "");
}

TEST_F(TypeLists, TickedEntries) {
    EXPECT_TRUE(GetS_YN(ini, "OT", "JAVA SOURCE"));
    EXPECT_FALSE(GetS_YN(ini, "OT", "LIBRARY"));
    EXPECT_TRUE(GetS_YN(ini, "OT", "UNDEFINED"));
    EXPECT_TRUE(GetS_YN(ini, "CL", "INDEX"));
    EXPECT_FALSE(GetS_YN(ini, "NM", "TABLE"));
    EXPECT_FALSE(GetS_YN(ini, "XX", "TABLE"));
}

TEST_F(TypeLists, CodeSearchTypeList) {
    Rec_Sel rec;
    // With no type flag set, the list falls back to '#@#' rather than an empty string.
    EXPECT_EQ(FormLstOb(ini, rec), "'#@#'");
    rec.SnapPkgB = rec.SnapProc = rec.SnapTrig = true;
    EXPECT_EQ(FormLstOb(ini, rec), "'PROCEDURE','PACKAGE BODY','TRIGGER'");
    rec.SnapOthType = true;
    EXPECT_EQ(FormLstOb(ini, rec), "'PROCEDURE','PACKAGE BODY','TRIGGER','JAVA SOURCE','UNDEFINED'");
    Rec_Sel others;
    others.SnapOthType = true;
    EXPECT_EQ(FormLstOb(ini, others), "'JAVA SOURCE','UNDEFINED'");
}

}  // namespace
