/*
 * Builds the APEX report statements and turns a report table plus the single row its statement
 * read into report lines. ApexReportHit::From takes the hit's padded fields, and ApexReportSql
 * builds the statement from the table's select, from and key parts. The writers run that statement
 * and pass the row to ApexReportLines, which writes the description, headers and optional hit
 * block through ApexReportHead, then the detail list. It passes LdStrToMemo's block flag from each
 * call into the next. The report-column writer instead follows the head with RptColsTableLines
 * over all rows of RptColsSql. Every width is counted in UTF-8 characters, not bytes.
 */
#include "viewer/apex/ApexReport.h"

#include <algorithm>

#include "core/state/RecSel.h"
#include "core/util/TextUtil.h"
#include "platform/db/Db.h"
#include "platform/text/Unicode.h"
#include "viewer/apex/ApexReportLayout.h"
#include "viewer/highlighter/SynHighlighterGR001.h"

namespace {

// Dotted label width of the header lines and the hit block, so their values start after 26
// characters (25 plus the separating blank).
constexpr int kHeaderLabelWidth = 25;

// Drops trailing characters of code 32 or less (blanks, tabs, CR, LF and other control
// characters); leading ones stay.
std::string TrimRight(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= 32)
        --n;
    return std::string(s.substr(0, n));
}

// Pads on the left to width, counted in UTF-8 characters; a value as long or longer comes back
// whole, never cut.
std::string RightAlign(const std::string& s, std::size_t width) {
    const std::size_t len = utf8::Length(s);
    return len >= width ? s : std::string(width - len, ' ') + s;
}

std::string Fill(const std::string& s, int width) {
    const int len = static_cast<int>(utf8::Length(s));
    return len >= width ? s : s + std::string(static_cast<std::size_t>(width - len), ' ');
}

// The id is right-aligned in 8 characters, followed by a blank and the name column, then trailing
// blanks are dropped. So HeaderId::None without a name gives an empty value, for which LdStrToMemo
// writes no line. Example: AppId 100 with name "Demo" gives "     100 Demo"; a NULL id column
// under HeaderId::Column shows as 0.
std::string HeaderValue(const ReportHeader& h, const ApexReportHit& hit, const ReportRow& row) {
    std::string id;
    switch (h.id) {
        case HeaderId::None: break;
        case HeaderId::AppId: id = std::to_string(hit.appId); break;
        case HeaderId::PageId: id = std::to_string(hit.pageId); break;
        case HeaderId::Sequence: id = hit.sequence; break;
        case HeaderId::Column: id = std::to_string(ReportWhole(row, h.idColumn)); break;
    }
    std::string v = RightAlign(id, 8);
    if (h.nameColumn)
        v += " " + ReportText(row, h.nameColumn);
    std::size_t n = v.size();
    while (n > 0 && v[n - 1] == ' ')
        --n;
    v.resize(n);
    return v;
}

// Whole shows a NULL column as "0"; Parent ignores d.column and builds its text from the
// breadcrumb columns; Text falls through to the plain column text.
std::string DetailValue(const ReportDetail& d, const ReportRow& row) {
    switch (d.kind) {
        case DetailKind::Whole: return std::to_string(ReportWhole(row, d.column));
        case DetailKind::Parent: return BreadcrumbParentText(row);
        case DetailKind::Text: break;
    }
    return ReportText(row, d.column);
}

}  // namespace

const char* const kApexReportNotReadNotice = "The report could not be read; the log names the cause.";

// Listed as the heading line writes them, except that "_Col.Alig_" and "_Head.Alig_" appear as the
// pieces on either side of their dot, with "Alig_" listed once for both.
const char* const kRptColsHeadingWords[13] = {"_Alias_",      "_Heading_",   "_Col",        "Alig_",      "_Head",
                                              "_Show_",       "_Sum_",       "_Sort_",      "_Link_Url_", "_Link_Text_",
                                              "_Ref_Schema_", "_Ref_Table_", "_Ref_Column_"};

