/*
 * Decides how much of the Oracle data dictionary a session may read and points the query names in
 * ConnState at matching views. Level 1 mostly uses the USER_ views, level 2 the ALL_ views and
 * level 3 the DBA_ views, all taken from two tables indexed by level. AnalizaAcces runs the
 * parameter probe, whose answer arrives through the connection's error event while ParProbeRunning
 * is set. It then runs two privilege queries, picks the level with ChooseDictLevel and applies it
 * with SetDictLevel. The probes' errors overwrite the connect result, so AnalizaAcces saves that
 * result first and restores it at the end.
 */
#include "core/session/DictLevel.h"

#include "core/state/AppState.h"
#include "core/util/TextUtil.h"

using S = ConnState;

// Entry level[n - 1] is the view for level n. An empty name marks a level without that view, as
// for roles and profiles below level 3. SetDictLevel writes each name through the member pointer.
const std::array<DictViewName, 28> DictViewNames = {{
    {"DictSource", &S::DictSource, {"USER_SOURCE", "sys.all_SOURCE", "sys.dba_SOURCE"}},
    {"DictViews", &S::DictViews, {"USER_VIEWS", "sys.all_VIEWS", "sys.dba_VIEWS"}},
    {"DictObjects", &S::DictObjects, {"USER_OBJECTS", "SYS.ALL_OBJECTS", "SYS.DBA_OBJECTS"}},
    {"DictSequences", &S::DictSequences, {"sys.USER_SEQUENCES", "sys.ALL_SEQUENCES", "sys.DBA_SEQUENCES"}},
    {"DictMViews", &S::DictMViews, {"USER_MVIEWS", "SYS.ALL_MVIEWS", "SYS.DBA_MVIEWS"}},
    {"DictJobs", &S::DictJobs, {"USER_JOBS", "ALL_JOBS", "DBA_JOBS"}},
    {"DictSchedJobs", &S::DictSchedJobs, {"USER_SCHEDULER_JOBS", "sys.ALL_SCHEDULER_JOBS", "sys.DBA_SCHEDULER_JOBS"}},
    {"DictSchedPrograms",
     &S::DictSchedPrograms,
     {"USER_SCHEDULER_PROGRAMS", "sys.ALL_SCHEDULER_PROGRAMS", "sys.DBA_SCHEDULER_PROGRAMS"}},
    {"DictTabColumns", &S::DictTabColumns, {"USER_TAB_COLUMNS", "SYS.ALL_TAB_COLUMNS", "SYS.DBA_TAB_COLUMNS"}},
    {"DictColComments", &S::DictColComments, {"USER_COL_COMMENTS", "SYS.ALL_COL_COMMENTS", "SYS.DBA_COL_COMMENTS"}},
    {"DictTriggerCols", &S::DictTriggerCols, {"USER_TRIGGER_COLS", "SYS.ALL_TRIGGER_COLS", "SYS.DBA_TRIGGER_COLS"}},
    {"DictIndColumns", &S::DictIndColumns, {"USER_IND_COLUMNS", "SYS.ALL_IND_COLUMNS", "SYS.DBA_IND_COLUMNS"}},
    {"DictIndExpressions",
     &S::DictIndExpressions,
     {"USER_IND_EXPRESSIONS", "SYS.ALL_IND_EXPRESSIONS", "SYS.DBA_IND_EXPRESSIONS"}},
    {"DictIndexes", &S::DictIndexes, {"USER_INDEXES", "SYS.ALL_INDEXES", "SYS.DBA_INDEXES"}},
    {"DictConsColumns", &S::DictConsColumns, {"USER_CONS_COLUMNS", "SYS.ALL_CONS_COLUMNS", "SYS.DBA_CONS_COLUMNS"}},
    {"DictSnapshotLogs",
     &S::DictSnapshotLogs,
     {"USER_SNAPSHOT_LOGS", "SYS.ALL_SNAPSHOT_LOGS", "SYS.DBA_SNAPSHOT_LOGS"}},
    {"DictConstraints", &S::DictConstraints, {"USER_CONSTRAINTS", "SYS.ALL_CONSTRAINTS", "SYS.DBA_CONSTRAINTS"}},
    {"DictRoles", &S::DictRoles, {"", "", "SYS.DBA_ROLES"}},
    {"DictTablespaces", &S::DictTablespaces, {"USER_TABLESPACES", "", "SYS.DBA_TABLESPACES"}},
    {"DictUsers", &S::DictUsers, {"USER_USERS", "SYS.ALL_USERS", "SYS.DBA_USERS"}},
    {"DictSysPrivMap",
     &S::DictSysPrivMap,
     {"SYS.SYSTEM_PRIVILEGE_MAP", "SYS.SYSTEM_PRIVILEGE_MAP", "SYS.SYSTEM_PRIVILEGE_MAP"}},
    {"DictRefresh", &S::DictRefresh, {"USER_REFRESH", "SYS.ALL_REFRESH", "SYS.DBA_REFRESH"}},
    {"DictQueueTables", &S::DictQueueTables, {"USER_QUEUE_TABLES", "SYS.ALL_QUEUE_TABLES", "SYS.DBA_QUEUE_TABLES"}},
    {"DictProfiles", &S::DictProfiles, {"", "", "SYS.DBA_PROFILES"}},
    {"DictPolicies", &S::DictPolicies, {"USER_POLICIES", "SYS.ALL_POLICIES", "SYS.DBA_POLICIES"}},
    {"DictPolicyGroups",
     &S::DictPolicyGroups,
     {"USER_POLICY_GROUPS", "SYS.ALL_POLICY_GROUPS", "SYS.DBA_POLICY_GROUPS"}},
    {"DictFlashbackArchive", &S::DictFlashbackArchive, {"USER_FLASHBACK_ARCHIVE", "", "SYS.DBA_FLASHBACK_ARCHIVE"}},
    {"DictRecycleBin", &S::DictRecycleBin, {"USER_RECYCLEBIN", "", "SYS.DBA_RECYCLEBIN"}},
}};

