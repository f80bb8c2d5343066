/*
 * Supports dictionary reads. It builds the owner filter for a statement and runs statements row by
 * row on a query made for the call. Any failure goes through GuardQuery with a site code. It also
 * copies a source view row into a record.
 */
#include "search/load/DictRows.h"

#include "core/session/ConnEvents.h"
#include "core/state/AppState.h"
#include "core/state/RecSel.h"
#include "core/util/TextUtil.h"

std::string OwnerPredicate(const ConnState& s, const std::string& owner) {
    // At level 1 the result is an empty string, so callers can always append it.
    return s.DictLevel == 1 ? std::string() : " AND OWNER = " + SqlQuote(owner);
}

bool ForEachRow(AppState& s, int site, std::vector<std::string> sql, const std::function<bool(const db::Query&)>& row) {
    return GuardQuery(s, site, [&] {
        // A missing connection is thrown inside the guard, so it is reported like any other query
        // failure.
        if (!s.ConectOra)
            throw db::Error(0, "Not connected");
        db::Query q(*s.ConectOra);
        q.SQL = std::move(sql);
        q.Open();
        while (!q.Eof()) {
            // A false answer ends the walk early and is not counted as a failure.
            if (!row(q))
                break;
            q.Next();
        }
    });
}

void ReadSourceRow(const db::Query& q, Rec_Sel& rec) {
    rec.OWNER = q.FieldByName("OWNER").AsString();
    rec.NAME = q.FieldByName("NAME").AsString();
    rec.TIP = q.FieldByName("TYPE").AsString();
    rec.LINE = q.FieldByName("LINE").AsInteger();
    rec.T = q.FieldByName("TEXT").AsString();
    rec.NMOB.clear();
}
