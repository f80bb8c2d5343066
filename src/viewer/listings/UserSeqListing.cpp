/*
 * Builds the property listings of a database user and of a sequence. For a user, the kUserLines
 * table names each column with its label, kind, and the dictionary levels and server versions that
 * show it. UserColumns, UserSql and the row loop all walk that table through Shown, so the
 * statement's columns and the printed lines keep one order. LoadUserToMemo first asks the users
 * view for its column names with a statement that reads no row, keeps only the wanted columns the
 * view has, then reads the user's row. The sequence listing joins the objects and sequences views
 * on the record's name.
 */
#include <algorithm>

#include "core/session/ConnEvents.h"
#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "platform/text/Unicode.h"
#include "search/load/DictRows.h"
#include "search/load/Listing.h"
#include "viewer/listings/ListingRows.h"
#include "viewer/listings/ObjectListings.h"

namespace {

constexpr int SiteUser = 60;
constexpr int SiteSequence = 70;
constexpr std::size_t LabelWidth = 25;
constexpr std::size_t RuleWidth = 35;

enum class Kind { Text, Whole, Date };
struct UserLine {
    const char* label;
    const char* column;
    Kind kind;
    // Whether the line shows at dictionary level 1, 2 or 3; Shown takes any level other than 1 or
    // 2 as level 3.
    bool level1, level2, level3;
    bool laterVersion;  // only on servers above major version 10
};
const UserLine kUserLines[] = {
    {"User Id ", "USER_ID", Kind::Whole, true, true, true, false},
    {"User Name ", "USERNAME", Kind::Text, true, true, true, false},
    {"Account Status ", "ACCOUNT_STATUS", Kind::Text, true, false, true, false},
    {"Default Tablespace ", "DEFAULT_TABLESPACE", Kind::Text, true, false, true, false},
    {"Temporary Tableapace ", "TEMPORARY_TABLESPACE", Kind::Text, true, false, true, false},
    {"Profile ", "PROFILE", Kind::Text, false, false, true, false},
    {"Date Created ", "CREATED", Kind::Date, true, true, true, false},
    {"Password Expire Date ", "EXPIRY_DATE", Kind::Date, true, false, true, false},
    {"Lock Date ", "LOCK_DATE", Kind::Date, true, false, true, false},
    {"Initial Resource Consumer Group ", "INITIAL_RSRC_CONSUMER_GROUP", Kind::Text, true, false, true, false},
    {"External Name ", "EXTERNAL_NAME", Kind::Text, true, false, true, false},
    {"Password Versions ", "PASSWORD_VERSIONS", Kind::Text, false, false, true, true},
    {"Editions Enabled ", "EDITIONS_ENABLED", Kind::Text, false, false, true, true},
    {"Authenyication Type ", "AUTHENTICATION_TYPE", Kind::Text, false, false, true, true},
};

bool Shown(const UserLine& l, int level, int ver) {
    const bool atLevel = level == 1 ? l.level1 : level == 2 ? l.level2 : l.level3;
    // The version test applies on top of the level, e.g. "Password Versions" shows at level 3 on
    // major version 11 but not on 10, and never at levels 1 or 2.
    return atLevel && (!l.laterVersion || ver > 10);
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// Table order is kept, e.g. level 2 gives USER_ID, USERNAME, CREATED whatever the version.
std::vector<std::string> UserColumns(int dictLevel, int oraMajorVer) {
    std::vector<std::string> columns;
    for (const UserLine& l : kUserLines)
        if (Shown(l, dictLevel, oraMajorVer))
            columns.push_back(l.column);
    return columns;
}

std::vector<std::string> UserSql(const AppState& s, const Rec_Sel& rec, const std::vector<std::string>& columns) {
    std::string list;
    for (const std::string& c : columns)
        list += (list.empty() ? "" : ", ") + c;
    return {"SELECT " + list + " FROM " + s.DictUsers + " A", "WHERE a.username = " + SqlQuote(rec.NAME)};
}

void LoadUserToMemo(AppState& s, const Rec_Sel& rec, MemoLines& view) {
    view.clear();
    view.push_back("Object: " + rec.TIP + ", Name: " + rec.NAME);

    // Which of the wanted columns this server's view has (11.1 lacks the last two
    // of the administrator's view): learnt from a statement that reads no row.
    std::vector<std::string> present;
    // When this probe adds no names, no wanted column counts as present, columns stays empty and
    // the listing ends after its rule line.
    GuardQuery(s, SiteUser, [&] {
        if (!s.ConectOra)
            throw db::Error(0, "Not connected");
        db::Query q(*s.ConectOra);
        q.SQL = {"SELECT * FROM " + s.DictUsers + " A", "WHERE 1 = 0"};
        q.Open();
        for (const std::string& name : q.FieldNames())
            present.push_back(utf8::Upper(name));
    });
    std::vector<std::string> columns;
    for (const std::string& c : UserColumns(s.DictLevel, rec.OraMajorVer))
        if (Contains(present, c))
            columns.push_back(c);

    // The rule line is written even when no property line follows.
    view.push_back(RuleLine(RuleWidth));
    if (columns.empty())
        return;
    ForEachRow(s, SiteUser, UserSql(s, rec, columns), [&](const db::Query& q) {
        // The table is walked again, rather than columns, to get each column's label and kind; the
        // same Shown test plus the presence test pick exactly the selected columns, in the same
        // order.
        for (const UserLine& l : kUserLines) {
            if (!Shown(l, s.DictLevel, rec.OraMajorVer) || !Contains(columns, l.column))
                continue;
            std::string value;
            switch (l.kind) {
                case Kind::Text: value = ColText(q, l.column); break;
                case Kind::Whole: value = ColWhole(q, l.column); break;
                case Kind::Date: value = ColDate(q, l.column, "00", s.UserFormats); break;
            }
            view.push_back(PropertyLine(l.label, LabelWidth, value));
        }
        return true;
    });
}

std::vector<std::string> SequenceSql(const AppState& s, const Rec_Sel& rec) {
    // At level 1 the owner is the session's USER and no owner condition is added; at other levels
    // the row must belong to rec.OWNER, with the two views joined on owner as well as name.
    const bool user = s.DictLevel == 1;
    std::vector<std::string> sql = {
        user ? "Select USER OWNER, o.OBJECT_NAME, o.LAST_DDL_TIME, o.created, to_char(s.min_value) min_value, "
               "to_char(s.max_value) max_value, to_char(s.last_number) last_number, s.cycle_flag, s.order_flag, "
               "s.cache_size, s.increment_by"
             : "Select o.owner, o.OBJECT_NAME, o.LAST_DDL_TIME, o.created, to_char(s.min_value) min_value, "
               "to_char(s.max_value) max_value, to_char(s.last_number) last_number, s.cycle_flag, s.order_flag, "
               "s.cache_size, s.increment_by",
        "FROM " + s.DictObjects + " O," + s.DictSequences + " S",
        "WHERE o.object_type = 'SEQUENCE' and o.object_name = s.sequence_name",
        "  AND o.object_name = " + SqlQuote(rec.NAME),
    };
    if (!user)
        sql.push_back("and o.owner = s.sequence_owner and o.owner = " + SqlQuote(rec.OWNER));
    return sql;
}

void LoadSeqToMemo(AppState& s, const Rec_Sel& rec, MemoLines& view) {
    view.clear();
    view.push_back("Object: " + rec.TIP + ", Name: " + rec.NAME);
    view.push_back(RuleLine(RuleWidth));
    const std::size_t w = LabelWidth;
    ForEachRow(s, SiteSequence, SequenceSql(s, rec), [&](const db::Query& q) {
        view.push_back(PropertyLine("Owner ", w, ColText(q, "OWNER")));
        // Only INCREMENT_BY goes through ColWhole (NULL as "0"); CACHE_SIZE is shown as text, NULL
        // as "".
        view.push_back(PropertyLine("Increment_by ", w, ColWhole(q, "INCREMENT_BY")));
        view.push_back(PropertyLine("Next Value ", w, ColText(q, "LAST_NUMBER")));
        view.push_back(PropertyLine("Min Value ", w, ColText(q, "MIN_VALUE")));
        view.push_back(PropertyLine("Max Value ", w, ColText(q, "MAX_VALUE")));
        view.push_back(PropertyLine("Cache Size ", w, ColText(q, "CACHE_SIZE")));
        // Any flag other than "N", NULL's "" included, prints as yes.
        view.push_back(YesNoLine("Cycle ", w, ColText(q, "CYCLE_FLAG") != "N"));
        view.push_back(YesNoLine("Order ", w, ColText(q, "ORDER_FLAG") != "N"));
        view.push_back(PropertyLine("Created ", w, ColDate(q, "CREATED", "00", s.UserFormats)));
        view.push_back(PropertyLine("Last DDL ", w, ColDate(q, "LAST_DDL_TIME", "00", s.UserFormats)));
        return true;
    });
}
