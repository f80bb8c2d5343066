/*
 * Produces a table's column listing for the code viewer, and a one-line search buffer for name
 * hits. The shown LoadNmToMemo runs the same column statement twice: the first pass only measures
 * the widest value of each field, and the second pads every row to those widths, so titles and
 * lines align. ColumnTypeText turns a row's dictionary type fields into a declared type such as
 * VARCHAR2(30 Byte) or NUMBER(10,2). Both passes call it, so the measured width and the printed
 * width agree.
 */
#include "search/load/TableListing.h"

#include <algorithm>
#include <vector>

#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "platform/text/Unicode.h"
#include "search/load/DictRows.h"
#include "search/load/Listing.h"
#include "search/load/SourceLoaders.h"

namespace {

constexpr int SiteColumnsWidths = 51;
constexpr int SiteColumnsLines = 52;

// Blank or non-numeric text counts as 0.
int ToInt(const std::string& text) { return StrToIntDef(Trim(text), 0); }

std::vector<std::string> ColumnStatement(const AppState& s, const Rec_Sel& rec) {
    std::vector<std::string> sql = {
        "SELECT T.column_id ID,  T.column_name as NAME, data_type as TYPE,",
        "decode(data_type, 'CHAR', char_length, 'VARCHAR', char_length, 'VARCHAR2', char_length,",
        "'NCHAR', char_length, 'NVARCHAR', char_length, 'NVARCHAR2', char_length,null) CLEN, NULLABLE,",
        "Decode( data_type, 'NUMBER', data_precision + data_scale, data_length ) LEN,",
        "data_precision PR1,DECODE( data_precision,NULL,'N','E') PR2, data_scale SC1,DECODE( data_scale,NULL,'N','E') "
        "SC2,data_length  DLEN, data_default DATA_DEF, COMMENTS,T.CHAR_USED",
        "FROM " + s.DictTabColumns + " T," + s.DictColComments + " C",
        "WHERE C.table_name=T.Table_Name",
        "and C.column_name=T.column_Name",
        "and T.table_name = " + SqlQuote(rec.NAME),
    };
    // For DictLevel 1 the owner clauses are left out. Ordering by column_id keeps the rows in the
    // same order in both passes.
    if (s.DictLevel != 1) {
        sql.push_back("and C.OWNER=T.OWNER");
        sql.push_back("and T.OWNER = " + SqlQuote(rec.OWNER));
    }
    sql.push_back("order by column_id");
    return sql;
}

TableColumnRow ReadTypeFields(const db::Query& q) {
    TableColumnRow row;
    row.type = q.FieldByName("TYPE").AsString();
    row.clen = q.FieldByName("CLEN").AsString();
    row.len = q.FieldByName("LEN").AsString();
    row.pr1 = q.FieldByName("PR1").AsString();
    row.pr2 = q.FieldByName("PR2").AsString();
    row.sc1 = q.FieldByName("SC1").AsString();
    row.sc2 = q.FieldByName("SC2").AsString();
    row.charUsed = q.FieldByName("CHAR_USED").AsString();
    return row;
}

std::size_t Chars(const std::string& s) { return utf8::Length(s); }

}  // namespace

std::string ColumnTypeText(const TableColumnRow& row) {
    std::string type = row.type;
    // CLEN is set by the statement only for character types. NCHAR and NVARCHAR2 get no Byte or
    // Char suffix. For example, VARCHAR2 with CLEN 30 and CHAR_USED "B" gives "VARCHAR2(30 Byte)".
    if (ToInt(row.clen) > 0) {
        std::string suffix;
        if (row.type != "NCHAR" && row.type != "NVARCHAR2") {
            if (row.charUsed == "B")
                suffix = " Byte";
            else if (row.charUsed == "C")
                suffix = " Char";
        }
        type = row.type + "(" + row.clen + suffix + ")";
    }
    // PR2 and SC2 hold "E" when precision or scale is set, and a NUMBER with neither stays bare.
    // With no precision and scale 0 it becomes INTEGER; precision 10 with scale 2 gives
    // "NUMBER(10,2)"; precision 5 with scale 0 gives "NUMBER(5)".
    if (type == "NUMBER" && !(row.pr2 == "N" && row.sc2 == "N")) {
        if (row.pr2 == "N" && ToInt(row.sc1) == 0)
            type = "INTEGER";
        else if (ToInt(row.sc1) != 0)
            type = type + "(" + row.pr1 + "," + row.sc1 + ")";
        else
            type = type + "(" + row.pr1 + ")";
    }
    if (type == "RAW" || type == "UROWID")
        type = type + "(" + row.len + ")";
    if (type == "FLOAT")
        type = type + "(" + row.pr1 + ")";
    return type;
}

void LoadNmToMemo(AppState& s, Rec_Sel& rec) {
    if (ReuseMemo1(s, rec))
        return;
    rec.Memo1 = {rec.NAME};
    FinishMemo1(s, rec);
}

void LoadNmToMemo(AppState& s, const Rec_Sel& rec, MemoLines& view) {
    view.clear();
    view.push_back(ListingHeader(rec));
    // Objects other than tables show only the header line.
    if (rec.TIP != "TABLE")
        return;

    // Widths first, lines second: the same statement read twice.
    std::size_t rows = 0, wName = 1, wType = 0, wDef = 0, wCmt = 0;
    ForEachRow(s, SiteColumnsWidths, ColumnStatement(s, rec), [&](const db::Query& q) {
        ++rows;
        wName = std::max(wName, Chars(q.FieldByName("NAME").AsString()));
        wType = std::max(wType, Chars(ColumnTypeText(ReadTypeFields(q))));
        wDef = std::max(wDef, Chars(q.FieldByName("DATA_DEF").AsString()));
        wCmt = std::max(wCmt, Chars(q.FieldByName("COMMENTS").AsString()));
        return true;
    });

    // The ID column is as wide as the digits of the row count: 120 rows give width 3.
    const std::size_t wId = std::to_string(rows).size();
    std::string defaultTitle;
    if (wDef > 0) {
        // A default column exists only when some default is set. Its width is the longest default
        // plus two, at least 10 and at most 40. A 45-character default gets width 40 and is cut to
        // it below.
        wDef = std::min<std::size_t>(std::max<std::size_t>(wDef + 2, 10), 40);
        defaultTitle = ColumnTitle("Default", wDef);
    }
    // Each title's width matches a row's field plus the separator after it. For example, "_ID"
    // padded to wId + 3 covers the right-aligned number and ".  ".
    view.push_back(ColumnTitle("_ID", wId + 3) + ColumnTitle("Name", wName + 2) + ColumnTitle("__Data Type", wType) +
                   "Null?__" + defaultTitle + ColumnTitle("Comments", wCmt + 2));

    ForEachRow(s, SiteColumnsLines, ColumnStatement(s, rec), [&](const db::Query& q) {
        // With no defaults wDef is 0, so CutChars gives "" and no padding is added, and only the
        // separators remain where the default column would be.
        std::string def = CutChars(q.FieldByName("DATA_DEF").AsString(), wDef);
        if (wDef > 0)
            def = PadRight(def, wDef);
        view.push_back(
            PadLeft(q.FieldByName("ID").AsString(), wId) + ".  " + PadRight(q.FieldByName("NAME").AsString(), wName) +
            "  " + PadRight(ColumnTypeText(ReadTypeFields(q)), wType) + "  " + q.FieldByName("NULLABLE").AsString() +
            "    " + def + "  " + PadRight(q.FieldByName("COMMENTS").AsString(), wCmt));
        return true;
    });
}
