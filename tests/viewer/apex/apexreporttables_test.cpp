/*
 * Checks the static table list that the APEX report writers are built from. It pins the list's
 * letter order and totals, and requires the lookup by letter to return each entry's own address.
 * It also cross-checks every catalogue code and kind against its writer's table, and checks that
 * detail entries left out for a code point at a hit block of the same writer. Texts are held to
 * their exact bytes.
 */
#include "viewer/apex/ApexReportTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "search/apex/ApexCatalogue.h"

namespace {

// Walks every table once, joining letters in list order and summing hit blocks, details and Whole
// details, so adding or dropping any entry moves a pinned total.
TEST(ApexReportTables, TotalsOfTheSixteenWriters) {
    std::size_t blocks = 0, details = 0, whole = 0;
    std::string order;
    std::set<std::string> writers;
    for (const ApexReportTable& t : ApexReportTables()) {
        order += t.letter;
        writers.insert(t.writer);
        blocks += t.hitBlocks.size();
        details += t.details.size();
        for (const ReportDetail& d : t.details)
            whole += d.kind == DetailKind::Whole;
        // The lookup must hand back the address of this very list entry, not an equal copy.
        EXPECT_EQ(FindApexReportTable(t.letter), &t);
    }
    // Fixes both which letters have a table and their order in the list.
    EXPECT_EQ(order, "RIBPSVCLAGDEFHQT");
    EXPECT_EQ(writers.size(), 16u);
    EXPECT_EQ(blocks, 96u);
    EXPECT_EQ(details, 279u);
    EXPECT_EQ(whole, 38u);
    EXPECT_EQ(FindApexReportTable('X'), nullptr);
}

// Each code the search writes has its writer's block on the same column, and the
// writer reads the component by the kind's own sequence and id columns.
TEST(ApexReportTables, EveryCatalogueCodeHasItsHitBlock) {
    // The table comes from the code's first letter and the block from the whole code. If two
    // blocks share a code, the last one is checked, and its column must equal the catalogue's.
    for (const ApexCode& c : ApexCodes()) {
        SCOPED_TRACE(c.code);
        const ApexReportTable* t = FindApexReportTable(c.Letter());
        ASSERT_NE(t, nullptr);
        const ReportHitBlock* block = nullptr;
        for (const ReportHitBlock& b : t->hitBlocks)
            if (std::string(b.code) == c.code)
                block = &b;
        ASSERT_NE(block, nullptr);
        EXPECT_STREQ(block->column, c.column);
    }
    for (const ApexKind& k : ApexKinds()) {
        SCOPED_TRACE(std::string(1, k.letter));
        const ApexReportTable* t = FindApexReportTable(k.letter);
        EXPECT_STREQ(t->view, k.view);
        EXPECT_EQ(t->pageLevel, k.pageLevel);
        // A table with no sequence column is not compared; only one that names a column must match
        // the kind's.
        if (t->sequenceColumn) {
            EXPECT_STREQ(t->sequenceColumn, k.sequence);
        }
        // G and A tables have no id column. For the others, the part after the first dot must
        // equal the kind's id column; with no dot, find gives npos, npos + 1 wraps to 0 and the
        // whole name is compared.
        if (k.letter == 'G' || k.letter == 'A') {
            EXPECT_EQ(t->idColumn, nullptr);
        } else {
            const std::string id = t->idColumn;
            EXPECT_EQ(id.substr(id.find('.') + 1), k.idColumn);
        }
    }
}

// An empty leftOutFor keeps the detail for every code. A non-empty one must be a code of this
// writer (first character its letter) with a hit block on the detail's own column.
TEST(ApexReportTables, DetailEntriesAreLeftOutOnlyForTheirWritersCodes) {
    for (const ApexReportTable& t : ApexReportTables())
        for (const ReportDetail& d : t.details) {
            const std::string left = d.leftOutFor;
            if (left.empty())
                continue;
            SCOPED_TRACE(std::string(t.writer) + " " + d.column);
            EXPECT_EQ(left[0], t.letter);
            bool found = false;
            for (const ReportHitBlock& b : t.hitBlocks)
                found |= left == b.code && std::string(b.column) == d.column;
            EXPECT_TRUE(found);
        }
}

// Compares byte for byte, so misspellings, doubled and trailing blanks and non-ASCII bytes are
// part of what is checked; indices pick entries by list position.
TEST(ApexReportTables, TextsAreVerbatimMisspellingsIncluded) {
    const ApexReportTable& r = *FindApexReportTable('R');
    EXPECT_STREQ(r.description, "APEX_APPLICATION_PAGE_REGIONS - \xD0\xA1ontainer associated with a Page");
    EXPECT_STREQ(r.details[7].title, "Number of rows imem");
    EXPECT_STREQ(FindApexReportTable('B')->hitBlocks[3].title, "Image Name ");
    EXPECT_STREQ(FindApexReportTable('S')->details[4].title, "When Button Ppessed");
    EXPECT_STREQ(FindApexReportTable('C')->details[0].label,
                 "Identifies the Computation which corresponds to the Computation Type");
    EXPECT_STREQ(FindApexReportTable('D')->description,
                 "APEX_APPLICATION_PAGE_IR  -  Identifies attributes of an interactive report");
    EXPECT_STREQ(FindApexReportTable('G')->details[10].label,
                 "Specif.whether this page has been defined as \"Public\" or requires authenticat.:");
    EXPECT_STREQ(FindApexReportTable('L')->hitBlocks[2].title, "Column Link Url");
    const ApexReportTable& q = *FindApexReportTable('Q');
    EXPECT_EQ(q.details[0].kind, DetailKind::Parent);
    EXPECT_STREQ(q.select.back(), "   A.BUILD_OPTION, A.LAST_UPDATED_BY,  A.COMPONENT_COMMENT ");
    EXPECT_EQ(FindApexReportTable('L')->labelWidth, 0);
    EXPECT_EQ(FindApexReportTable('L')->details.size(), 0u);
    EXPECT_EQ(FindApexReportTable('T')->headers.back().id, HeaderId::Sequence);
}

}  // namespace
