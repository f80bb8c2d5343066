/*
 * Runs one search from button press to written list. BtnSearchClick resets the per-search state
 * and calls FormezLst, which starts the clock, connects unless the run is folder-only, and routes
 * to CodeSearch (SelP1) or ApexSearch (SelP2). Each of those checks text 1 through passes_, runs
 * the query pass, runs text 2 as an AND pass or a further query pass, rebuilds index Tag2 and
 * writes the list. SupplementaryPass checks text 3 and, when it is accepted, runs it as an AND
 * pass over the hits already found, up to kMaxSupplementaryPasses times per search.
 */
#include "search/dispatch/FormezLst.h"

#include "core/lines/CmpParsG.h"
#include "core/lines/Templates.h"
#include "core/run/RunControl.h"
#include "core/session/ConnEvents.h"
#include "core/session/DictLevel.h"
#include "core/settings/History.h"
#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "platform/text/Unicode.h"
#include "search/dispatch/PageRules.h"
#include "search/hits/HitTables.h"

namespace {

// The major version of a dotted server version text ("19.3.0.0.0" gives 19).
int MajorVersion(const std::string& version) { return StrToIntDef(version.substr(0, version.find('.')), 0); }

// Copies the code page's toggles into the record, so the passes read the options as they stood
// when the search started. It also resets FILTRU, NRRND, INS_SPL2 and NMOB. It is used for the
// APEX record too.
void TakeCodeSnapshot(AppState& s, Rec_Sel& r) {
    r.SnapAddSrh = s.OptAddSrh_P1;
    r.SnapProc = s.OptProc_P1;
    r.SnapFunc = s.OptFunc_P1;
    r.SnapPkg = s.OptPkg_P1;
    r.SnapPkgB = s.OptPkgB_P1;
    r.SnapType = s.OptType_P1;
    r.SnapTypeB = s.OptTypeB_P1;
    r.SnapTrig = s.OptTrig_P1;
    r.SnapView = s.OptView_P1;
    r.SnapOthType = s.OptOthType_P1;
    r.SnapSrchObNm = s.OptSrchObNm_P1;
    r.SnapSrchColNm = s.OptSrchColNm_P1;
    r.SnapUserSchema = s.OptUserSchema_P1;
    r.SnapAllSchema = s.OptAllSchema_P1;
    r.FILTRU = "N";
    r.NRRND = 0;
    r.INS_SPL2 = "0";
    r.NMOB.clear();
}

}  // namespace

// Without a log writer the line is dropped silently.
void SearchDispatcher::Log(const std::string& line) {
    if (state_.LogWriter)
        state_.LogWriter->AddLine(line);
}

// Search type 0 writes to ListWriter1; any other type writes to ListWriter2.
void SearchDispatcher::Notice(int searchType, const std::string& section, const std::string& key) {
    LineSink* list = searchType == 0 ? state_.ListWriter1 : state_.ListWriter2;
    if (list)
        list->AddLine(GetIniTxt(state_.ProgramIniPath, section, key, "A", "A", "A"));
}

void SearchDispatcher::BtnSearchClick() {
    BusyScope busy(state_);
    if (!busy.Entered())
        return;
    SvLstCmBox(state_, state_.PendingCombo);
    state_.SelP1.MemoOwner = state_.SelP1.MemoName = state_.SelP1.MemoTip = "@#@";
    state_.SelP1.CmtBlockCount = 0;
    state_.ListRowsWritten = 0;
    const int t = state_.SearchTypeIdx;
    // Types outside 0..10 skip this reset.
    if (t >= 0 && t < 11)
        state_.LastHitLine[t] = 0;
    host_.SetPanP(t);
    // When the object-name box matches every name (blank, "%" or "*" after trimming), the exclude
    // toggle is raised and its option cleared before the search reads it.
    if (IsAllNamesText(host_.ControlText("ObjNm_P1"))) {
        host_.RaiseExclNmObj_P1();
        state_.OptExclNmObj_P1 = false;
    }
    FormezLst(t);
}

