/*
 * Checks the word lists the GR001 highlighter loads for the Oracle dialect. Split turns each
 * list's text into words so their count can be checked per list and in sum against the
 * highlighter's word table. Each word must then scan as a single token of its list's kind, in
 * upper and in lower case. The first and last words must come out verbatim. A highlighter whose
 * dialect and extra lists change step by step must read each probe word exactly as one configured
 * fresh for that step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "viewer/highlighter/SynHighlighterGR001.h"
#include "viewer/highlighter/SynHighlighterGR001Words.h"

namespace {

// Cuts at any character other than an ASCII letter, a digit, '_', '#' or '$', so a name such as
// SYS_NC00013$ stays one word. A run of separators yields no empty word. The terminating NUL
// flushes the last word before returning, so "A, B#" gives {"A", "B#"}.
std::vector<std::string> Split(const char* text) {
    std::vector<std::string> words;
    std::string cur;
    for (const char* p = text;; ++p) {
        const char c = *p;
        const bool ident = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '#' || c == '$';
        if (ident) {
            cur += c;
            continue;
        }
        if (!cur.empty())
            words.push_back(cur);
        cur.clear();
        if (c == '\0')
            return words;
    }
}

// ASCII-only case change, so the scanned forms do not depend on the locale.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Mirror of Lower, also touching only the ASCII letters.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// One word list with the word count it must hold and the token kind the scanner must report for
// every word in it.
struct ListRow {
    const char* name;
    const char* text;
    std::size_t count;
    std::uint8_t kind;
};

// The counts add up to 1586 (617+163+46+20+371+181+184+4), the total checked below.
const ListRow kLists[] = {
    {"reserved words", gr001::kOracleReservedWords, 617, tkKey},
    {"PL/SQL words", gr001::kOraclePlsqlWords, 163, tkPLSQL},
    {"data types", gr001::kOracleDataTypes, 46, tkDatatype},
    {"exceptions", gr001::kOracleExceptions, 20, tkException},
    {"functions", gr001::kOracleFunctions, 371, tkFunction},
    {"default packages", gr001::kOracleDefaultPackages, 181, tkDefaultPackage},
    {"SQL*Plus words", gr001::kOracleSqlPlusWords, 184, tkSQLPlus},
    {"comment words", gr001::kOracleCommentWords, 4, tkComment},
};

}  // namespace

TEST(WordLists, CountsPerListAndInAll) {
    std::size_t total = 0;
    for (const ListRow& row : kLists) {
        SCOPED_TRACE(row.name);
        // SCOPED_TRACE names the list, so a mismatch reports which list's count is off.
        EXPECT_EQ(Split(row.text).size(), row.count);
        total += row.count;
    }
    EXPECT_EQ(total, 1586u);
    TSynGR001Syn syn;
    syn.SetSQLDialect(TSQLDialect::sqlOracle);
    // The table is read after the dialect is set, so its size is compared for the same dialect the
    // lists belong to.
    EXPECT_EQ(syn.WordTable().Count(), 1586u);  // no word stands twice
}

TEST(WordLists, EveryWordIsScannedWithItsListKindInEitherCase) {
    TSynGR001Syn syn;
    syn.SetSQLDialect(TSQLDialect::sqlOracle);
    std::vector<TSynGR001Syn::Token> tokens;
    for (const ListRow& row : kLists) {
        for (const std::string& word : Split(row.text)) {
            // Both the all-upper and all-lower form are scanned, so a lookup that depended on case
            // would fail for one of them.
            for (const std::string& form : {Upper(word), Lower(word)}) {
                SCOPED_TRACE(std::string(row.name) + ": " + form);
                tokens.clear();
                // Each form is scanned alone from the unknown range state, so any extra token
                // would mean the word was split, for instance at '#' or '$'.
                syn.ScanLine(form, rsUnknown, tokens);
                ASSERT_EQ(tokens.size(), 1u);
                EXPECT_EQ(tokens[0].kind, row.kind);
                // The length check makes sure the single token covers the whole word and not just
                // a prefix.
                EXPECT_EQ(tokens[0].length, form.size());
            }
        }
    }
}

TEST(WordLists, FirstAndLastWordsAreVerbatim) {
    struct Row {
        const char* text;
        const char* first;
        const char* last;
    } rows[] = {
        {gr001::kOracleReservedWords, "ACCESS", "WORKAREA_SIZE_POLICY"},
        {gr001::kOraclePlsqlWords, "ABORT", "XOR"},
        {gr001::kOracleDataTypes, "ANYDATA", "ZONE"},
        {gr001::kOracleExceptions, "ACCESS_INTO_NULL", "ZERO_DIVIDE"},
        {gr001::kOracleFunctions, "ABS", "XRANGE"},
        {gr001::kOracleDefaultPackages, "DBMS_ALERT", "UTL_URL"},
        {gr001::kOracleSqlPlusWords, "APP", "WRAPPED"},
        {gr001::kOracleCommentWords, "REM", "REMARK"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.first);
        const auto words = Split(r.text);
        EXPECT_EQ(words.front(), r.first);
        EXPECT_EQ(words.back(), r.last);
    }
    const auto types = Split(gr001::kOracleDataTypes);
    // DBURIType is mixed case, which proves Split keeps the stored spelling instead of folding it.
    EXPECT_NE(std::find(types.begin(), types.end(), "DBURIType"), types.end());
}

// The extra lists change again and again (a find word per click), the built-in words
// stay while the dialect does: the table must read every word as one built anew.
TEST(WordLists, ChangedExtraListsReadAsATableBuiltAnew) {
    TSynGR001Syn syn;
    syn.SetSQLDialect(TSQLDialect::sqlOracle);
    const struct {
        const char* name;
        std::vector<std::string> table, find;
        TSQLDialect dialect;
    } steps[] = {
        {"a find word", {}, {"l_result"}, TSQLDialect::sqlOracle},
        {"another find word", {}, {"l_suite"}, TSQLDialect::sqlOracle},
        {"a built-in word as find word", {}, {"begin"}, TSQLDialect::sqlOracle},
        {"a word in two lists", {"EMP", "l_suite"}, {"l_suite"}, TSQLDialect::sqlOracle},
        {"another dialect", {"EMP"}, {"select"}, TSQLDialect::sqlStandard},
        {"back to Oracle", {"EMP"}, {"rem"}, TSQLDialect::sqlOracle},
        {"no find word", {}, {}, TSQLDialect::sqlOracle},
    };
    // Every word a step adds appears here, plus "x", which no step adds; a word left over from an
    // earlier step would show as a kind that differs from the fresh highlighter's.
    const std::vector<std::string> probes = {"l_result", "l_suite", "begin", "emp", "select", "rem", "x"};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // The dialect is set before the lists are assigned, in the same order for both
        // highlighters, so only the history of changes differs between them.
        syn.SetSQLDialect(step.dialect);
        syn.TableNames().Assign(step.table);
        syn.SuplInd05().Assign(step.find);
        TSynGR001Syn fresh;
        fresh.SetSQLDialect(step.dialect);
        fresh.TableNames().Assign(step.table);
        fresh.SuplInd05().Assign(step.find);
        // Equal counts show that words dropped by a step leave the reused table, and that a word
        // in two lists is still counted once.
        EXPECT_EQ(syn.WordTable().Count(), fresh.WordTable().Count());
        std::vector<TSynGR001Syn::Token> a, b;
        for (const std::string& word : probes) {
            SCOPED_TRACE(word);
            a.clear();
            b.clear();
            syn.ScanLine(word, rsUnknown, a);
            fresh.ScanLine(word, rsUnknown, b);
            ASSERT_EQ(a.size(), 1u);
            ASSERT_EQ(b.size(), 1u);
            EXPECT_EQ(a[0].kind, b[0].kind);
        }
    }
}
