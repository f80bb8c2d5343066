/*
 * Builds the text listings shown for an index and for a constraint from data dictionary views. The
 * statement builders return SQL as a vector of text lines and add owner filters only when
 * DictLevel is not 1; in level 1 the owner comes from USER. LoadIndToMemo runs the index-column
 * statement twice. The first run measures column widths and the highest position, and the second
 * emits padded rows under a title, followed by a block of index properties. LoadConsToMemo reads
 * the constraint row, then for key and referential constraints runs further queries for column
 * lists and the referenced table before writing labelled property lines.
 */
#include <algorithm>

#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "platform/text/Unicode.h"
#include "search/load/DictRows.h"
#include "search/load/Listing.h"
#include "viewer/listings/ListingRows.h"
#include "viewer/listings/ObjectListings.h"

namespace {

constexpr int SiteIndexWidths = 53;
constexpr int SiteIndexLines = 54;
constexpr int SiteIndexProperties = 55;
constexpr int SiteConstraint = 56;
constexpr int SiteConsColumns = 57;
constexpr int SiteRefColumns = 58;
constexpr int SiteRefTable = 59;

// Label column width shared by every property line of both listings; ConstraintRule is the length
// of the rule above the constraint properties.
constexpr std::size_t LabelWidth = 25;
constexpr std::size_t ConstraintRule = 50;

std::size_t Chars(const std::string& s) { return utf8::Length(s); }

// An expression of a function-based index stands for its hidden column.
std::string IndexColumnText(const db::Query& q) {
    const std::string exp = ColText(q, "COL_EXP");
    // When COL_EXP is empty, as for a plain column with no matching expression row, the column's
    // own name is shown.
    return exp.empty() ? ColText(q, "COL_NM") : exp;
}

// The column names of a constraint joined by ",".
std::string ConsColumnList(AppState& s, int site, const std::string& name, const std::string& owner) {
    std::string list;
    ForEachRow(s, site, ConsColumnsSql(s, name, owner), [&](const db::Query& q) {
        // The separator goes before every name but the first, so three columns give "A,B,C" and no
        // rows give an empty string.
        if (!list.empty())
            list += ",";
        list += ColText(q, "COLUMN_NAME");
        return true;
    });
    return list;
}

}  // namespace

std::vector<std::string> IndexColumnsSql(const AppState& s, const Rec_Sel& rec) {
    // DictLevel 1 is the current-user form: the owner is read as USER and no owner filters are
    // added.
    const bool user = s.DictLevel == 1;
    // The (+) markers outer-join the expression view B, so every index column appears even without
    // an expression. Ordering by column_position makes the last row carry the highest position.
    std::vector<std::string> sql = {
        "SELECT a.column_name COL_NM,a.column_length COL_LN,a.column_position NR,b.column_expression COL_EXP,",
        "a.descend ORD, a.TABLE_NAME TAB_NM,",
        user ? "USER IND_OWN,a.index_name IND_NAME" : "a.index_owner IND_OWN,a.index_name IND_NAME",
        "FROM " + s.DictIndColumns + " A," + s.DictIndExpressions + " B",
        "WHERE a.index_name = " + SqlQuote(rec.NAME),
        "and b.index_name(+)=a.index_name AND b.TABLE_NAME(+) = a.TABLE_NAME",
        "and b.column_position(+)=a.column_position",
    };
    if (!user) {
        // In the other form the join also matches owners, so expressions of a same-named index in
        // another schema do not attach, and only the index of rec.OWNER is read.
        sql.push_back("and b.index_owner(+)=a.index_owner AND b.TABLE_OWNER(+) = a.TABLE_OWNER");
        sql.push_back("and a.index_owner = " + SqlQuote(rec.OWNER));
    }
    sql.push_back("order by a.column_position");
    return sql;
}