void SearchDispatcher::FormezLst(int t) {
    AppState& s = state_;
    // Saved so that a refused code search can put the status bar back (see CodeSearch).
    panelsBefore_ = SavePanels(s);
    s.SelP1.StoredWalk = false;
    s.SearchStartTime = DateTime::Now();
    ShowStartTime(s);
    ShowPhase(s, RunPhase::Search);
    ShowElapsed(s);
    // Lets the start time and phase show before a slow connect.
    ProcessPendingEvents(s);
    ResetRunFlags(s);

    // Folder-only applies only to the code search. The folder notice is logged once while
    // FolderNoticePending is set, using key "62" or "61" depending on OptFndOnlyCurDir.
    if (t != 0) {
        s.FolderOnly = false;
    } else {
        s.FolderOnly = s.OptOnly_P1;
        if (s.FolderOnly && s.OptAddSrh_P1 && s.FolderNoticePending) {
            Log(GetIniTxt(s.ProgramIniPath, "File Header", s.OptFndOnlyCurDir ? "62" : "61", TimePrefix(s.UserFormats),
                          EscapeMarkup(host_.ControlText("AdditBtnSrhFld_P1")), "222"));
            s.FolderNoticePending = false;
        }
    }
    // A folder-only run never connects. A negative ConResult ends the search here.
    if (!s.FolderOnly) {
        host_.ConectLaOra(false);
        if (s.ConnParams.ConResult < 0)
            return;  // the connect procedure has logged why
    }
    ProcessPendingEvents(s);
    if (s.ConnParams.ConResult == 0 && s.ConectOra && s.ConectOra->Connected()) {
        AnalizaAcces(s, s.ConnParams);
        if (s.Labels) {
            s.Labels->SetDataBaseLabel(s.ConnParams.SavedServer, s.ConnParams.SavedServer);
            s.Labels->SetUserLabel(s.ConnParams.SavedUser, s.ConnParams.SavedUser);
        }
        // For "19.3.0.0.0" this gives 19. When not connected and not folder-only, OraMajorVer
        // keeps its earlier value.
        s.SelP1.OraMajorVer = s.FolderOnly ? 99 : MajorVersion(s.ConectOra->ServerVersion());
    } else if (s.FolderOnly) {
        s.SelP1.OraMajorVer = 99;
    }
    if (t == 0)
        CodeSearch();
    else if (t == 1)
        ApexSearch();
}

void SearchDispatcher::CodeSearch() {
    AppState& s = state_;
    Rec_Sel& r = s.SelP1;
    dbf::Table& table = host_.HitTable(0);

    // The criteria are checked before anything is emptied or taken: a refused search
    // leaves the table, its tags, the long values, the list and the options the last
    // search ran with (a supplementary pass goes on under them) as they were.
    r.TextNo = 1;
    // Text 1 is checked before any state is taken. The snapshot and the emptying below happen only
    // after it is accepted.
    if (!passes_.FormCS_UW_CB(r)) {
        RestorePanels(s, panelsBefore_);  // the log line says why
        return;
    }

    TakeCodeSnapshot(s, r);
    r.SnapMasks = host_.ControlText("AMsk_P1");
    r.SnapAndOr = s.OptAndOrP1;
    r.SnapSchemas = host_.ControlText("SchL_P1");
    r.SnapCaseOb = s.OptCaseOb_P1;
    r.SnapExclNmObj = s.OptExclNmObj_P1;
    r.SnapDelSpSmbFMB = s.OptDelSpSmbFMB;
    r.SnapDelSpSmbRDF = s.OptDelSpSmbRDF;
    r.SnapDelSpSmbSQL = s.OptDelSpSmbSQL;
    r.SnapDelSpSmbTXT = s.OptDelSpSmbTXT;
    r.SnapDelSpSmbOTH = s.OptDelSpSmbOTH;
    r.SnapDelStrSpace = s.OptDelStrSpace;

    s.LongValueList.clear();
    s.LastListRows1 = 0;
    s.SuplPass1 = 0;
    s.FoundCount1 = 0;
    s.AnalyzedCount1 = 0;
    // The table is emptied and Tag1 is rebuilt so the text-1 pass starts from no hits.
    ZapFiDbf(table);
    CreareIndex(s, table, "Tag1", 0, true, 0);
    s.PrevHitLine1 = -1;
    r.WidthOwner = r.WidthName = r.WidthTip = 0;

    passes_.FormezLst_01(r, table);
    r.TextNo = 2;
    // A SnapAndOr of 1 narrows the hits with an AND pass. Other values below 3 run the query pass
    // again for text 2, and 3 or more skip text 2. A refused text 2 is skipped without stopping
    // the search, so the text-1 hits remain.
    if (r.SnapAndOr < 3 && passes_.FormCS_UW_CB(r)) {
        if (r.SnapAndOr == 1)
            passes_.FormezLst_And(r, table);
        else
            passes_.FormezLst_01(r, table);
    }
    r.StoredWalk = false;
    // The final order follows the page's sort option.
    CreareIndex(s, table, "Tag2", s.OptSortR_P1, true, 0);
    host_.ReloadFindHistory(0);
    if (s.ListWriter1)
        s.ListWriter1->Clear();
    WriteCodeList();
}

