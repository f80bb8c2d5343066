#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/conn/ConnEvents.h"
#include "core/state/AppState.h"
#include "platform/db/localdict/LocalDict.h"
#include "support/TempDir.h"

// The demo dictionary with its APEX application 100, plus the rows a test adds.
class ApexSearchDict {
public:
    explicit ApexSearchDict(const std::string& extraSql = "") {
        path_ = dir_.File("apex.db");
        std::vector<std::string> scripts;
        for (const char* f : {"schema.sql", "apex.sql", "demo.sql"})
            scripts.push_back(Read(std::filesystem::path(LORVANE_SOURCE_DIR) / "data" / "localdict" / f));
        scripts.push_back(extraSql);
        db::localdict::BuildDictionary(path_, scripts, {{"HRM", "Lorvane#Hrm1"}}, 1);
    }
    const std::string& Path() const { return path_; }

    // The demo dictionary without additions, built once per test program.
    static const ApexSearchDict& Demo() {
        static const ApexSearchDict dict;
        return dict;
    }

    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    TempDir dir_;
    std::string path_;
};

// Connects a state of the APEX search type as HRM through a backend factory.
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
