/*
 * Looks up the generated tables in kReportTables by kind letter; the first table with that letter
 * wins, and nullptr means none.
 */
#include "viewer/apex/ApexReportTables.h"

namespace {
#include "viewer/apex/ApexReportTables.inc"
}  // namespace

std::span<const ApexReportTable> ApexReportTables() { return kReportTables; }

const ApexReportTable* FindApexReportTable(char letter) {
    for (const auto& t : kReportTables)
        if (t.letter == letter)
            return &t;
    return nullptr;
}

std::span<const char* const> RptColsSecondSelect() { return kRptColsSecondSelect; }
