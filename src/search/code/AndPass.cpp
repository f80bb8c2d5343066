#include "search/code/AndPass.h"
#include "search/drive/CheckDrive.h"

#include "core/run/RunControl.h"
#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "search/code/CodeQueries.h"
#include "search/code/NameQueries.h"
#include "search/folder/FileHits.h"
#include "search/folder/FolderSearch.h"
#include "search/hits/HitTables.h"
#include "search/load/SourceLoaders.h"

namespace {

// Whether the walk tests this row.
bool TakesPart(const AppState& s, const dbf::Table& table) {
    const int pass = s.SuplPass1;
    if (pass == 0)
        return s.ListRowsWritten < s.MaxListRows;
    // A supplementary pass searches the hits already found: the rows the last list
    // numbered (shown or beyond the list limit) that the previous pass confirmed.
    return table.FieldAsNumber("NRRND") > 0 && StrToIntDef(Trim(table.FieldAsText("INS_SPL2")), 0) + 1 >= pass;
}

void ReadRow(Rec_Sel& rec, const dbf::Table& table) {
    rec.INS_SPL2 = Trim(table.FieldAsText("INS_SPL2"));
    rec.TIP_S = Trim(table.FieldAsText("TIP_S"));
    rec.WRAPPED = YNtoB(table.FieldAsText("WRAPPED"));
    rec.LINE = static_cast<int>(table.FieldAsNumber("LINE"));
    rec.TIP = Trim(table.FieldAsText("TIP"));
    rec.NAME = Trim(table.FieldAsText("NAME"));
    rec.OWNER = Trim(table.FieldAsText("OWNER"));
    rec.T = table.FieldAsText("T");
    rec.NMOB = Trim(table.FieldAsText("NMOB"));
}

// The file is read as the folder search read it, in windows whatever its size: both
// passes give one answer for one file.
void TestFile(AppState& s, Rec_Sel& rec, dbf::Table& table, FileBuffers& buffers) {
    ReadFileHit(rec, s.LongValueList);
    rec.TIP = "FOLDER";
    const bool confirmed = CheckFileContent(s, rec, table, buffers);
    if (!confirmed && s.OptSrchObNm_P1) {
        if (CautNameCv(s, rec, rec.FullName)) {
            rec.TIP_S = "N";
            StoreHit(s, rec, table);
            rec.TIP_S = "F";
        }
    }
}

void TestSource(AppState& s, Rec_Sel& rec, dbf::Table& table) {
    const std::string& tip = rec.TIP;
    if (tip == "VIEW")
        return AnalView_01(s, rec, table, true);
    if (tip == "MVIEW")
        return AnalMView_01(s, rec, table, true);
    if (tip == "OLD_JOB")
        return AnalOldJob_01(s, rec, table, true);
    if (tip == "JOB")
        return AnalJob_01(s, rec, table, true);
    if (tip == "PROGRAM")
        return AnalProg_01(s, rec, table, true);
    LoadOraToMemo(s, rec, [&s] { return KeepWorking(s); });
    CautInMemo(s, rec, table);
}

}  // namespace

void FormezLst_And(AppState& s, Rec_Sel& rec, dbf::Table& table) {
    rec.StoredWalk = true;
    s.FoundCount1 = 0;
    FileBuffers buffers;
    for (table.First(); !table.Eof(); table.Next()) {
        // Stop ends the walk as it ends the APEX walk; rows left out are not tested.
        ProcessPendingEvents(s);
        if (s.StopFlag) {
            ApplyStop(s);
            break;
        }
        if (!TakesPart(s, table))
            continue;
        ReadRow(rec, table);
        if (rec.TIP_S == "N") {
            if (CautNameCv(s, rec, rec.NAME)) {
                rec.WRAPPED = false;
                StoreHit(s, rec, table);
            }
        } else if (rec.TIP_S == "C") {
            AnalClNm_And(s, rec, table);
        } else if (rec.TIP_S == "S") {
            TestSource(s, rec, table);
        } else if (rec.TIP_S == "F") {
            TestFile(s, rec, table, buffers);
        }
    }
    rec.StoredWalk = false;
}