void SearchDispatcher::WriteCodeList() {
    AppState& s = state_;
    // The list is written unless the run is folder-only without the additional search. In that
    // case notice "Other"/"57" appears and the status panels are blanked.
    if (!(s.FolderOnly && !s.SelP1.SnapAddSrh)) {
        passes_.FrmLstEcr1(s.SelP1, host_.HitTable(0), 0);
        return;
    }
    Notice(0, "Other", "57");
    for (int panel : {PanelTime, PanelState, PanelCounts})
        SetStatusPanel(s, panel, "");
}

void SearchDispatcher::ApexSearch() {
    AppState& s = state_;
    Rec_Sel& r = s.SelP2;
    dbf::Table& table = host_.HitTable(1);
    // The APEX kind list is reread from the settings on every search.
    s.ApexKindList = passes_.GetLstChkNm(s.ProgramIniPath, "LISTA OB APEX");
    s.LastListRows2 = 0;
    s.SuplPass2 = 0;
    s.FoundCount2 = 0;
    s.AnalyzedCount2 = 0;
    // Unlike the code search, the APEX table is emptied before the checks, so a refused APEX
    // search leaves it empty.
    ZapFiDbf(table);
    CreareIndex(s, table, "Tag1", 0, true, 0);
    s.PrevHitLine2 = -1;
    r.MaxAppId = r.MaxPageId = r.WidthSequence = r.WidthObjName = r.WidthObjType = r.WidthUsType = 0;

    // The snapshot takes the code page's switches, as the APEX passes expect.
    TakeCodeSnapshot(s, r);
    r.SnapMasks = host_.ControlText("AMsk_P1");
    r.SnapAndOr = s.OptAndOrP2;
    const std::string schemaText = host_.ControlText("SchL_P2");
    r.SnapSchemas = Trim(schemaText);
    r.SnapCaseOb = s.OptCaseOb_P2;
    r.SnapExclNmObj = s.OptExclNmObj_P2;
    // Upper-cased and trimmed the same way as the schema that ApexPreChecks tests.
    r.ApexSchema = utf8::Upper(Trim(schemaText));
    // The id fields in their final form ("12," becomes "12", nothing becomes "All").
    for (const char* field : {"EnterAppId", "EnterPageId"})
        host_.SetControlText(field, NormaliseIdFinal(host_.ControlText(field)));

    // Set only when text 1 was accepted and its passes ran. Otherwise notice "58" replaces the
    // list and the panels are blanked.
    bool done = false;
    if (ApexPreChecks(schemaText)) {
        r.TextNo = 1;
        ProcessPendingEvents(s);
        if (passes_.FormCS_UW_CB(r)) {
            passes_.FormezLst_02(r, table);
            r.TextNo = 2;
            if (r.SnapAndOr < 3 && passes_.FormCS_UW_CB(r)) {
                if (r.SnapAndOr == 1)
                    passes_.FormezLst_And2(r, table);
                else
                    passes_.FormezLst_02(r, table);
            }
            r.StoredWalk = false;
            CreareIndex(s, table, "Tag2", s.OptSortR_P2, true, 0);
            host_.ReloadFindHistory(1);
            done = true;
        }
    }
    // The list is cleared whether or not the search ran.
    if (s.ListWriter2)
        s.ListWriter2->Clear();
    if (done) {
        passes_.FrmLstEcr1(r, table, 1);
        return;
    }
    Notice(1, "Other", "58");
    for (int panel : {PanelTime, PanelState, PanelCounts})
        SetStatusPanel(s, panel, "");
}

