/*
 * Loads the search options of the copy's settings file into the state. A single table pairs each
 * plain yes/no key with its OptionState member: ReadOptions walks the table to fill every toggle,
 * and ToggleMember looks a key up in it. The remaining options are read one by one, each with its
 * own default or range. Two rules are resolved after reading, Only_P1 and the schema scope, so
 * they run after the keys they override.
 */
#include "core/settings/Options.h"

#include <algorithm>
#include <stdexcept>

#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "platform/text/Ascii.h"

const std::vector<ToggleOption>& ToggleOptions() {
    // Built on the first call and shared afterwards; ReadOptions fills the toggles in this order.
    static const std::vector<ToggleOption> kToggles = {
        {"AddSrh_P1", &OptionState::OptAddSrh_P1},
        {"DelSpSmbFMB", &OptionState::OptDelSpSmbFMB},
        {"DelSpSmbRDF", &OptionState::OptDelSpSmbRDF},
        {"DelSpSmbSQL", &OptionState::OptDelSpSmbSQL},
        {"DelSpSmbTXT", &OptionState::OptDelSpSmbTXT},
        {"DelSpSmbOTH", &OptionState::OptDelSpSmbOTH},
        {"DelStrSpace", &OptionState::OptDelStrSpace},
        {"InclRecBin", &OptionState::OptInclRecBin},
        {"ExclSpBeg", &OptionState::OptExclSpBeg},
        {"ExclSpBeg2", &OptionState::OptExclSpBeg2},
        {"FndOnlyCurDir", &OptionState::OptFndOnlyCurDir},
        {"Whole_P1T1", &OptionState::OptWhole_P1T1},
        {"Case_P1T1", &OptionState::OptCase_P1T1},
        {"SCom_P1T1", &OptionState::OptSCom_P1T1},
        {"Whole_P1T2", &OptionState::OptWhole_P1T2},
        {"Case_P1T2", &OptionState::OptCase_P1T2},
        {"SCom_P1T2", &OptionState::OptSCom_P1T2},
        {"Whole_P2T1", &OptionState::OptWhole_P2T1},
        {"Case_P2T1", &OptionState::OptCase_P2T1},
        {"SCom_P2T1", &OptionState::OptSCom_P2T1},
        {"Whole_P2T2", &OptionState::OptWhole_P2T2},
        {"Case_P2T2", &OptionState::OptCase_P2T2},
        {"SCom_P2T2", &OptionState::OptSCom_P2T2},
        {"Whole_T3", &OptionState::OptWhole_T3},
        {"Case_T3", &OptionState::OptCase_T3},
        {"CaseOb_P1", &OptionState::OptCaseOb_P1},
        {"ExclNmObj_P1", &OptionState::OptExclNmObj_P1},
        {"RegExOb_P1", &OptionState::OptRegExOb_P1},
        {"CaseOb_P2", &OptionState::OptCaseOb_P2},
        {"ExclNmObj_P2", &OptionState::OptExclNmObj_P2},
        {"RegExOb_P2", &OptionState::OptRegExOb_P2},
        {"Proc_P1", &OptionState::OptProc_P1},
        {"Pkg_P1", &OptionState::OptPkg_P1},
        {"Type_P1", &OptionState::OptType_P1},
        {"Trig_P1", &OptionState::OptTrig_P1},
        {"Func_P1", &OptionState::OptFunc_P1},
        {"PkgB_P1", &OptionState::OptPkgB_P1},
        {"TypeB_P1", &OptionState::OptTypeB_P1},
        {"View_P1", &OptionState::OptView_P1},
        {"OthType_P1", &OptionState::OptOthType_P1},
        {"Proc_P2", &OptionState::OptProc_P2},
        {"Pkg_P2", &OptionState::OptPkg_P2},
        {"Type_P2", &OptionState::OptType_P2},
        {"Trig_P2", &OptionState::OptTrig_P2},
        {"Func_P2", &OptionState::OptFunc_P2},
        {"PkgB_P2", &OptionState::OptPkgB_P2},
        {"TypeB_P2", &OptionState::OptTypeB_P2},
        {"View_P2", &OptionState::OptView_P2},
        {"SrchObNm_P1", &OptionState::OptSrchObNm_P1},
        {"SrchColNm_P1", &OptionState::OptSrchColNm_P1},
        {"SrchObNm_P2", &OptionState::OptSrchObNm_P2},
        {"SrchColNm_P2", &OptionState::OptSrchColNm_P2},
        {"InclSysOb_P1", &OptionState::OptInclSysOb_P1},
    };
    return kToggles;
}

// A linear, ASCII case-insensitive scan: "case_p1t1" finds Case_P1T1, and an unknown key throws
// instead of returning a null member.
bool OptionState::*ToggleMember(std::string_view key) {
    const std::string upper = ascii::Upper(key);
    for (const auto& t : ToggleOptions())
        if (ascii::Upper(t.key) == upper)
            return t.member;
    throw std::out_of_range("no toggle option " + std::string(key));
}

