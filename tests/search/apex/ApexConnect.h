#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/session/ConnEvents.h"
#include "core/state/AppState.h"
#include "platform/db/localdict/LocalDict.h"
#include "support/DemoDict.h"

// The demo dictionary without additions, built once per test program.
inline const DemoDict& DemoApexDict() {
    static const DemoDict dict;
    return dict;
}

// Connects a state of the APEX search type as HRM (owner of the demo application)
// through a backend factory.
inline void ConnectApex(AppState& s, db::BackendFactory factory) {
    s.ConectOra.reset();
    BindConectOra(s, std::move(factory));
    s.ConectOra->Username = "HRM";
    s.ConectOra->Password = "Lorvane#Hrm1";
    s.ConectOra->Connect();
    s.SearchTypeIdx = 1;
    SetConnectY(s, true);
    s.SelP2.ApexSchema = "APEX_240200";
}

inline void ConnectApex(AppState& s, const std::string& path) {
    ConnectApex(s, [path](const db::ConnectSettings&) { return db::localdict::MakeBackend(path); });
}

// The rows of a statement, every column as text.
inline std::vector<std::vector<std::string>> Rows(AppState& s, const std::vector<std::string>& sql) {
    db::Query q(*s.ConectOra);
    q.SQL = sql;
    q.Open();
    std::vector<std::vector<std::string>> rows;
    const auto names = q.FieldNames();
    for (; !q.Eof(); q.Next()) {
        rows.emplace_back();
        for (const auto& n : names)
            rows.back().push_back(q.FieldByName(n).AsString());
    }
    return rows;
}
