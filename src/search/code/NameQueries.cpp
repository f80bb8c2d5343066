/*
 * Builds the UNION ALL statements of the object-name and column-name searches and runs them
 * through one row loop. That loop, NameRows, tests each returned name with CautNameCv and stores
 * the accepted rows. ObjectNameSql and ColumnNameSql add one branch for each kind enabled in the
 * program ini, and each branch ends in the text condition. ColumnAndSql builds a single branch
 * that tests one stored column hit again by its kind, table name and owner. Helpers add the shared
 * head, join and condition lines. The dictionary level decides whether owners are joined and
 * compared.
 */
#include "search/code/NameQueries.h"
#include "search/drive/CheckDrive.h"

#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "search/criteria/Criteria.h"
#include "search/criteria/TypeLists.h"
#include "search/hits/HitTables.h"
#include "search/load/DictRows.h"

namespace {

// Site values passed to ForEachRow for the name search, the column search and the AND pass's
// column test.
constexpr int SiteNames = 13;
constexpr int SiteColumns = 14;
constexpr int SiteColumnsAnd = 15;

// Put between two branches by BeginBranch.
const char* const UnionAll = "  UNION ALL";

// A further name kind of the object-name search.
struct NameKind {
    // Looked up in the program ini's "NM" section. The kind is queried only when it is enabled
    // there and its view name is not empty.
    const char* key;
    std::string ConnState::*view;
    const char* firstLine;  // "<owner>" stands for USER at level 1, else OBJECT_OWNER
    const char* nameColumn;
    const char* ownerColumn;  // "" : none
    bool needsView;           // left out when the level has no such view
};

// The branches follow this order. A kind without an owner column selects an empty OWNER and gets
// no owner condition. QUEUE TABLE uses the "<queue> " placeholder that FirstLine fills in.
const NameKind NameKinds[] = {
    {"MATERIALIZED VIEW LOG", &ConnState::DictSnapshotLogs,
     "Select  log_owner OWNER,MASTER NAME, 'MVIEW LOG'  TYPE,1 LINE,'OBJECT_NAME' TEXT,'X' NMOB", "MASTER", "LOG_OWNER",
     false},
    {"CONSTRAINT", &ConnState::DictConstraints,
     "Select  OWNER,CONSTRAINT_NAME NAME, 'CONSTRAINT'  TYPE,1 LINE,'OBJECT_NAME' TEXT,'X' NMOB", "CONSTRAINT_NAME",
     "OWNER", false},
    {"ROLE", &ConnState::DictRoles, "Select '' OWNER,ROLE NAME, 'ROLE'  TYPE,1 LINE,'OBJECT_NAME' TEXT,'X' NMOB",
     "ROLE", "", true},
    {"JOB", &ConnState::DictJobs,
     "Select SCHEMA_USER OWNER,To_Char(JOB) NAME,'OLD_JOB'  TYPE,1 LINE,'OBJECT_NAME' TEXT,'X' NMOB", "To_Char(JOB)",
     "SCHEMA_USER", false},
    {"TABLESPACE", &ConnState::DictTablespaces,
     "Select '' OWNER,TABLESPACE_NAME NAME, 'TABLESPACE'  TYPE,1 LINE,'OBJECT_NAME' TEXT,'X' NMOB", "TABLESPACE_NAME",
     "", true},
    {"USER", &ConnState::DictUsers, "Select '' OWNER,USERNAME NAME, 'USER'  TYPE,1 LINE,'OBJECT_NAME' TEXT,'X' NMOB",
     "USERNAME", "", false},
    {"SYSTEM PRIVILEGE", &ConnState::DictSysPrivMap,
     "Select '' OWNER, NAME, 'SYSTEM PRIVILEGE'  TYPE,1 LINE,'OBJECT_NAME' TEXT,'X' NMOB", "NAME", "", false},
    {"REFRESH GROUP", &ConnState::DictRefresh,
     "Select ROWNER OWNER,RNAME NAME,'REFRESH GROUP'  TYPE,1 LINE,'OBJECT_NAME' TEXT,'X' NMOB", "RNAME", "ROWNER",
     false},
    {"PROFILE", &ConnState::DictProfiles,
     "Select DISTINCT '' OWNER,PROFILE NAME, 'PROFILE'  TYPE,1 LINE,'OBJECT_NAME' TEXT,'X' NMOB", "PROFILE", "", true},
    {"POLICY", &ConnState::DictPolicies,
     "Select <owner> OWNER,POLICY_NAME NAME,'POLICY'  TYPE,1 LINE,'OBJECT_NAME' TEXT,'X' NMOB", "POLICY_NAME",
     "OBJECT_OWNER", false},
    {"POLICY GROUP", &ConnState::DictPolicyGroups,
     "Select <owner> OWNER,POLICY_GROUP NAME,'POLICY GROUP'  TYPE,1 LINE,'OBJECT_NAME' TEXT,'X' NMOB", "POLICY_GROUP",
     "OBJECT_OWNER", false},
    {"QUEUE TABLE", &ConnState::DictQueueTables,
     "Select <queue> OWNER,QUEUE_TABLE NAME,'QUEUE TABLE'  TYPE,1 LINE,'OBJECT_NAME' TEXT,'X' NMOB", "QUEUE_TABLE",
     "OWNER", false},
};

// Only the first occurrence of each placeholder is replaced. At level 1, "Select <queue>
// OWNER,QUEUE_TABLE NAME,..." becomes "Select USER OWNER,QUEUE_TABLE NAME,...". At other levels
// the placeholder and its blank are removed, giving "Select OWNER,QUEUE_TABLE NAME,...", so the
// view's own OWNER column is selected.
std::string FirstLine(const AppState& s, std::string line) {
    const bool level1 = s.DictLevel == 1;
    if (auto p = line.find("<owner>"); p != std::string::npos)
        line.replace(p, 7, level1 ? "USER" : "OBJECT_OWNER");
    if (auto p = line.find("<queue> "); p != std::string::npos)
        line.replace(p, 8, level1 ? "USER " : "");
    return line;
}

// The name-then-owner pair (or the name condition alone without an owner
// column), then the text condition on the name column.
void Conditions(const AppState& s, const Rec_Sel& rec, std::vector<std::string>& sql, const std::string& name,
                const std::string& owner, const std::string& textColumn) {
    bool none = AddNmObC(s, 0, rec, sql, "WHERE", name, "NM");
    if (!owner.empty())
        none = AddNmObC(s, 0, rec, sql, none ? "WHERE" : "AND", owner, "OWN") && none;
    // The text condition opens WHERE itself only when no earlier condition did.
    sql.push_back(FormEscSimb(rec, none ? "WHERE" : "AND", textColumn));
}

void BeginBranch(std::vector<std::string>& sql) {
    // The first branch gets no UNION ALL, so the separator only ever stands between two branches.
    if (!sql.empty())
        sql.push_back(UnionAll);
}

// True when BIN$ names must be filtered out in SQL: recycle-bin objects are excluded and the
// server is above version 9.
bool RecycleLines(const AppState& s, const Rec_Sel& rec) { return !s.OptInclRecBin && rec.OraMajorVer > 9; }

// The parts of the column branches shared by the search and the AND pass.
void TableColumnsFrom(const AppState& s, std::vector<std::string>& sql) {
    sql.push_back("FROM " + s.DictTabColumns + " C, " + s.DictObjects + " A");
    // At level 1 the user views hold one owner, so tables are joined by name alone; at other
    // levels they are joined by owner and name.
    sql.push_back(s.DictLevel == 1 ? "WHERE A.object_name = C.table_name"
                                   : "WHERE A.owner = C.owner  AND A.object_name = C.table_name");
}
// Writes four head lines, with the trigger name as NMOB. Its WHERE already restricts the rows to
// triggers, so callers add their conditions with AND.
void TriggerColumnsHead(const AppState& s, std::vector<std::string>& sql) {
    sql.push_back(s.SelHeadTrigCols);
    sql.push_back("'TRIGGER COLUMN' TYPE,1 LINE,'OBJECT_COLUMN' TEXT,c.trigger_name  NMOB,A.object_type");
    sql.push_back("FROM " + s.DictTriggerCols + " C, " + s.DictObjects + " A");
    sql.push_back(
        s.DictLevel == 1
            ? "WHERE A.object_name = trigger_name  AND A.object_type = 'TRIGGER'"
            : "WHERE A.owner = trigger_owner  AND A.object_name = trigger_name  AND A.object_type = 'TRIGGER'");
}
void IndexColumnsHead(const AppState& s, std::vector<std::string>& sql) {
    sql.push_back(s.SelHeadIndCols);
    sql.push_back("'INDEX COLUMN' TYPE, 1 LINE,'OBJECT_COLUMN' TEXT,C.index_name  NMOB, 'INDEX' object_type");
    sql.push_back("FROM " + s.DictIndColumns + " C, " + s.DictIndexes + " I");
    sql.push_back(s.DictLevel == 1 ? "WHERE I.index_name = C.index_name"
                                   : "WHERE I.owner = C.index_owner  AND I.index_name = C.index_name");
}
// Unlike the other heads it writes no WHERE, so its callers open one through Conditions.
void ConstraintColumnsHead(const AppState& s, std::vector<std::string>& sql) {
    sql.push_back(s.SelHeadConsCols);
    sql.push_back(
        "'CONSTRAINT COLUMN' TYPE, 1 LINE,'OBJECT_COLUMN' TEXT,C.CONSTRAINT_name  NMOB, 'CONSTRAINT' "
        "object_type");
    sql.push_back("FROM " + s.DictConsColumns + " C");
}

// The stored owner of the walked row (levels 2 and 3; the USER_ views hold one).
void StoredOwner(const AppState& s, const Rec_Sel& rec, std::vector<std::string>& sql, const std::string& column) {
    // At level 1 no owner line is added.
    if (s.DictLevel != 1)
        sql.push_back("  AND " + column + " = " + SqlQuote(rec.OWNER));
}

// The row loop of the name and column searches.
void NameRows(AppState& s, Rec_Sel& rec, dbf::Table& table, int site, std::vector<std::string> sql, bool skipBin) {
    // An empty statement means no branch was built, and nothing is queried.
    if (sql.empty())
        return;
    ForEachRow(s, site, std::move(sql), [&](const db::Query& q) {
        if (!s.ContinueFlag)
            return false;
        ReadSourceRow(q, rec);
        // rfind at position 0 tests for a prefix. A skipped BIN$ row returns true, so the loop
        // goes on without testing it.
        if (skipBin && !s.OptInclRecBin && rec.NAME.rfind("BIN$", 0) == 0)
            return true;
        // For column rows NMOB holds the table, trigger, index or constraint name that
        // ColumnAndSql matches later.
        rec.NMOB = q.FieldByName("NMOB").AsString();
        if (CautNameCv(s, rec, rec.NAME)) {
            rec.WRAPPED = false;
            StoreHit(s, rec, table);
        }
        return s.ContinueFlag;
    });
}

}  // namespace

