/*
 * Runs the APEX report statements against the session and hands finished reports to a ReportView.
 * LoadDinApexReport picks a writer by the first character of the hit's TIP_S. Every writer but
 * LoadDinPREP goes through RunReport: Ready checks the schema name and the connection,
 * OpenFirstRow runs ApexReportSql and keeps the first row, and ApexReportLines turns that row into
 * lines. LoadDinPREP adds a second statement on the same query for the region's columns. Each
 * writer ends in exactly one SetReportLines call, with the failed-report lines on a refusal or a
 * query failure.
 */
#include "viewer/apex/ApexWriters.h"

#include <cstdio>

#include "core/lines/MarkupLine.h"
#include "core/session/ConnEvents.h"
#include "core/state/AppState.h"
#include "core/state/RecSel.h"
#include "platform/db/Db.h"
#include "search/apex/ApexCatalogue.h"
#include "viewer/apex/ApexReport.h"
#include "viewer/apex/ApexReportLayout.h"

namespace {

// No rows gives an empty row, so the report shows only what does not depend on the row. NULL
// fields are left out, which ReportText and ReportWhole read as "" and 0.
ReportRow ReadRow(const db::Query& q) {
    ReportRow row;
    if (q.Eof())
        return row;
    for (const std::string& name : q.FieldNames()) {
        const db::Field f = q.FieldByName(name);
        if (!f.IsNull())
            row[name] = f.AsString();
    }
    return row;
}

// A refused schema name never reaches the server, so the session stays usable.
void LogRefusedSchema(AppState& s, int site, const std::string& schema) {
    if (!s.LogWriter)
        return;
    char code[8];
    // The site is written with at least two digits, e.g. 7 as "07".
    std::snprintf(code, sizeof code, "%02d", site);
    s.LogWriter->AddLine(MarkupLine()
                             .Stamp(TimeOfDayText(s.UserFormats))
                             .Text(Ink::RedBold, "Except")
                             .Text(std::string(": ErrExecute_N") + code + ": ")
                             .Value(Ink::Red, "APEX schema name refused: \"" + schema + "\""));
}

// Opens the statement and reads its first row; false when it failed (logged, session lost).
bool OpenFirstRow(AppState& s, db::Query& q, int site, const std::vector<std::string>& sql, ReportRow& row) {
    // Close and ClearParams run first so a reused query starts with no open result and no
    // parameters. The first row is read inside the same guarded call.
    return GuardQuery(s, site, [&] {
        q.Close();
        q.ClearParams();
        q.SQL = sql;
        q.Open();
        row = ReadRow(q);
    });
}

// Checks what every writer needs before its first statement.
bool Ready(AppState& s, const Rec_Sel& rec, const ApexReportTable& t, ReportView& view) {
    // The schema is checked before the connection, so a refused name is logged even while
    // disconnected; both cases leave the view with the failed-report lines.
    if (!ApexSchemaValid(rec.ApexSchema)) {
        LogRefusedSchema(s, t.site, rec.ApexSchema);
        view.SetReportLines(ApexReportFailedLines(t));
        return false;
    }
    if (!s.ConectOra) {
        LogQueryFailure(s, t.site, "not connected");
        view.SetReportLines(ApexReportFailedLines(t));
        return false;
    }
    return true;
}

void RunReport(AppState& s, const Rec_Sel& rec, ReportView& view, char letter) {
    // letter must have a table in ApexReportTables, because the result is dereferenced directly.
    const ApexReportTable& t = *FindApexReportTable(letter);
    if (!Ready(s, rec, t, view))
        return;
    const ApexReportHit hit = ApexReportHit::From(rec);
    db::Query q(*s.ConectOra);
    ReportRow row;
    if (!OpenFirstRow(s, q, t.site, ApexReportSql(t, hit, rec.ApexSchema), row)) {
        view.SetReportLines(ApexReportFailedLines(t));
        return;
    }
    // The row is already copied into row, so the query can be closed before the lines are built.
    q.Close();
    view.SetReportLines(ApexReportLines(t, hit, row));
}

}  // namespace

