/*
 * Tests the check-list settings layer. GetLChkNm reads a section into CheckItem key and tick pairs
 * in file order, the selection helpers change ticks in memory, and LstChkNm writes each listed key
 * back with only its first character replaced by Y or N. The fixture writes kIni afresh for each
 * test, so saves can be compared byte for byte. The geometry and kind-table tests cover dialog
 * placement and the settings of each class. InstalledLists checks the shipped data file that the
 * search depends on.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/dialogs/ChkLst.h"
#include "core/settings/Settings.h"
#include "platform/settings/IniFile.h"
#include "support/TempDir.h"

namespace {

// Already in the settings layer's own layout, so an unchanged save can be compared byte for byte.
const char* const kIni =
    "[SYSTEM]\n"
    "MAXCOPIES=9\n"
    "\n"
    "\n"
    "[LISTA OB COL]\n"
    "TABLE=Y,1,X\n"
    "VIEW=N,1,Y\n"
    "LOWER=y,1\n"
    "EMPTY=\n"
    "ODD=Q,1\n"
    "\n"
    "\n"
    "[LISTA OB COL2]\n"
    "TABLE=TABLE COLUMN\n";

struct ChkFixture : ::testing::Test {
    TempDir dir;
    std::string file;
    void SetUp() override {
        file = dir.File("Lorvane.ini");
        dir.Write("Lorvane.ini", kIni);
    }
    // Reads one key of the list section straight from the file, bypassing the loaded items.
    std::string Value(const char* key) const { return GetValoareIni(file, "LISTA OB COL", key); }
};

}  // namespace

// Only an upper-case Y as the first letter ticks an entry; Y, N, lower-case y, Q and an empty
// value all load.
TEST_F(ChkFixture, EntriesLoadInFileOrderTickedOnlyByUpperY) {
    const auto items = GetLChkNm(file, "LISTA OB COL");
    ASSERT_EQ(items.size(), 5u);
    const struct {
        const char* key;
        bool checked;
    } expected[] = {{"TABLE", true}, {"VIEW", false}, {"LOWER", false}, {"EMPTY", false}, {"ODD", false}};
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(items[i].key, expected[i].key);
        EXPECT_EQ(items[i].checked, expected[i].checked);
    }
}

TEST_F(ChkFixture, SavingUnchangedRewritesFirstLettersOnly) {
    // The first save normalises each first letter: LOWER's y,1 becomes N,1 and an empty value
    // becomes the single letter N.
    LstChkNm(file, "LISTA OB COL", GetLChkNm(file, "LISTA OB COL"));
    EXPECT_EQ(Value("TABLE"), "Y,1,X");
    EXPECT_EQ(Value("VIEW"), "N,1,Y");
    EXPECT_EQ(Value("LOWER"), "N,1");  // a lower-case y is not a tick
    EXPECT_EQ(Value("EMPTY"), "N");
    EXPECT_EQ(Value("ODD"), "N,1");
    // A second unchanged save leaves the file exactly as it is.
    const std::string before = dir.Read("Lorvane.ini");
    LstChkNm(file, "LISTA OB COL", GetLChkNm(file, "LISTA OB COL"));
    EXPECT_EQ(dir.Read("Lorvane.ini"), before);
}

TEST_F(ChkFixture, TicksReplaceTheFirstCharacterAndKeepTheRest) {
    auto items = GetLChkNm(file, "LISTA OB COL");
    // Flipping every tick and saving changes only the first character of each value.
    InvertSelection(items);
    LstChkNm(file, "LISTA OB COL", items);
    EXPECT_EQ(Value("TABLE"), "N,1,X");
    EXPECT_EQ(Value("VIEW"), "Y,1,Y");
    EXPECT_EQ(Value("LOWER"), "Y,1");
    EXPECT_EQ(Value("EMPTY"), "Y");
    EXPECT_EQ(Value("ODD"), "Y,1");
    // Other sections keep their text.
    const std::string text = dir.Read("Lorvane.ini");
    // Sections other than the saved one keep their exact text.
    EXPECT_NE(text.find("[SYSTEM]\nMAXCOPIES=9\n"), std::string::npos);
    EXPECT_NE(text.find("[LISTA OB COL2]\nTABLE=TABLE COLUMN\n"), std::string::npos);
}

TEST_F(ChkFixture, OnlyShownKeysAreRewritten) {
    // Another copy added a key after this list was loaded.
    auto items = GetLChkNm(file, "LISTA OB COL");
    // LATE is written after the list was loaded, so it is not in items; SelectAll cannot reach it,
    // and the save leaves its lower-case y.
    ini::Write(file, "LISTA OB COL", "LATE", "y,1,LATE");
    SelectAll(items, true);
    LstChkNm(file, "LISTA OB COL", items);
    EXPECT_EQ(Value("LATE"), "y,1,LATE");
    EXPECT_EQ(Value("VIEW"), "Y,1,Y");
}

TEST_F(ChkFixture, MissingSectionGivesEmptyListAndWritesNothing) {
    const std::string before = dir.Read("Lorvane.ini");
    const auto items = GetLChkNm(file, "LISTA OB NONE");
    EXPECT_TRUE(items.empty());
    // With an empty list the save touches nothing, and the file stays byte for byte the same.
    LstChkNm(file, "LISTA OB NONE", items);
    EXPECT_EQ(dir.Read("Lorvane.ini"), before);
}

TEST_F(ChkFixture, UnwritableFileThrows) {
    std::vector<CheckItem> items = {{"TABLE", true}};
    // A file in a folder that does not exist makes the save throw ini::Error instead of failing
    // silently.
    EXPECT_THROW(LstChkNm(dir.File("missing/folder/Lorvane.ini"), "LISTA OB COL", items), ini::Error);
}

TEST(ChkLstSelection, SelectAllNoneAndInvertTwice) {
    std::vector<CheckItem> items = {{"A", true}, {"B", false}, {"C", true}};
    const auto original = items;
    // Invert flips every item, so two inversions restore the original ticks.
    InvertSelection(items);
    EXPECT_FALSE(items[0].checked);
    EXPECT_TRUE(items[1].checked);
    InvertSelection(items);
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].checked, original[i].checked);
    SelectAll(items, true);
    EXPECT_TRUE(items[0].checked && items[1].checked && items[2].checked);
    SelectAll(items, false);
    EXPECT_FALSE(items[0].checked || items[1].checked || items[2].checked);
}

TEST(ChkLstValues, TickedValueTable) {
    struct Row {
        const char* value;
        bool checked;
        const char* expected;
    };
    // An empty value becomes just the letter; otherwise the first character is replaced whatever
    // it was, including Q and Y.
    const Row rows[] = {{"Y,1,X", false, "N,1,X"}, {"N,1,Y", true, "Y,1,Y"}, {"y,1", true, "Y,1"}, {"", true, "Y"},
                        {"", false, "N"},          {"Q,1", false, "N,1"},    {"Y", false, "N"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(TickedValue(row.value, row.checked), row.expected);
    }
    // Leading spaces are skipped before the check, but a lower-case y still does not count.
    EXPECT_TRUE(IsTickedValue("  Y,1"));
    EXPECT_FALSE(IsTickedValue("y,1"));
    EXPECT_FALSE(IsTickedValue(""));
}

TEST(ChkLstGeometry, DocksToTheRightEdgeOfTheMainWindow) {
    const FrameRect main{100, 50, 1200, 800};
    // x = 100 + 1200 - 264 - 4 = 1032, y = 50 + 4 = 54, height = 800 - 8 = 792: a 4-pixel gap at
    // the right, top and bottom edges of the main frame.
    EXPECT_EQ(DockToRightEdge(main, 264), (FrameRect{100 + 1200 - 264 - 4, 54, 264, 792}));
    // A maximised window at the screen's origin.
    EXPECT_EQ(DockToRightEdge({0, 0, 1920, 1040}, 570), (FrameRect{1346, 4, 570, 1032}));
}

TEST(ChkLstKinds, SectionsHeadingsAndWidths) {
    // Each check-list class name maps to its own section, heading and dialog width.
    EXPECT_STREQ(ChkLstKindByClass("TFChkLChNm").section, "LISTA OB NUME");
    EXPECT_STREQ(ChkLstKindByClass("TFChkLChCl").heading, "Search columns names");
    EXPECT_EQ(ChkLstKindByClass("TFChkLChOt").width, 263);
    EXPECT_STREQ(ChkLstKindByClass("TFChkLChAp").section, "LISTA OB APEX");
    EXPECT_EQ(ChkLstKindByClass("TFChkLChAp").width, 570);
}

// The installed vocabularies: what the search relies on.
struct InstalledLists : ::testing::Test {
    // The data file shipped in the source tree, read in place and not copied, so these tests check
    // what is installed.
    const std::string file = LORVANE_SOURCE_DIR "/data/program-ini/20-objecttypes.ini";
    ini::Entries Section(const char* name) const { return ini::ReadSection(file, name); }
    // A list entry has the form letter, comma, 1, comma, text. ListText drops those four leading
    // characters, and IsListEntry requires some text after them.
    static std::string ListText(const std::string& value) { return value.substr(4); }
    static bool IsListEntry(const std::string& value) { return value.size() > 4 && value[1] == ',' && value[2] == '1'; }
    std::string Get(const char* section, const char* key) const { return GetValoareIni(file, section, key); }
};

TEST_F(InstalledLists, EveryValueBeginsWithYOrN) {
    for (const char* section : {"LISTA OB NUME", "LISTA OB COL", "LISTA OB OTHER", "LISTA OB APEX"}) {
        SCOPED_TRACE(section);
        const auto entries = Section(section);
        EXPECT_FALSE(entries.empty());
        for (const auto& [key, value] : entries) {
            SCOPED_TRACE(key);
            ASSERT_FALSE(value.empty());
            // Every value must start with Y or N, because only these letters are read as tick
            // states.
            EXPECT_TRUE(value[0] == 'Y' || value[0] == 'N');
        }
    }
}

TEST_F(InstalledLists, ColumnTypesHaveLabelsAndTheOtherColumnKindsAreSwitchesOnly) {
    for (const auto& [key, value] : Section("LISTA OB COL")) {
        SCOPED_TRACE(key);
        if (IsListEntry(value)) {
            // Each listed column type's text must have a label in LISTA OB COL2.
            EXPECT_FALSE(Get("LISTA OB COL2", ListText(value).c_str()).empty());
        }
    }
    for (const char* key : {"TRIGGER", "INDEX", "CONSTRAINT"}) {
        SCOPED_TRACE(key);
        const std::string v = Get("LISTA OB COL", key);
        ASSERT_FALSE(v.empty());
        // These column kinds are plain switches without the ",1," list form.
        EXPECT_FALSE(IsListEntry(v));
    }
    EXPECT_EQ(Get("LISTA OB COL2", "MATERIALIZED VIEW").substr(0, 5), "MAT. ");
    EXPECT_EQ(Get("LISTA OB COL2", "TABLE"), "TABLE COLUMN");
}

TEST_F(InstalledLists, NameKindsAndOtherSourcesHaveTheirKeys) {
    for (const char* key :
         {"MATERIALIZED VIEW LOG", "CONSTRAINT", "ROLE", "JOB", "TABLESPACE", "USER", "SYSTEM PRIVILEGE",
          "REFRESH GROUP", "PROFILE", "POLICY", "POLICY GROUP", "QUEUE TABLE", "FLASHBACK ARCHIVE"}) {
        SCOPED_TRACE(key);
        const std::string v = Get("LISTA OB NUME", key);
        ASSERT_FALSE(v.empty());
        // Each of these must exist in the names section, as a switch and not as a list entry.
        EXPECT_FALSE(IsListEntry(v));  // not object types of the object view
    }
    for (const char* key :
         {"JAVA SOURCE", "LIBRARY", "UNDEFINED", "MATERIALIZED VIEW", "JOB", "SCHEDULER JOB", "SCHEDULER PROGRAM"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(Get("LISTA OB OTHER", key).empty());
    }
}

TEST_F(InstalledLists, ApexKindsAreTheSixteenLettersInSearchOrder) {
    std::string letters;
    for (const auto& [key, value] : Section("LISTA OB APEX")) {
        SCOPED_TRACE(key);
        // Every APEX value must be a list entry whose text is one letter.
        ASSERT_TRUE(IsListEntry(value));
        EXPECT_EQ(ListText(value).size(), 1u);
        letters += ListText(value);
    }
    // The letters are joined in file order, so this checks both the set of letters and their
    // order.
    EXPECT_EQ(letters, "RAIBPSVCLGDEFHQT");
}
