#include "search/apex/ApexPasses.h"
#include "search/drive/CheckDrive.h"

#include <cstdio>
#include <exception>

#include "core/lines/MarkupLine.h"
#include "core/run/RunControl.h"
#include "core/session/ConnEvents.h"
#include "core/state/AppState.h"
#include "search/load/MemoText.h"

namespace {

constexpr int kQuerySite = 7;

// Whether a failed statement shows the session gone, so that every further
// statement of the pass would fail the same way.
bool SessionGone(db::Connection* connection, const std::exception& failure) {
    if (!connection || !connection->Connected())
        return true;
    const auto* error = dynamic_cast<const db::Error*>(&failure);
    return error && connection->Session().IsConnectionLost(*error);
}

// Resets the walk flag however the walk ends.
struct StoredWalkScope {
    Rec_Sel& rec;
    explicit StoredWalkScope(Rec_Sel& r) : rec(r) { rec.StoredWalk = true; }
    ~StoredWalkScope() { rec.StoredWalk = false; }
    StoredWalkScope(const StoredWalkScope&) = delete;
    StoredWalkScope& operator=(const StoredWalkScope&) = delete;
};

// Reads the current row of the statement into the record and its value into Memo1.
void ReadCandidate(const db::Query& q, Rec_Sel& rec) {
    rec.APP_ID = q.FieldByName("APP_ID").AsInteger();
    rec.PAGE_ID = q.FieldByName("PAGE_ID").AsInteger();
    rec.SEQUENCE = q.FieldByName("SEQUENCE").AsString();
    rec.OBJ_ID = q.FieldByName("OBJ_ID").AsString();
    rec.OBJNAME = q.FieldByName("OBJNAME").AsString();
    rec.OBJTYPE = q.FieldByName("OBJTYPE").AsString();
    rec.US_TYPE = q.FieldByName("US_TYPE").AsString();
    rec.TEXT = q.FieldByName("TEXT").AsString();
    rec.TIP_S = q.FieldByName("TIP_S").AsString();
    rec.TIP_F = q.FieldByName("TIP_F").AsString();
    const bool inFirstColumn = q.FieldByName("TIP_S1").AsString() == "C";
    rec.Memo1 = SplitMemoText(q.FieldByName(inFirstColumn ? "TXTSRC" : "TXTSRC2").AsString());
}

// The search refused before any statement: the problem names what the user typed.
std::string NotRun(const AppState& s, const std::string& problem) {
    return MarkupLine()
        .Stamp(TimeOfDayText(s.UserFormats))
        .Text(Ink::RedBold, "APEX search not run")
        .Text(": ")
        .Value(problem);
}

}  // namespace

void LogApexLocalFailure(AppState& s, int site, const std::string& message) {
    if (!s.LogWriter)
        return;
    char code[8];
    std::snprintf(code, sizeof code, "%02d", site);
    s.LogWriter->AddLine(MarkupLine()
                             .Stamp(TimeOfDayText(s.UserFormats))
                             .Text(Ink::RedBold, "Except")
                             .Text(std::string(": ErrLocal_N") + code + ": hit table: ")
                             .Value(Ink::Red, message));
}

void FormezLst_02(AppState& s, Rec_Sel& rec, dbf::Table& table, const ApexFilter& filter) {
    // The boxes are checked before anything is built: a refusal is the user's, not the server's.
    if (const std::string problem = ApexInputProblem(rec.ApexSchema, filter); !problem.empty()) {
        bool anyKind = false;
        for (const ApexKind& kind : ApexKinds())
            anyKind = anyKind || ApexKindTicked(filter, kind);
        if (anyKind && s.LogWriter)
            s.LogWriter->AddLine(NotRun(s, problem));
        return;
    }
    std::vector<std::string> sql = BuildApexStatement(rec, filter);
    if (sql.empty())
        return;
    if (!s.ConectOra)
        return LogQueryFailure(s, kQuerySite, "ORA-03114: not connected to ORACLE");

    db::Query q(*s.ConectOra);
    q.SQL = std::move(sql);
    try {
        q.Open();
    } catch (const std::exception& e) {
        return LogQueryFailure(s, kQuerySite, e.what());
    }
    while (!q.Eof() && s.ContinueFlag) {
        try {
            ReadCandidate(q, rec);
        } catch (const std::exception& e) {
            return LogQueryFailure(s, kQuerySite, e.what());
        }
        try {
            CautInMemoApex(s, rec, table);
        } catch (const std::exception& e) {
            return LogApexLocalFailure(s, kQuerySite, e.what());
        }
        // A Stop pressed while the value was checked ends the loop before the next row.
        if (!ApplyStop(s))
            break;
        try {
            q.Next();
        } catch (const std::exception& e) {
            return LogQueryFailure(s, kQuerySite, e.what());
        }
    }
}

