// Tested by tests/core/settings/options_test.cpp
#pragma once

#include <string>

// The search options of a copy: one member per key of section "SETUP" of the
// copy's settings file, named "Opt" + key, plus the list limits and the
// excluded system schemas. Filled at start-up by ReadOptions; from then on the
// handler that changes an option writes the key and the member together.
struct OptionState {
    int MaxListRows = 400;      // "NrRndInLst"
    int CanStopFound = 100;     // "NrRndStopA"
    int CanStopAnalyzed = 500;  // "NrRndStopN"
    std::string SysSchemaList;  // "LIST_SYS"/"List" as quoted names for an IN list

    bool OptConTpCl = false;  // client mode, else direct mode
    bool OptConBeg_P1T1 = false;
    bool OptConBeg_P1T2 = false;
    bool OptConBeg_P2T1 = false;
    bool OptConBeg_P2T2 = false;
    bool OptAddSrh_P1 = false;
    int OptSortR_P1 = 1;
    int OptSortO_P1 = 1;
    int OptSortR_P2 = 1;
    int OptSortO_P2 = 1;
    int OptAndOrP1 = 3;  // 1 AND, 2 OR, 3 NONE
    bool OptOnly_P1 = false;
    int OptAndOrP2 = 3;

    bool OptDelSpSmbFMB = false;
    bool OptDelSpSmbRDF = false;
    bool OptDelSpSmbSQL = false;
    bool OptDelSpSmbTXT = false;
    bool OptDelSpSmbOTH = false;
    bool OptDelStrSpace = false;
    bool OptInclRecBin = false;
    bool OptExclSpBeg = false;
    bool OptExclSpBeg2 = false;
    bool OptFndOnlyCurDir = false;

    bool OptWhole_P1T1 = false, OptCase_P1T1 = false, OptSCom_P1T1 = false;
    bool OptWhole_P1T2 = false, OptCase_P1T2 = false, OptSCom_P1T2 = false;
    bool OptWhole_P2T1 = false, OptCase_P2T1 = false, OptSCom_P2T1 = false;
    bool OptWhole_P2T2 = false, OptCase_P2T2 = false, OptSCom_P2T2 = false;
    bool OptWhole_T3 = false, OptCase_T3 = false;

    bool OptCaseOb_P1 = false, OptExclNmObj_P1 = false, OptRegExOb_P1 = false;
    bool OptCaseOb_P2 = false, OptExclNmObj_P2 = false, OptRegExOb_P2 = false;

    bool OptProc_P1 = false, OptPkg_P1 = false, OptType_P1 = false, OptTrig_P1 = false, OptFunc_P1 = false;
    bool OptPkgB_P1 = false, OptTypeB_P1 = false, OptView_P1 = false, OptOthType_P1 = false;
    bool OptProc_P2 = false, OptPkg_P2 = false, OptType_P2 = false, OptTrig_P2 = false, OptFunc_P2 = false;
    bool OptPkgB_P2 = false, OptTypeB_P2 = false, OptView_P2 = false;

    bool OptSrchObNm_P1 = false, OptSrchColNm_P1 = false;
    bool OptSrchObNm_P2 = false, OptSrchColNm_P2 = false;
    bool OptInclSysOb_P1 = false;

    // Schema scope of the code page: exactly one of the three is in force.
    bool OptUserSchema_P1 = false;
    bool OptRegExSchem_P1 = false;
    bool OptAllSchema_P1 = true;

    // LIKE kind of each text: 0 LIKE, 1 LIKE with ESCAPE, 2 REGEXP_LIKE.
    int OptTipLIKE_P1T1 = 0, OptTipLIKE_P1T2 = 0, OptTipLIKE_P2T1 = 0, OptTipLIKE_P2T2 = 0, OptTipLIKE_T3 = 0;
};
