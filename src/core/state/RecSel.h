// Tested by tests/core/state/runstate_test.cpp
#pragma once

#include <string>
#include <vector>

#include "core/state/SecretText.h"

// Comment-block table of one search record: entries 1 .. CmtBlockCount (index 0
// unused) hold the first and the last line of each block comment; the entry
// after the last block holds CmtBlockNone in both arrays. The table grows with
// the blocks of the object: there is no upper limit.
constexpr int CmtBlockNone = 2147483647;
using CmtBlockTable = std::vector<int>;
// CmtBlockCount of a buffer loaded without locating its comment blocks.
constexpr int CmtBlocksNotLocated = -1;

// The working record of one search type: the hit being stored or shown, the list
// widths, the option snapshot of the running search, the source cache of the
// hidden check memo, the run state, the last good connection and the criteria
// work area. Two instances: SelP1 (code search) and SelP2 (APEX search).
struct Rec_Sel {
    // Hit row: code fields.
    std::string OWNER;
    std::string NAME;
    std::string TIP;
    std::string NMOB;
    std::string T;
    std::string FullName;    // file hit: the whole file name
    std::string FolderPath;  // file hit: the whole folder
    // Hit row: APEX fields.
    int APP_ID = 0;
    int PAGE_ID = 0;
    std::string SEQUENCE;
    std::string OBJ_ID;
    std::string OBJNAME;
    std::string OBJTYPE;
    std::string US_TYPE;
    std::string TEXT;
    std::string TIP_F;
    // Hit row: both.
    std::string KEY0;
    std::string TIP_S;
    bool WRAPPED = false;
    int LINE = 0;
    int CNTLIN = 0;
    int NRRND = 0;
    std::string FILTRU;
    std::string INS_SPL1;
    std::string INS_SPL2;

    // Labels and version.
    std::string DbLabel;
    std::string UserLabel;
    int OraMajorVer = 0;

    // List widths, raised by the hit store.
    int WidthOwner = 0;
    int WidthName = 0;
    int WidthTip = 0;
    int MaxAppId = 0;
    int MaxPageId = 0;
    int WidthSequence = 0;
    int WidthObjName = 0;
    int WidthObjType = 0;
    int WidthUsType = 0;

    // Option snapshot taken at search start.
    bool SnapAddSrh = false;
    std::string SnapMasks;
    bool SnapProc = false, SnapFunc = false, SnapPkg = false, SnapPkgB = false, SnapType = false;
    bool SnapTypeB = false, SnapTrig = false, SnapView = false, SnapOthType = false;
    bool SnapSrchObNm = false;
    bool SnapSrchColNm = false;
    int SnapAndOr = 0;  // 1 AND, 2 OR, 3 none
    bool SnapUserSchema = false;
    std::string SnapSchemas;
    bool SnapExclNmObj = false;
    bool SnapCaseOb = false;
    bool SnapDelSpSmbFMB = false, SnapDelSpSmbRDF = false, SnapDelSpSmbSQL = false;
    bool SnapDelSpSmbTXT = false, SnapDelSpSmbOTH = false, SnapDelStrSpace = false;

    // Source cache of the hidden check memo ("@#@" = none) and its comment blocks.
    // Each record keeps its own buffer and block table, so a check of one search
    // type is never judged against the blocks located for the other. The key names
    // the object whose text Memo1 holds (for a file: its folder and whole name);
    // CmtBlockCount is CmtBlocksNotLocated while that text's blocks are not located.
    std::vector<std::string> Memo1;
    // The file's own line of each Memo1 line where they differ (a long line cut into
    // pieces, blank lines left out by the clean-up); empty when they are the same.
    std::vector<int> Memo1FileLines;
    std::string MemoOwner;
    std::string MemoName;
    std::string MemoTip;
    int CmtBlockCount = 0;
    CmtBlockTable CmtBlockFirstLine{0, CmtBlockNone};
    CmtBlockTable CmtBlockLastLine{0, CmtBlockNone};

    // Run state of the search.
    int TextNo = 0;  // 1 text 1, 2 text 2, 3 supplementary text
    bool StoredWalk = false;
    bool CurCase = false;
    bool CurContains = false;
    bool CurComments = false;
    bool CurWhole = false;
    std::string CurText;
    std::string ApexSchema;

    // Viewer state: the shown hit's own name and type while the viewer shows its
    // parent object. Only the viewer writes and reads them; the search leaves them
    // alone and its loaders must not take them into account.
    std::string SavedName;
    std::string SavedTip;

    // Last good connection of the type (read by the connect procedure). The
    // password is held in memory only and wiped when replaced and at exit.
    bool PgConnected = false;
    std::string PgUser;
    SecretText PgPassword;
    std::string PgServer;
    int PgHomeIdx = 0;
    std::string PgHost;
    int PgPort = 0;
    int PgConnectAs = 0;
    std::string PgDirectYN;  // mode of that connection: "Y" direct, "N" client; "" not known
    std::string PgHomeName;  // Oracle home that connection used (client mode)

    // Criteria work area.
    int CurLikeKind = 0;
    std::string CritInput;
    std::string CritRegex;
    std::string CritMirror;
    std::string CritSql;
    int CritCode = 0;
    std::string TextRegex;
    std::string RegexP1T1, RegexP1T2;
    std::string RegexP2T1, RegexP2T2;
    std::string TextSql;
    int SchemaStatus = 0;
    std::string SchemaSql;
    int ObjNmStatus = 0;
    int ObjNmCode = 0;
    std::string ObjNmRegex;
    std::string ObjNmSql;
    int RegexErrCode = 0;
    std::string RegexErrText;
    std::string TrimOpen, TrimClose;

    // Schema scope of the search as it started (code search): all schemas. The
    // list heading names the scope of the search, not of the boxes at list time.
    bool SnapAllSchema = false;
};
