/*
 * Builds the SELECT text that turns a DBA_ base table into a session's ALL_ view, driven by two
 * static tables. kShapes says, per view, which columns hold a row's object type, owner and name,
 * and which columns the view keeps. kRules lists, per view, the ways a row of another schema
 * becomes visible: a system privilege, optionally narrowed to object types, or an object grant
 * found in DBA_TAB_PRIVS. AllViewSelect looks up the shape, picks the column list, and joins every
 * matching rule's condition with OR after the owner test. The accessors expose both tables
 * unchanged.
 */
#include "platform/db/localdict/AllViews.h"

#include <algorithm>
#include <cctype>

#include "platform/db/localdict/SqlTranslate.h"
#include "platform/text/Ascii.h"

namespace db::localdict {
namespace {

constexpr const char* kAnyTable =
    "SELECT ANY TABLE,READ ANY TABLE,INSERT ANY TABLE,UPDATE ANY TABLE,DELETE ANY TABLE,LOCK ANY TABLE";
constexpr const char* kAnyProcedure =
    "CREATE ANY PROCEDURE,ALTER ANY PROCEDURE,DEBUG ANY PROCEDURE,EXECUTE ANY PROCEDURE";
constexpr const char* kAnyType = "CREATE ANY TYPE,ALTER ANY TYPE,DEBUG ANY TYPE,EXECUTE ANY TYPE";
constexpr const char* kAnyTrigger = "CREATE ANY TRIGGER,ALTER ANY TRIGGER,DEBUG ANY TRIGGER";
// Units an EXECUTE grant shows (the declaring part); bodies stay hidden.
constexpr const char* kSpecs = "PACKAGE,PROCEDURE,FUNCTION,TYPE,LIBRARY,JAVA SOURCE";
constexpr const char* kProcedural = "PACKAGE,PACKAGE BODY,PROCEDURE,FUNCTION,LIBRARY,JAVA SOURCE";
// Objects a grant names (never a body).
constexpr const char* kGrantable =
    "TABLE,VIEW,MATERIALIZED VIEW,SEQUENCE,PACKAGE,PROCEDURE,FUNCTION,TYPE,LIBRARY,JAVA SOURCE,JAVA CLASS,"
    "SYNONYM,QUEUE,OPERATOR,INDEXTYPE,DIRECTORY";

// A view may have several rules, and AllViewSelect ORs all of them together. A view with no rule
// keeps only the owner test.
const std::vector<VisibilityRule> kRules = {
    {"ALL_SOURCE", kSpecs, "EXECUTE,DEBUG", ""},
    {"ALL_SOURCE", kProcedural, "", kAnyProcedure},
    {"ALL_SOURCE", "TYPE,TYPE BODY", "", kAnyType},
    {"ALL_SOURCE", "TRIGGER", "", kAnyTrigger},
    {"ALL_OBJECTS", kGrantable, "*", ""},
    {"ALL_OBJECTS", "TABLE,VIEW,MATERIALIZED VIEW", "", kAnyTable},
    {"ALL_OBJECTS", kProcedural, "", kAnyProcedure},
    {"ALL_OBJECTS", "TYPE,TYPE BODY", "", kAnyType},
    {"ALL_OBJECTS", "TRIGGER", "", kAnyTrigger},
    {"ALL_OBJECTS", "SEQUENCE", "", "SELECT ANY SEQUENCE,ALTER ANY SEQUENCE"},
    {"ALL_TABLES", "", "*", kAnyTable},
    {"ALL_TAB_COLUMNS", "", "*", kAnyTable},
    {"ALL_TAB_COMMENTS", "", "*", kAnyTable},
    {"ALL_COL_COMMENTS", "", "*", kAnyTable},
    {"ALL_VIEWS", "", "*", kAnyTable},
    {"ALL_MVIEWS", "", "*", kAnyTable},
    {"ALL_CONSTRAINTS", "", "*", kAnyTable},
    {"ALL_CONS_COLUMNS", "", "*", kAnyTable},
    {"ALL_INDEXES", "", "*", kAnyTable},
    {"ALL_IND_COLUMNS", "", "*", kAnyTable},
    {"ALL_IND_EXPRESSIONS", "", "*", kAnyTable},
    {"ALL_TRIGGERS", "", "", kAnyTrigger},
    {"ALL_TRIGGER_COLS", "", "", kAnyTrigger},
    {"ALL_SEQUENCES", "", "SELECT,ALTER", "SELECT ANY SEQUENCE,ALTER ANY SEQUENCE"},
    {"ALL_SCHEDULER_JOBS", "", "ALTER", "CREATE ANY JOB"},
    {"ALL_SCHEDULER_PROGRAMS", "", "EXECUTE,ALTER", "CREATE ANY JOB,EXECUTE ANY PROGRAM"},
    {"ALL_USERS", "", "", "*"},
};

// Views without a typeColumn get no type filter, and views without grant columns get no grant
// clause, even when their rules name object privileges.
const std::vector<ViewShape> kShapes = {
    {"ALL_SOURCE", "TYPE", "OWNER", "NAME", ""},
    {"ALL_OBJECTS", "OBJECT_TYPE", "OWNER", "OBJECT_NAME", ""},
    {"ALL_TABLES", "", "OWNER", "TABLE_NAME", ""},
    {"ALL_TAB_COLUMNS", "", "OWNER", "TABLE_NAME", ""},
    {"ALL_TAB_COMMENTS", "", "OWNER", "TABLE_NAME", ""},
    {"ALL_COL_COMMENTS", "", "OWNER", "TABLE_NAME", ""},
    {"ALL_VIEWS", "", "OWNER", "VIEW_NAME", ""},
    {"ALL_MVIEWS", "", "OWNER", "MVIEW_NAME", ""},
    {"ALL_CONSTRAINTS", "", "OWNER", "TABLE_NAME", ""},
    {"ALL_CONS_COLUMNS", "", "OWNER", "TABLE_NAME", ""},
    {"ALL_INDEXES", "", "TABLE_OWNER", "TABLE_NAME", ""},
    {"ALL_IND_COLUMNS", "", "TABLE_OWNER", "TABLE_NAME", ""},
    {"ALL_IND_EXPRESSIONS", "", "TABLE_OWNER", "TABLE_NAME", ""},
    {"ALL_SEQUENCES", "", "SEQUENCE_OWNER", "SEQUENCE_NAME", ""},
    {"ALL_SCHEDULER_JOBS", "", "OWNER", "JOB_NAME", ""},
    {"ALL_SCHEDULER_PROGRAMS", "", "OWNER", "PROGRAM_NAME", ""},
    {"ALL_POLICIES", "", "OBJECT_OWNER", "OBJECT_NAME", ""},
    {"ALL_POLICY_GROUPS", "", "OBJECT_OWNER", "OBJECT_NAME", ""},
    {"ALL_USERS", "", "", "",
     "USERNAME,USER_ID,CREATED,COMMON,ORACLE_MAINTAINED,INHERITED,DEFAULT_COLLATION,IMPLICIT,ALL_SHARD"},
};

using ascii::Upper;

// Splits on commas without trimming and drops empty items. For example "A,,B" gives {A, B} and ""
// gives {}. The appended comma flushes the last item.
std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> out;
    std::string item;
    for (char c : list + ",") {
        if (c != ',') {
            item += c;
        } else if (!item.empty()) {
            out.push_back(item);
            item.clear();
        }
    }
    return out;
}

// Quotes each item as a SQL literal and wraps the result in parentheses. For example {SCOTT,
// PUBLIC} becomes a parenthesised, comma-joined list of two quoted literals.
std::string InList(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& i : items)
        out += (out.empty() ? "" : ",") + QuoteLiteral(i);
    return "(" + out + ")";
}

}  // namespace