// The sequence loses blanks at both ends through Trim; the other text fields lose only trailing
// characters of code 32 or less; the ids are copied as they are.
ApexReportHit ApexReportHit::From(const Rec_Sel& rec) {
    ApexReportHit h;
    h.appId = rec.APP_ID;
    h.pageId = rec.PAGE_ID;
    h.sequence = Trim(rec.SEQUENCE);
    h.objId = TrimRight(rec.OBJ_ID);
    h.text = TrimRight(rec.TEXT);
    h.tipS = TrimRight(rec.TIP_S);
    return h;
}

std::string ReportText(const ReportRow& row, const std::string& column) {
    const auto it = row.find(column);
    return it == row.end() ? std::string() : it->second;
}

// A NULL column or an empty row gives 0. Otherwise the text is wrapped in a non-null db::Value so
// db::Field's own integer conversion reads it, as it would a fetched field.
int ReportWhole(const ReportRow& row, const std::string& column) {
    const auto it = row.find(column);
    if (it == row.end())
        return 0;
    db::Value v;
    v.isNull = false;
    v.text = it->second;
    return db::Field(&v).AsInteger();
}

// Lines in order are the select lines, one From line, the WHERE line, at most one key line, then
// the extra keys verbatim. Each from piece is written right after schema and ".", with nothing
// added between pieces. Example: schema "S", from {"T1"}, appId 100, page level with page 5 gives
// "From S.T1" and "...= 100 AND PAGE_ID = 5". Keys are compared as TO_CHAR text. A sequence column
// without an id column adds no key line.
std::vector<std::string> ApexReportSql(const ApexReportTable& t, const ApexReportHit& hit, const std::string& schema) {
    std::vector<std::string> sql(t.select.begin(), t.select.end());
    std::string from = "From ";
    for (const char* piece : t.from)
        from += schema + "." + piece;
    sql.push_back(from);
    std::string where = t.wherePrefix + std::to_string(hit.appId);
    if (t.pageLevel)
        where += " AND PAGE_ID = " + std::to_string(hit.pageId);
    sql.push_back(where);
    if (t.sequenceColumn && t.idColumn)
        sql.push_back(std::string("  AND TO_CHAR(") + t.sequenceColumn + ") = " + SqlQuote(hit.sequence) +
                      " AND TO_CHAR(" + t.idColumn + ") = " + SqlQuote(hit.objId));
    else if (t.idColumn)
        sql.push_back(std::string("  AND TO_CHAR(") + t.idColumn + ") = " + SqlQuote(hit.objId));
    for (const char* extra : t.extraKeys)
        sql.emplace_back(extra);
    return sql;
}

// Returns the first block whose code equals the whole tipS. ApexReportHead and ApexReportLines
// both read -1 as "no hit block".
int ApexHitIndex(const ApexReportTable& t, std::string_view tipS) {
    for (std::size_t i = 0; i < t.hitBlocks.size(); ++i)
        if (tipS == t.hitBlocks[i].code)
            return static_cast<int>(i);
    return -1;
}

// Mode "3" on the description clears lines first, so the report always starts fresh with the flag
// false. The hit block is written strong with blockBefore true, so it always gets a "-<< title
// >>-" separator even when it is one line. Being strong, it then hands true on, so the next
// written value gets a separator that closes the block.
bool ApexReportHead(const ApexReportTable& t, const ApexReportHit& hit, const ReportRow& row,
                    std::vector<std::string>& lines) {
    bool block = LdStrToMemo(kReportWidth, 0, "3", t.description, lines, false, false, false, "", "");
    for (const ReportHeader& h : t.headers)
        block = LdStrToMemo(kReportWidth, kHeaderLabelWidth, "2", HeaderValue(h, hit, row), lines, false, block, false,
                            h.label, "");
    const int idx = ApexHitIndex(t, hit.tipS);
    if (idx >= 0) {
        const ReportHitBlock& b = t.hitBlocks[static_cast<std::size_t>(idx)];
        block = LdStrToMemo(kReportWidth, kHeaderLabelWidth, "2", ReportText(row, b.column), lines, false, true, true,
                            "", b.title);
    }
    return block;
}

