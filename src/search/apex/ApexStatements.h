// Tested by tests/search/apex/apexstatements_test.cpp
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "search/apex/ApexCatalogue.h"

struct Rec_Sel;

// The APEX page's choices that shape the query pass besides the record: the ticked
// kinds (quoted letters joined by commas, as the kind check list gives them) and
// the texts of the application and page id boxes.
struct ApexFilter {
    std::string kindList;
    std::string appIds;
    std::string pageIds;
};

// Whether a kind's letter occurs in the ticked kinds.
bool ApexKindTicked(const ApexFilter& filter, const ApexKind& kind);

// The three column lines of one code's select: the same thirteen columns for every
// code, so that all selects can be joined by UNION ALL.
std::vector<std::string> ApexSelectLines(const ApexKind& kind, const ApexCode& code);

// Appends the application-id line and, with pageFlag, the page-id line. A box that
// means every id adds nothing. A box that is not a valid id list adds nothing either
// and gives false; callers refuse such a box before they build.
bool AddAppPg(std::vector<std::string>& sql, std::string_view appIds, std::string_view pageIds, bool pageFlag);

// The query pass's statement for the record's current text (TextSql) over the ticked
// kinds: one select per code, joined by "  UNION ALL"; empty when no kind is ticked.
// The schema (rec.ApexSchema) and the id boxes must have passed ApexInputProblem.
std::vector<std::string> BuildApexStatement(const Rec_Sel& rec, const ApexFilter& filter);

// Empty when the schema and the id boxes may go into a statement; else what is
// wrong, for the log (markup-free, the value escaped for a coloured line).
std::string ApexInputProblem(std::string_view schema, const ApexFilter& filter);

// The keys of one stored APEX hit, as the hit table holds them.
struct ApexHitKeys {
    int appId = 0;
    int pageId = 0;
    std::string sequence;  // trimmed; empty when the component had none
    std::string objId;     // trimmed
};

// The statement that reads one stored hit's field afresh: the code's searched column
// of the one component that the keys name. An empty sequence or id is matched as
// NULL (a comparison with '' never holds in Oracle).
std::vector<std::string> ApexRequeryLines(const std::string& schema, const ApexKind& kind, const ApexCode& code,
                                          const ApexHitKeys& keys);

// The log site of a kind's re-query (80 to 95).
int ApexRequerySite(const ApexKind& kind);
