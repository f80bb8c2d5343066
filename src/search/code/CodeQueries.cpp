/*
 * Builds and runs the dictionary queries of the code search's query pass. FormezLst_01 works
 * through the kinds in a fixed order. It queries stored source first and stores each row that
 * passes the list and comment checks. Then come the memo sources, object names and column names,
 * as the record's Snap flags allow, and finally the folder search. Every memo source takes one
 * path: Def picks its columns, MemoSourceSql builds its statement, and AnalMemoSource loads each
 * row's text into the memo and tests it with CautInMemo. Every row loop stops once s.ContinueFlag
 * is cleared.
 */
#include "search/code/CodeQueries.h"
#include "search/drive/CheckDrive.h"

#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "search/code/NameQueries.h"
#include "search/criteria/Criteria.h"
#include "search/criteria/TypeLists.h"
#include "search/folder/FolderSearch.h"
#include "search/hits/HitTables.h"
#include "search/load/DictRows.h"
#include "search/load/SourceLoaders.h"

namespace {

// Passed to ForEachRow with the stored-source statement; each memo source carries its own value in
// MemoSourceDef::site.
constexpr int SiteSource = 6;

// How one memo source is queried; the select head and the dictionary view are read from the state
// as s.*head and s.*view.
struct MemoSourceDef {
    std::string ConnState::*head;
    std::string ConnState::*view;
    const char* oneObject;  // the condition that names one object, up to its value
    const char* nameColumn;
    const char* ownerColumn;
    const char* textColumn;  // the column whose text goes into the buffer ("" : T)
    bool fromVersion10;      // queried only on servers above version 9
    int site;
};

// The table is indexed by the enum's value, so its rows must stay in the order View, MView,
// OldJob, SchedJob, Program. The jobs and programs have an empty text column.
const MemoSourceDef& Def(MemoSource source) {
    static const MemoSourceDef defs[] = {
        {&ConnState::SelHeadViews, &ConnState::DictViews, "WHERE VIEW_NAME = ", "VIEW_NAME", "OWNER", "VW", false, 8},
        {&ConnState::SelHeadMViews, &ConnState::DictMViews, "WHERE MVIEW_NAME = ", "MVIEW_NAME", "OWNER", "MVW", false,
         9},
        {&ConnState::SelHeadOldJobs, &ConnState::DictJobs, "WHERE TO_CHAR(JOB) = ", "TO_CHAR(JOB)", "SCHEMA_USER", "",
         false, 10},
        {&ConnState::SelHeadSchedJobs, &ConnState::DictSchedJobs, "WHERE JOB_NAME = ", "JOB_NAME", "OWNER", "", true,
         11},
        {&ConnState::SelHeadPrograms, &ConnState::DictSchedPrograms, "WHERE PROGRAM_NAME = ", "PROGRAM_NAME", "OWNER",
         "", true, 12},
    };
    return defs[static_cast<int>(source)];
}

// The name-then-owner pair; true when neither wrote anything.
bool NameThenOwner(const AppState& s, const Rec_Sel& rec, std::vector<std::string>& sql, const std::string& name,
                   const std::string& owner) {
    // AddNmObC returns true when it wrote nothing, so the owner condition opens WHERE itself when
    // the name condition did not.
    const bool noName = AddNmObC(s, 0, rec, sql, "WHERE", name, "NM");
    const bool noOwner = AddNmObC(s, 0, rec, sql, noName ? "WHERE" : "AND", owner, "OWN");
    return noName && noOwner;
}

}  // namespace

std::vector<std::string> StoredSourceSql(const AppState& s, const Rec_Sel& rec) {
    // The TYPE IN line already opens WHERE, so every later condition starts with AND. The BIN$
    // filter is added on version 10 or later unless recycle-bin objects are included.
    std::vector<std::string> sql = {s.SelHeadSource, "FROM " + s.DictSource,
                                    "WHERE   TYPE IN (" + FormLstOb(s.ProgramIniPath, rec) + ")"};
    AddNmObC(s, 0, rec, sql, "AND", "NAME", "NM");
    AddNmObC(s, 0, rec, sql, "AND", "OWNER", "OWN");
    sql.push_back(FormEscSimb(rec, "AND", "TEXT"));
    if (!s.OptInclRecBin && rec.OraMajorVer >= 10)
        sql.push_back("  AND SUBSTR(NAME,1,4) <> 'BIN$'");
    return sql;
}