namespace {

// One taken row of the walk: reads its field afresh and checks it. False ends the walk.
bool RecheckRow(AppState& s, Rec_Sel& rec, dbf::Table& table) {
    rec.APP_ID = StrToIntDef(Trim(table.FieldAsText("APP_ID")), 0);
    rec.PAGE_ID = StrToIntDef(Trim(table.FieldAsText("PAGE_ID")), 0);
    rec.SEQUENCE = Trim(table.FieldAsText("SEQUENCE"));
    rec.OBJ_ID = Trim(table.FieldAsText("OBJ_ID"));
    rec.OBJNAME = Trim(table.FieldAsText("OBJNAME"));
    rec.TIP_S = Trim(table.FieldAsText("TIP_S"));
    const ApexCode* code = FindApexCode(rec.TIP_S);
    if (!code)
        return true;  // not a code of ours: nothing to read it by
    const ApexKind& kind = *FindApexKind(code->Letter());
    const int site = ApexRequerySite(kind);
    if (!s.ConectOra) {
        LogQueryFailure(s, site, "ORA-03114: not connected to ORACLE");
        return false;
    }

    db::Query q(*s.ConectOra);
    q.SQL = ApexRequeryLines(rec.ApexSchema, kind, *code, {rec.APP_ID, rec.PAGE_ID, rec.SEQUENCE, rec.OBJ_ID});
    std::string value;
    try {
        q.Open();
        // No row: the component is gone, or has moved; the hit is not confirmed.
        if (q.Eof() || !s.ContinueFlag)
            return true;
        value = q.FieldByName(code->column).AsString();
    } catch (const std::exception& e) {
        LogQueryFailure(s, site, e.what());
        return !SessionGone(s.ConectOra.get(), e);
    }
    rec.Memo1 = SplitMemoText(value);
    try {
        CautInMemoApex(s, rec, table);
    } catch (const std::exception& e) {
        LogApexLocalFailure(s, site, e.what());
        return false;
    }
    return true;
}

}  // namespace

void FormezLst_And2(AppState& s, Rec_Sel& rec, dbf::Table& table) {
    if (!ApexSchemaValid(rec.ApexSchema)) {
        if (s.LogWriter)
            s.LogWriter->AddLine(NotRun(s, ApexInputProblem(rec.ApexSchema, {})));
        return;
    }
    StoredWalkScope walk(rec);
    s.FoundCount2 = 0;
    const int pass = s.SuplPass2;
    try {
        for (table.First(); !table.Eof(); table.Next()) {
            if (!ApplyStop(s))
                return;
            // A supplementary pass searches the hits the last list numbered, which the
            // previous pass confirmed.
            const bool taken = pass == 0 || (table.FieldAsText("FILTRU") == "Y" &&
                                             StrToIntDef(Trim(table.FieldAsText("INS_SPL2")), 0) + 1 >= pass);
            if (taken && !RecheckRow(s, rec, table))
                return;
            ProcessPendingEvents(s);
        }
    } catch (const std::exception& e) {
        const ApexCode* code = FindApexCode(rec.TIP_S);
        LogApexLocalFailure(s, code ? ApexRequerySite(*FindApexKind(code->Letter())) : 80, e.what());
    }
}
