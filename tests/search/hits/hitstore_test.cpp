/*
 * Tests how search hits are stored in the two hit tables, using the HitTablesTest fixture for the
 * code and apex tables, the run state, the recorded panels and the pump counter. Each test fills
 * the fixture's record through Code or Apex, stores it with SalvezInDbf or SalvezInDbfApex, and
 * then reads back the rows, the INS_SPL marks, FoundCount1 and the panel texts. Table-driven cases
 * zap the code table before every row, so no row left by an earlier case can match. The helpers
 * CautInLista, FitKey and the long-value list are called directly.
 */
#include <gtest/gtest.h>

#include "HitFixture.h"
#include "core/run/RunControl.h"

namespace {

using HitStore = HitTablesTest;

// Each row stores PKG_A once, under one mix of text number, SnapAndOr (1 AND, 2 OR, any other
// value neither) and pass, and gives the marks, row count and FoundCount1 expected afterwards. For
// example, "text 2, object stored by text 1" starts from a row marked "1" and ends with INS_SPL1
// "3", without counting a new hit.
TEST_F(HitStore, StoreDecisionTable) {
    struct Row {
        const char* name;
        const char* stored;  // INS_SPL1 of a row stored beforehand, nullptr: none
        int textNo;
        int andOr;
        // Copied into rec.StoredWalk for the call under test; only the AND-walk case sets it.
        bool storedWalk;
        // Copied into state.SuplPass1; pass 4 on a row marked "2" leaves INS_SPL1 "3" and INS_SPL2
        // "4".
        int suplPass;
        std::uint32_t rows;  // rows in the table afterwards
        const char* ins1;    // marks of the object's row (nullptr: no row)
        const char* ins2;
        int found;  // FoundCount1 afterwards
        // Expected return of SalvezInDbf; it also decides whether the found panels must have been
        // written.
        bool progress;
    };
    const Row rows[] = {
        {"text 1, new object: appended", nullptr, 1, 3, false, 0, 1, "1", "0", 1, true},
        {"text 1, object already stored: nothing", "1", 1, 3, false, 0, 1, "1", "0", 0, false},
        {"text 2 AND, new object: counted, not appended", nullptr, 2, 1, false, 0, 0, nullptr, nullptr, 1, true},
        {"text 2 OR, new object: appended with 2", nullptr, 2, 2, false, 0, 1, "2", "0", 1, true},
        {"text 2 none, new object: counted, not appended", nullptr, 2, 3, false, 0, 0, nullptr, nullptr, 1, true},
        {"text 2, object stored by text 1: marked 3", "1", 2, 2, false, 0, 1, "3", "0", 0, false},
        {"AND walk: current row marked 3", "1", 2, 1, true, 0, 1, "3", "0", 1, true},
        {"supplementary pass 4: current row marked 3 and 4", "2", 3, 3, false, 4, 1, "3", "4", 1, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ZapFiDbf(*code);
        state.FoundCount1 = 0;
        // With AnalyzedCount1 at 7, the counts panel reads "Found: n (7)", e.g. "Found: 1 (7)" for
        // the first row.
        state.AnalyzedCount1 = 7;
        state.SuplPass1 = 0;
        Rec_Sel& rec = Code("PKG_A");
        // Cleared before the preparatory store so that the previous case's walk flag does not
        // apply to it.
        rec.StoredWalk = false;
        if (r.stored)
            StoreMarked(r.stored);
        // StoreMarked may itself count a hit and write panels, so the counters, panels and pump
        // are reset afterwards, leaving only the call under test measured.
        state.FoundCount1 = 0;
        panels.last.clear();
        pump.calls = 0;
        rec.TextNo = r.textNo;
        rec.SnapAndOr = r.andOr;
        rec.StoredWalk = r.storedWalk;
        state.SuplPass1 = r.suplPass;

        const bool counted = SalvezInDbf(state, rec, *code);

        EXPECT_EQ(code->RecordCount(), r.rows);
        EXPECT_EQ(state.FoundCount1, r.found);
        // CodeKey lookups need Tag1 active.
        code->SetActiveIndex("Tag1");
        // An ASSERT here keeps the field checks below from reading an unrelated current row when
        // the key is missing.
        ASSERT_EQ(code->Find(CodeKey(rec)), r.ins1 != nullptr);
        if (r.ins1) {
            EXPECT_EQ(code->FieldAsText("INS_SPL1"), r.ins1);
            EXPECT_EQ(code->FieldAsText("INS_SPL2"), r.ins2);
        }
        EXPECT_EQ(counted, r.progress);
        EXPECT_EQ(pump.calls, 0);  // the pump is the driver's (StoreHit)
        if (r.progress) {
            EXPECT_EQ(panels.last[6].first, "Found: " + std::to_string(r.found) + " (7)");
            EXPECT_EQ(panels.last[7], std::make_pair(std::string("Found: HR.PKG_A (package body)"), ClrRed));
        } else {
            // panels.last was cleared before the call, so a missing entry 7 proves that no found
            // text was written.
            EXPECT_EQ(panels.last.count(7), 0u);
        }
    }
}

// Besides the yes/no answer, CautInLista builds KEY0 in every case. Clearing it first lets the
// check below prove that each call rebuilt it. Its form is NAME@TIP@NMOB@OWNER, with NMOB empty
// here.
TEST_F(HitStore, CautInListaTellsWhetherASourceRowIsWorthChecking) {
    struct Row {
        const char* name;
        const char* stored;
        int textNo;
        int andOr;
        bool expected;
    };
    const Row rows[] = {
        {"text 1, not stored", nullptr, 1, 3, true},
        {"text 1, already stored", "1", 1, 3, false},
        {"text 2 AND, not stored by text 1", nullptr, 2, 1, false},
        {"text 2 OR, not stored", nullptr, 2, 2, true},
        {"text 2, stored by text 1 and not yet confirmed", "1", 2, 1, true},
        {"text 2, already confirmed", "3", 2, 2, false},
        {"text 2, stored by text 2", "2", 2, 2, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ZapFiDbf(*code);
        Rec_Sel& rec = Code("PKG_B", "PACKAGE", "SCOTT");
        if (r.stored)
            StoreMarked(r.stored);
        rec.KEY0.clear();
        rec.TextNo = r.textNo;
        rec.SnapAndOr = r.andOr;
        EXPECT_EQ(CautInLista(rec, *code), r.expected);
        EXPECT_EQ(rec.KEY0, "PKG_B@PACKAGE@@SCOTT");
    }
}

// Code refills and returns the one fixture record, so rec holds each new object in turn. The three
// stores check the stored columns, the cuts made to fit field widths and the widths recorded in
// the record. Only one store in three calls ChkIsWrapped; its answer for WRAPPED_PKG becomes the
// second row's WRAPPED "Y".
TEST_F(HitStore, CodeRowRoundTrip) {
    int wrapChecks = 0;
    state.ChkIsWrapped = [&](const Rec_Sel& r) {
        ++wrapChecks;
        return r.NAME == "WRAPPED_PKG";
    };
    Rec_Sel& rec = Code("MV_SALES", "MATERIALIZED VIEW", std::string(200, 'O'));
    rec.T = "select * from t";
    SalvezInDbf(state, rec, *code);
    Code("WRAPPED_PKG", "PACKAGE BODY");
    SalvezInDbf(state, rec, *code);
    // 120 ASCII bytes plus five two-byte letters make 130 bytes; the 128-byte NAME keeps 120 + 4
    // letters, while WidthName below counts 125 characters.
    const std::string name128 = std::string(120, 'N') + "ĂÎȘȚÂ";  // 130 bytes: the last character is cut
    Code(name128, "TABLE COLUMN", "HR", "EMPLOYEES");
    rec.TIP_S = "C";
    SalvezInDbf(state, rec, *code);
    EXPECT_EQ(wrapChecks, 1);

    code->SetActiveIndex("");
    code->First();
    // The type is stored shortened in TIP, but KEY0 on the next line keeps the full "MATERIALIZED
    // VIEW".
    EXPECT_EQ(code->FieldAsText("TIP"), "MVIEW");
    EXPECT_EQ(code->FieldAsText("KEY0"), "MV_SALES@MATERIALIZED VIEW@@" + std::string(200, 'O'));
    // The 200-character owner is cut to the 168-byte OWNER column, yet WidthOwner still records
    // 200.
    EXPECT_EQ(code->FieldAsText("OWNER"), std::string(168, 'O'));
    EXPECT_EQ(code->FieldAsText("WRAPPED"), "N");
    EXPECT_EQ(code->FieldAsNumber("LINE"), 3);
    // A freshly stored row has no list number yet (NRRND 0) and is not marked as listed (FILTRU
    // "N").
    EXPECT_EQ(code->FieldAsNumber("NRRND"), 0);
    EXPECT_EQ(code->FieldAsText("FILTRU"), "N");
    EXPECT_EQ(code->FieldAsText("T"), "select * from t");
    code->Next();
    EXPECT_EQ(code->FieldAsText("WRAPPED"), "Y");
    code->Next();
    EXPECT_EQ(code->FieldAsText("NAME"), std::string(120, 'N') + "ĂÎȘȚ");
    EXPECT_EQ(code->FieldAsText("NMOB"), "EMPLOYEES");
    EXPECT_EQ(code->FieldAsText("TIP_S"), "C");
    EXPECT_EQ(rec.WidthOwner, 200);
    EXPECT_EQ(rec.WidthName, 125);
    EXPECT_EQ(rec.WidthTip, 17);  // the type before it is shortened
}

// The third name repeats the first, so three stores give two rows and two counted hits. Ä and Å
// therefore stay distinct in the key.
TEST_F(HitStore, NamesDifferingOnlyInNonAsciiCharactersAreTwoRows) {
    for (const char* name : {"TÄBLE", "TÅBLE", "TÄBLE"})
        SalvezInDbf(state, Code(name, "TABLE"), *code);
    EXPECT_EQ(code->RecordCount(), 2u);
    EXPECT_EQ(state.FoundCount1, 2);
}

// A key longer than KeyWidth keeps its first 206 bytes, then '#', then a hash part that fills the
// rest. Names that differ only past the cut still get different keys, and the same long name maps
// to the same key again.
TEST_F(HitStore, LongKeysKeepAHashSoTheyNeverCollide) {
    const std::string base(300, 'K');
    Rec_Sel& rec = Code(base + "1", "FOLDER", "/data");
    SalvezInDbf(state, rec, *code);
    const std::string key1 = rec.KEY0;
    Code(base + "2", "FOLDER", "/data");
    SalvezInDbf(state, rec, *code);
    EXPECT_EQ(code->RecordCount(), 2u);
    ASSERT_EQ(key1.size(), KeyWidth);
    EXPECT_EQ(key1.substr(0, 207), std::string(206, 'K') + "#");
    EXPECT_NE(key1, rec.KEY0);
    // Storing the first long name again finds its existing row, so the count stays 2.
    SalvezInDbf(state, Code(base + "1", "FOLDER", "/data"), *code);
    EXPECT_EQ(code->RecordCount(), 2u);  // the same long key is found again
    // A cut never splits a character.
    const std::string wide = FitKey(std::string(205, 'a') + "€" + std::string(40, 'b'));
    // The three-byte "€" would span bytes 205 to 207, so the prefix stops at 205 bytes before '#'.
    EXPECT_EQ(wide.substr(0, 206), std::string(205, 'a') + "#");
    // A 238-byte key is kept unchanged.
    EXPECT_EQ(FitKey(std::string(238, 'z')), std::string(238, 'z'));
    // The hash part is BLAKE2b's (reference from another implementation).
    EXPECT_EQ(FitKey(std::string(300, 'K')), std::string(206, 'K') + "#26946726d00a120c12363a2e0f44d37");
}

// Sequence " 10 " is trimmed to "10" in the found text and in KEY0. A different field code of the
// same component (RN after RS) adds a second row, and storing RN again adds none, which gives the
// two rows checked below.
TEST_F(HitStore, ApexRowRoundTripAndProgress) {
    state.AnalyzedCount2 = 2;
    Rec_Sel& rec = Apex(100, 5, " 10 ", "RS", std::string(25, '9'));
    rec.TEXT = std::string(300, 't');
    SalvezInDbfApex(state, rec, *apex);
    EXPECT_EQ(panels.last[7].first,
              "Found: App.Id: 100  Page Id: 5  Sequence: 10 (Region " + std::string(25, '9') + ")");
    EXPECT_EQ(panels.last[6].first, "Found: 1 (2)");
    Apex(100, 5, "10", "RN", std::string(25, '9'));  // another field code of the same component
    SalvezInDbfApex(state, rec, *apex);
    Apex(100, 5, "10", "RN", std::string(25, '9'));
    SalvezInDbfApex(state, rec, *apex);
    EXPECT_EQ(apex->RecordCount(), 2u);

    apex->SetActiveIndex("");
    apex->First();
    // Ids are right-aligned in 10-character fields, so text order matches numeric order (see the
    // Apex sort test).
    EXPECT_EQ(apex->FieldAsText("APP_ID"), "       100");
    EXPECT_EQ(apex->FieldAsText("PAGE_ID"), "         5");
    EXPECT_EQ(apex->FieldAsText("SEQUENCE"), "        10");
    // The 25-digit object id and the 300-character text are cut to their 20- and 200-character
    // fields.
    EXPECT_EQ(apex->FieldAsText("OBJ_ID"), std::string(20, '9'));
    EXPECT_EQ(apex->FieldAsText("TEXT"), std::string(200, 't'));
    EXPECT_EQ(apex->FieldAsText("KEY0"), "100@5@10@RS@" + std::string(25, '9'));
    EXPECT_EQ(apex->FieldAsText("TIP_F"), "Pg.Reg");
    EXPECT_EQ(apex->FieldAsText("WRAPPED"), "N");
    EXPECT_EQ(rec.MaxAppId, 100);
    EXPECT_EQ(rec.MaxPageId, 5);
    // WidthSequence is the trimmed length 2, and WidthObjType 12 is the length of the object type
    // text.
    EXPECT_EQ(rec.WidthSequence, 2);
    EXPECT_EQ(rec.WidthObjType, 12);
}

// A row appended by text 2 in OR mode must be found by the next store in the same pass. The second
// store of Q therefore adds no row, and the current row reads INS_SPL1 "3".
TEST_F(HitStore, ARowAppendedDuringAPassIsFoundAtOnce) {
    Rec_Sel& rec = Code("P");
    SalvezInDbf(state, rec, *code);
    rec.TextNo = 2;
    rec.SnapAndOr = 2;
    SalvezInDbf(state, Code("Q"), *code);  // new in OR mode
    SalvezInDbf(state, Code("Q"), *code);  // found at once: stays one row
    EXPECT_EQ(code->RecordCount(), 2u);
    EXPECT_EQ(code->FieldAsText("INS_SPL1"), "3");
}

// AddLongValue returns the placeholder "<*n*>" with n the value's position in the list.
// ResolveLongValue turns a placeholder back into its value, allowing trailing blanks from a padded
// column. An index out of range, a negative or empty index, an unterminated or trailed form, or a
// number too big to parse is returned as it is.
TEST(LongValues, ReferencesAreBoundChecked) {
    LongValues list;
    EXPECT_EQ(AddLongValue(list, "/a/very/long/folder"), "<*0*>");
    EXPECT_EQ(AddLongValue(list, "a-long-file-name.sql"), "<*1*>");
    struct Row {
        const char* column;
        const char* expected;
    };
    const Row rows[] = {
        {"<*0*>", "/a/very/long/folder"},
        {"<*1*>  ", "a-long-file-name.sql"},
        {"<*2*>", "<*2*>"},
        {"<*-1*>", "<*-1*>"},
        {"<**>", "<**>"},
        {"<*1", "<*1"},
        {"<*1*>x", "<*1*>x"},
        {"<*99999999999999999999*>", "<*99999999999999999999*>"},
        {"plain.sql", "plain.sql"},
        {"", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.column);
        EXPECT_EQ(ResolveLongValue(list, r.column), r.expected);
    }
}

}  // namespace
