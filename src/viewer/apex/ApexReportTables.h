// Tested by tests/viewer/apex/apexreporttables_test.cpp
#pragma once

#include <span>

// What each of the sixteen APEX report writers reads and writes, as data: its query,
// its description line, its header lines, the hit block for each of its codes and its
// detail list. The tables are generated from the report definitions by
// tools/gen_apex_reports.py.

// Where a header line takes its id from: none (8 blanks), the hit's application id,
// page id or trimmed sequence, or a whole-number column of the row.
enum class HeaderId : unsigned char { None, AppId, PageId, Sequence, Column };

struct ReportHeader {
    const char* label;
    HeaderId id;
    const char* idColumn;    // for HeaderId::Column
    const char* nameColumn;  // nullptr: the id alone
};

struct ReportHitBlock {
    const char* code;
    const char* column;
    const char* title;
};

// Text: the column as text; Whole: read as a whole number (NULL shows 0);
// Parent: the breadcrumb entry's parent, built from P_EN_LB and P_DEF_F_P.
enum class DetailKind : unsigned char { Text, Whole, Parent };

struct ReportDetail {
    const char* column;
    const char* title;       // separator title when the value is a block
    const char* label;       // dotted label when the value is one line
    const char* leftOutFor;  // the hit code whose block shows this column ("" none)
    DetailKind kind;
};

struct ApexReportTable {
    char letter;
    const char* writer;
    const char* view;
    int site;        // query-error site code (the report-column writer's second query: site + 1)
    int labelWidth;  // W of the detail list (0: no detail list)
    const char* description;
    std::span<const char* const> select;
    std::span<const char* const> from;  // each written after the APEX schema and "."
    bool pageLevel;
    const char* wherePrefix;     // "WHERE APPLICATION_ID = " or the aliased form
    const char* sequenceColumn;  // nullptr: no sequence key
    const char* idColumn;        // nullptr: no component key
    std::span<const char* const> extraKeys;
    std::span<const ReportHeader> headers;
    std::span<const ReportHitBlock> hitBlocks;
    std::span<const ReportDetail> details;
};

// The sixteen tables in the hit selection's order R, I, B, P, S, V, C, L, A, G, D, E, F, H, Q, T.
std::span<const ApexReportTable> ApexReportTables();
// The table of a kind letter; nullptr for a letter without a writer.
const ApexReportTable* FindApexReportTable(char letter);
// Select lines of the report-column writer's second query (the region's columns).
std::span<const char* const> RptColsSecondSelect();