std::vector<std::string> IndexPropertiesSql(const AppState& s, const Rec_Sel& rec) {
    const bool user = s.DictLevel == 1;
    // Outside the current-user form the table may belong to another schema than
    // the index: its own owner is read for the "Table" line.
    std::vector<std::string> sql = {
        user ? "Select A.INDEX_NAME, A.INDEX_TYPE,A.UNIQUENESS,A.STATUS,USER OWNER,"
             : "Select A.INDEX_NAME, A.INDEX_TYPE,A.UNIQUENESS,A.STATUS,A.OWNER,",
        user ? "A.TABLE_NAME,A.TABLE_TYPE,A.TABLESPACE_NAME,A.TEMPORARY"
             : "A.TABLE_NAME,A.TABLE_TYPE,A.TABLESPACE_NAME,A.TEMPORARY,A.TABLE_OWNER",
        "FROM " + s.DictIndexes + " A",
        "WHERE a.index_name = " + SqlQuote(rec.NAME),
    };
    if (!user)
        sql.push_back("and a.owner = " + SqlQuote(rec.OWNER));
    return sql;
}

void LoadIndToMemo(AppState& s, const Rec_Sel& rec, MemoLines& view) {
    view.clear();
    view.push_back(ListingHeader(rec));

    // Widths first, lines second: the same statement read twice.
    std::size_t wCol = 5, wInd = 6, wTab = 6;
    // With no rows, last stays "0", so wNr is 1 and the narrow "Nr" title is used.
    std::string last = "0";
    ForEachRow(s, SiteIndexWidths, IndexColumnsSql(s, rec), [&](const db::Query& q) {
        wCol = std::max(wCol, Chars(IndexColumnText(q)));
        wInd = std::max(wInd, Chars(ColText(q, "IND_NAME")));
        wTab = std::max(wTab, Chars(ColText(q, "TAB_NM")));
        // Rows arrive in position order, so after the loop last holds the highest position.
        last = ColWhole(q, "NR");
        return true;
    });
    // The digit count of the highest position sizes the number column. For example, positions 1 to
    // 12 leave "12", so wNr is 2 and the title is "_Nr" over width 5.
    const std::size_t wNr = last.size();
    const std::string title = ColumnTitle(wNr == 1 ? "Nr" : "_Nr", wNr + 3) + ColumnTitle("_Column", wCol + 2) +
                              ColumnTitle("__Index", wInd) + ColumnTitle("___Table", wTab) + ColumnTitle("_Order", 8);
    // Lines go below the title, which needs the widths first.
    MemoLines rows;
    ForEachRow(s, SiteIndexLines, IndexColumnsSql(s, rec), [&](const db::Query& q) {
        // The number is right-aligned to wNr and followed by ".  ", so with wNr 2 position 3
        // starts as " 3.  ". Fields are padded to the measured widths and joined by two blanks.
        rows.push_back(PadLeft(ColWhole(q, "NR"), wNr) + ".  " + PadRight(IndexColumnText(q), wCol) + "  " +
                       PadRight(ColText(q, "IND_NAME"), wInd) + "  " + PadRight(ColText(q, "TAB_NM"), wTab) + "  " +
                       PadRight(ColText(q, "ORD"), 6));
        return true;
    });
    view.push_back(title);
    view.insert(view.end(), rows.begin(), rows.end());

    // The rule is as long as the title in characters, not bytes.
    view.push_back(RuleLine(Chars(title)));
    const bool user = s.DictLevel == 1;
    ForEachRow(s, SiteIndexProperties, IndexPropertiesSql(s, rec), [&](const db::Query& q) {
        // OWNER and TABLE_OWNER each exist only in one form of IndexPropertiesSql, so this choice
        // must use the same DictLevel test as that builder.
        const std::string tableOwner = user ? ColText(q, "OWNER") : ColText(q, "TABLE_OWNER");
        view.push_back(PropertyLine("Index Name ", LabelWidth, ColText(q, "INDEX_NAME")));
        view.push_back(PropertyLine("Index Type ", LabelWidth, ColText(q, "INDEX_TYPE")));
        view.push_back(PropertyLine("Uniqueness ", LabelWidth, ColText(q, "UNIQUENESS")));
        view.push_back(PropertyLine("Status ", LabelWidth, ColText(q, "STATUS")));
        view.push_back(PropertyLine("Table ", LabelWidth, tableOwner + "." + ColText(q, "TABLE_NAME")));
        view.push_back(PropertyLine("Table Type ", LabelWidth, ColText(q, "TABLE_TYPE")));
        view.push_back(PropertyLine("Tablespace ", LabelWidth, ColText(q, "TABLESPACE_NAME")));
        // Any value other than "N", including an empty one, shows as yes.
        view.push_back(YesNoLine("Temporary ", LabelWidth, ColText(q, "TEMPORARY") != "N"));
        return true;
    });
}

