/*
 * Builds the SQL lines of the APEX query pass and of the single-component re-read.
 * BuildApexStatement joins, for each code of each ticked kind, the columns from ApexSelectLines,
 * the view, the text condition and AddAppPg's id lines. ApexInputProblem must approve the schema
 * and the id boxes first, as both are pasted into the text as they stand.
 */
#include "search/apex/ApexStatements.h"

#include <cstring>

#include "core/lines/CmpParsG.h"
#include "core/state/RecSel.h"
#include "core/util/TextUtil.h"
#include "search/apex/ApexInput.h"
#include "search/criteria/Criteria.h"

namespace {

// A stored key compared as the builder wrote it (as text); an empty key was NULL.
std::string KeyEquals(const char* column, const std::string& value) {
    // Oracle treats '' as NULL, so an empty key can match only through IS NULL.
    if (value.empty())
        return std::string(column) + " IS NULL";
    // TO_CHAR compares the column as the text the builder stored, so a numeric id matches its
    // digits as written.
    return std::string("TO_CHAR(") + column + ") = " + SqlQuote(value);
}

std::string Quoted(std::string_view value) { return "\"" + EscapeMarkup(value) + "\""; }

}  // namespace

bool ApexKindTicked(const ApexFilter& filter, const ApexKind& kind) {
    // A one-character search, so only whether the kind's letter occurs in the list matters,
    // wherever it stands.
    return filter.kindList.find(kind.letter) != std::string::npos;
}

std::vector<std::string> ApexSelectLines(const ApexKind& kind, const ApexCode& code) {
    // Kinds without a page give a constant 0 and kinds without a sequence give '0', and the value
    // fills TxtSrc or TxtSrc2 with Null in the other, so every select has the same columns in the
    // same order.
    const std::string page = kind.pageLevel ? "page_id" : "0 page_id";
    const std::string sequence =
        kind.sequence ? std::string(" TO_CHAR(") + kind.sequence + ") SEQUENCE" : std::string("'0' SEQUENCE");
    const std::string name = code.nameIsText ? SqlQuote(code.name) : std::string(code.name);
    const std::string text = kind.text ? std::string("TO_CHAR(") + kind.text + ")" : std::string("Null");
    const std::string values = code.tipS1 == 'C' ? std::string(code.column) + " TxtSrc, Null TxtSrc2"
                                                 : std::string("Null TxtSrc,") + code.column + " TxtSrc2";
    return {
        "Select application_id APP_ID, " + page + "," + sequence + ", " + name + " objname, " + SqlQuote(kind.objType) +
            " objtype, " + SqlQuote(code.label) + " us_type,",
        std::string("TO_CHAR(") + kind.idColumn + ") OBJ_ID, " + text + " Text,",
        values + ", " + SqlQuote(code.code) + " TIP_S," + SqlQuote(std::string(1, code.tipS1)) + " TIP_S1," +
            SqlQuote(kind.tipF) + " TIP_F",
    };
}

bool AddAppPg(std::vector<std::string>& sql, std::string_view appIds, std::string_view pageIds, bool pageFlag) {
    auto add = [&sql](std::string_view ids, const char* column) {
        // An invalid box adds nothing and gives false; an every-id box adds nothing and gives
        // true; one id gives "= 5", and several give "IN (100,101)".
        if (!ApexIdListValid(ids))
            return false;
        if (ApexIdListAll(ids))
            return true;
        const std::string list(ids);
        if (list.find(',') == std::string::npos)
            sql.push_back(std::string("AND ") + column + " = " + list);
        else
            sql.push_back(std::string("AND ") + column + " IN (" + list + ")");
        return true;
    };
    // The application line is appended even when the page box then fails.
    const bool app = add(appIds, "APPLICATION_ID");
    if (!pageFlag)
        return app;
    const bool page = add(pageIds, "PAGE_ID");
    return app && page;
}

std::vector<std::string> BuildApexStatement(const Rec_Sel& rec, const ApexFilter& filter) {
    std::vector<std::string> sql;
    for (const ApexKind& kind : ApexKinds()) {
        if (!ApexKindTicked(filter, kind))
            continue;
        for (const ApexCode& code : ApexCodesOf(kind)) {
            if (!sql.empty())
                sql.push_back("  UNION ALL");
            for (std::string& line : ApexSelectLines(kind, code))
                sql.push_back(std::move(line));
            sql.push_back("From " + rec.ApexSchema + "." + kind.view);
            sql.push_back(FormEscSimb(rec, "WHERE", code.column));  // TextSql begins with a blank
            // Its result is dropped: FormezLst_02 refuses invalid boxes through ApexInputProblem
            // before it builds.
            AddAppPg(sql, filter.appIds, filter.pageIds, kind.pageLevel);
        }
    }
    return sql;
}

std::string ApexInputProblem(std::string_view schema, const ApexFilter& filter) {
    // Only the first problem is reported, checked in the order schema, application ids, page ids.
    if (!ApexSchemaValid(schema))
        return "the APEX schema " + Quoted(schema) +
               " is not a plain name (a letter, then letters, digits, _, $ or #; at most 128 characters)";
    const char* idRule = " is not All, *, %, empty, or numbers separated by single commas";
    if (!ApexIdListValid(filter.appIds))
        return "the application ids " + Quoted(filter.appIds) + idRule;
    if (!ApexIdListValid(filter.pageIds))
        return "the page ids " + Quoted(filter.pageIds) + idRule;
    return {};
}

std::vector<std::string> ApexRequeryLines(const std::string& schema, const ApexKind& kind, const ApexCode& code,
                                          const ApexHitKeys& keys) {
    std::vector<std::string> sql = {std::string("SELECT ") + code.column, "From " + schema + "." + kind.view};
    std::string where = "WHERE APPLICATION_ID = " + std::to_string(keys.appId);
    if (kind.pageLevel)
        where += " AND PAGE_ID = " + std::to_string(keys.pageId);
    sql.push_back(where);
    // Applications and pages are named by the lines above; every other kind by its id,
    // and a kind with a sequence by its sequence too.
    const bool namedByWhere =
        std::strcmp(kind.idColumn, "APPLICATION_ID") == 0 || std::strcmp(kind.idColumn, "PAGE_ID") == 0;
    // With a sequence, both keys are compared whatever namedByWhere says; an empty sequence
    // becomes an IS NULL test.
    if (kind.sequence)
        sql.push_back("  AND " + KeyEquals(kind.sequence, keys.sequence) + " AND " +
                      KeyEquals(kind.idColumn, keys.objId));
    else if (!namedByWhere)
        sql.push_back(" AND " + KeyEquals(kind.idColumn, keys.objId));
    return sql;
}

int ApexRequerySite(const ApexKind& kind) {
    // The site is 80 plus the letter's index here, an order unlike that of ApexKinds: 'R' gives
    // 80, 'A' gives 88 and 'T' gives 95.
    static constexpr char kOrder[] = "RIBPSVCLAGDEFHQT";
    const char* at = std::strchr(kOrder, kind.letter);
    // The letter test is needed because strchr finds the terminator for '\0'; an unknown letter
    // also gives 80.
    return at && kind.letter ? 80 + static_cast<int>(at - kOrder) : 80;
}
