#pragma once

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings/Settings.h"
#include "core/util/TextUtil.h"
#include "search/criteria/CriteriaCheck.h"
#include "search/hits/HitFixture.h"
#include "search/list/ListWriter.h"
#include "search/load/SourceLoaders.h"
#include "support/DemoDict.h"
#include "support/RecordingLineSink.h"

// A code search as the dispatcher prepares it: fresh hit tables, the installed
// program settings in a copy the test may change, the typed criteria turned into
// the record's condition and pattern, and (for dictionary passes) a demo session.
class CodeSearchTest : public HitTablesTest {
protected:
    void SetUp() override {
        HitTablesTest::SetUp();
        state.ProgramIniPath = dir.File("Lorvane.ini");
        std::ofstream out(state.ProgramIniPath, std::ios::binary);
        for (const char* part : {"00-system.ini", "10-templates.ini", "20-objecttypes.ini"}) {
            std::ifstream in(std::string(LORVANE_SOURCE_DIR "/data/program-ini/") + part, std::ios::binary);
            out << in.rdbuf() << "\n";
        }
        out.close();
        state.LogWriter = &log;
        state.ListWriter1 = &list;
        Rec_Sel& r = state.SelP1;
        r.OraMajorVer = 19;
        r.SnapProc = r.SnapFunc = r.SnapPkg = r.SnapPkgB = r.SnapType = r.SnapTypeB = r.SnapTrig = true;
        state.AvailableMemory = [] { return std::uint64_t{1} << 34; };
    }

    // A session of the demo dictionary at the level; level 1 is the current-user form.
    void Connect(const DemoDict& dict, const std::string& user, const std::string& password, int level) {
        ConnectDemo(state, dict, user, password, level);
        state.OptUserSchema_P1 = level == 1;
        state.OptAllSchema_P1 = level != 1;
        BindChkIsWrapped(state);
    }

    void Ini(const std::string& section, const std::string& key, const std::string& value) {
        PutValoareIni(state.ProgramIniPath, section, key, value);
    }

    // Prepares the pass of one text, as the dispatcher does before each.
    bool Criteria(const std::string& text, int textNo = 1, bool whole = true, bool comments = false,
                  const std::string& schemas = "", const std::string& objName = "") {
        Rec_Sel& r = state.SelP1;
        r.TextNo = textNo;
        r.MemoOwner = r.MemoName = r.MemoTip = "@#@";
        bool& w = textNo == 1 ? state.OptWhole_P1T1 : textNo == 2 ? state.OptWhole_P1T2 : state.OptWhole_T3;
        w = whole;
        (textNo == 1 ? state.OptSCom_P1T1 : state.OptSCom_P1T2) = comments;
        (textNo == 1 ? state.OptConBeg_P1T1 : state.OptConBeg_P1T2) = true;
        CriteriaBoxes boxes;
        (textNo == 1 ? boxes.SrhTxt_P1T1 : textNo == 2 ? boxes.SrhTxt_P1T2 : boxes.SrhTxt_T3) = text;
        boxes.SchL_P1 = schemas;
        boxes.ObjNm_P1 = objName;
        r.SnapSchemas = schemas;
        r.SnapAllSchema = state.OptAllSchema_P1;
        state.ContinueFlag = true;
        state.StopFlag = false;
        return FormCS_UW_CB(state, r, 0, boxes);
    }

    // Empties the hit table as a new search does.
    void NewSearch() {
        ZapFiDbf(*code);
        CreareIndex(state, *code, "Tag1", 0, true, 0);
        state.FoundCount1 = state.AnalyzedCount1 = 0;
        state.LongValueList.clear();
        state.SuplPass1 = 0;
        state.ListRowsWritten = 0;
    }

    // Each stored row as "TIP_S TIP OWNER.NAME[/NMOB]:LINE", marked " *" when
    // INS_SPL1 is "3" and " p<n>" by the supplementary pass n that confirmed it, sorted.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (code->First(); !code->Eof(); code->Next()) {
            std::string row = code->FieldAsText("TIP_S") + " " + code->FieldAsText("TIP") + " " +
                              code->FieldAsText("OWNER") + "." + code->FieldAsText("NAME");
            if (!code->FieldAsText("NMOB").empty())
                row += "/" + code->FieldAsText("NMOB");
            row += ":" + std::to_string(code->FieldAsNumber("LINE"));
            if (code->FieldAsText("INS_SPL1") == "3")
                row += " *";
            if (code->FieldAsText("INS_SPL2") != "0" && !code->FieldAsText("INS_SPL2").empty())
                row += " p" + code->FieldAsText("INS_SPL2");
            rows.push_back(row);
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // Writes the list as after a search; the plain lines.
    std::vector<std::string> List() {
        CreareIndex(state, *code, "Tag2", 1, true, 0);
        list.Clear();
        FrmLstEcr1(state, state.SelP1, *code, 0);
        return list.PlainLines();
    }

    RecordingLineSink log, list;
};