namespace {

// A missing or non-numeric value gives def, with no range check.
int ReadInt(const AppState& s, const char* key, int def) {
    return StrToIntDef(GetValoareIni(s.InstanceIniPath, "SETUP", key), def);
}

// A sort key or order: out-of-range values read as 1.
int ReadRange(const AppState& s, const char* key, int hi) {
    // An empty value reads as "1" through NVL1. With hi 6, "7", "0" and "x" all give 1.
    const int v = StrToIntDef(NVL1(GetValoareIni(s.InstanceIniPath, "SETUP", key), "1"), 1);
    return v >= 1 && v <= hi ? v : 1;
}

int ReadAndOr(const AppState& s, const char* key) {
    const std::string v = GetValoareIni(s.InstanceIniPath, "SETUP", key);
    // Only "1" and "2" are kept; anything else, empty included, gives 3.
    return v == "1" ? 1 : v == "2" ? 2 : 3;
}

// Missing gives 0, "5" gives 2, "-1" gives 0.
int ReadLikeKind(const AppState& s, const char* key) { return std::clamp(ReadInt(s, key, 0), 0, 2); }

}  // namespace

void ReadOptions(AppState& s) {
    const std::string& file = s.InstanceIniPath;
    // A missing row limit gives 400, and the stop counts default to 100 and 500; none of the three
    // is clamped.
    s.MaxListRows = StrToIntDef(GetValoareIni(file, "SETUP", "NrRndInLst"), 400);
    s.CanStopFound = ReadInt(s, "NrRndStopA", 100);
    s.CanStopAnalyzed = ReadInt(s, "NrRndStopN", 500);
    s.SysSchemaList = LichidDinLista(GetValoareIni(file, "LIST_SYS", "List"), "", true);

    s.OptConTpCl = Rd_YN(s.InstanceIniPath, "ConTpCl");
    s.OptConBeg_P1T1 = Rd_YN(s.InstanceIniPath, "ConBeg_P1T1");
    s.OptConBeg_P1T2 = Rd_YN(s.InstanceIniPath, "ConBeg_P1T2");
    s.OptConBeg_P2T1 = Rd_YN(s.InstanceIniPath, "ConBeg_P2T1");
    s.OptConBeg_P2T2 = Rd_YN(s.InstanceIniPath, "ConBeg_P2T2");
    s.OptSortR_P1 = ReadRange(s, "SortR_P1", 6);
    s.OptSortO_P1 = ReadRange(s, "SortO_P1", 2);
    s.OptSortR_P2 = ReadRange(s, "SortR_P2", 6);
    s.OptSortO_P2 = ReadRange(s, "SortO_P2", 2);
    s.OptAndOrP1 = ReadAndOr(s, "AndOrP1");
    s.OptAndOrP2 = ReadAndOr(s, "AndOrP2");

    // Every table key goes through Rd_YN, so any value other than exactly "Y" leaves the member
    // false.
    for (const auto& t : ToggleOptions())
        s.*(t.member) = Rd_YN(s.InstanceIniPath, t.key);

    // The folder-only mode implies the folder search without rewriting its key.
    s.OptOnly_P1 = Rd_YN(s.InstanceIniPath, "Only_P1");
    // Read after the toggle loop so that it can override the AddSrh_P1 value the loop just set.
    s.FolderOnly = s.OptOnly_P1;
    if (s.OptOnly_P1)
        s.OptAddSrh_P1 = true;

    s.OptUserSchema_P1 = Rd_YN(s.InstanceIniPath, "UserSchema_P1");
    s.OptRegExSchem_P1 = Rd_YN(s.InstanceIniPath, "RegExSchem_P1");
    s.OptAllSchema_P1 = Rd_YN(s.InstanceIniPath, "AllSchema_P1");
    s.OptTipLIKE_P1T1 = ReadLikeKind(s, "TipLIKE_P1T1");
    s.OptTipLIKE_P1T2 = ReadLikeKind(s, "TipLIKE_P1T2");
    s.OptTipLIKE_P2T1 = ReadLikeKind(s, "TipLIKE_P2T1");
    s.OptTipLIKE_P2T2 = ReadLikeKind(s, "TipLIKE_P2T2");
    s.OptTipLIKE_T3 = ReadLikeKind(s, "TipLIKE_T3");

    // Schema scope: the user's schema wins, then the regular expression, else all schemas.
    if (s.OptUserSchema_P1) {
        s.OptRegExSchem_P1 = false;
        s.OptAllSchema_P1 = false;
    } else if (s.OptRegExSchem_P1) {
        s.OptAllSchema_P1 = false;
    } else {
        s.OptAllSchema_P1 = true;
    }
}

// No homes gives -1. Otherwise, with 3 homes, HomeName "5" gives 2, "-2" or "x" gives 0.
int ReadHomeIndex(const std::string& settingsPath, int homeCount) {
    if (homeCount <= 0)
        return -1;
    return std::clamp(StrToIntDef(GetValoareIni(settingsPath, "SETUP", "HomeName"), 0), 0, homeCount - 1);
}