// Linear lookup of the one-letter constraint type; an unknown or empty letter gives "Undefined".
std::string ConstraintTypeText(const std::string& letter) {
    static const struct {
        const char* letter;
        const char* text;
    } kTypes[] = {
        {"C", "Check constraint on a table"},
        {"P", "Primary key"},
        {"U", "Unique key"},
        {"R", "Referential integrity"},
        {"V", "With check option, on a view"},
        {"O", "With read only, on a view"},
        {"H", "Hash expression"},
        {"F", "Constraint that involves a REF column"},
        {"S", "Supplemental logging"},
    };
    for (const auto& t : kTypes)
        if (letter == t.letter)
            return t.text;
    return "Undefined";
}

// Unlike the other builders, this one always filters by owner and takes the view name as a
// parameter rather than from the state.
std::vector<std::string> ConstraintSql(const Rec_Sel& rec, const std::string& dictConstraints) {
    return {
        "Select  owner,  constraint_name, constraint_type,status, table_name,   r_owner, r_constraint_name, "
        "delete_rule,",
        "deferrable, deferred, validated, generated,  bad, last_change  ,rely  ,index_owner, "
        "index_name,SEARCH_CONDITION",
        "FROM " + dictConstraints,
        "WHERE owner =  " + SqlQuote(rec.OWNER) + " and constraint_name = " + SqlQuote(rec.NAME),
    };
}

// Ordered by position, so the joined list follows the key's column order.
std::vector<std::string> ConsColumnsSql(const AppState& s, const std::string& name, const std::string& owner) {
    std::vector<std::string> sql = {"Select column_name, position", "FROM " + s.DictConsColumns,
                                    "WHERE constraint_name = " + SqlQuote(name)};
    if (s.DictLevel != 1)
        sql.push_back("and owner = " + SqlQuote(owner));
    sql.push_back("order by position");
    return sql;
}

// Reads the table that owns the named constraint; LoadConsToMemo uses it for the referenced side
// of a foreign key.
std::vector<std::string> RefTableSql(const AppState& s, const std::string& name, const std::string& owner) {
    std::vector<std::string> sql = {"Select table_name", "FROM " + s.DictConstraints,
                                    "WHERE constraint_name = " + SqlQuote(name)};
    if (s.DictLevel != 1)
        sql.push_back("and owner = " + SqlQuote(owner));
    return sql;
}