void LoadDinREGION(AppState& s, const Rec_Sel& rec, ReportView& view) { RunReport(s, rec, view, 'R'); }
void LoadDinPITEMS(AppState& s, const Rec_Sel& rec, ReportView& view) { RunReport(s, rec, view, 'I'); }
void LoadDinPBUT(AppState& s, const Rec_Sel& rec, ReportView& view) { RunReport(s, rec, view, 'B'); }
void LoadDinPPROC(AppState& s, const Rec_Sel& rec, ReportView& view) { RunReport(s, rec, view, 'P'); }
void LoadDinPBRANC(AppState& s, const Rec_Sel& rec, ReportView& view) { RunReport(s, rec, view, 'S'); }
void LoadDinPVAL(AppState& s, const Rec_Sel& rec, ReportView& view) { RunReport(s, rec, view, 'V'); }
void LoadDinPCOMP(AppState& s, const Rec_Sel& rec, ReportView& view) { RunReport(s, rec, view, 'C'); }
void LoadDinApp(AppState& s, const Rec_Sel& rec, ReportView& view) { RunReport(s, rec, view, 'A'); }
void LoadDinPage(AppState& s, const Rec_Sel& rec, ReportView& view) { RunReport(s, rec, view, 'G'); }
void LoadDinPageIr(AppState& s, const Rec_Sel& rec, ReportView& view) { RunReport(s, rec, view, 'D'); }
void LoadDinPageGr(AppState& s, const Rec_Sel& rec, ReportView& view) { RunReport(s, rec, view, 'E'); }
void LoadDinAppLovE(AppState& s, const Rec_Sel& rec, ReportView& view) { RunReport(s, rec, view, 'F'); }
void LoadDinAppComp(AppState& s, const Rec_Sel& rec, ReportView& view) { RunReport(s, rec, view, 'H'); }
void LoadDinAppBcE(AppState& s, const Rec_Sel& rec, ReportView& view) { RunReport(s, rec, view, 'Q'); }
void LoadDinDbItems(AppState& s, const Rec_Sel& rec, ReportView& view) { RunReport(s, rec, view, 'T'); }

// The report-column report: the hit column's row, then a table of all columns of
// its region from a second statement on the same query.
void LoadDinPREP(AppState& s, const Rec_Sel& rec, ReportView& view) {
    const ApexReportTable& t = *FindApexReportTable('L');
    // The highlighter is prepared before Ready, so it knows the heading words even when the report
    // fails.
    PrepareRptColsHighlighter(view.ReportHighlighter());
    if (!Ready(s, rec, t, view))
        return;
    const ApexReportHit hit = ApexReportHit::From(rec);
    db::Query q(*s.ConectOra);
    ReportRow row;
    if (!OpenFirstRow(s, q, t.site, ApexReportSql(t, hit, rec.ApexSchema), row)) {
        view.SetReportLines(ApexReportFailedLines(t));
        return;
    }
    std::vector<std::string> lines;
    const bool block = ApexReportHead(t, hit, row, lines);
    q.Close();
    // The "Report Column" separator opens the column table and is written whether or not the
    // second statement succeeds; mode "4" always writes its line.
    LdStrToMemo(kReportWidth, 0, "4", "", lines, false, block, false, "", "Report Column");
    std::vector<ReportRow> columns;
    // The second statement logs under site + 1 so its failure can be told apart from the first.
    // Every row is read, each through ReadRow.
    const bool ok = GuardQuery(s, t.site + 1, [&] {
        q.ClearParams();
        q.SQL = RptColsSql(hit, rec.ApexSchema);
        q.Open();
        for (; !q.Eof(); q.Next())
            columns.push_back(ReadRow(q));
    });
    // The query is closed on both outcomes of the guard.
    q.Close();
    if (!ok) {
        // On failure the hit's own report stays, and the notice takes the column table's place,
        // still followed by the end line.
        lines.emplace_back(kApexReportNotReadNotice);
    } else {
        for (auto& l : RptColsTableLines(columns))
            lines.push_back(std::move(l));
    }
    LdStrToMemo(kReportWidth, 0, "4", "", lines, false, block, false, "", "end");
    view.SetReportLines(lines);
}

bool LoadDinApexReport(AppState& s, const Rec_Sel& rec, ReportView& view) {
    using Writer = void (*)(AppState&, const Rec_Sel&, ReportView&);
    struct Entry {
        char letter;
        Writer writer;
    };
    // The same letters as the tables; LoadDinPREP is the only writer not built on RunReport.
    static constexpr Entry kWriters[] = {
        {'R', LoadDinREGION},  {'I', LoadDinPITEMS},  {'B', LoadDinPBUT},   {'P', LoadDinPPROC},
        {'S', LoadDinPBRANC},  {'V', LoadDinPVAL},    {'C', LoadDinPCOMP},  {'L', LoadDinPREP},
        {'A', LoadDinApp},     {'G', LoadDinPage},    {'D', LoadDinPageIr}, {'E', LoadDinPageGr},
        {'F', LoadDinAppLovE}, {'H', LoadDinAppComp}, {'Q', LoadDinAppBcE}, {'T', LoadDinDbItems}};
    // An empty TIP_S has no letter to match. The match uses only the first character and is
    // case-sensitive; an unknown letter returns false without touching the view.
    if (rec.TIP_S.empty())
        return false;
    for (const Entry& e : kWriters)
        if (e.letter == rec.TIP_S[0]) {
            e.writer(s, rec, view);
            return true;
        }
    return false;
}
