/*
 * Sets up both hit tables of a fresh temporary workspace, the code-hit table LSTBL1 and the
 * APEX-hit table LSTBL2, with their indexes set as the list writer leaves them. AddCode and
 * AddApex each append, fill and post one record. The caller's number goes into NRRND and into
 * KEY0.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/state/AppState.h"
#include "search/hits/HitTables.h"
#include "support/TempDir.h"

// Both hit tables of a fresh workspace with their tags, filled row by row as the
// list numbered them (NRRND).
class SelectTables {
public:
    SelectTables() {
        // The tables are created on disk before they are opened; this runs after dir, which is
        // declared before code and apex and so is built first.
        CreateHitTables(dir.Path().string());
        code = std::make_unique<dbf::Table>(dir.File("LSTBL1.DAT"));
        apex = std::make_unique<dbf::Table>(dir.File("LSTBL2.DAT"));
        OptionState o;
        for (dbf::Table* t : {code.get(), apex.get()}) {
            // As the list writer leaves them: Tag2 (sort order) active, Tag3 on NRRND.
            CreareIndex(o, *t, "Tag3", 1, true, 0);
            t->SetActiveIndex("Tag2");
        }
    }

    struct Code {
        std::string owner, name, tip, tipS = "S", t, nmob, insSpl1 = "1", wrapped = "N";
        int line = 1;
    };
    void AddCode(int nr, const Code& c) {
        code->Append();
        code->SetField("OWNER", c.owner);
        code->SetField("NAME", c.name);
        code->SetField("TIP", c.tip);
        code->SetField("TIP_S", c.tipS);
        code->SetField("T", c.t);
        code->SetField("NMOB", c.nmob);
        code->SetField("INS_SPL1", c.insSpl1);
        code->SetField("INS_SPL2", "0");
        code->SetField("WRAPPED", c.wrapped);
        code->SetField("FILTRU", "Y");
        // KEY0 joins name, tip, NMOB, owner and the number with '@'; the number keeps keys apart
        // when two hits share all other fields.
        code->SetField("KEY0", c.name + "@" + c.tip + "@" + c.nmob + "@" + c.owner + "@" + std::to_string(nr));
        code->SetFieldNumber("NRRND", nr);
        code->SetFieldNumber("LINE", c.line);
        code->Post();
    }

    struct Apex {
        int app = 100, page = 0;
        std::string seq, objId, objName, text, tipS, tipF = "Region";
    };
    void AddApex(int nr, const Apex& a) {
        apex->Append();
        // Ids are right-aligned in 10 characters with spaces, so text order matches numeric order:
        // app 100 gives seven blanks then "100". Values must fit in 10 characters.
        apex->SetField("APP_ID", std::string(10 - std::to_string(a.app).size(), ' ') + std::to_string(a.app));
        apex->SetField("PAGE_ID", std::string(10 - std::to_string(a.page).size(), ' ') + std::to_string(a.page));
        apex->SetField("SEQUENCE", std::string(10 - a.seq.size(), ' ') + a.seq);
        apex->SetField("OBJ_ID", a.objId);
        apex->SetField("OBJNAME", a.objName);
        apex->SetField("OBJTYPE", "Page Regions");
        apex->SetField("US_TYPE", "x");
        apex->SetField("TEXT", a.text);
        apex->SetField("TIP_S", a.tipS);
        apex->SetField("TIP_F", a.tipF);
        apex->SetField("INS_SPL1", "1");
        apex->SetField("INS_SPL2", "0");
        apex->SetField("FILTRU", "Y");
        apex->SetField("KEY0", std::to_string(nr) + "@" + a.tipS + "@" + a.objId);
        apex->SetFieldNumber("NRRND", nr);
        apex->SetFieldNumber("LINE", 2);
        apex->SetFieldNumber("CNTLIN", 3);
        apex->Post();
    }

    // Declared before the tables, so the tables are closed before the directory is removed in
    // reverse order of destruction.
    TempDir dir;
    std::unique_ptr<dbf::Table> code, apex;
};
