/*
 * Syntax checks for the schema name and the id boxes, which the statements paste into SQL text as
 * they stand.
 */
#include "search/apex/ApexInput.h"

bool ApexSchemaValid(std::string_view schema) {
    if (schema.empty() || schema.size() > 128)
        return false;
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!letter(schema[0]))
        return false;
    for (char c : schema)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '$' && c != '#')
            return false;
    return true;
}

// Exact matches only, so "all" is neither every id nor a valid list.
bool ApexIdListAll(std::string_view ids) { return ids.empty() || ids == "All" || ids == "*" || ids == "%"; }

bool ApexIdListValid(std::string_view ids) {
    if (ApexIdListAll(ids))
        return true;
    // Reset by each comma, so "5,,6", "5," and ",5" all fail: each comma needs a digit before it,
    // and the text must end on a digit.
    bool digitBefore = false;  // the current id has a digit
    for (char c : ids) {
        if (c >= '0' && c <= '9')
            digitBefore = true;
        else if (c == ',' && digitBefore)
            digitBefore = false;
        else
            return false;
    }
    return digitBefore;
}
