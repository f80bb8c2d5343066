// The local dictionary's SQL translator and the queries it runs: the input is one SQL
// statement, run as DEMO_DBA on a fresh copy of a dictionary built from the demo's SQL.
#include "FuzzTarget.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/db/Db.h"
#include "platform/db/localdict/LocalDict.h"

#ifndef LORVANE_SOURCE_DIR
#error "LORVANE_SOURCE_DIR names the folder holding data/localdict"
#endif

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fuzz::Fail("cannot read the demo dictionary's SQL");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Built once per process, with the cheapest password hashes.
const std::string& Template() {
    static const std::string path = [] {
        const std::string dir = std::string(LORVANE_SOURCE_DIR) + "/data/localdict/";
        const std::string out = fuzz::WorkDir() + "/template.db";
        db::localdict::BuildDictionary(
            out, {ReadText(dir + "schema.sql"), ReadText(dir + "apex.sql"), ReadText(dir + "demo.sql")},
            {{"DEMO_DBA", "pw"}}, 1);
        return out;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Template();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string copy = fuzz::WorkDir() + "/copy.db";
    std::filesystem::copy_file(Template(), copy, std::filesystem::copy_options::overwrite_existing);
    db::Connection connection([&copy](const db::ConnectSettings&) { return db::localdict::MakeBackend(copy); });
    connection.Username = "DEMO_DBA";
    connection.Password = "pw";
    try {
        connection.Connect();
        db::Query query(connection);
        query.SQL = {std::string(fuzz::Bytes(data, size))};
        query.Open();
        for (int rows = 0; !query.Eof() && rows < 1000; ++rows) {
            for (const std::string& name : query.FieldNames()) {
                const db::Field field = query.FieldByName(name);
                (void)field.AsString();
            }
            query.Next();
        }
    } catch (const db::Error&) {
    }
    return 0;
}
