// Tested by tests/core/session/connevents_test.cpp
#pragma once

#include <exception>
#include <string>

#include "core/util/TextUtil.h"
#include "platform/db/Db.h"

struct AppState;

// The current time as the log shows it (the user's long time format).
std::string TimeOfDayText(const UserDateFormats& formats);

// Creates the connection component when there is none and binds its error and
// connection-lost events to the handlers below.
void BindConectOra(AppState& s, db::BackendFactory factory = db::DefaultBackendFactory());

// The connection's error event: records the error in ConnParams; while the parameter
// probe runs, its answers 20001 and 20002 set O7DictAccess instead.
void ConectOraError(AppState& s, const db::Error& e);

// The text logged for a connection-lost cause ("" for a cause without one).
std::string LostCauseText(int cause);
// The connection-lost event: one log line, the state panel back to its waiting phase.
void ConectOraConnectionLost(AppState& s, const std::string& componentName, int cause);

// Marks the session of the current search type usable or lost.
void SetConnectY(AppState& s, bool connected);
// Shows or clears the database and user labels.
void SetLbBazaUser(AppState& s, bool connected);

// A failed dictionary or APEX query at site N<site>: marks the session lost and logs
// "<time>  Except: ErrExecute_Nnn: <message>". Sites 1 to 5 right-align the time.
void LogQueryFailure(AppState& s, int site, const std::string& message);

// Runs one query site inside the guard; false when it failed (already logged).
template <class Body>
bool GuardQuery(AppState& s, int site, Body&& body) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        LogQueryFailure(s, site, e.what());
        return false;
    }
}
