/*
 * Exercises dbf::Table end to end on a real file in a temporary folder: each fixture test creates
 * a table with a fixed three-field layout, appends rows through Add, attaches tags written to an
 * index file and walks the active order. The checks cover cutting values to field width, the exact
 * bytes of the table file, tag order with ties in both directions, where Find lands on a miss,
 * exclusive access, hidden deleted rows, blank-padded key order, and rows changed or appended
 * before they are flushed, using a plain model as reference. Damaged files must fail naming the
 * file, and table paths split into folder and name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/dbf/Table.h"
#include "platform/sys/Sys.h"
#include "platform/text/Ascii.h"
#include "support/TempDir.h"

namespace {

using dbf::Table;

// Each row is 1 deletion byte + 8 + 4 + 6 = 19 bytes, and the header holds one 32-byte block plus
// three 32-byte descriptors and a terminator, 129 bytes; the byte checks below rely on these
// numbers.
std::vector<dbf::FieldDef> Layout() { return {{"NAME", 'C', 8, 0}, {"TIP", 'C', 4, 0}, {"NR", 'N', 6, 0}}; }

// Each test gets a fresh folder and an open, empty table; the members are declared in the order
// dir, path, table because each one is initialised from the one before it.
class DbfTable : public ::testing::Test {
protected:
    void SetUp() override {
        dbf::CreateTable(path, Layout());
        table.Open();
    }
    // Append, set all three fields, Post: the new row stays the current one, which later tests
    // rely on.
    void Add(const std::string& name, const std::string& tip, long long nr) {
        table.Append();
        table.SetField("NAME", name);
        table.SetField("TIP", tip);
        table.SetFieldNumber("NR", nr);
        table.Post();
    }
    // Record numbers in the order of the active tag.
    std::vector<std::uint32_t> Walk() {
        // Starts at First and advances until Eof, so an empty table gives an empty list.
        std::vector<std::uint32_t> recs;
        for (table.First(); !table.Eof(); table.Next())
            recs.push_back(table.RecNo());
        return recs;
    }
    // Writes the tag into the index file, then attaches that file to the open table so
    // SetActiveIndex can find the tag right away.
    void Tag(const std::string& name, const std::string& expr, bool desc = false) {
        table.CreateTag(cdx, name, expr, desc);
        table.AddIndexFile(cdx);
    }

    TempDir dir;
    std::string path = dir.File("T.DAT");
    std::string cdx = dir.File("T.CDX");
    Table table{path};
};

using Recs = std::vector<std::uint32_t>;

TEST_F(DbfTable, FieldsRoundTripWithCutsOnCharacterBoundaries) {
    Add("ABC", "X", 42);
    Add("ÄÖÜÉ€", "Y", -7);  // 2+2+2+2 bytes fill 8; the euro sign no longer fits
    Add("12345678901", "LONGER", 0);
    // Record numbers start at 1.
    table.SetRecNo(1);
    EXPECT_EQ(table.FieldAsText("NAME"), "ABC");
    // Field names match without regard to case, and a number reads back as text without its
    // leading blanks.
    EXPECT_EQ(table.FieldAsText("nr"), "42");
    EXPECT_EQ(table.FieldAsNumber("NR"), 42);
    table.SetRecNo(2);
    EXPECT_EQ(table.FieldAsText("NAME"), "ÄÖÜÉ");
    EXPECT_EQ(table.FieldAsNumber("NR"), -7);
    table.SetRecNo(3);
    // Values longer than the field are cut to its width: NAME keeps 8 of 11 bytes, TIP keeps 4 of
    // 6.
    EXPECT_EQ(table.FieldAsText("NAME"), "12345678");
    EXPECT_EQ(table.FieldAsText("TIP"), "LONG");
    EXPECT_EQ(table.RecordCount(), 3u);

    // Header, three 19-byte records and the end mark; language byte says UTF-8.
    table.Close();
    // Close has written the header and end mark, so the raw bytes can be read.
    const std::string bytes = dir.Read("T.DAT");
    const std::size_t header = 32 * 4 + 1;
    ASSERT_EQ(bytes.size(), header + 3 * 19 + 1);
    // Byte 29 of the header holds the language code and byte 4 the low byte of the record count.
    EXPECT_EQ(static_cast<unsigned char>(bytes[29]), dbf::kLanguageUtf8);
    EXPECT_EQ(bytes[4], 3);
    EXPECT_EQ(bytes.back(), '\x1A');
    // The first row: a blank deletion flag, NAME left-aligned in 8, TIP in 4, then NR
    // right-aligned in 6.
    EXPECT_EQ(bytes.substr(header, 19), " ABC     X       42");
}

TEST_F(DbfTable, WritingOutsideAppendOrEditAndBadNumbersFail) {
    // No Append or Edit is pending, so writing is refused.
    EXPECT_THROW(table.SetField("NAME", "x"), dbf::Error);
    table.Append();
    EXPECT_THROW(table.SetField("NR", "abc"), dbf::Error);
    // Seven digits do not fit the 6-wide NR field.
    EXPECT_THROW(table.SetField("NR", "1234567"), dbf::Error);
    EXPECT_THROW(table.SetField("NOPE", "1"), dbf::Error);
}

// Rows: 1 (B,1), 2 (A,2), 3 (B,1), 4 (A,1); rows 1 and 3 share a key.
TEST_F(DbfTable, TagOrderWithTiesAscendingAndDescending) {
    Add("B", "1", 0);
    Add("A", "2", 0);
    Add("B", "1", 0);
    Add("A", "1", 0);
    Tag("TagA", "NAME+TIP");
    Tag("TagD", "NAME+TIP", true);
    table.SetActiveIndex("TagA");
    // Ascending: A1, A2, B1, B1, with the tie in record order 1 then 3.
    EXPECT_EQ(Walk(), (Recs{4, 2, 1, 3}));
    table.SetActiveIndex("tagd");
    // Descending reverses everything, ties included, so 3 comes before 1; the tag name matches
    // without regard to case.
    EXPECT_EQ(Walk(), (Recs{3, 1, 2, 4}));
    // An empty name returns to record order.
    table.SetActiveIndex("");
    EXPECT_EQ(Walk(), (Recs{1, 2, 3, 4}));
    EXPECT_THROW(table.SetActiveIndex("Missing"), dbf::Error);
}

TEST_F(DbfTable, FindExactAndNearInBothDirections) {
    // Rows 1 and 3 share key B; ascending order is 1, 3, 2 and descending is 2, 3, 1.
    Add("B", "", 0);
    Add("D", "", 0);
    Add("B", "", 0);
    Tag("Asc", "NAME");
    Tag("Desc", "NAME", true);
    struct Row {
        const char* name;
        const char* tag;
        const char* key;
        bool found;
        std::uint32_t rec;  // 0: end of table
    };
    const Row rows[] = {
        {"ascending exact takes the first tie", "Asc", "B", true, 1},
        {"ascending missing stops on the next key", "Asc", "C", false, 2},
        {"ascending missing past the end", "Asc", "E", false, 0},
        {"descending exact takes the last tie", "Desc", "B", true, 3},
        {"descending missing stops on the next key", "Desc", "C", false, 3},
        {"descending missing past the end", "Desc", "A", false, 0},
    };
    // Each case states whether Find reports a hit and which row is current afterwards; on a miss
    // the cursor stays on the first key past the search key in tag order, or at the end.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        table.SetActiveIndex(r.tag);
        EXPECT_EQ(table.Find(r.key), r.found);
        // At the end of the table RecNo reads 0.
        EXPECT_EQ(table.Eof(), r.rec == 0);
        EXPECT_EQ(table.RecNo(), r.rec);
    }
}

TEST_F(DbfTable, NumericTagSeeksByNumberOrPaddedText) {
    // Rows 1..4 get NR 10, 2, 0, 2, so numeric order is 0 (row 3), 2 (rows 2, 4), 10 (row 1),
    // compared as numbers, not as text.
    for (long long nr : {10, 2, 0, 2})
        Add("X", "", nr);
    Tag("TagN", "NR");
    table.SetActiveIndex("TagN");
    EXPECT_EQ(Walk(), (Recs{3, 2, 4, 1}));
    // A text key in the field's width finds the first row with 2.
    EXPECT_TRUE(table.Find("2     "));
    EXPECT_EQ(table.RecNo(), 2u);
    EXPECT_TRUE(table.FindNumber(10));
    EXPECT_EQ(table.RecNo(), 1u);
    // A key that is no number finds nothing and leaves the table at Eof.
    EXPECT_FALSE(table.Find("abc"));
    EXPECT_TRUE(table.Eof());
    // A numeric field cannot be joined to another with +, a tag may not name an unknown field, and
    // a tab in a tag name is refused.
    EXPECT_THROW(Tag("Bad", "NR+NAME"), dbf::Error);
    EXPECT_THROW(Tag("Bad", "NAME+NOPE"), dbf::Error);
    EXPECT_THROW(Tag("Bad\tName", "NAME"), dbf::Error);
}

TEST_F(DbfTable, EveryTagFollowsPostsWithoutMovingTheWalk) {
    // Rows 1 C, 2 A, 3 B, so the ByName walk is 2, 3, 1.
    for (const char* n : {"C", "A", "B"})
        Add(n, "", 0);
    Tag("ByName", "NAME");
    Tag("ByNr", "NR");
    table.SetActiveIndex("ByName");
    // Numbering rows during a walk on another tag keeps the walk's order.
    int n = 0;
    Recs order;
    // Every Post also updates ByNr, yet the walk on ByName keeps going in name order: row 2 gets
    // NR 1, row 3 gets 2, row 1 gets 3.
    for (table.First(); !table.Eof(); table.Next()) {
        order.push_back(table.RecNo());
        table.Edit();
        table.SetFieldNumber("NR", ++n);
        table.Post();
    }
    ASSERT_EQ(order, (Recs{2, 3, 1}));
    table.SetActiveIndex("ByNr");
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(table.FindNumber(i));
        EXPECT_EQ(table.RecNo(), order[static_cast<std::size_t>(i - 1)]);
    }
    // No row still has NR 0 after the renumbering.
    EXPECT_FALSE(table.FindNumber(0));
    // An appended row becomes the current one and is in every tag at once.
    Add("AA", "", 99);
    EXPECT_EQ(table.RecNo(), 4u);
    EXPECT_TRUE(table.FindNumber(99));
    table.SetActiveIndex("ByName");
    EXPECT_TRUE(table.Find("AA"));
    EXPECT_EQ(table.RecNo(), 4u);
    // ByName is now A, AA, B, C, so the row after AA is B.
    table.Next();
    EXPECT_EQ(table.FieldAsText("NAME"), "B");
    // Changing the active key moves the row; the cursor follows it.
    table.SetActiveIndex("ByName");
    ASSERT_TRUE(table.Find("A"));
    table.Edit();
    table.SetField("NAME", "Z");
    table.Post();
    // Renaming A to Z moves that row to the end of ByName and the cursor goes with it, so Next
    // reaches Eof.
    table.Next();
    EXPECT_TRUE(table.Eof());
    EXPECT_TRUE(table.Find("Z"));
}

TEST_F(DbfTable, IndexFileKeepsTheTagsAcrossReopen) {
    Add("B", "", 0);
    Add("A", "", 0);
    // A descending tag, so B must come first after reopening.
    Tag("ByName", "NAME", true);
    EXPECT_TRUE(std::filesystem::exists(cdx));
    table.Close();
    // A second table attaches the index file before Open and must list the stored tag.
    Table again(path);
    again.AddIndexFile(cdx);
    again.Open();
    EXPECT_EQ(again.TagNames(), std::vector<std::string>{"ByName"});
    again.SetActiveIndex("ByName");
    again.First();
    EXPECT_EQ(again.FieldAsText("NAME"), "B");
}

TEST_F(DbfTable, ZapNeedsExclusiveAccessAndEmptiesTheIndex) {
    Add("A", "", 1);
    Tag("ByName", "NAME");
    table.SetActiveIndex("ByName");
    // Zap refuses a table opened without exclusive access.
    EXPECT_THROW(table.Zap(), dbf::Error);
    table.Close();
    table.SetExclusive(true);
    table.Open();
    table.Zap();
    EXPECT_EQ(table.RecordCount(), 0u);
    EXPECT_FALSE(table.Find("A"));
    table.First();
    EXPECT_TRUE(table.Eof());
    Add("B", "", 2);
    EXPECT_TRUE(table.Find("B"));
    // After Zap, record numbering starts again at 1 and the emptied tag takes the new row.
    EXPECT_EQ(table.RecNo(), 1u);
}

TEST_F(DbfTable, ExclusiveAccessLocksOutOtherOpens) {
    table.Close();
    table.SetExclusive(true);
    table.Open();
    Table other(path);
    EXPECT_THROW(other.Open(), dbf::Error);
    table.Close();
    table.SetExclusive(false);
    table.Open();
    // Once the exclusive holder reopens shared, a second open succeeds.
    EXPECT_NO_THROW(other.Open());
}

TEST_F(DbfTable, DeletedRowsAreHidden) {
    Add("A", "", 1);
    Add("B", "", 2);
    Add("C", "", 3);
    table.Close();
    {
        const int fd = sys::OpenReadWrite(path);
        ASSERT_GE(fd, 0);
        // Offset 129 + 19 is the deletion byte of row 2; writing '*' there marks that row deleted.
        ASSERT_EQ(sys::WriteAt(fd, "*", 1, 32 * 4 + 1 + 19), 1);
        sys::CloseFile(fd);
    }
    table.Open();
    EXPECT_EQ(Walk(), (Recs{1, 3}));
    Tag("ByName", "NAME");
    table.SetActiveIndex("ByName");
    // A tag built after the change leaves out the deleted row too, so Find cannot reach it.
    EXPECT_EQ(Walk(), (Recs{1, 3}));
    EXPECT_FALSE(table.Find("B"));
}

// Keys are kept without their padding but ordered as padded keys: a character below
// the blank sorts before the end of a shorter key, one above it after.
TEST_F(DbfTable, KeysOrderAsBlankPaddedKeys) {
    Tag("TagN", "NAME");
    Add("ab!", "X", 1);
    Add("ab", "X", 2);
    Add("ab\t", "X", 3);
    Add("ab ", "X", 4);  // the same key as "ab"
    Add("a", "X", 5);
    table.SetActiveIndex("TagN");
    // Tab (below the blank) sorts "ab\t" before "ab"; "ab" and "ab " tie and go by row, 2 then 4;
    // '!' (above the blank) puts "ab!" last.
    EXPECT_EQ(Walk(), (Recs{5, 3, 2, 4, 1}));
    // Trailing blanks in the search key are ignored, so this is the key of rows 2 and 4 and finds
    // row 2 first.
    EXPECT_TRUE(table.Find("ab     "));
    EXPECT_EQ(table.RecNo(), 2u);
    EXPECT_TRUE(table.Find("ab\t"));
    EXPECT_EQ(table.RecNo(), 3u);
    // \x01 sorts below the tab, so the miss stops on the "ab\t" row.
    EXPECT_FALSE(table.Find("ab\x01"));
    EXPECT_EQ(table.RecNo(), 3u);  // the next key in tag order
}

// A key of several fields orders field by field, each as if padded.
TEST_F(DbfTable, KeysOfSeveralFieldsOrderFieldByField) {
    Tag("TagNT", "NAME+TIP");
    Add("ab!", "A", 1);
    Add("ab", "B", 2);
    Add("ab\t", "Z", 3);
    Add("ab", "A", 4);
    Add("ab", "A\t", 5);
    table.SetActiveIndex("TagNT");
    // NAME decides first: "ab\t" (row 3) comes before the three "ab" rows, which order by TIP
    // "A\t", "A", "B" (rows 5, 4, 2); "ab!" (row 1) is last.
    EXPECT_EQ(Walk(), (Recs{3, 5, 4, 2, 1}));
    EXPECT_TRUE(table.Find("ab      B"));  // NAME is 8 wide
    EXPECT_EQ(table.RecNo(), 2u);
    // "ab C" sorts after "ab B" and before "ab!" in NAME, so the miss stops on row 1.
    EXPECT_FALSE(table.Find("ab      C"));
    EXPECT_EQ(table.RecNo(), 1u);
}

// A tag built from the rows at once takes later appends and changes in the order a
// rebuild from the file gives them.
TEST_F(DbfTable, TagsBuiltFromTheFileFollowLaterRowsAsARebuildOrdersThem) {
    // Flushes, then has a second table open the same files and walk the named tag; its order is
    // the reference for the live tags.
    const auto rebuilt = [&](const std::string& tag) {
        table.Flush();
        Table other(path);
        other.AddIndexFile(cdx);
        other.Open();
        other.SetActiveIndex(tag);
        Recs recs;
        for (other.First(); !other.Eof(); other.Next())
            recs.push_back(other.RecNo());
        return recs;
    };
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const char* tag : {"ByNameTip", "ByNr"}) {
            table.SetActiveIndex(tag);
            EXPECT_EQ(Walk(), rebuilt(tag)) << tag;
        }
    };
    // Names include a tab, an inner blank, '!' and the empty name, so padding rules decide many
    // comparisons; TIP is empty in every third row and NR runs 0..4.
    const char* names[] = {"B", "A", "AB", "A\t", "", "B B", "A!"};
    for (int i = 0; i < 40; ++i)
        Add(names[i % 7], i % 3 ? "X" : "", i % 5);
    Tag("ByNameTip", "NAME+TIP");
    Tag("ByNr", "NR", true);
    table.SetActiveIndex("ByNameTip");
    // All 40 rows were already in place when the tags were made.
    ASSERT_EQ(Walk().size(), 40u);  // both tags built from the file
    for (int i = 0; i < 10; ++i)
        Add(names[(i * 3) % 7], i % 2 ? "X" : "Y", 7 - i);
    check("after appends");
    // Rows 3 and 17 lie in the built part; row 44 is one of the later appends.
    for (std::uint32_t rec : {3u, 17u, 44u}) {
        table.SetRecNo(rec);
        table.Edit();
        table.SetField("NAME", "A");
        table.SetFieldNumber("NR", 2);
        table.Post();
    }
    check("after changes");
    EXPECT_EQ(Walk().size(), 50u);
}

// Appended rows reach the file in blocks: until then they read, change and find as
// written, and another reader sees all of them after Flush.
TEST_F(DbfTable, AppendedRowsReadAndChangeBeforeTheyReachTheFile) {
    Tag("TagT", "TIP");
    table.SetActiveIndex("TagT");
    const int rows = 1000;  // more than one block
    for (int i = 1; i <= rows; ++i)
        Add("N" + std::to_string(i), i % 2 ? "odd" : "even", i);
    // The last row was appended without a flush and still reads back.
    table.SetRecNo(rows);
    EXPECT_EQ(table.FieldAsNumber("NR"), rows);
    table.Edit();
    table.SetField("TIP", "last");
    table.Post();
    table.SetRecNo(3);
    table.Edit();
    table.SetFieldNumber("NR", 33);
    table.Post();
    // The TIP tag already holds the changed value for the unflushed row.
    ASSERT_TRUE(table.Find("last"));
    EXPECT_EQ(table.RecNo(), static_cast<std::uint32_t>(rows));
    table.Flush();

    // A second table opened without the index file must see every row and both changes once Flush
    // has run.
    Table other(path);
    other.Open();
    ASSERT_EQ(other.RecordCount(), static_cast<std::uint32_t>(rows));
    other.SetRecNo(3);
    EXPECT_EQ(other.FieldAsNumber("NR"), 33);
    other.SetRecNo(rows);
    EXPECT_EQ(other.FieldAsText("TIP"), "last");
    // The header, the rows and one end-of-file mark.
    EXPECT_EQ(std::filesystem::file_size(path), 32 * 4 + 1 + static_cast<std::uintmax_t>(rows) * 19 + 1);
}

// Rows changed where they stand in the file read back changed at once, and reach the
// file as written: at Flush, at Close, before the rows are read for a rebuild, and once
// the changes grow large. A plain model of the rows is the reference.
TEST_F(DbfTable, ChangedRowsReadBackAndReachTheFileAsWritten) {
    // A fixed seed keeps the sequence of steps the same on every run.
    std::mt19937 gen(23);
    std::vector<std::string> model;  // each row as the file holds it
    // Builds the 19 bytes of a row as the file holds it; for example ("N7", "T", 12) gives a
    // blank, "N7" plus six blanks, "T" plus three blanks, then four blanks and "12".
    const auto rowBytes = [](const std::string& name, const std::string& tip, long long nr) {
        std::string nrText = std::to_string(nr);
        return " " + (name + std::string(8, ' ')).substr(0, 8) + (tip + std::string(4, ' ')).substr(0, 4) +
               std::string(6 - nrText.size(), ' ') + nrText;
    };
    const auto expectRow = [&](Table& t, std::uint32_t rec) {
        t.SetRecNo(rec);
        const std::string& row = model[rec - 1];
        ASSERT_EQ(t.FieldAsText("NAME"), ascii::Trim(row.substr(1, 8))) << "row " << rec;
        ASSERT_EQ(t.FieldAsText("TIP"), ascii::Trim(row.substr(9, 4))) << "row " << rec;
        // The model stores NR right-aligned, so stoll skips the leading blanks.
        ASSERT_EQ(t.FieldAsNumber("NR"), std::stoll(row.substr(13))) << "row " << rec;
    };
    Tag("TagN", "NAME");
    table.SetActiveIndex("TagN");
    for (int i = 0; i < 4000; ++i) {
        const std::string name = "N" + std::to_string(gen() % 500);
        Add(name, "T", i);
        model.push_back(rowBytes(name, "T", i));
    }
    table.Flush();
    for (int step = 0; step < 30000; ++step) {
        // The row is drawn before the step kind, so it always lies within the rows already
        // modelled.
        const auto rec = static_cast<std::uint32_t>(gen() % model.size() + 1);
        // Of 16 outcomes, one flushes, one checks a row, one appends, and the other 13 change a
        // row.
        switch (gen() % 16) {
            case 0: table.Flush(); break;
            case 1: expectRow(table, rec); break;
            case 2: {  // a row appended
                const std::string name = "A" + std::to_string(step);
                Add(name, "new", step);
                model.push_back(rowBytes(name, "new", step));
                break;
            }
            default: {  // a row changed in one or two fields, sometimes to what it holds
                table.SetRecNo(rec);
                table.Edit();
                // In one case of three, NR is written back with the value it already holds.
                const long long nr = gen() % 3 ? static_cast<long long>(gen() % 100000) : table.FieldAsNumber("NR");
                table.SetFieldNumber("NR", nr);
                // TIP is taken from the model and changed in one case of four, so the model
                // matches the table either way.
                std::string tip = ascii::Trim(model[rec - 1].substr(9, 4));
                if (gen() % 4 == 0) {
                    tip = "x" + std::to_string(gen() % 100);
                    table.SetField("TIP", tip);
                }
                // NAME never changes here, so the model keeps the name from its stored row.
                const std::string name = ascii::Trim(model[rec - 1].substr(1, 8));
                table.Post();
                model[rec - 1] = rowBytes(name, tip, nr);
                break;
            }
        }
    }
    // The walk by name sees every row, and another reader sees them all after Flush.
    std::size_t walked = 0;
    for (table.First(); !table.Eof(); table.Next())
        ++walked;
    EXPECT_EQ(walked, model.size());
    table.Flush();
    {
        Table other(path);
        other.Open();
        ASSERT_EQ(other.RecordCount(), model.size());
        // Every 97th row is compared, starting with row 1.
        for (std::uint32_t rec = 1; rec <= model.size(); rec += 97)
            expectRow(other, rec);
    }
    // The file holds exactly the rows written, then one end-of-file mark.
    table.Close();
    const std::string bytes = dir.Read("T.DAT");
    const std::size_t header = 32 * 4 + 1;
    std::string rows;
    for (const std::string& row : model)
        rows += row;
    ASSERT_EQ(bytes.size(), header + rows.size() + 1);
    // The row bytes must match the model exactly, not only after trimming.
    EXPECT_TRUE(bytes.compare(header, rows.size(), rows) == 0);
    EXPECT_EQ(bytes.back(), '\x1A');
}

// Changes waiting for the file are dropped by Zap: the emptied table stays empty.
TEST_F(DbfTable, ZapDropsChangesNotWritten) {
    for (int i = 1; i <= 50; ++i)
        Add("N" + std::to_string(i), "T", i);
    table.Close();
    table.SetExclusive(true);
    table.Open();
    // Row 40 is changed after reopening and not flushed before Zap.
    table.SetRecNo(40);
    table.Edit();
    table.SetFieldNumber("NR", 4040);
    table.Post();
    table.Zap();
    Add("Z", "T", 1);
    table.Close();
    // The header, the single new row and the end mark: 129 + 19 + 1 bytes, so the pending change
    // to row 40 was never written.
    EXPECT_EQ(dir.Read("T.DAT").size(), 32 * 4 + 1 + 19 + 1);
    table.SetExclusive(false);
    table.Open();
    ASSERT_EQ(table.RecordCount(), 1u);
    EXPECT_EQ(table.FieldAsText("NAME"), "Z");
}

TEST(DbfCorrupt, DamagedFilesGiveAnErrorNamingTheFile) {
    TempDir dir;
    const std::string path = dir.File("T.DAT");
    // Open must throw, the message must contain the path of the damaged file, and the table must
    // stay inactive.
    auto expectError = [&](const char* name, const std::string& file) {
        SCOPED_TRACE(name);
        Table t(path);
        t.AddIndexFile(dir.File("T.CDX"));
        try {
            t.Open();
            ADD_FAILURE() << "no error";
        } catch (const dbf::Error& e) {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
        EXPECT_FALSE(t.Active());
    };
    // Writes a valid table with three rows and a one-tag index, and returns the table file's bytes
    // as the starting point for every damage case.
    auto fresh = [&] {
        dbf::CreateTable(path, Layout());
        Table t(path);
        t.Open();
        for (int i = 0; i < 3; ++i) {
            t.Append();
            t.SetField("NAME", "X");
            t.Post();
        }
        t.CreateTag(dir.File("T.CDX"), "Tag1", "NAME", false);
        t.Close();  // writes the row count
        return dir.Read("T.DAT");
    };
    // The good file is 129 + 3 × 19 + 1 = 187 bytes.
    const std::string good = fresh();
    // 162 bytes remain: 33 bytes of rows, one full row and part of the next.
    dir.Write("T.DAT", good.substr(0, good.size() - 25));
    expectError("truncated rows", path);
    // 20 bytes end inside the 32-byte main header.
    dir.Write("T.DAT", good.substr(0, 20));
    expectError("truncated header", path);
    // 50 bytes end inside the first field descriptor.
    dir.Write("T.DAT", good.substr(0, 50));
    expectError("truncated descriptors", path);
    std::string bad = good;
    bad[0] = 'Z';
    dir.Write("T.DAT", bad);
    expectError("not a dBase file", path);
    bad = good;
    // Byte 10 is the low byte of the record length, which no longer matches the 19 the fields add
    // up to.
    bad[10] = 99;
    dir.Write("T.DAT", bad);
    expectError("wrong record length", path);
    bad = good;
    // Offset 128 is where the byte that ends the descriptors must be.
    bad[32 * 4] = 'x';
    dir.Write("T.DAT", bad);
    expectError("no descriptor end", path);
    // The table is good again, so the following errors must name the index file.
    dir.Write("T.DAT", good);
    const std::string index = dir.Read("T.CDX");
    dir.Write("T.CDX", index.substr(0, index.size() - 4));
    expectError("truncated index", dir.File("T.CDX"));
    dir.Write("T.CDX", "garbage");
    expectError("foreign index", dir.File("T.CDX"));
    // The tag names field NOPE, which the layout lacks.
    dir.Write("T.CDX", "LORVANE-CDX 1\nTAG\tTag1\tNOPE\tA\nEND 1\n");
    expectError("index on a missing field", dir.File("T.CDX"));
    // With no table file, the error must still name it.
    std::filesystem::remove(path);
    expectError("missing table", path);
}

}  // namespace

// The folder of a table named without one is the current folder, never the root.
TEST(DbfNames, FolderAndNameOfATablePath) {
    struct Row {
        const char* path;
        const char* folder;
        const char* name;
    } rows[] = {
        {"/w/LPrj/1/LSTBL1.DAT", "/w/LPrj/1/", "LSTBL1.DAT"},
        {"LPrj/1/LSTBL1.DAT", "LPrj/1/", "LSTBL1.DAT"},
        {"LSTBL1.DAT", "./", "LSTBL1.DAT"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.path);
        // Folder and name come from the path alone; the table is never opened.
        const Table t{r.path};
        EXPECT_EQ(t.DatabaseFolder(), r.folder);
        EXPECT_EQ(t.TableName(), r.name);
    }
}

// Hit tables in a workspace whose folder name is not ASCII, as in a zip unpacked into
// such a folder: the table, its index file and a second tag written beside the first.
TEST(DbfNames, TablesInAFolderWithANonAsciiName) {
    TempDir dir;
    // Two nested folders with the same name; U8Path is used wherever std::filesystem touches the
    // path.
    const std::string folder = dir.File(kUnusualFolderName + "/" + kUnusualFolderName);
    std::filesystem::create_directories(U8Path(folder));
    const std::string path = folder + "/LSTBL1.DAT";
    const std::string cdx = folder + "/LSTBL1.CDX";
    dbf::CreateTable(path, Layout());
    {
        Table t{path};
        t.Open();
        t.Append();
        // Two CJK characters take 6 bytes in UTF-8 and fit the 8-byte field.
        t.SetField("NAME", "東京");
        t.Post();
        t.CreateTag(cdx, "TagA", "NAME", false);
        t.CreateTag(cdx, "TagB", "TIP", false);
        t.Close();
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(U8Path(path)));
    Table t{path};
    t.AddIndexFile(cdx);
    t.Open();
    // Both tags were written to the same index file and are listed in the order they were created.
    EXPECT_EQ(t.TagNames(), (std::vector<std::string>{"TagA", "TagB"}));
    t.SetActiveIndex("TagA");
    t.First();
    EXPECT_EQ(t.FieldAsText("NAME"), "東京");
    EXPECT_EQ(t.TableName(), "LSTBL1.DAT");
    EXPECT_EQ(t.DatabaseFolder(), folder + "/");
}
