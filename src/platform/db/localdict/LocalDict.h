// Tested by tests/platform/db/localdict_test.cpp and tests/platform/db/localdict/builder_test.cpp
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/Db.h"

// The local dictionary: an SQLite file that answers the program's Oracle SQL as the
// server would, for the demo and the tests.
namespace db::localdict {

// A backend on the dictionary file at path (opened read-only at connect).
std::unique_ptr<Backend> MakeBackend(const std::string& path);

// Builds a dictionary file: runs the SQL scripts in order (SQLite dialect), turns empty
// texts into NULL as Oracle holds them, and stores a salted hash of each account's
// password. Every account must be a user of DBA_USERS. Throws Error on any failure; the
// file at outPath is replaced only by a complete build.
void BuildDictionary(const std::string& outPath, const std::vector<std::string>& sqlScripts,
                     const std::vector<std::pair<std::string, std::string>>& accounts, int hashIterations = 20000);
// The same, reading each script as it runs (memory holds one statement at a time).
void BuildDictionary(const std::string& outPath, const std::vector<std::istream*>& sqlScripts,
                     const std::vector<std::pair<std::string, std::string>>& accounts, int hashIterations = 20000);

// An index the builder creates when the table and its columns exist (columns comma-separated).
// Besides these, every column of an APEX_ table whose name ends in _ID gets one.
struct DictIndex {
    std::string table;
    std::string columns;
};
const std::vector<DictIndex>& DictIndexes();

// Reads "USERNAME=password" lines (blank lines and lines starting with # are skipped).
std::vector<std::pair<std::string, std::string>> ParseAccounts(const std::string& text);

}  // namespace db::localdict
