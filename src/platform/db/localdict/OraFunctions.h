// Tested by tests/platform/db/translate_test.cpp, tests/platform/db/localdict_test.cpp and
// tests/platform/db/localdict/orafunctions_test.cpp
#pragma once

#include <memory>
#include <string>

#include "platform/db/localdict/OraNumber.h"

struct sqlite3;

// Oracle's built-in functions with Oracle's semantics, registered on an SQLite handle.
namespace db::localdict {

// The longest text REPLACE returns (4 MiB); a longer result is ORA-01489, never cut.
constexpr std::size_t kMaxReplaceResult = std::size_t{4} << 20;

// Formats a date text ("YYYY-MM-DD HH:MM:SS[.ff][ +hh:mm]") with an Oracle format model.
// False when the text is not a date or the model is refused; then modelError (when given)
// holds 1821 for a model Oracle does not know, 3001 for an element this one does not
// print, 0 when the text is no date.
bool FormatOraDate(const std::string& dateText, const std::string& model, std::string& out, int* modelError = nullptr);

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
