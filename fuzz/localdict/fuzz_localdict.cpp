// The local dictionary's SQL translator and the queries it runs: the input is one SQL
// statement, run as DEMO_DBA on a fresh copy of a dictionary built from the demo's SQL; every
// field of each row is read as text, number and date.
#include "FuzzTarget.h"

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
        fuzz::Fail("cannot read a file of the dictionary");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The dictionary file's bytes, built once per process with the cheapest password hashes.
const std::string& Template() {
    static const std::string bytes = [] {
        const std::string dir = std::string(LORVANE_SOURCE_DIR) + "/data/localdict/";
        const std::string out = fuzz::WorkDir() + "/template.db";
        db::localdict::BuildDictionary(
            out, {ReadText(dir + "schema.sql"), ReadText(dir + "apex.sql"), ReadText(dir + "demo.sql")},
            {{"DEMO_DBA", "pw"}}, 1);
        return ReadText(out);
    }();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Template();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Written through a stream, which goes on after a signal (the fuzzer's timers).
    const std::string copy = fuzz::WriteFile("copy.db", Template());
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
                (void)field.AsInteger();
                (void)field.AsFloat();
                (void)field.AsDateTime();
            }
            query.Next();
        }
    } catch (const db::Error&) {
    }
    return 0;
}