std::vector<std::string> MemoSourceSql(const AppState& s, const Rec_Sel& rec, MemoSource source, bool oneObject) {
    const MemoSourceDef& d = Def(source);
    // A later-servers-only source yields no statement on version 9 or below, and AnalMemoSource
    // then queries nothing.
    if (d.fromVersion10 && rec.OraMajorVer <= 9)
        return {};
    std::vector<std::string> sql = {s.*d.head, "FROM " + s.*d.view};
    if (oneObject) {
        // The stored object itself: its name and, where views carry owners, its owner,
        // so a same-named object of another schema cannot confirm it.
        std::string line = d.oneObject + SqlQuote(rec.NAME);
        // At DictLevel 1 the owner condition is left out. At any other level, a view V1 of owner
        // HR gets its name condition with the quoted V1, then AND OWNER = and the quoted HR.
        if (s.DictLevel != 1)
            line += " AND " + std::string(d.ownerColumn) + " = " + SqlQuote(rec.OWNER);
        sql.push_back(line);
    } else {
        NameThenOwner(s, rec, sql, d.nameColumn, d.ownerColumn);
    }
    return sql;
}

void AnalMemoSource(AppState& s, Rec_Sel& rec, dbf::Table& table, MemoSource source, bool oneObject) {
    std::vector<std::string> sql = MemoSourceSql(s, rec, source, oneObject);
    if (sql.empty())
        return;
    const MemoSourceDef& d = Def(source);
    // ContinueFlag is checked before and after the row's test, so a stop raised inside CautInMemo
    // ends the row loop at once.
    ForEachRow(s, d.site, std::move(sql), [&](const db::Query& q) {
        if (!s.ContinueFlag)
            return false;
        ReadSourceRow(q, rec);
        // A source with a text column loads that column's string; jobs and programs load through
        // LoadOJobToMemo from the row just read.
        if (*d.textColumn)
            LoadTextToMemo(s, rec, q.FieldByName(d.textColumn).AsString());
        else
            LoadOJobToMemo(s, rec);
        CautInMemo(s, rec, table);
        return s.ContinueFlag;
    });
}

void AnalView_01(AppState& s, Rec_Sel& rec, dbf::Table& table, bool oneObject) {
    AnalMemoSource(s, rec, table, MemoSource::View, oneObject);
}
void AnalMView_01(AppState& s, Rec_Sel& rec, dbf::Table& table, bool oneObject) {
    AnalMemoSource(s, rec, table, MemoSource::MView, oneObject);
}
void AnalOldJob_01(AppState& s, Rec_Sel& rec, dbf::Table& table, bool oneObject) {
    AnalMemoSource(s, rec, table, MemoSource::OldJob, oneObject);
}
void AnalJob_01(AppState& s, Rec_Sel& rec, dbf::Table& table, bool oneObject) {
    AnalMemoSource(s, rec, table, MemoSource::SchedJob, oneObject);
}
void AnalProg_01(AppState& s, Rec_Sel& rec, dbf::Table& table, bool oneObject) {
    AnalMemoSource(s, rec, table, MemoSource::Program, oneObject);
}

void FormezLst_01(AppState& s, Rec_Sel& rec, dbf::Table& table) {
    if (!s.FolderOnly) {
        // Stored-source rows are stored under TIP_S "S". The memo sources that follow keep this
        // value until the name searches set "N" and "C".
        rec.TIP_S = "S";
        ForEachRow(s, SiteSource, StoredSourceSql(s, rec), [&](const db::Query& q) {
            if (!s.ContinueFlag)
                return false;
            ReadSourceRow(q, rec);
            if (CautInLista(rec, table) && CautIndCmntCv(s, rec, rec.T))
                StoreHit(s, rec, table);
            return s.ContinueFlag;
        });
        // The memo sources and name searches start with WRAPPED false, whatever the last
        // stored-source row left in it.
        rec.WRAPPED = false;

        if (rec.SnapView)
            AnalView_01(s, rec, table, false);
        if (rec.SnapOthType) {
            // Each further memo source runs only when its key is enabled in the program ini's "OT"
            // section, in the order of this array.
            const std::pair<const char*, MemoSource> others[] = {{"MATERIALIZED VIEW", MemoSource::MView},
                                                                 {"JOB", MemoSource::OldJob},
                                                                 {"SCHEDULER JOB", MemoSource::SchedJob},
                                                                 {"SCHEDULER PROGRAM", MemoSource::Program}};
            for (const auto& [key, source] : others)
                if (GetS_YN(s.ProgramIniPath, "OT", key))
                    AnalMemoSource(s, rec, table, source, false);
        }
        if (rec.SnapSrchObNm) {
            rec.TIP_S = "N";
            AnalObNm_01(s, rec, table);
        }
        if (rec.SnapSrchColNm) {
            rec.TIP_S = "C";
            AnalClNm_01(s, rec, table);
        }
    }
    // The additional folder search runs even when FolderOnly skips every dictionary query.
    if (rec.SnapAddSrh)
        RunFolderSearch(s, table);
}
