/*
 * Tests how CreareIndex builds and opens the index tags of the hit tables, and checks the order of
 * Tag2 walks against an order computed here from the same rows. It also checks Tag3 lookups by
 * list number, zapping, the reading of the tables by a separate dBase reader, and the empty tables
 * shipped in each program workspace. CreareIndex takes the table, a tag name, a sort option, a
 * rebuild flag and an open mode. Each build leaves the built tag active, and the walks read the
 * table in that tag's order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>

#include "HitFixture.h"

namespace {

using HitTags = HitTablesTest;

// s must not be longer than width; the result is s followed by blanks up to width.
std::string Pad(const std::string& s, std::size_t width) { return s + std::string(width - s.size(), ' '); }

// A build rewrites LSTBL1.CDX with only the tags of that build: after Tag2 the file holds Tag2 and
// Tag3, and Tag1 is gone. "1" is accepted as the name of Tag1, and an unknown tag name throws
// dbf::Error.
TEST_F(HitTags, EachBuildReplacesTheWholeIndexFile) {
    EXPECT_TRUE(std::filesystem::exists(dir.File("LSTBL1.CDX")));
    EXPECT_EQ(code->TagNames(), std::vector<std::string>{"Tag1"});
    CreareIndex(state, *code, "Tag2", 3, true, 0);
    EXPECT_EQ(code->TagNames(), (std::vector<std::string>{"Tag2", "Tag3"}));
    EXPECT_EQ(code->ActiveIndex(), "Tag2");
    CreareIndex(state, *code, "1", 0, true, 0);
    EXPECT_EQ(code->TagNames(), std::vector<std::string>{"Tag1"});
    EXPECT_EQ(code->ActiveIndex(), "Tag1");
    CreareIndex(state, *code, "Tag2", 0, true, 0);  // a sort option read as 0 still builds the sort tags
    EXPECT_EQ(code->TagNames(), (std::vector<std::string>{"Tag2", "Tag3"}));
    EXPECT_THROW(CreareIndex(state, *code, "Tag5", 0, true, 0), dbf::Error);
}

// With rebuild off, the last argument decides the open state. Mode 0 leaves the table open on the
// existing index, mode 1 leaves it closed, and mode 2 leaves a closed table closed. A missing
// index file is built even without rebuild.
TEST_F(HitTags, OpenModesAndAnExistingIndexWithoutRebuild) {
    SalvezInDbf(state, Code("A"), *code);
    code->Close();
    CreareIndex(state, *code, "Tag1", 0, false, 2);  // was closed: closed again
    EXPECT_FALSE(code->Active());
    CreareIndex(state, *code, "Tag1", 0, false, 0);
    ASSERT_TRUE(code->Active());
    EXPECT_TRUE(code->Find(CodeKey(Code("A"))));
    CreareIndex(state, *code, "Tag1", 0, false, 1);
    EXPECT_FALSE(code->Active());
    std::filesystem::remove(dir.File("LSTBL1.CDX"));
    CreareIndex(state, *code, "Tag1", 0, false, 0);  // a missing index file is built
    EXPECT_TRUE(code->Find(CodeKey(Code("A"))));
}

// Expected order of a sort key: rows ordered by their joined padded fields, ties by
// row number, all reversed when descending.
std::vector<std::uint32_t> Expected(const std::vector<std::vector<std::string>>& rows, const std::vector<int>& fields,
                                    const std::vector<std::size_t>& widths, bool descending) {
    std::vector<std::pair<std::string, std::uint32_t>> keyed;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string k;
        for (int f : fields)
            k += Pad(rows[i][static_cast<std::size_t>(f)], widths[static_cast<std::size_t>(f)]);
        keyed.emplace_back(k, static_cast<std::uint32_t>(i + 1));
    }
    // Pairs sort by joined key and then by row number, so in the code test the full tie of rows 1
    // and 5 gives 1 then 5, and 5 then 1 once reversed.
    std::sort(keyed.begin(), keyed.end());
    if (descending)
        std::reverse(keyed.begin(), keyed.end());
    std::vector<std::uint32_t> recs;
    for (auto& k : keyed)
        recs.push_back(k.second);
    return recs;
}

// Walks whichever tag is active; CreareIndex leaves the built tag, here Tag2, active.
std::vector<std::uint32_t> WalkTag2(dbf::Table& t) {
    std::vector<std::uint32_t> recs;
    for (t.First(); !t.Eof(); t.Next())
        recs.push_back(t.RecNo());
    return recs;
}

TEST_F(HitTags, CodeSortOrdersInBothDirections) {
    // NAME, TIP, OWNER; duplicates of every field and one full tie (rows 1 and 5).
    const std::vector<std::vector<std::string>> rows = {
        {"B", "VIEW", "HR"},    {"A", "VIEW", "SCOTT"}, {"B", "PACKAGE", "SCOTT"},
        {"A", "TRIGGER", "HR"}, {"B", "VIEW", "HR"},    {"C", "PACKAGE", "APP"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        code->Append();
        code->SetField("NAME", rows[i][0]);
        code->SetField("TIP", rows[i][1]);
        code->SetField("OWNER", rows[i][2]);
        // Every row gets its own KEY0 value.
        code->SetField("KEY0", std::to_string(i));
        code->Post();
    }
    // Field widths of NAME, TIP and OWNER, used by Expected to pad each part of the key.
    const std::vector<std::size_t> widths = {128, 30, 168};
    // Sort option n uses keys[n - 1]; options 0 and 7 fall back to option 1 (NAME, then TIP).
    const std::vector<std::vector<int>> keys = {{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}};
    // OptSortO_P1 1 sorts ascending and 2 descending, as Expected is told by direction != 1.
    for (int direction : {1, 2}) {
        state.OptSortO_P1 = direction;
        for (int option = 0; option <= 7; ++option) {
            SCOPED_TRACE("option " + std::to_string(option) + " direction " + std::to_string(direction));
            CreareIndex(state, *code, "Tag2", option, true, 0);
            const int effective = option >= 1 && option <= 6 ? option : 1;
            EXPECT_EQ(WalkTag2(*code),
                      Expected(rows, keys[static_cast<std::size_t>(effective - 1)], widths, direction != 1));
        }
    }
}

// Options 1 to 6 pick the field orders in keys, and OptSortO_P2 picks the direction. Because the
// ids are stored right-aligned, "        99" sorts before "       100" just as the numbers do.
TEST_F(HitTags, ApexSortOrdersInBothDirections) {
    // APP_ID, PAGE_ID, SEQUENCE, OBJTYPE, US_TYPE as stored (ids right-aligned).
    const std::vector<std::vector<std::string>> rows = {
        {"       100", "         2", "        10", "Page Items", "Label"},
        {"        99", "        10", "        10", "Page Regions", "Source"},
        {"       100", "         2", "         5", "Page Items", "Source"},
        {"       100", "         2", "        10", "Page Items", "Label"},
        {"        99", "         0", "         1", "Application", "Name"},
    };
    const char* names[] = {"APP_ID", "PAGE_ID", "SEQUENCE", "OBJTYPE", "US_TYPE"};
    for (const auto& row : rows) {
        apex->Append();
        for (std::size_t f = 0; f < row.size(); ++f)
            apex->SetField(names[f], row[f]);
        apex->Post();
    }
    const std::vector<std::size_t> widths = {10, 10, 10, 64, 64};
    const std::vector<std::vector<int>> keys = {{0, 1, 2, 3, 4}, {3, 4, 0, 1, 2}, {4, 3, 0, 1, 2},
                                                {1, 0, 2, 3, 4}, {2, 1, 0, 3, 4}, {0, 3, 4, 1, 2}};
    for (int direction : {1, 2}) {
        state.OptSortO_P2 = direction;
        for (int option = 1; option <= 6; ++option) {
            SCOPED_TRACE("option " + std::to_string(option) + " direction " + std::to_string(direction));
            CreareIndex(state, *apex, "Tag2", option, true, 0);
            EXPECT_EQ(WalkTag2(*apex),
                      Expected(rows, keys[static_cast<std::size_t>(option - 1)], widths, direction != 1));
        }
    }
}

// Five stores give four rows because the second "B" has the same key. The walk numbers the rows in
// descending Tag2 order through NRRND and marks them FILTRU "Y". Tag3 must then find each number
// again, as text left-aligned and padded to six characters, on the same record.
TEST_F(HitTags, Tag3FindsEveryRowNumberedDuringATag2Walk) {
    for (const char* n : {"D", "B", "A", "C", "B"})
        SalvezInDbf(state, Code(n, "VIEW", "O" + std::string(n)), *code);
    state.OptSortO_P1 = 2;
    CreareIndex(state, *code, "Tag2", 1, true, 0);
    int nr = 0;
    std::vector<std::uint32_t> listed;
    for (code->First(); !code->Eof(); code->Next()) {
        listed.push_back(code->RecNo());
        code->Edit();
        code->SetFieldNumber("NRRND", ++nr);
        code->SetField("FILTRU", "Y");
        code->Post();
    }
    ASSERT_EQ(listed.size(), 4u);  // the second "B" was the same key
    code->SetActiveIndex("Tag3");
    for (int i = 1; i <= nr; ++i) {
        SCOPED_TRACE(i);
        std::string key = std::to_string(i);
        key.resize(6, ' ');
        ASSERT_TRUE(code->Find(key));
        EXPECT_EQ(code->RecNo(), listed[static_cast<std::size_t>(i - 1)]);
        EXPECT_EQ(code->FieldAsText("FILTRU"), "Y");
    }
    // No number past 4 was given, so 9 is not found.
    EXPECT_FALSE(code->Find("9     "));
}

// After a zap the table and its index are both empty, Tag1 stays active, storing works again at
// once, and the table is not left opened exclusively.
TEST_F(HitTags, ZapEmptiesTableAndIndex) {
    SalvezInDbf(state, Code("A"), *code);
    SalvezInDbf(state, Code("B"), *code);
    ZapFiDbf(*code);
    EXPECT_EQ(code->RecordCount(), 0u);
    EXPECT_EQ(code->ActiveIndex(), "Tag1");
    EXPECT_FALSE(code->Find(CodeKey(Code("A"))));
    SalvezInDbf(state, Code("A"), *code);
    EXPECT_EQ(code->RecordCount(), 1u);
    EXPECT_FALSE(code->Exclusive());
}

// The tables open in an independent dBase reader with the same rows.
TEST_F(HitTags, AnotherDbaseReaderSeesTheSameRows) {
#ifdef _WIN32
    GTEST_SKIP() << "the independent reader (python3 with dbfread) runs on the build machine, not under Windows";
#endif
    // A missing python3 or dbfread skips the test instead of failing it.
    if (std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-dbfread is not installed";
    SalvezInDbf(state, Code("ȘCOALĂ_PKG", "PACKAGE", "ÜSER"), *code);
    // NMOB "sub" appears as the third part of KEY0 in the expected output.
    Rec_Sel& rec = Code("MV1", "MATERIALIZED VIEW", "HR", "sub");
    rec.LINE = 42;
    SalvezInDbf(state, rec, *code);
    SalvezInDbfApex(state, Apex(100, 7, "3", "RS", "1234"), *apex);
    // Both tables are closed so their rows are on disk before the other process reads the files.
    code->Close();
    apex->Close();

    // Strict UTF-8 decoding makes any badly encoded name fail the script, which the pclose check
    // below catches. MATERIALIZED VIEW reads back as MVIEW, and the Apex ids keep their leading
    // blanks.
    const std::string script =
        "import dbfread,sys\n"
        "for f,cols in (('LSTBL1.DAT',('OWNER','NAME','TIP','LINE','NMOB','INS_SPL1','KEY0')),"
        "('LSTBL2.DAT',('APP_ID','PAGE_ID','SEQUENCE','OBJ_ID','TIP_S','KEY0'))):\n"
        "  for r in dbfread.DBF(sys.argv[1]+'/'+f, encoding='utf-8', char_decode_errors='strict'):\n"
        "    print('|'.join(str(r[c]) for c in cols))\n";
    dir.Write("read.py", script);
#ifdef _WIN32
    GTEST_SKIP() << "reads the tables with the build machine's python3";
#else
    const std::string cmd = "/usr/bin/python3 " + dir.File("read.py") + " " + dir.Path().string();
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p))
        out += buf;
    EXPECT_EQ(::pclose(p), 0);
    EXPECT_EQ(out,
              "ÜSER|ȘCOALĂ_PKG|PACKAGE|3||1|ȘCOALĂ_PKG@PACKAGE@@ÜSER\n"
              "HR|MV1|MVIEW|42|sub|1|MV1@MATERIALIZED VIEW@sub@HR\n"
              "       100|         7|         3|1234|RS|100@7@3@RS@1234\n");
#endif
}

}  // namespace

namespace {

// Every workspace 1 to 9 under LPrj must hold both tables, empty, with the UTF-8 language byte and
// the field names and lengths of HitTableFields1 or HitTableFields2 in order.
TEST(ProgramFolder, EveryWorkspaceShipsEmptyHitTables) {
    for (int n = 1; n <= 9; ++n) {
        for (const char* name : {"LSTBL1.DAT", "LSTBL2.DAT"}) {
            SCOPED_TRACE(std::to_string(n) + "/" + name);
            dbf::Table t(std::string(LORVANE_PROGRAM_DIR) + "/LPrj/" + std::to_string(n) + "/" + name);
            ASSERT_NO_THROW(t.Open());
            EXPECT_EQ(t.RecordCount(), 0u);
            EXPECT_EQ(t.LanguageByte(), dbf::kLanguageUtf8);
            const auto expected = std::string(name) == "LSTBL1.DAT" ? HitTableFields1() : HitTableFields2();
            ASSERT_EQ(t.Fields().size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(t.Fields()[i].name, expected[i].name);
                EXPECT_EQ(t.Fields()[i].length, expected[i].length);
            }
        }
    }
}

}  // namespace
