#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/session/ConnEvents.h"
#include "core/session/ConnFakes.h"
#include "core/state/RecSel.h"
#include "platform/db/localdict/LocalDict.h"
#include "support/TempDir.h"
#include "viewer/apex/ApexWriters.h"
#include "viewer/highlighter/SynHighlighterGR001.h"

// The demo dictionary (schema, APEX views and demo content of data/localdict), built
// once per test program, plus extra SQL a test may add in a dictionary of its own.
class ApexDict {
public:
    explicit ApexDict(const std::string& extraSql = "") {
        path_ = dir_.File("apex.db");
        std::vector<std::string> scripts;
        for (const char* f : {"schema.sql", "apex.sql", "demo.sql"})
            scripts.push_back(Read(std::filesystem::path(LORVANE_SOURCE_DIR) / "data" / "localdict" / f));
        scripts.push_back(extraSql);
        db::localdict::BuildDictionary(path_, scripts, {{"HRM", "Lorvane#Hrm1"}}, 1);
    }
    const std::string& Path() const { return path_; }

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

// A report view that keeps what it was given.
struct RecordingReportView : ReportView {
    std::vector<std::string> lines = {"previous text"};
    int sets = 0;
    TSynGR001Syn syn;
    void SetReportLines(const std::vector<std::string>& l) override {
        lines = l;
        ++sets;
    }
    TSynGR001Syn& ReportHighlighter() override { return syn; }
    std::string Text() const {
        std::string t;
        for (const auto& l : lines)
            t += l + "\n";
        return t;
    }
};

// A state connected as HRM to a dictionary file.
struct ConnectedState : WiredState {
    explicit ConnectedState(const std::string& path) {
        BindConectOra(s, [path](const db::ConnectSettings&) { return db::localdict::MakeBackend(path); });
        s.ConectOra->Username = "HRM";
        s.ConectOra->Password = "Lorvane#Hrm1";
        s.ConectOra->Connect();
        s.SessionConnected = true;
        s.SearchTypeIdx = 1;
    }
};
