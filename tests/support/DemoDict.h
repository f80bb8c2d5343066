#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/session/ConnEvents.h"
#include "core/session/DictLevel.h"
#include "core/state/AppState.h"
#include "platform/db/localdict/LocalDict.h"
#include "support/RecordingLineSink.h"
#include "support/TempDir.h"

// The demo dictionary built from the project's SQL (data/localdict), with the rows a
// test adds, in a temporary folder.
class DemoDict {
public:
    explicit DemoDict(const std::string& extraSql = "") {
        const std::string dir = std::string(LORVANE_SOURCE_DIR) + "/data/localdict/";
        std::vector<std::string> scripts;
        for (const char* file : {"schema.sql", "apex.sql", "demo.sql"})
            scripts.push_back(Read(dir + file));
        scripts.push_back(extraSql);
        path_ = dir_.File("demo.db");
        db::localdict::BuildDictionary(path_, scripts, db::localdict::ParseAccounts(Read(dir + "passwords.txt")), 50);
    }
    const std::string& Path() const { return path_; }

private:
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    TempDir dir_;
    std::string path_;
};

// Connects the state as a demo account and sets the dictionary level.
inline void ConnectDemo(AppState& s, const DemoDict& dict, const std::string& user, const std::string& password,
                        int level) {
    BindConectOra(s, [path = dict.Path()](const db::ConnectSettings&) { return db::localdict::MakeBackend(path); });
    s.ConectOra->Username = user;
    s.ConectOra->Password = password;
    s.ConectOra->Connect();
    SetDictLevel(s, level);
}

// A session of a demo account at a chosen dictionary level, with its log recorded.
struct DemoSession {
    AppState s;
    RecordingLineSink log;

    DemoSession(const DemoDict& dict, const std::string& user, const std::string& password, int level) {
        s.LogWriter = &log;
        ConnectDemo(s, dict, user, password, level);
    }
};