void SearchDispatcher::BtnSearchSplClick() {
    BusyScope busy(state_);
    if (!busy.Entered())
        return;
    AppState& s = state_;
    ResetRunFlags(s);
    host_.ShowLogPage();
    // A pass of its own: its own start time, state and list count.
    s.ListRowsWritten = 0;
    s.SearchStartTime = DateTime::Now();
    ShowStartTime(s);
    ShowPhase(s, RunPhase::Search);
    // For other search types the press only restarts the clock and phase.
    if (s.SearchTypeIdx == 0 || s.SearchTypeIdx == 1)
        SupplementaryPass(s.SearchTypeIdx);
}

void SearchDispatcher::SupplementaryPass(int t) {
    AppState& s = state_;
    const bool code = t == 0;
    Rec_Sel& r = code ? s.SelP1 : s.SelP2;
    LineSink* list = code ? s.ListWriter1 : s.ListWriter2;
    int& pass = code ? s.SuplPass1 : s.SuplPass2;
    const int lastRows = code ? s.LastListRows1 : s.LastListRows2;
    dbf::Table& table = host_.HitTable(t);

    // Recomputed from the current option, which may have changed since the search.
    s.FolderOnly = code && s.OptOnly_P1;
    (code ? s.FoundCount1 : s.FoundCount2) = 0;
    if (list)
        list->Clear();
    // With no rows in the last list there is nothing to narrow, so message "59" is shown and no
    // pass runs.
    if (lastRows == 0) {
        if (list)
            list->AddLine(GetValoareIni(s.ProgramIniPath, "File Header", "59"));
        ShowPhase(s, RunPhase::Waiting);
        return;
    }
    r.TextNo = 3;
    // Passes 0..8 are allowed, which makes nine runs. A press with the counter at 9 sets it to 10
    // and shows message "60".
    if (pass >= kMaxSupplementaryPasses) {
        pass = kMaxSupplementaryPasses + 1;  // stays above 9 until the next search
        if (list)
            list->AddLine(GetValoareIni(s.ProgramIniPath, "File Header", "60"));
        ShowPhase(s, RunPhase::Waiting);
        return;
    }
    // A refused or empty text 3 uses up no pass number; the list is written again as it was.
    if (passes_.FormCS_UW_CB(r)) {
        // The counter advances only when text 3 is accepted.
        ++pass;
        if (code)
            passes_.FormezLst_And(r, table);
        else
            passes_.FormezLst_And2(r, table);
    }
    // The index is rebuilt and the list rewritten even when text 3 was refused.
    CreareIndex(s, table, "Tag2", code ? s.OptSortR_P1 : s.OptSortR_P2, true, 0);
    if (list)
        list->Clear();
    // The code list goes through WriteCodeList so that the folder-only rule still holds.
    if (code)
        WriteCodeList();
    else
        passes_.FrmLstEcr1(r, table, 1);
}