// The level-1 heads take OWNER from USER, since the USER_ views are queried at that level; the
// other heads read an owner column. Where both texts match, the level makes no difference.
const std::array<SelHead, 12> SelHeads = {{
    {"SelHeadOldJobs", &S::SelHeadOldJobs,
     "SELECT /*+FIRST_ROWS*/ schema_user OWNER, to_char(job) NAME,'OLD_JOB' TYPE,1 LINE,WHAT TEXT",
     "SELECT /*+FIRST_ROWS*/ schema_user OWNER, to_char(job) NAME,'OLD_JOB' TYPE,1 LINE,WHAT TEXT"},
    {"SelHeadTrigCols", &S::SelHeadTrigCols, "SELECT /*+FIRST_ROWS*/ C.trigger_owner owner,C.column_name NAME,",
     "SELECT /*+FIRST_ROWS*/ C.trigger_owner owner,C.column_name NAME,"},
    {"SelHeadConsCols", &S::SelHeadConsCols, "SELECT /*+FIRST_ROWS*/ owner, C.column_name NAME,",
     "SELECT /*+FIRST_ROWS*/ owner, C.column_name NAME,"},
    {"SelHeadSource", &S::SelHeadSource, "SELECT /*+FIRST_ROWS*/ USER OWNER, NAME, TYPE, LINE, TEXT",
     "SELECT /*+FIRST_ROWS*/ OWNER, NAME, TYPE, LINE, TEXT"},
    {"SelHeadViews", &S::SelHeadViews,
     "SELECT /*+FIRST_ROWS*/ USER OWNER, VIEW_NAME NAME,'VIEW' TYPE,1 LINE,'VIEW' TEXT, TEXT VW",
     "SELECT /*+FIRST_ROWS*/ OWNER, VIEW_NAME NAME,'VIEW' TYPE,1 LINE,'VIEW' TEXT, TEXT VW"},
    {"SelHeadMViews", &S::SelHeadMViews,
     "SELECT /*+FIRST_ROWS*/ USER OWNER, MVIEW_NAME NAME,'MVIEW' TYPE,1 LINE,'MVIEW' TEXT, QUERY MVW",
     "SELECT /*+FIRST_ROWS*/ OWNER, MVIEW_NAME NAME,'MVIEW' TYPE,1 LINE,'MVIEW' TEXT, QUERY MVW"},
    {"SelHeadSchedJobs", &S::SelHeadSchedJobs,
     "SELECT /*+FIRST_ROWS*/ USER OWNER, job_name NAME,'JOB' TYPE,1 LINE,job_action TEXT",
     "SELECT /*+FIRST_ROWS*/ OWNER, job_name NAME,'JOB' TYPE,1 LINE,job_action TEXT"},
    {"SelHeadPrograms", &S::SelHeadPrograms,
     "SELECT /*+FIRST_ROWS*/ USER OWNER, program_name NAME,'PROGRAM' TYPE,1 LINE,program_action TEXT",
     "SELECT /*+FIRST_ROWS*/ OWNER, program_name NAME,'PROGRAM' TYPE,1 LINE,program_action TEXT"},
    {"SelHeadObjNames", &S::SelHeadObjNames,
     "SELECT /*+FIRST_ROWS*/ USER OWNER,CASE   WHEN INSTR (object_type, 'PARTITION') <> 0  THEN subobject_name  "
     "ELSE object_name    END NAME, object_type TYPE,1 LINE,'OBJECT_NAME' TEXT,'' NMOB",
     "SELECT /*+FIRST_ROWS*/ OWNER,CASE   WHEN INSTR (object_type, 'PARTITION') <> 0  THEN subobject_name  "
     "ELSE object_name    END NAME, object_type TYPE,1 LINE,'OBJECT_NAME' TEXT,'' NMOB"},
    {"SelHeadRecycleBin", &S::SelHeadRecycleBin,
     "SELECT /*+FIRST_ROWS*/ USER OWNER,ORIGINAL_NAME NAME, TYPE,2 LINE,'OBJECT_NAME' TEXT,OBJECT_NAME NMOB",
     "SELECT /*+FIRST_ROWS*/ OWNER,ORIGINAL_NAME NAME, TYPE,2 LINE,'OBJECT_NAME' TEXT,OBJECT_NAME NMOB"},
    {"SelHeadTabCols", &S::SelHeadTabCols, "SELECT /*+FIRST_ROWS*/ USER OWNER,C.COLUMN_NAME NAME,",
     "SELECT /*+FIRST_ROWS*/ A.OWNER,C.COLUMN_NAME NAME,"},
    {"SelHeadIndCols", &S::SelHeadIndCols, "SELECT /*+FIRST_ROWS*/ USER OWNER, C.column_name NAME,",
     "SELECT /*+FIRST_ROWS*/ C.index_owner owner, C.column_name NAME,"},
}};

