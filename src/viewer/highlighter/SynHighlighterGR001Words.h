// Tested by tests/viewer/highlighter/wordlists_test.cpp
#pragma once

// The built-in Oracle word lists of the PL/SQL highlighter: each one text, the words
// separated by commas. Generated into SynHighlighterGR001Words.cpp by tools/gen_wordlists.py.
namespace gr001 {

extern const char* const kOracleReservedWords;    // token kind 6
extern const char* const kOraclePlsqlWords;       // token kind 10
extern const char* const kOracleDataTypes;        // token kind 1
extern const char* const kOracleExceptions;       // token kind 3
extern const char* const kOracleFunctions;        // token kind 4
extern const char* const kOracleDefaultPackages;  // token kind 2
extern const char* const kOracleSqlPlusWords;     // token kind 11
extern const char* const kOracleCommentWords;     // token kind 0

}  // namespace gr001
