// Tested by tests/viewer/apex/apexreport_test.cpp
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/apex/ApexReportTables.h"

struct Rec_Sel;
class TSynGR001Syn;

// The report engine of the APEX component reports: the statement of a writer and the
// lines of its report, from its table and the row that the statement read. Pure
// functions; the writers (ApexWriters.h) run the queries and hand the lines to the view.

// What a report takes from the hit, with the hit table's padding removed.
struct ApexReportHit {
    int appId = 0;
    int pageId = 0;
    std::string sequence;  // trimmed
    std::string objId;     // without trailing blanks
    std::string text;      // the region id of report-column hits, without trailing blanks
    std::string tipS;

    static ApexReportHit From(const Rec_Sel& rec);
};

// One fetched row by upper-case column name; a NULL column is absent. No row: empty.
using ReportRow = std::map<std::string, std::string>;

// A column as text ("" for NULL or no row) and as a whole number (0 for NULL or no row).
std::string ReportText(const ReportRow& row, const std::string& column);
int ReportWhole(const ReportRow& row, const std::string& column);

// The writer's statement, one text per line; schema must be a valid identifier.
std::vector<std::string> ApexReportSql(const ApexReportTable& t, const ApexReportHit& hit, const std::string& schema);

// The index of the hit's block in the writer's table, or -1 (exact, case-sensitive).
int ApexHitIndex(const ApexReportTable& t, std::string_view tipS);

// Description, header lines and hit block; returns the running block flag.
bool ApexReportHead(const ApexReportTable& t, const ApexReportHit& hit, const ReportRow& row,
                    std::vector<std::string>& lines);
// The whole report of every writer but the report-column one.
std::vector<std::string> ApexReportLines(const ApexReportTable& t, const ApexReportHit& hit, const ReportRow& row);
// What the view shows when the writer's query could not be read.
std::vector<std::string> ApexReportFailedLines(const ApexReportTable& t);
extern const char* const kApexReportNotReadNotice;

// The report-column writer's second statement: all columns of the hit's region.
std::vector<std::string> RptColsSql(const ApexReportHit& hit, const std::string& schema);
// The column table: the heading line and one line per column row.
std::vector<std::string> RptColsTableLines(const std::vector<ReportRow>& rows);
// The 13 words of the column table's heading.
extern const char* const kRptColsHeadingWords[13];
// Gives the highlighter the heading words (each once, in one assignment) and their colours.
void PrepareRptColsHighlighter(TSynGR001Syn& syn);

// The breadcrumb entry's parent as its detail entry shows it.
std::string BreadcrumbParentText(const ReportRow& row);