void LoadConsToMemo(AppState& s, const Rec_Sel& rec, MemoLines& view) {
    view.clear();
    view.push_back(ListingHeader(rec));

    // A default Row is all empty, so when no constraint row is found every property line still
    // prints, with an empty value.
    struct Row {
        std::string owner, name, type, status, table, rOwner, rName, deleteRule, deferrable, deferred, validated,
            generated, lastChange, rely, indexOwner, indexName, condition;
    };
    bool found = false;
    Row r;
    // If several rows come back, the last one wins.
    ForEachRow(s, SiteConstraint, ConstraintSql(rec, s.DictConstraints), [&](const db::Query& q) {
        found = true;
        r = {ColText(q, "OWNER"),
             ColText(q, "CONSTRAINT_NAME"),
             ColText(q, "CONSTRAINT_TYPE"),
             ColText(q, "STATUS"),
             ColText(q, "TABLE_NAME"),
             ColText(q, "R_OWNER"),
             ColText(q, "R_CONSTRAINT_NAME"),
             ColText(q, "DELETE_RULE"),
             ColText(q, "DEFERRABLE"),
             ColText(q, "DEFERRED"),
             ColText(q, "VALIDATED"),
             ColText(q, "GENERATED"),
             ColDate(q, "LAST_CHANGE", "00", s.UserFormats),
             ColText(q, "RELY"),
             ColText(q, "INDEX_OWNER"),
             ColText(q, "INDEX_NAME"),
             ColText(q, "SEARCH_CONDITION")};
        return true;
    });

    const std::string& t = r.type;
    // Unique, primary and referential constraints get their column list on the Table Name line.
    const bool keyed = t == "U" || t == "P" || t == "R";
    std::string typeText, systemNamed, tableText = r.table, nameText = r.name;
    std::string refColumns, refTable;
    if (found) {
        typeText = ConstraintTypeText(t);
        const std::string generated = utf8::Lower(r.generated);
        // GENERATED is lowered and "user name" counts as not system named. Any other value counts
        // as system named, so "GENERATED NAME" gives "Yes (generated name)".
        systemNamed = generated == "user name" ? "No (" + generated + ")" : "Yes (" + generated + ")";
        if (keyed)
            tableText += " (Column: " + utf8::Lower(ConsColumnList(s, SiteConsColumns, rec.NAME, rec.OWNER)) + ")";
        if (t == "R") {
            // The referenced columns and table are looked up through r_owner and
            // r_constraint_name; if several table rows return, the last one sets refTable.
            refColumns = " (Column: " + utf8::Lower(ConsColumnList(s, SiteRefColumns, r.rName, r.rOwner)) + ")";
            ForEachRow(s, SiteRefTable, RefTableSql(s, r.rName, r.rOwner), [&](const db::Query& q) {
                refTable = ColText(q, "TABLE_NAME");
                return true;
            });
        }
        // Check and REF-column constraints label their condition as "Check". Other types append
        // the condition only when it is non-empty.
        if (t == "C" || t == "F")
            nameText += " (Check: " + r.condition + ")";
        else if (!r.condition.empty())
            nameText += " (" + r.condition + ")";
    }

    const std::size_t w = LabelWidth;
    view.push_back(RuleLine(ConstraintRule));
    view.push_back(PropertyLine("Owner ", w, r.owner));
    view.push_back(PropertyLine("Constraint Name ", w, nameText));
    view.push_back(PropertyLine("Type ", w, typeText));
    view.push_back(PropertyLine("System Named ", w, systemNamed));
    view.push_back(PropertyLine("Status ", w, r.status));
    view.push_back(PropertyLine("Table Name", w, tableText));
    // The reference and delete-rule lines are written only for referential constraints.
    if (t == "R") {
        view.push_back(PropertyLine("Ref Constraint ", w, r.rOwner + "." + r.rName));
        view.push_back(PropertyLine("Ref Table ", w, r.rOwner + "." + refTable + refColumns));
        view.push_back(PropertyLine("Delete Rule ", w, r.deleteRule));
    }
    view.push_back(PropertyLine("Deferrable ", w, r.deferrable));
    view.push_back(PropertyLine("Deferred ", w, r.deferred));
    view.push_back(PropertyLine("Validated ", w, r.validated));
    // The Rely line is left out when the value is empty.
    if (!r.rely.empty())
        view.push_back(PropertyLine("Rely ", w, r.rely));
    view.push_back(PropertyLine("Last Change ", w, r.lastChange));
    // Only unique and primary keys show their supporting index.
    if (t == "U" || t == "P")
        view.push_back(PropertyLine("Index Name", w, r.indexOwner + "." + r.indexName));
}