std::vector<std::string> ObjectNameSql(const AppState& s, const Rec_Sel& rec) {
    std::vector<std::string> sql;
    const std::string& ini = s.ProgramIniPath;
    // An empty type list leaves out the main DictObjects branch; the other kinds can still follow.
    const std::string types = GetLstChkNm(ini, "LISTA OB NUME");
    if (!types.empty()) {
        // A partition row names its table in NMOB, so same-named partitions of two
        // tables are two hits.
        std::string head = s.SelHeadObjNames;
        const std::string plainNmob = ",'' NMOB";
        // The replacement is made only when the head ends with exactly ,'' NMOB; any other head is
        // kept as it is.
        if (head.size() >= plainNmob.size() &&
            head.compare(head.size() - plainNmob.size(), plainNmob.size(), plainNmob) == 0)
            head.replace(head.size() - plainNmob.size(), plainNmob.size(),
                         ",CASE WHEN INSTR (object_type, 'PARTITION') <> 0 THEN object_name ELSE '' END NMOB");
        sql.push_back(head);
        sql.push_back("FROM " + s.DictObjects);
        bool none = AddNmObC(s, 0, rec, sql, "WHERE", "OBJECT_NAME", "NM");
        none = AddNmObC(s, 0, rec, sql, none ? "WHERE" : "AND", "OWNER", "OWN") && none;
        // none tells whether the type-list line must open WHERE.
        sql.push_back((none ? "WHERE object_type in (" : "  AND object_type in (") + types + ")");
        // The text condition applies to SUBOBJECT_NAME for partition types, OR to OBJECT_NAME for
        // any row. A partition is therefore found by its own name or by its table's name.
        sql.push_back("AND ((INSTR (object_type, 'PARTITION') <> 0 " + FormEscSimb(rec, "AND", "SUBOBJECT_NAME") + ")" +
                      FormEscSimb(rec, "OR", "OBJECT_NAME") + ")");
    }
    // A kind not enabled in the "NM" section, or whose view is empty at this level, adds no
    // branch.
    for (const NameKind& kind : NameKinds) {
        const std::string& view = s.*kind.view;
        if (!GetS_YN(ini, "NM", kind.key) || view.empty())
            continue;
        BeginBranch(sql);
        sql.push_back(FirstLine(s, kind.firstLine));
        sql.push_back("FROM " + view);
        Conditions(s, rec, sql, kind.nameColumn, kind.ownerColumn, kind.nameColumn);
    }
    // Flashback archives are queried only above version 10. The branch selects OWNER_NAME but adds
    // no owner condition.
    if (GetS_YN(ini, "NM", "FLASHBACK ARCHIVE") && !s.DictFlashbackArchive.empty() && rec.OraMajorVer > 10) {
        BeginBranch(sql);
        sql.push_back(
            "Select OWNER_NAME OWNER,FLASHBACK_ARCHIVE_NAME NAME, 'FLASHBACK ARCHIVE'  TYPE,1 LINE,"
            "'OBJECT_NAME' TEXT,'X' NMOB");
        sql.push_back("FROM " + s.DictFlashbackArchive);
        Conditions(s, rec, sql, "FLASHBACK_ARCHIVE_NAME", "", "FLASHBACK_ARCHIVE_NAME");
    }
    // Recycle-bin objects are searched by their original name only when they are included and the
    // server is above version 9. This is the opposite case to RecycleLines, where BIN$ names are
    // filtered out.
    if (!s.DictRecycleBin.empty() && s.OptInclRecBin && rec.OraMajorVer > 9) {
        BeginBranch(sql);
        sql.push_back(s.SelHeadRecycleBin);
        sql.push_back("FROM " + s.DictRecycleBin);
        Conditions(s, rec, sql, "ORIGINAL_NAME", "", "ORIGINAL_NAME");
    }
    return sql;
}

