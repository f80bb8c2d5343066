/*
 * Connects the database component's events to the application state and keeps the connection
 * flags, labels and log in step with them. The error handler records each error in ConnParams,
 * except during the parameter probe, when it reads the probe's answer instead. A lost connection
 * logs a line and shows the waiting phase. Query failures run through GuardQuery into
 * LogQueryFailure, which also marks the session lost.
 */
#include "core/session/ConnEvents.h"

#include <cstdio>

#include "core/lines/MarkupLine.h"
#include "core/run/RunControl.h"
#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "platform/text/Unicode.h"

std::string TimeOfDayText(const UserDateFormats& formats) { return FormatDateTime(DateTime::Now(), formats.longTime); }

// The factory is used only when no component exists yet. The handlers are bound again on every
// call and hold a reference to s.
void BindConectOra(AppState& s, db::BackendFactory factory) {
    if (!s.ConectOra)
        s.ConectOra = std::make_unique<db::Connection>(std::move(factory));
    s.ConectOra->OnError = [&s](const db::Error& e) { ConectOraError(s, e); };
    s.ConectOra->OnConnectionLost = [&s](db::LostCause cause) {
        ConectOraConnectionLost(s, "ConectOra", static_cast<int>(cause));
    };
}

void ConectOraError(AppState& s, const db::Error& e) {
    Rec_Prj& p = s.ConnParams;
    const int previous = p.ConResult;
    p.ConResult = kConOraError;
    p.OraErrCode = e.Code();
    p.ErrMessage = e.what();
    if (s.ParProbeRunning && (e.Code() == 20001 || e.Code() == 20002)) {
        const std::string prefix = "ORA-" + std::to_string(e.Code()) + ":";
        // The answer follows the prefix: for "ORA-20002: TRUE", the six characters after
        // "ORA-20002:" trim to TRUE. Only ConResult is put back; the code and message stay
        // recorded.
        if (p.ErrMessage.compare(0, prefix.size(), prefix) == 0) {
            p.O7DictAccess = utf8::Upper(Trim(p.ErrMessage.substr(prefix.size(), 6))) == "TRUE";
            p.ConResult = previous;
        }
    }
}

// Cause 3, and any cause not listed, gives an empty text, so the log line ends after "Connection
// lost ".
std::string LostCauseText(int cause) {
    switch (cause) {
        case 0: return "for reasons not known";
        case 1: return "during SQL execution";
        case 2: return "during query opening";
        case 4: return "during DataSet.ApplyUpdates";
        case 5: return "during service information request";
        case 6: return "during transaction start";
        case 7: return "during Connection.ApplyUpdates";
        case 8: return "during connection establishing";
        default: return "";
    }
}

void ConectOraConnectionLost(AppState& s, const std::string& componentName, int cause) {
    if (s.LogWriter)
        s.LogWriter->AddLine(TimeOfDayText(s.UserFormats) + " " + componentName + " - Connection lost " +
                             LostCauseText(cause));
    ShowPhase(s, RunPhase::Waiting);
    ProcessPendingEvents(s);
}

void SetConnectY(AppState& s, bool connected) {
    s.SessionConnected = connected;
    // Other search types only update SessionConnected.
    if (s.SearchTypeIdx != 0 && s.SearchTypeIdx != 1)
        return;
    (s.SearchTypeIdx == 0 ? s.SelP1 : s.SelP2).PgConnected = connected;
    SetLbBazaUser(s, connected);
}

void SetLbBazaUser(AppState& s, bool connected) {
    // Disconnecting clears the labels, while the selection records keep their last labels.
    const std::string db = connected ? s.ConnParams.SavedServer : std::string();
    const std::string user = connected ? s.ConnParams.SavedUser : std::string();
    if (s.Labels) {
        s.Labels->SetDataBaseLabel(db, db);
        s.Labels->SetUserLabel(user, user);
    }
    if (connected && (s.SearchTypeIdx == 0 || s.SearchTypeIdx == 1)) {
        Rec_Sel& sel = s.SearchTypeIdx == 0 ? s.SelP1 : s.SelP2;
        sel.DbLabel = db;
        sel.UserLabel = user;
    }
}

void LogQueryFailure(AppState& s, int site, const std::string& message) {
    SetConnectY(s, false);
    if (!s.LogWriter)
        return;
    std::string time = TimeOfDayText(s.UserFormats);
    // Pads the time on the left to eight characters, so "9:05:03" becomes " 9:05:03".
    if (site >= 1 && site <= 5 && time.size() < 8)
        time.insert(0, 8 - time.size(), ' ');
    char code[8];
    // Site 7 prints as "07".
    std::snprintf(code, sizeof code, "%02d", site);
    s.LogWriter->AddLine(MarkupLine()
                             .Stamp(time)
                             .Text(Ink::RedBold, "Except")
                             .Text(std::string(": ErrExecute_N") + code + ": ")
                             .Value(Ink::Red, message));
}
