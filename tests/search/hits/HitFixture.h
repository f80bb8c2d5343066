/*
 * A test fixture that creates both hit tables in a temporary workspace, opens them, indexes each
 * by Tag1 and resets both selection records. Tests fill SelP1 with Code or SelP2 with Apex and
 * adjust the returned record. They then store it, as StoreMarked does for the code table.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/state/AppState.h"
#include "search/hits/HitTables.h"
#include "support/RecordingPanels.h"
#include "support/TempDir.h"

// Both hit tables of a fresh workspace, opened with Tag1 as at search start.
class HitTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateHitTables(dir.Path().string());
        code = std::make_unique<dbf::Table>(dir.File("LSTBL1.DAT"));
        apex = std::make_unique<dbf::Table>(dir.File("LSTBL2.DAT"));
        state.StatusBar = &panels;
        state.Pump = &pump;
        // The status bar and pump are wired into state before indexing, because CreareIndex
        // receives state.
        CreareIndex(state, *code, "Tag1", 0, true, 0);
        CreareIndex(state, *apex, "Tag1", 0, true, 0);
        for (Rec_Sel* r : {&state.SelP1, &state.SelP2}) {
            r->NRRND = 0;
            r->FILTRU = "N";
            r->INS_SPL2 = "0";
            r->TextNo = 1;
            r->SnapAndOr = 3;
        }
    }

    // Sets the code record to one object.
    Rec_Sel& Code(const std::string& name, const std::string& tip = "PACKAGE BODY", const std::string& owner = "HR",
                  const std::string& nmob = "") {
        // Text, source type and line are fixed, so only the identity varies between tests. The
        // returned reference lets a test change any field before storing.
        Rec_Sel& r = state.SelP1;
        r.NAME = name;
        r.TIP = tip;
        r.OWNER = owner;
        r.NMOB = nmob;
        r.T = "  x := 1;";
        r.TIP_S = "S";
        r.LINE = 3;
        return r;
    }
    // Stores the code record by text 1 and gives its row the mark INS_SPL1.
    void StoreMarked(const char* insSpl1) {
        state.SelP1.TextNo = 1;
        SalvezInDbf(state, state.SelP1, *code);
        // The mark is set by editing the code table's current row after the store, so it must
        // follow SalvezInDbf.
        code->Edit();
        code->SetField("INS_SPL1", insSpl1);
        code->Post();
    }
    Rec_Sel& Apex(int app, int page, const std::string& seq, const std::string& tipS, const std::string& objId) {
        Rec_Sel& r = state.SelP2;
        r.APP_ID = app;
        r.PAGE_ID = page;
        r.SEQUENCE = seq;
        r.TIP_S = tipS;
        r.OBJ_ID = objId;
        // The object name follows the id, so objId "7" gives "Region 7".
        r.OBJNAME = "Region " + objId;
        r.OBJTYPE = "Page Regions";
        r.US_TYPE = "Source";
        r.TIP_F = "Pg.Reg";
        return r;
    }

    // Members are destroyed in reverse order, so dir is destroyed after both tables.
    TempDir dir;
    AppState state;
    RecordingPanels panels;
    CountingPump pump;
    std::unique_ptr<dbf::Table> code;
    std::unique_ptr<dbf::Table> apex;
};