std::vector<std::string> ColumnNameSql(const AppState& s, const Rec_Sel& rec) {
    std::vector<std::string> sql;
    const std::string& ini = s.ProgramIniPath;
    const bool bin = RecycleLines(s, rec);
    const std::string types = GetLstChkNm(ini, "LISTA OB COL");
    if (!types.empty()) {
        // The DECODE maps each object_type to the display TYPE given by the same ini list, with a
        // blank for any other type.
        sql.push_back(s.SelHeadTabCols);
        sql.push_back("DECODE (A.object_type," + GetLstChkNm2(ini, "LISTA OB COL") +
                      ",' ' )  TYPE,1 LINE,'OBJECT_COLUMN' TEXT,C.table_name  NMOB,A.object_type");
        TableColumnsFrom(s, sql);
        sql.push_back(FormEscSimb(rec, "AND", "C.COLUMN_NAME"));
        AddNmObC(s, 0, rec, sql, "AND", "C.TABLE_NAME", "NM");
        AddNmObC(s, 0, rec, sql, "AND", "A.OWNER", "OWN");
        sql.push_back("AND A.object_type in (" + types + ")");
        if (bin)
            sql.push_back("  AND Upper(C.table_name) not like  'BIN$%'");
    }
    // Each further column kind adds its branch when enabled in the "CL" section. Their heads
    // already hold WHERE, so all their conditions start with AND.
    if (GetS_YN(ini, "CL", "TRIGGER")) {
        BeginBranch(sql);
        TriggerColumnsHead(s, sql);
        sql.push_back(FormEscSimb(rec, "AND", "C.COLUMN_NAME"));
        AddNmObC(s, 0, rec, sql, "AND", "C.TRIGGER_NAME", "NM");
        AddNmObC(s, 0, rec, sql, "AND", "C.TRIGGER_OWNER", "OWN");
        if (bin)
            sql.push_back("  AND Upper(C.TRIGGER_NAME) not like  'BIN$%'");
    }
    if (GetS_YN(ini, "CL", "INDEX")) {
        BeginBranch(sql);
        IndexColumnsHead(s, sql);
        sql.push_back(FormEscSimb(rec, "AND", "C.COLUMN_NAME"));
        AddNmObC(s, 0, rec, sql, "AND", "C.INDEX_NAME", "NM");
        AddNmObC(s, 0, rec, sql, "AND", "C.INDEX_OWNER", "OWN");
        if (bin)
            sql.push_back("  AND Upper(C.INDEX_NAME) not like  'BIN$%'");
    }
    if (GetS_YN(ini, "CL", "CONSTRAINT")) {
        BeginBranch(sql);
        ConstraintColumnsHead(s, sql);
        Conditions(s, rec, sql, "CONSTRAINT_NAME", "OWNER", "COLUMN_NAME");
        if (bin)
            sql.push_back("  AND Upper(C.CONSTRAINT_NAME) not like  'BIN$%'");
    }
    return sql;
}