// For example, the user-schema option with search type 1 skips the first rule, and O7 access
// without SELECT ANY TABLE still gives level 2.
int ChooseDictLevel(bool userSchemaOption, int searchTypeIdx, bool selAnyDict, bool o7DictAccess, bool selAnyTable) {
    if (userSchemaOption && searchTypeIdx != 1)
        return 1;
    if (selAnyDict || (o7DictAccess && selAnyTable))
        return 3;
    return 2;
}

// level must be 1, 2 or 3, because it indexes the three names as level - 1. Levels 2 and 3 share
// one head.
void SetDictLevel(ConnState& s, int level) {
    s.DictLevel = level;
    for (const auto& v : DictViewNames)
        s.*v.member = v.level[level - 1];
    for (const auto& h : SelHeads)
        s.*h.member = level == 1 ? h.level1 : h.level23;
}

namespace {
// Marks the span in which ORA-20001/20002 are the probe's answer.
class ProbeRunning {
public:
    // Sets the flag for the object's lifetime so ConectOraError knows which errors are answers.
    // The destructor clears it on every exit.
    explicit ProbeRunning(ConnState& s) : s_(s) { s_.ParProbeRunning = true; }
    ~ProbeRunning() { s_.ParProbeRunning = false; }
    ProbeRunning(const ProbeRunning&) = delete;
    ProbeRunning& operator=(const ProbeRunning&) = delete;

private:
    ConnState& s_;
};
}  // namespace

