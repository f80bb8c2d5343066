// Tested by tests/platform/db/localdict/sqlrules_test.cpp
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/localdict/SqlTranslate.h"

// What keeps the local dictionary an Oracle server: SQL that Oracle refuses is refused
// with Oracle's code (SQLite would answer much of it), and Oracle's arithmetic and
// concatenation run as Oracle's.
namespace db::localdict {

// Throws db::Error for SQLite syntax Oracle does not have (LIMIT, TRUE, ==, GLOB,
// [name], ...), for an unterminated literal, name or comment, for MIN, MAX or TRIM with a
// second argument, and for a column beside an aggregate without GROUP BY.
void RefuseNonOracle(std::vector<Token>& toks);

// The statement with every + - * / and || turned into calls of the dictionary's own
// functions (LD_ADD ... LD_CONCAT), by Oracle's precedence, and each unary sign before
// anything but a number literal into LD_NEG or LD_NUM.
std::string ExpressionPass(const std::string& sql);

}  // namespace db::localdict