const std::vector<VisibilityRule>& VisibilityRules() { return kRules; }
const std::vector<ViewShape>& ViewShapes() { return kShapes; }

std::string AllViewSelect(const std::string& allView, const std::string& baseTable, const std::string& ownerColumn,
                          const std::vector<std::string>& columns, const SessionRights& rights) {
    // The loop does not stop at the first match, so if the same view name appeared twice, the
    // later shape would win.
    const std::string view = Upper(allView);
    const ViewShape* shape = nullptr;
    for (const auto& s : kShapes)
        if (view == s.view)
            shape = &s;
    // A column counts as present only if it is non-empty and matches one of the table's columns
    // after upper-casing. This lets a rule or shape naming an absent column fall back quietly
    // instead of producing SQL with an unknown column.
    auto has = [&](const std::string& column) {
        return !column.empty() &&
               std::any_of(columns.begin(), columns.end(), [&](const std::string& c) { return Upper(c) == column; });
    };
    const std::string base = "main." + QuoteName(baseTable);
    auto col = [&](const std::string& column) { return base + "." + QuoteName(column); };

    std::string list;
    // Only the shape's listed columns that the base table really has are kept, in the shape's
    // order. If none of them exist, the list stays empty and the SELECT falls back to every
    // column.
    if (shape && *shape->columns) {
        for (const auto& c : Split(shape->columns))
            if (has(c))
                list += (list.empty() ? "" : ", ") + QuoteName(c);
    }
    const std::string select = "SELECT " + (list.empty() ? std::string("*") : list) + " FROM " + base;
    // A table with no owner column, or a session with dictionary access, sees every row, so no
    // WHERE clause is added.
    if (ownerColumn.empty() || rights.dictionaryAccess)
        return select;

    std::vector<std::string> grantees(rights.grantees.begin(), rights.grantees.end());
    // The baseline condition: the session's own rows and PUBLIC's rows.
    std::string where = col(ownerColumn) + " IN " + InList({rights.user, "PUBLIC"});
    const std::string typeColumn = shape ? shape->typeColumn : "";
    for (const VisibilityRule& rule : kRules) {
        if (view != rule.view)
            continue;
        // A system-privilege list of "*" (ALL_USERS) makes every row visible to every session, so
        // all conditions built so far are dropped.
        if (std::string(rule.systemPrivs) == "*")
            return select;
        std::string typeFilter;
        // The type filter applies only when the view has a type column and the table has it. For
        // ALL_OBJECTS it reads OBJECT_TYPE IN ('TABLE','VIEW','MATERIALIZED VIEW') for the SELECT
        // ANY TABLE rule.
        if (*rule.objectTypes && has(typeColumn))
            typeFilter = col(typeColumn) + " IN " + InList(Split(rule.objectTypes));
        const auto sys = Split(rule.systemPrivs);
        // A held system privilege with no type filter shows the whole view, so the function
        // returns early. With a type filter, every row of those types is added by OR. Example:
        // SELECT ANY TABLE on ALL_OBJECTS adds the three table-like types.
        if (std::any_of(sys.begin(), sys.end(), [&](const std::string& p) { return rights.privs.count(p) > 0; })) {
            if (typeFilter.empty())
                return select;
            where += " OR " + typeFilter;
        }
        // The grant clause needs the grant table plus both grant columns of the shape. Without
        // them, the rule adds nothing for object grants.
        if (*rule.objectPrivs && rights.grantTable && shape && has(shape->grantOwner) && has(shape->grantName)) {
            // A row is visible if the session, PUBLIC or any reached role holds a grant on the
            // row's object. Example for ALL_SEQUENCES: P.OWNER = SEQUENCE_OWNER AND P.TABLE_NAME =
            // SEQUENCE_NAME AND P.PRIVILEGE IN ('SELECT','ALTER').
            std::string grant = "EXISTS (SELECT 1 FROM main.DBA_TAB_PRIVS P WHERE P.OWNER = " + col(shape->grantOwner) +
                                " AND P.TABLE_NAME = " + col(shape->grantName) + " AND P.GRANTEE IN " +
                                InList(grantees);
            if (std::string(rule.objectPrivs) != "*")
                grant += " AND P.PRIVILEGE IN " + InList(Split(rule.objectPrivs));
            grant += ")";
            where += " OR " + (typeFilter.empty() ? grant : "(" + typeFilter + " AND " + grant + ")");
        }
    }
    return select + " WHERE " + where;
}

}  // namespace db::localdict
