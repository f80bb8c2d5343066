// Tested by tests/platform/db/translate_test.cpp
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Turns the Oracle SQL the program sends into SQL the local dictionary (SQLite) runs
// with the same result.
namespace db::localdict {

enum class TokKind { Space, Comment, String, QuotedIdent, Ident, Number, Bind, Op, OuterMark };

struct Token {
    TokKind kind;
    std::string text;
};

// Splits SQL into tokens; strings, quoted names and comments stay whole. Concatenating
// the texts gives the input back.
std::vector<Token> Tokenize(std::string_view sql);

struct TranslateContext {
    std::string sessionUser;  // the bare USER pseudo-column becomes this text
    std::string apexSchema;   // "<schema>.APEX_x" resolves to APEX_x for this schema only
    // Names (upper-case) the session may not read: naming one raises ORA-00942.
    std::function<bool(const std::string&)> denied;
    // Column names (upper-case) that hold a negative whole number beyond 64 bits; a
    // statement naming one and ordering (<, >, BETWEEN, ORDER BY, MIN, ...) raises ORA-03001.
    std::function<bool(const std::string&)> negativeBigColumn = {};
};

// Throws db::Error for a denied name, for a function Oracle does not have (ORA-00904) and
// for a statement that ends in a semicolon (ORA-00911), as Oracle refuses them.
std::string TranslateSql(std::string_view oracleSql, const TranslateContext& context);

// The SQL with every whole-number literal beyond 64 bits (up to 38 digits, a unary minus
// joined) turned into its encoded BLOB, so that SQLite stores it exactly.
std::string EncodeBigLiterals(std::string_view sql);

// 'text' with apostrophes doubled.
std::string QuoteLiteral(std::string_view text);
// "name" with double quotes doubled.
std::string QuoteName(std::string_view name);

}  // namespace db::localdict