std::vector<std::string> ColumnAndSql(const AppState& s, const Rec_Sel& rec) {
    // The stored TIP's first word picks the branch. A TIP without a blank gives the whole TIP, and
    // "MAT." is widened to MATERIALIZED VIEW before the lookup.
    const std::string list = GetLstChkNm(s.ProgramIniPath, "LISTA OB COL");
    const std::string tip = Trim(rec.TIP);
    std::string word = tip.substr(0, tip.find(' '));
    if (word == "MAT.")
        word = "MATERIALIZED VIEW";
    std::vector<std::string> sql;
    // The ini list is checked first, so a word whose quoted form appears in it takes the
    // table-column branch. The stored TIP itself is selected as TYPE, and the hit is tied to its
    // table (NMOB), owner and object type.
    if (!word.empty() && list.find(SqlQuote(word)) != std::string::npos) {
        sql.push_back(s.SelHeadTabCols);
        sql.push_back(SqlQuote(tip) + "  TYPE,1 LINE,'OBJECT_COLUMN' TEXT,C.table_name  NMOB,A.object_type");
        TableColumnsFrom(s, sql);
        sql.push_back("  AND C.table_name = " + SqlQuote(Trim(rec.NMOB)));
        sql.push_back(FormEscSimb(rec, "AND", "C.COLUMN_NAME"));
        StoredOwner(s, rec, sql, "A.OWNER");
        sql.push_back("  AND A.object_type  = " + SqlQuote(word));
    } else if (word == "TRIGGER") {
        TriggerColumnsHead(s, sql);
        sql.push_back("  AND c.trigger_name = " + SqlQuote(Trim(rec.NMOB)));
        sql.push_back(FormEscSimb(rec, "AND", "C.COLUMN_NAME"));
        StoredOwner(s, rec, sql, "C.TRIGGER_OWNER");
    } else if (word == "INDEX") {
        IndexColumnsHead(s, sql);
        sql.push_back("  AND c.index_name = " + SqlQuote(Trim(rec.NMOB)));
        sql.push_back(FormEscSimb(rec, "AND", "C.COLUMN_NAME"));
        StoredOwner(s, rec, sql, "C.INDEX_OWNER");
    } else if (word == "CONSTRAINT") {
        ConstraintColumnsHead(s, sql);
        // Conditions writes WHERE where it is needed, so the fixed constraint-name line after it
        // can start with AND.
        Conditions(s, rec, sql, "CONSTRAINT_NAME", "OWNER", "COLUMN_NAME");
        sql.push_back("  AND c.CONSTRAINT_name = " + SqlQuote(Trim(rec.NMOB)));
        StoredOwner(s, rec, sql, "C.OWNER");
    }
    // A word matching no branch leaves the statement empty, and NameRows then queries nothing.
    return sql;
}

void AnalObNm_01(AppState& s, Rec_Sel& rec, dbf::Table& table) {
    // Only the object-name search drops BIN$ rows in the loop; the column searches filter them in
    // SQL.
    NameRows(s, rec, table, SiteNames, ObjectNameSql(s, rec), true);
}

void AnalClNm_01(AppState& s, Rec_Sel& rec, dbf::Table& table) {
    NameRows(s, rec, table, SiteColumns, ColumnNameSql(s, rec), false);
}

void AnalClNm_And(AppState& s, Rec_Sel& rec, dbf::Table& table) {
    NameRows(s, rec, table, SiteColumnsAnd, ColumnAndSql(s, rec), false);
}
