/*
 * Tests the ini functions on files in a temporary folder. Read, Write, ReadSection, ReplaceSection
 * and EraseSection match section and key names without regard to case. Values come back trimmed,
 * and line breaks inside a value are folded into blanks so they cannot start new lines or
 * sections. Writes leave untouched sections, keys and comments in place, turn CRLF and lone CR
 * line ends into LF, and a repeated identical write leaves the file unchanged. A folder that
 * cannot be written, or a name holding CR or LF, makes the call throw ini::Error without touching
 * the file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/settings/IniFile.h"
#include "support/TempDir.h"

TEST(IniFile, ReadsWithoutRegardToCaseAndTrimsValues) {
    TempDir dir;
    // Leading blanks before the key and blanks around the value are ignored, and both sections
    // hold a key1, so the section decides which value is read.
    dir.Write("a.ini", "; comment\n[File Header]\n  Key1 =  some value  \n[Other]\nKEY1=other\n");
    const std::string f = dir.File("a.ini");
    EXPECT_EQ(ini::Read(f, "file header", "key1"), "some value");
    EXPECT_EQ(ini::Read(f, "FILE HEADER", "KEY1"), "some value");
    EXPECT_EQ(ini::Read(f, "Other", "key1"), "other");
    // A missing key, a missing section and a missing file all read as the empty string rather than
    // failing.
    EXPECT_EQ(ini::Read(f, "Other", "missing"), "");
    EXPECT_EQ(ini::Read(f, "Missing", "key1"), "");
    EXPECT_EQ(ini::Read(dir.File("none.ini"), "S", "K"), "");
}

TEST(IniFile, ValuesRoundTrip) {
    TempDir dir;
    const std::string f = dir.File("b.ini");
    struct Row {
        const char* name;
        const char* value;
        const char* readBack;
    } rows[] = {
        {"equals", "a=b=c", "a=b=c"},
        {"semicolon", "x;y", "x;y"},
        {"hash", "#not a comment", "#not a comment"},
        {"percent", "%s%d%%", "%s%d%%"},
        {"history", ">text", ">text"},
        {"non-ascii", "Ärger ţară 東京", "Ärger ţară 東京"},
        {"blanks", "  padded  ", "padded"},
        {"empty", "", ""},
        {"crlf", "one\r\ntwo\nthree", "one  two three"},
    };
    // Each row uses its own key in section S, so every write adds a key and earlier rows stay in
    // the file.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ini::Write(f, "S", r.name, r.value);
        // In the crlf row each CR and each LF becomes one blank: "one\r\ntwo\nthree" reads back as
        // "one" plus two blanks, "two", one blank, "three".
        EXPECT_EQ(ini::Read(f, "S", r.name), r.readBack);
    }
}

TEST(IniFile, CrLfNeverReachTheFile) {
    TempDir dir;
    const std::string f = dir.File("c.ini");
    // The value tries to open a new [SYSTEM] section; since the line breaks are folded, no such
    // section can be read and the text never shows LF before "[SYSTEM]".
    ini::Write(f, "SETUP", "Evil", "x\n[SYSTEM]\nMAXCOPIES=0");
    EXPECT_EQ(ini::Read(f, "SYSTEM", "MAXCOPIES"), "");
    EXPECT_EQ(dir.Read("c.ini").find("\n[SYSTEM]"), std::string::npos);
}

// One line end on every system: a file written on Windows reads the same on Linux and
// compares equal byte for byte; a CRLF file edited by hand becomes LF on the next write.
TEST(IniFile, FilesKeepLfLineEndsAcrossRepeatedWrites) {
    TempDir dir;
    // The file starts with CRLF line ends, which the writes that follow must turn into LF.
    dir.Write("e.ini", "[A]\r\nx=1\r\n");
    const std::string f = dir.File("e.ini");
    for (int i = 0; i < 3; ++i)
        ini::Write(f, "B", "n", std::to_string(i));
    const std::string text = dir.Read("e.ini");
    EXPECT_EQ(text.find('\r'), std::string::npos) << text;
    // Section A keeps its key with LF ends, and B holds 2, the value of the last of the three
    // writes.
    EXPECT_NE(text.find("[A]\nx=1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[B]\nn=2\n"), std::string::npos) << text;
}

TEST(IniFile, WriteKeepsOtherSectionsKeysAndComments) {
    TempDir dir;
    dir.Write("d.ini", "; head comment\n[A]\nx=1\n; about y\ny=2\n[B]\nz=3\n");
    const std::string f = dir.File("d.ini");
    // "a" and "Y" match the existing A and y, so y is replaced in place; section C is new and gets
    // added.
    ini::Write(f, "a", "Y", "20");
    ini::Write(f, "C", "new", "v");
    EXPECT_EQ(ini::Read(f, "A", "x"), "1");
    EXPECT_EQ(ini::Read(f, "A", "y"), "20");
    EXPECT_EQ(ini::Read(f, "B", "z"), "3");
    EXPECT_EQ(ini::Read(f, "C", "new"), "v");
    const std::string text = dir.Read("d.ini");
    EXPECT_NE(text.find("; head comment"), std::string::npos);
    EXPECT_NE(text.find("; about y"), std::string::npos);
}

// Comments after the last key of the file belong to nothing the parser keeps;
// they must survive a write all the same.
TEST(IniFile, WriteKeepsCommentsAtTheEndOfTheFile) {
    struct Row {
        const char* name;
        const char* file;
    } rows[] = {
        {"after a key", "[A]\nx=1\n; notes at the end\n"},
        {"without a final line break", "[A]\nx=1\n\n# notes at the end"},
        {"file of comments only", "; notes at the end\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        dir.Write("t.ini", r.file);
        const std::string f = dir.File("t.ini");
        ini::Write(f, "A", "y", "2");
        ini::Write(f, "B", "z", "3");
        EXPECT_EQ(ini::Read(f, "A", "y"), "2");
        EXPECT_EQ(ini::Read(f, "B", "z"), "3");
        const std::string text = dir.Read("t.ini");
        EXPECT_NE(text.find("notes at the end"), std::string::npos) << text;
        // The first and last positions of the end comment agree, so the two writes kept it exactly
        // once and did not copy it.
        EXPECT_EQ(text.find("notes at the end"), text.rfind("notes at the end")) << text;
    }
}

TEST(IniFile, SectionEraseAndReplace) {
    TempDir dir;
    dir.Write("e.ini", "[GR_Box]\n101=>a\n102=>b\nCNT=2\n[Keep]\nk=v\n");
    const std::string f = dir.File("e.ini");
    // The lower-case name matches GR_Box; every old key of the section goes, and only the two
    // given entries remain.
    ini::ReplaceSection(f, "gr_box", {{"101", ">c"}, {"CNT", "1"}});
    EXPECT_EQ(ini::Read(f, "GR_Box", "101"), ">c");
    EXPECT_EQ(ini::Read(f, "GR_Box", "102"), "");
    EXPECT_EQ(ini::Read(f, "Keep", "k"), "v");
    const auto entries = ini::ReadSection(f, "GR_BOX");
    ASSERT_EQ(entries.size(), 2u);
    // ReadSection returns the entries in the order they were given to ReplaceSection, so 101 comes
    // first.
    EXPECT_EQ(entries[0].first, "101");
    ini::EraseSection(f, "GR_Box");
    EXPECT_TRUE(ini::ReadSection(f, "GR_Box").empty());
    EXPECT_EQ(ini::Read(f, "Keep", "k"), "v");
}

TEST(IniFile, UnwritableFolderThrows) {
    // The folder under /proc does not exist, and Write reports the failed write by throwing
    // ini::Error.
    EXPECT_THROW(ini::Write("/proc/lorvane-no-such-folder/x.ini", "S", "K", "V"), ini::Error);
}

// A program folder whose name is not ASCII: paths are UTF-8 text on every system (on
// Windows through the manifest's code page), so the file lands in the folder of that name.
TEST(IniFile, FolderWithANonAsciiName) {
    TempDir dir;
    const std::u8string name = u8"josé 東京";
    const std::filesystem::path folder = dir.Path() / name;
    std::filesystem::create_directory(folder);
    // The path is built as a plain std::string from the UTF-8 bytes of the name, which is how
    // callers pass paths to the ini functions.
    const std::string file = dir.Path().string() + "/" + std::string(name.begin(), name.end()) + "/Lorvane.ini";
    ini::Write(file, "SETUP", "Case_T1", "Y");
    ini::Write(file, "SETUP", "Case_T1", "N");  // the second write replaces the file
    EXPECT_EQ(ini::Read(file, "SETUP", "Case_T1"), "N");
    // Looking the file up through a UTF-8 path shows it landed in the folder with that exact name.
    EXPECT_TRUE(std::filesystem::exists(folder / u8"Lorvane.ini"));
}

// Hand-edited files: a section line without its "]", lone CRs, a first key whose
// name begins with a byte-order mark. Each write must keep every key where it was
// and a repeated write must leave the file as it was.
TEST(IniFile, HandEditedFilesSurviveWrites) {
    // A UTF-8 byte-order mark, used both as a file prefix and as part of a key name.
    const std::string bom = "\xEF\xBB\xBF";
    struct Check {
        const char* section;
        std::string key;
        const char* value;
    };
    // In the first row a line starting "[" without "]" is no section header: D and Path read in
    // the unnamed section "", and a section named "G\nD" holds nothing.
    struct Row {
        const char* name;
        std::string file;
        std::vector<Check> before;  // read before any write
        std::vector<Check> writes;  // then written, twice over
        std::vector<Check> after;   // read after the writes
    } rows[] = {
        {"section line without its bracket",
         "[G\nD=1\n[SETUP\nPath=/x\n",
         {{"G\nD", "D", ""}, {"", "D", "1"}, {"", "Path", "/x"}},
         {{"SETUP", "Other", "v"}},
         {{"", "D", "1"}, {"", "Path", "/x"}, {"SETUP", "Other", "v"}}},
        {"lone CR after a comment",
         "[S]\nA=1\n;c\rB=2",
         {{"S", "B", "2"}},
         {{"S", "B", "new"}, {"T", "X", "y"}},
         {{"S", "A", "1"}, {"S", "B", "new"}, {"T", "B", ""}}},
        {"lone CRs as the only line ends",
         "[S]\rA=1\r;c\rB=2\r",
         {{"S", "A", "1"}, {"S", "B", "2"}},
         {{"T", "C", "3"}},
         {{"S", "A", "1"}, {"S", "B", "2"}, {"T", "B", ""}, {"T", "C", "3"}}},
        {"first key with a byte-order mark",
         bom + "K=1\n",
         {{"", "K", "1"}},
         {{"", bom + "M", "2"}},
         {{"", "K", "1"}, {"", bom + "M", "2"}}},
        {"empty unnamed section",
         "[]\r\n[A]\nx=1\n",
         {{"A", "x", "1"}},
         {{"S", "K", "v"}},
         {{"A", "x", "1"}, {"S", "K", "v"}}},
        {"comment before the first key, blank line before it",
         "\r#\nK=2\r\n",
         {{"", "K", "2"}},
         {{"S", "K", "v"}},
         {{"", "K", "2"}, {"S", "K", "v"}}},
        {"indented comment before the first section",
         " ; head\n[SETUP]\nPath=/x\n",
         {{"SETUP", "Path", "/x"}},
         {{"S", "K", "v"}},
         {{"SETUP", "Path", "/x"}, {"S", "K", "v"}}},
        {"line without a key before the first comment",
         "junk\n; head\n[SETUP]\nPath=/x\n",
         {{"SETUP", "Path", "/x"}},
         {{"S", "K", "v"}},
         {{"SETUP", "Path", "/x"}, {"S", "K", "v"}}},
        {"blank line before the first comment",
         "\r\n; head\n[SETUP]\nPath=/x\n",
         {{"SETUP", "Path", "/x"}},
         {{"S", "K", "v"}},
         {{"SETUP", "Path", "/x"}, {"S", "K", "v"}}},
        {"no mark in the file, first key with one",
         "",
         {},
         {{"", bom + "K", "v"}},
         {{"", bom + "K", "v"}, {"", "K", ""}}},
    };
    // Each row runs in a fresh folder: the before checks, then the writes, a snapshot, the same
    // writes again, and then the after checks.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        dir.Write("h.ini", r.file);
        const std::string f = dir.File("h.ini");
        for (const auto& c : r.before)
            EXPECT_EQ(ini::Read(f, c.section, c.key), c.value) << c.section << "/" << c.key;
        for (const auto& w : r.writes)
            ini::Write(f, w.section, w.key, w.value);
        const std::string once = dir.Read("h.ini");
        for (const auto& w : r.writes)
            ini::Write(f, w.section, w.key, w.value);
        // The second pass writes exactly the same values, so the file must stay byte for byte the
        // same as after the first pass.
        EXPECT_EQ(dir.Read("h.ini"), once);
        for (const auto& c : r.after)
            EXPECT_EQ(ini::Read(f, c.section, c.key), c.value) << c.section << "/" << c.key;
        // The rows include lone CRs and CRLF, yet after a write the file holds no CR at all.
        EXPECT_EQ(once.find('\r'), std::string::npos) << once;
    }
}

TEST(IniFile, NamesWithLineBreaksAreRefused) {
    TempDir dir;
    dir.Write("n.ini", "[A]\nx=1\n");
    const std::string f = dir.File("n.ini");
    // Each call names a section or key with CR or LF, which could split a line; all four throw.
    EXPECT_THROW(ini::Write(f, "G\nD", "k", "v"), ini::Error);
    EXPECT_THROW(ini::Write(f, "A", "k\r", "v"), ini::Error);
    EXPECT_THROW(ini::ReplaceSection(f, "A", {{"a\nb", "v"}}), ini::Error);
    EXPECT_THROW(ini::EraseSection(f, "A\n[B"), ini::Error);
    // The refused calls leave the file exactly as it was written.
    EXPECT_EQ(dir.Read("n.ini"), "[A]\nx=1\n");
}
