// Tested by tests/platform/db/translate_test.cpp and tests/platform/db/localdict_test.cpp
#pragma once

#include <memory>
#include <string>

struct sqlite3;

// Oracle's built-in functions with Oracle's semantics, registered on an SQLite handle.
namespace db::localdict {

// Numbers as Oracle prints them: no ".0", no leading zero before the point (".5").
std::string FormatOraNumber(double value);

// Formats a date text ("YYYY-MM-DD HH:MM:SS[.ff][ +hh:mm]") with an Oracle format model.
// False when the text is not a date.
bool FormatOraDate(const std::string& dateText, const std::string& model, std::string& out);

// Oracle's LIKE: case-sensitive, % and _, an optional escape character.
bool OraLike(const std::string& value, const std::string& pattern, char32_t escape);

// Owns what the functions keep between calls (compiled regular expressions); outlives the handle's use.
class FunctionSet {
public:
    FunctionSet();
    ~FunctionSet();
    FunctionSet(const FunctionSet&) = delete;
    FunctionSet& operator=(const FunctionSet&) = delete;
    void Register(sqlite3* db);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace db::localdict