// A detail is skipped when the hit block exists and this detail's leftOutFor equals the hit code,
// because the hit block already shows that column. A skipped detail passes the flag on unchanged.
// The closing "end" separator is always written.
std::vector<std::string> ApexReportLines(const ApexReportTable& t, const ApexReportHit& hit, const ReportRow& row) {
    std::vector<std::string> lines;
    bool block = ApexReportHead(t, hit, row, lines);
    const int idx = ApexHitIndex(t, hit.tipS);
    for (const ReportDetail& d : t.details) {
        const bool skip = idx >= 0 && hit.tipS == d.leftOutFor;
        block = LdStrToMemo(kReportWidth, t.labelWidth, "2", skip ? std::string() : DetailValue(d, row), lines, skip,
                            block, false, d.label, d.title);
    }
    LdStrToMemo(kReportWidth, 0, "4", "", lines, false, block, false, "", "end");
    return lines;
}

// Only the description (which clears lines) and the notice, with no separators or end line.
std::vector<std::string> ApexReportFailedLines(const ApexReportTable& t) {
    std::vector<std::string> lines;
    LdStrToMemo(kReportWidth, 0, "3", t.description, lines, false, false, false, "", "");
    lines.emplace_back(kApexReportNotReadNotice);
    return lines;
}

// The region id comes from hit.text and is compared as TO_CHAR text. Rows are ordered by
// DISPLAY_SEQUENCE, which RptColsTableLines prints at the start of each row.
std::vector<std::string> RptColsSql(const ApexReportHit& hit, const std::string& schema) {
    const auto select = RptColsSecondSelect();
    std::vector<std::string> sql(select.begin(), select.end());
    sql.push_back("From " + schema + ".APEX_APPLICATION_PAGE_RPT_COLS");
    sql.push_back("WHERE APPLICATION_ID = " + std::to_string(hit.appId) +
                  " AND PAGE_ID = " + std::to_string(hit.pageId));
    sql.push_back(" AND TO_CHAR(REGION_ID) = " + SqlQuote(hit.text));
    sql.emplace_back("ORDER BY DISPLAY_SEQUENCE");
    return sql;
}