void Get_OraPar_Val(AppState& s, const std::string& name) {
    // Without a connection nothing is probed, and O7DictAccess keeps its value.
    if (!s.ConectOra)
        return;
    // The name is escaped because it is spliced into the PL/SQL text twice.
    const std::string n = SqlEscape(name);
    db::Script script(*s.ConectOra);
    // The block always ends in an application error: 20001 for an integer 0, 20002 for 1, 20003
    // for other integers and 20004 for a string parameter. ConectOraError reads only 20001 and
    // 20002.
    script.SQL = {
        "",
        "Declare",
        "    IntVal number;",
        "    StrVal varchar2 (500);",
        "    TipPar BINARY_INTEGER;",
        "    e_application_error   EXCEPTION;",
        " Begin",
        "    TipPar := dbms_utility.get_parameter_value('" + n + "', intval,strval);",
        "    If (TipPar=0)  Then",
        "       IF  IntVal = 0 THEN",
        "         RAISE_APPLICATION_ERROR(-20001, 'FALSE (" + n + ")');",
        "       ELSIF IntVal = 1 THEN",
        "         RAISE_APPLICATION_ERROR(-20002, 'TRUE');",
        "       ELSE",
        "         RAISE_APPLICATION_ERROR(-20003, TO_CHAR(IntVal));",
        "       END IF;",
        "    Else",
        "       RAISE_APPLICATION_ERROR(-20004, StrVal);",
        "    End if;",
        " End;",
    };
    // Set before Execute so that errors raised during the call are read as the answer.
    ProbeRunning running(s);
    // An error is the expected outcome here, so it is swallowed.
    try {
        script.Execute();
    } catch (const std::exception&) {
        // The answer came through the error event.
    }
}

bool Get_SesPriv(AppState& s, const std::string& privilege) {
    if (!s.ConectOra)
        return false;
    try {
        db::Query q(*s.ConectOra);
        q.SQL = {"Select Count(*) CNT from session_privs ", "where privilege= :Priv"};
        // The privilege is bound as a parameter rather than spliced into the text.
        q.SetParam("Priv", privilege);
        q.Open();
        // A count of zero, or no row at all, means the privilege is not held.
        return !q.Eof() && q.FieldByName("CNT").AsInteger() != 0;
    } catch (const std::exception&) {
        return false;
    }
}

void AnalizaAcces(AppState& s, Rec_Prj& rec) {
    // With FolderOnly set, nothing is probed and the level stays unchanged.
    if (s.FolderOnly)
        return;
    // Copies are taken before the probes because each probe's error passes through ConectOraError,
    // which overwrites these fields in ConnParams.
    const int conResult = rec.ConResult;
    const int oraErrCode = rec.OraErrCode;
    const std::string errMessage = rec.ErrMessage;

    // A TRUE left from an earlier database must not survive a probe that gives no answer.
    s.ConnParams.O7DictAccess = false;
    Get_OraPar_Val(s, "O7_DICTIONARY_ACCESSIBILITY");
    // The probe answers into s.ConnParams, and rec may be another record, so the value is copied
    // over.
    rec.O7DictAccess = s.ConnParams.O7DictAccess;
    rec.SelAnyDict = Get_SesPriv(s, "SELECT ANY DICTIONARY");
    rec.SelAnyTable = Get_SesPriv(s, "SELECT ANY TABLE");

    // Uses OptUserSchema_P1 and the current search type.
    SetDictLevel(
        s, ChooseDictLevel(s.OptUserSchema_P1, s.SearchTypeIdx, rec.SelAnyDict, rec.O7DictAccess, rec.SelAnyTable));

    // The probes' errors passed the error event: the connect result and the last error
    // stay as they were.
    rec.ConResult = conResult;
    rec.OraErrCode = oraErrCode;
    rec.ErrMessage = errMessage;
    // When rec is another record, ConnParams also took the probes' errors. It is then set to the
    // values saved from rec, not to its own earlier ones.
    if (&rec != &s.ConnParams) {
        s.ConnParams.ConResult = conResult;
        s.ConnParams.OraErrCode = oraErrCode;
        s.ConnParams.ErrMessage = errMessage;
    }
}