// Widths are measured over every line of every value. Alias and heading start at their label
// lengths, 7 and 9, plus one blank. The reference and link columns start at 0 and stay 0 when
// every value is blank, which drops their headings and makes their cells zero-wide. Otherwise each
// grows to at least its heading's length (" _Ref_Schema_" is 13) plus spacing. Example: a longest
// alias "EMP_NAME" gives a = 9.
std::vector<std::string> RptColsTableLines(const std::vector<ReportRow>& rows) {
    int a = 7, h = 9, s = 0, t = 0, c = 0, u = 0, x = 0;
    auto grow = [](int& w, const std::string& v) {
        for (const std::string& piece : SplitReportLines(v))
            w = std::max(w, static_cast<int>(utf8::Length(piece)));
    };
    for (const ReportRow& r : rows) {
        grow(a, ReportText(r, "COLUMN_ALIAS"));
        grow(h, ReportText(r, "HEADING"));
        grow(s, Trim(ReportText(r, "REFERENCE_SCHEMA")));
        grow(t, Trim(ReportText(r, "REFERENCE_TABLE_NAME")));
        grow(c, Trim(ReportText(r, "REFERENCE_COLUMN_NAME")));
        grow(u, Trim(ReportText(r, "COLUMN_LINK_URL")));
        grow(x, Trim(ReportText(r, "COLUMN_LINK_TEXT")));
    }
    a += 1;
    h += 1;
    if (s > 0)
        s = std::max(s, 13) + 1;
    if (t > 0)
        t = std::max(t, 12) + 1;
    if (c > 0)
        c = std::max(c, 13) + 1;
    if (u > 0)
        u = std::max(u, 11) + 2;

    std::vector<std::string> lines;
    std::string head = "    " + Fill("_Alias_", a) + Fill("_Heading_", h);
    // These fixed headings take 48 characters. Rows match them with the heading cell's 4 extra
    // characters plus the five fixed cells (12+12+8+7+5 = 44).
    head += " _Col.Alig_  _Head.Alig_  _Show_  _Sum_  _Sort_ ";
    if (s > 0)
        head += Fill(" _Ref_Schema_", s);
    if (t > 0)
        head += Fill(" _Ref_Table_", t);
    if (c > 0)
        head += Fill(" _Ref_Column_", c);
    if (u > 0)
        head += Fill(" _Link_Url_", u);
    // The link text is the last column, so x gets no extra spacing: nothing follows it.
    if (x > 0)
        head += "_Link_Text_";
    lines.push_back(head);
    for (const ReportRow& r : rows) {
        // Filling never cuts: a long value pushes the rest of its line to the right.
        const struct {
            const char* column;
            int width;
        } cells[] = {{"COLUMN_ALIAS", a},          {"HEADING", h + 4},      {"COLUMN_ALIGNMENT", 12},
                     {"HEADING_ALIGNMENT", 12},    {"COLUMN_IS_HIDDEN", 8}, {"SUM_COLUMN", 7},
                     {"SORTABLE_COLUMN", 5},       {"REFERENCE_SCHEMA", s}, {"REFERENCE_TABLE_NAME", t},
                     {"REFERENCE_COLUMN_NAME", c}, {"COLUMN_LINK_URL", u},  {"COLUMN_LINK_TEXT", x}};
        // A value with line breaks takes as many report lines as it has lines, the row's
        // other cells left blank below their first line: a report line never holds a break.
        std::vector<std::vector<std::string>> pieces;
        // height is the most lines of any cell, at least 1, so a row whose cells are all empty
        // still gets its sequence line. Example: a two-line heading with every other cell
        // single-line gives two report lines.
        std::size_t height = 1;
        for (const auto& cell : cells) {
            pieces.push_back(SplitReportLines(ReportText(r, cell.column)));
            height = std::max(height, pieces.back().size());
        }
        for (std::size_t k = 0; k < height; ++k) {
            // The first line starts with DISPLAY_SEQUENCE right-aligned in 2 plus two blanks,
            // matching the heading's 4 blanks; continuation lines start with 4 blanks instead.
            std::string line =
                k ? std::string(4, ' ') : RightAlign(std::to_string(ReportWhole(r, "DISPLAY_SEQUENCE")), 2) + "  ";
            for (std::size_t i = 0; i < pieces.size(); ++i)
                line += Fill(k < pieces[i].size() ? pieces[i][k] : std::string(), cells[i].width);
            // Only continuation lines lose their trailing padding; the first line keeps its full
            // cell widths.
            if (k)
                line = TrimRight(line);
            lines.push_back(line);
        }
    }
    return lines;
}

// Sets the first supplementary word attribute's colour and bold style, then adds only the words
// the list lacks. Assign runs only when something was added, so repeating this for every
// report-column report leaves a prepared list untouched.
void PrepareRptColsHighlighter(TSynGR001Syn& syn) {
    syn.SuplInd01Attri().SetForeground(0x000080u);
    syn.SuplInd01Attri().SetStyle(fsBold);
    std::vector<std::string> words = syn.SuplInd01().Items();
    const std::size_t before = words.size();
    for (const char* w : kRptColsHeadingWords)
        if (std::find(words.begin(), words.end(), w) == words.end())
            words.emplace_back(w);
    if (words.size() != before)
        syn.SuplInd01().Assign(words);
}

// An empty or blank P_EN_LB gives "<None>". Otherwise, label "Home" with P_DEF_F_P 1 gives "Home (
// Parent Defined for Page: 1)", and a NULL page shows 0.
std::string BreadcrumbParentText(const ReportRow& row) {
    const std::string label = Trim(ReportText(row, "P_EN_LB"));
    if (label.empty())
        return "<None>";
    return label + " ( Parent Defined for Page: " + std::to_string(ReportWhole(row, "P_DEF_F_P")) + ")";
}
