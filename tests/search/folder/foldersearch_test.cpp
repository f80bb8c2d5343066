#include "search/folder/FolderSearch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "core/run/RunControl.h"
#include "search/check/FileCheck.h"
#include "search/check/TextHits.h"
#include "search/criteria/Criteria.h"
#include "search/folder/FileHits.h"
#include "search/folder/FolderWalk.h"
#include "search/hits/HitTables.h"
#include "search/load/FileLoader.h"
#include "support/CodeSearchFixture.h"
#include "support/DeepTree.h"
#include "support/RecordingPanels.h"

namespace {

// Keeps the files the walk announced in panel 7, in order, as paths under root.
class WalkPanels : public StatusPanels {
public:
    explicit WalkPanels(std::string root) : root_(std::move(root)) {}
    void SetPanel(int index, const std::string& text, std::uint32_t) override {
        const std::string lead = "Analyzed: " + root_;
        // The hit check shows "owner.name" of lines without a hit: only existing files count.
        if (index != PanelObject || text.rfind(lead, 0) != 0 || text.size() <= lead.size() + 9 ||
            text.compare(text.size() - 9, 9, " (folder)") != 0)
            return;
        const std::string file = text.substr(lead.size(), text.size() - lead.size() - 9);
        if (std::filesystem::is_regular_file(U8Path(root_ + file)) && (files.empty() || files.back() != file))
            files.push_back(file);
    }
    std::vector<std::string> files;

private:
    std::string root_;
};

// Presses Stop at the first event processing.
class StoppingPump : public EventPump {
public:
    explicit StoppingPump(RunState& s) : s_(s) {}
    void ProcessEvents() override { RzBtnStopClick(s_); }

private:
    RunState& s_;
};

class FolderSearch : public CodeSearchTest {
protected:
    void SetUp() override {
        CodeSearchTest::SetUp();
        root = tree.Path().string() + "/";
        walk = std::make_unique<WalkPanels>(root);
        state.StatusBar = walk.get();
        state.FolderOnly = true;
        state.ExtraSearchDir = tree.Path().string();
        state.SelP1.SnapAddSrh = true;
    }

    std::vector<std::string> Search(const std::string& masks = "", const std::string& objName = "") {
        EXPECT_TRUE(Criteria("zebra", 1, true, false, "", objName));
        NewSearch();
        state.SelP1.SnapMasks = masks;
        walk->files.clear();
        EXPECT_TRUE(RunFolderSearch(state, *code));
        return Rows();
    }

    // f.sql with the given content, and the criteria of a search for text in it, with
    // "^" and "$" holding at every line and "." taking no line break, as the window's
    // start-up sets them.
    bool FileAndText(const std::string& content, const char* text, bool regex, bool whole, bool comments) {
        tree.Write("f.sql", content);
        state.SearchRegex->SetModifierFlag(3, false);
        state.SearchRegex->SetModifierFlag(5, true);
        state.OptTipLIKE_P1T1 = regex ? CritKindRegexp : 0;
        return Criteria(text, 1, whole, comments);
    }

    TempDir tree;
    std::string root;
    std::unique_ptr<WalkPanels> walk;
};

TEST_F(FolderSearch, DepthFirstInNameOrderAndSubFoldersOff) {
    tree.Write("a.sql", "x := zebra;\n");
    tree.Write("b/c.sql", "-- zebra\ny := zebra;\n");
    tree.Write("b/e/f.sql", "nothing\n");
    tree.Write("d.sql", "/* zebra */\n");
    tree.Write(".hidden.sql", "zebra\n");
    tree.Write("g.txt", "zebra\n");

    EXPECT_EQ(Search(),
              (std::vector<std::string>{"F FOLDER " + root + "..hidden.sql:1", "F FOLDER " + root + ".a.sql:1",
                                        "F FOLDER " + root + ".g.txt:1", "F FOLDER " + root + "b/.c.sql:2"}));
    EXPECT_EQ(walk->files,
              (std::vector<std::string>{".hidden.sql", "a.sql", "b/c.sql", "b/e/f.sql", "d.sql", "g.txt"}));

    state.OptFndOnlyCurDir = true;
    Search("*.SQL");
    EXPECT_EQ(walk->files, (std::vector<std::string>{".hidden.sql", "a.sql", "d.sql"}));
    state.OptFndOnlyCurDir = false;
    Search("*.txt;  b*");
    EXPECT_EQ(walk->files, (std::vector<std::string>{"g.txt"}));
    Search("*.txt;*.sql");
    EXPECT_EQ(walk->files.size(), 6u);
}

// The stages one after the other as the driver runs them, without a window: the walk
// yields the files, the loader reads each, the matcher names its first hit line and
// the sink stores it.
TEST_F(FolderSearch, TheStagesWithoutTheWindow) {
    tree.Write("a.sql", "x := zebra;\n");
    tree.Write("b/c.sql", "-- zebra\ny := zebra;\n");
    tree.Write("b/e/f.sql", "nothing\n");
    tree.Write("d.txt", "zebra\n");
    state.StatusBar = nullptr;
    ASSERT_TRUE(Criteria("zebra"));
    NewSearch();
    Rec_Sel& rec = state.SelP1;
    rec.TIP_S = "F";
    rec.TIP = "FOLDER";

    std::vector<std::string> walked;
    std::string bytes, text;
    FolderWalk walk(root, "*.sql", true);
    for (FolderWalk::Entry file; walk.Next(file);) {
        if (!file.selected)
            continue;
        walked.push_back(file.folder.substr(root.size()) + file.name);
        FillFileHit(rec, state.LongValueList, file.folder, file.name);
        FileText loaded;
        std::int64_t size = 0;
        ASSERT_EQ(ReadFileText(FileOfHit(rec), 0, false, bytes, loaded, size), FileRead::Read);
        const FileVerdict verdict = FirstHitInFile(state, rec, loaded, text, {});
        ASSERT_TRUE(verdict.decided || verdict.lineCheck == SearchLoad::None);  // no line check left
        if (verdict.decided && verdict.line > 0) {
            rec.LINE = verdict.line;
            SalvezInDbf(state, rec, *code);
        }
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"a.sql", "b/c.sql", "b/e/f.sql"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"F FOLDER " + root + ".a.sql:1", "F FOLDER " + root + "b/.c.sql:2"}));
    EXPECT_EQ(state.FoundCount1, 2);
}

// The search folder, a subfolder and a file named with an umlaut, a blank and CJK
// characters, as under a zip unpacked into such a folder.
TEST_F(FolderSearch, FolderWithANonAsciiName) {
    const std::string& name = kUnusualFolderName;
    tree.Write(name + "/a.sql", "x := zebra;\n");
    tree.Write(name + "/" + name + "/東京.sql", "-- zebra\ny := zebra;\n");
    state.ExtraSearchDir = tree.File(name);
    root = state.ExtraSearchDir + "/";
    walk = std::make_unique<WalkPanels>(root);
    state.StatusBar = walk.get();
    EXPECT_EQ(Search(),
              (std::vector<std::string>{"F FOLDER " + root + ".a.sql:1", "F FOLDER " + root + name + "/.東京.sql:2"}));
    EXPECT_EQ(walk->files, (std::vector<std::string>{name + "/東京.sql", "a.sql"}));  // byte order
}

TEST_F(FolderSearch, NoLinkedFolderIsEnteredAndOnlyRegularFilesAreRead) {
#ifdef _WIN32
    GTEST_SKIP() << "needs POSIX symbolic links and a named pipe in the folder";
#else
    tree.Write("a.sql", "zebra\n");
    std::filesystem::create_directory_symlink(tree.Path(), tree.Path() / "loop");
    std::filesystem::create_symlink(tree.Path() / "a.sql", tree.Path() / "link.sql");
    ASSERT_EQ(::mkfifo(tree.File("pipe.sql").c_str(), 0600), 0);

    EXPECT_EQ(Search().size(), 2u);
    EXPECT_EQ(walk->files, (std::vector<std::string>{"a.sql", "link.sql"}));
#endif
}

TEST_F(FolderSearch, NameHitWhenTheContentHasNone) {
    tree.Write("zebra.txt", "nothing here\n");
    tree.Write("zebra.sql", "\nx := zebra;\n");
    tree.Write("zebras.txt", "nothing\n");
    state.OptSrchObNm_P1 = false;
    EXPECT_EQ(Search(), (std::vector<std::string>{"F FOLDER " + root + ".zebra.sql:2"}));
    state.OptSrchObNm_P1 = true;
    EXPECT_EQ(Search(),
              (std::vector<std::string>{"F FOLDER " + root + ".zebra.sql:2", "N FOLDER " + root + ".zebra.txt:1"}));
}

TEST_F(FolderSearch, NameFilterSeesTheWholeName) {
    const std::string shared(50, 'n');
    tree.Write(shared + "_one.sql", "zebra\n");
    tree.Write(shared + "_two.sql", "zebra\n");
    tree.Write("other.sql", "zebra\n");
    const std::vector<std::string> rows = Search("", shared + "_two.sql");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(walk->files, (std::vector<std::string>{shared + "_two.sql"}));
    EXPECT_EQ(rows[0], "F FOLDER " + root + "." + shared + "/_two.sql:1");

    // Both files differ after their first 50 characters: each is loaded for itself.
    Search();
    EXPECT_EQ(Rows().size(), 3u);
}

// Paths over 260 characters: the manifest asks for them; Windows grants them only where
// the machine allows them.
bool LongPathsAllowed() {
#ifdef _WIN32
    DWORD enabled = 0;
    DWORD size = sizeof enabled;
    return ::RegGetValueA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\FileSystem", "LongPathsEnabled",
                          RRF_RT_REG_DWORD, nullptr, &enabled, &size) == ERROR_SUCCESS &&
           enabled == 1;
#else
    return true;
#endif
}
constexpr const char* NoLongPaths =
    "paths over 260 characters need LongPathsEnabled in "
    "HKLM\\SYSTEM\\CurrentControlSet\\Control\\FileSystem, which this system does not set";

TEST_F(FolderSearch, LongNamesAndFoldersAreKeptWhole) {
    if (!LongPathsAllowed())
        GTEST_SKIP() << NoLongPaths;
    // A folder path of exactly 423 characters with its trailing separator.
    std::string folder = root;
    for (std::size_t left = 423 - root.size(); left > 0;) {
        std::size_t piece = std::min<std::size_t>(201, left);
        if (left - piece == 1)
            --piece;
        folder += std::string(piece - 1, 'p') + "/";
        left -= piece;
    }
    ASSERT_EQ(folder.size(), 423u);
    const std::string name83 = std::string(79, 'q') + ".sql";
    std::filesystem::create_directories(folder);
    tree.Write(folder.substr(root.size()) + name83, "zebra\n");
    tree.Write(std::string(78, 'r') + ".sql", "zebra\n");

    Search();
    ASSERT_EQ(state.LongValueList.size(), 2u);
    EXPECT_EQ(state.LongValueList[0], folder);
    EXPECT_EQ(state.LongValueList[1], name83);
    code->SetActiveIndex("Tag1");
    int files = 0;
    for (code->First(); !code->Eof(); code->Next(), ++files) {
        Rec_Sel r;
        r.OWNER = code->FieldAsText("OWNER");
        r.T = code->FieldAsText("T");
        r.NAME = code->FieldAsText("NAME");
        r.NMOB = code->FieldAsText("NMOB");
        ReadFileHit(r, state.LongValueList);
        EXPECT_TRUE(std::filesystem::is_regular_file(r.FolderPath + r.FullName)) << r.FolderPath << r.FullName;
    }
    EXPECT_EQ(files, 2);
}

TEST_F(FolderSearch, StopEndsTheWalkAfterTheCurrentFile) {
    tree.Write("a.sql", "zebra\n");
    tree.Write("b/c.sql", "zebra\n");
    tree.Write("d.sql", "zebra\n");
    StoppingPump stopper(state);
    state.Pump = &stopper;
    EXPECT_EQ(Search().size(), 1u);
    EXPECT_EQ(walk->files, (std::vector<std::string>{"a.sql"}));
    EXPECT_FALSE(state.FolderWalkOn);
}

TEST_F(FolderSearch, StopIsHeardAmongFilesWithoutAMatch) {
    // No file reaches the hit check; the walk itself must let the window work and hear Stop.
    for (int i = 0; i < 20000; ++i) {
        const std::string n = std::to_string(100000 + i);
        tree.Write((i % 2 ? "f" : "g/f") + n + (i % 3 ? ".sql" : ".txt"), "nothing here\n");
    }
    StopAtPump pump(state, 6000);
    state.Pump = &pump;
    EXPECT_TRUE(Search("*.sql").empty());
    EXPECT_FALSE(state.FolderWalkOn);
    // Every entry walked (a folder, a file of another mask, a file read) let the window
    // work once, and the walk ended at the Stop.
    EXPECT_EQ(pump.calls, 6000);
    EXPECT_GT(state.AnalyzedCount1, 3000);
    EXPECT_LT(state.AnalyzedCount1, 6000);
}

// A long file lets the window work while it is read, and Stop ends the walk there.
TEST_F(FolderSearch, StopIsHeardInsideALongFile) {
    std::string longText;
    while (longText.size() < KeepOnEvery + 4096)
        longText += "x := zebras; -- zebra\n";
    tree.Write("a.sql", longText + "zebra;\n");
    tree.Write("b.sql", "zebra;\n");
    // A text whose matches keep within lines, and one read line by line.
    for (const auto& [text, kind] : {std::pair{"zebra", 0}, std::pair{"zebra\\s*;", CritKindRegexp}})
        for (const int stopAt : {0, 1}) {
            SCOPED_TRACE(std::string(text) + (stopAt ? ", Stop" : ""));
            StopAtPump pump(state, stopAt);
            state.Pump = &pump;
            state.OptTipLIKE_P1T1 = kind;
            ASSERT_TRUE(Criteria(text, 1, true, false));
            NewSearch();
            ASSERT_TRUE(RunFolderSearch(state, *code));
            if (stopAt == 0) {
                EXPECT_EQ(Rows(), (std::vector<std::string>{
                                      "F FOLDER " + root + ".a.sql:" + std::to_string(longText.size() / 22 + 1),
                                      "F FOLDER " + root + ".b.sql:1"}));
            } else {
                EXPECT_TRUE(Rows().empty());
                EXPECT_FALSE(state.FolderWalkOn);
            }
            state.Pump = nullptr;
        }
}

// A stored line is the file's own, as grep -n counts it, however the check cut or
// cleaned the lines it judged.
TEST_F(FolderSearch, StoredLinesAreTheFilesOwn) {
    const std::string a1100(1100, 'a');
    std::string wide(12000, 'c');
    tree.Write("a.sql", "x " + a1100 + " zebra;\n");
    tree.Write("b.sql", "v := '" + std::string(1100, 'b') + "' || zebra;\n");
    tree.Write("c.sql", "x;\n" + wide + " zebra " + wide + "\ny;\n");
    tree.Write("d.sql", "\n  \n\t\nx := 1;\n\nzebra;\n");
    tree.Write("e.sql", "\n\n" + a1100 + " zebra " + a1100 + " zebra\r\n\r\nzebra\r\n");
    const std::vector<std::string> files = {".a.sql:1", ".b.sql:1", ".c.sql:2", ".d.sql:6", ".e.sql:3"};
    for (const bool blankLinesOut : {false, true})
        for (const bool whole : {false, true})
            for (const bool comments : {false, true}) {
                SCOPED_TRACE(std::string(blankLinesOut ? "blank lines left out, " : "") + (whole ? "whole, " : "") +
                             (comments ? "comments counted" : "outside comments"));
                ASSERT_TRUE(Criteria("zebra", 1, whole, comments));
                state.SelP1.SnapDelStrSpace = blankLinesOut;
                NewSearch();
                ASSERT_TRUE(RunFolderSearch(state, *code));
                std::vector<std::string> expected;
                for (const std::string& f : files)
                    expected.push_back("F FOLDER " + root + f);
                EXPECT_EQ(Rows(), expected);
            }
}

// An empty file has no line: an expression that matches the empty text finds none there.
TEST_F(FolderSearch, AnEmptyFileHasNoLineHit) {
    tree.Write("a.sql", "");
    tree.Write("b.sql", "\n");
    state.OptTipLIKE_P1T1 = CritKindRegexp;
    for (const bool whole : {false, true})
        for (const bool comments : {false, true}) {
            SCOPED_TRACE(std::string(whole ? "whole, " : "") + (comments ? "comments counted" : "outside comments"));
            ASSERT_TRUE(Criteria("x*", 1, whole, comments));
            NewSearch();
            ASSERT_TRUE(RunFolderSearch(state, *code));
            EXPECT_EQ(Rows(), std::vector<std::string>{"F FOLDER " + root + ".b.sql:1"});
        }
}

// Stop is heard inside one big file whatever form its check takes: here a file with a
// TAB, whose lines outside comments are judged one by one.
TEST_F(FolderSearch, StopIsHeardInsideABigFileJudgedLineByLine) {
    std::string big;
    int lines = 0;
    for (; big.size() < 3 * FileReader::Window; ++lines)
        big += "x :=\tzebras; -- zebra\n";
    tree.Write("a.sql", big + "zebra;\n");
    for (const int stopAt : {0, 1}) {
        SCOPED_TRACE(stopAt ? "Stop" : "no Stop");
        StopAtPump pump(state, stopAt);
        state.Pump = &pump;
        ASSERT_TRUE(Criteria("zebra", 1, true, false));
        NewSearch();
        ASSERT_TRUE(RunFolderSearch(state, *code));
        if (stopAt == 0) {
            EXPECT_EQ(Rows(), std::vector<std::string>{"F FOLDER " + root + ".a.sql:" + std::to_string(lines + 1)});
        } else {
            EXPECT_TRUE(Rows().empty());
            // The lines judged after Stop: at most those of the window being read.
            EXPECT_LT(state.AnalyzedCount1, lines / 2);
        }
        state.Pump = nullptr;
    }
}

// A long line lets the window work before its lines are made and cut: Stop there leaves
// nothing made nor judged after it.
TEST_F(FolderSearch, StopIsHeardBeforeALongLineIsCut) {
    std::string line = "-- ";
    while (line.size() < 3 * FileReader::Window)
        line += "zebra x ";
    tree.Write("a.sql", line + "\nzebra;\n");
    // Presses Stop at the first event processing inside the file (the walk has counted
    // it), noting the lines made by then.
    class FirstCall : public EventPump {
    public:
        FirstCall(AppState& s, bool stop) : s_(s), stop_(stop) {}
        void ProcessEvents() override {
            if (s_.AnalyzedCount1 > 0 && ++calls == 1) {
                linesMade = s_.SelP1.Memo1.size();
                if (stop_)
                    RzBtnStopClick(s_);
            }
        }
        int calls = 0;
        std::size_t linesMade = 0;

    private:
        AppState& s_;
        bool stop_;
    };
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "Stop" : "no Stop");
        ASSERT_TRUE(Criteria("zebra", 1, true, false));
        NewSearch();
        ForgetMemo1(state.SelP1);  // the lines of the search before
        FirstCall pump(state, stop);
        state.Pump = &pump;
        ASSERT_TRUE(RunFolderSearch(state, *code));
        state.Pump = nullptr;
        EXPECT_EQ(pump.linesMade, 0u);
        EXPECT_EQ(Rows(),
                  stop ? std::vector<std::string>{} : std::vector<std::string>{"F FOLDER " + root + ".a.sql:2"});
    }
}

// A file longer than the reader's window is read piece by piece: its lines keep their
// numbers, a block comment goes on across a piece's end, and a line longer
// than the window is held whole.
TEST_F(FolderSearch, AFileLongerThanTheWindowIsReadInPieces) {
    const std::string filler = "x := 1; -- note\n";  // 16 bytes
    std::string text;
    int line = 0;
    const auto fill = [&](std::size_t upTo) {
        while (text.size() + filler.size() <= upTo) {
            text += filler;
            ++line;
        }
    };
    const auto add = [&](const std::string& l) {
        text += l;
        return ++line;
    };
    fill(FileReader::Window - 40);
    add("/* a block open across the piece's end\n");
    fill(FileReader::Window + 4000);
    const int inBlock = add("zebra, in the block;\n");
    add("*/\r\n");
    fill(2 * FileReader::Window - 1);
    add("\r\n");
    const int inCode = add("y := zebra;\n");
    const int longLine = add(std::string(3 * FileReader::Window, 'a') + " giraffe;\n");
    tree.Write("a.sql", text + "z;");
    const struct {
        const char* name;
        const char* text;
        bool comments;
        int line;
    } cases[] = {
        {"comments counted", "zebra", true, inBlock},
        {"outside comments", "zebra", false, inCode},
        {"a line longer than the window", "giraffe", false, longLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Criteria(c.text, 1, true, c.comments));
        NewSearch();
        ASSERT_TRUE(RunFolderSearch(state, *code));
        EXPECT_EQ(Rows(), std::vector<std::string>{"F FOLDER " + root + ".a.sql:" + std::to_string(c.line)});
    }
}

// Where the reader's real window ends, the file is searched as it is: a line break
// there counts once, and a window's edge is neither the file's start nor a line's.
TEST_F(FolderSearch, AWindowsEdgeIsNoPartOfTheText) {
    const std::size_t w = FileReader::Window;
    std::string commas;
    for (std::size_t i = 0; i + 1 < w / 2; ++i)
        commas += "a,";
    std::string lines;  // short lines over three windows
    int many = 0;
    for (; lines.size() < 3 * w; ++many)
        lines += "create x;\n";
    const struct {
        const char* name;
        std::string content;
        const char* text;
        bool regex;
        int line;  // 0: no hit
    } cases[] = {
        {"CR LF parted by the window's end", commas + "a\r\nb\r\nZORK\r\n", "ZORK", false, 3},
        {"the lines after it", commas + "a\r\nb\r\n" + lines + "ZORK\r\n", "ZORK", false, many + 3},
        {"a lone CR at the window's end", commas + "a\rb\rZORK\r", "ZORK", false, 3},
        {"\\A where a later window begins", "-- header\n" + lines, "\\Acreate", true, 0},
        {"^ inside a line longer than the window",
         std::string(w - 50, 'a') + " ZORK" + std::string(w, 'b') + "\nend;\n", "^ZORK", true, 0},
        {"a match where the window first ended",
         std::string(w - 50, 'a') + " ZORK QUUX" + std::string(w, 'b') + "\nend;\n", "ZORK QUUX", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(FileAndText(c.content, c.text, c.regex, false, true));
        NewSearch();
        ASSERT_TRUE(RunFolderSearch(state, *code));
        EXPECT_EQ(Rows(), c.line ? std::vector<std::string>{"F FOLDER " + root + ".f.sql:" + std::to_string(c.line)}
                                 : std::vector<std::string>{});
    }
}

// A file read in windows of a small size answers as the same file read whole: anchors,
// word boundaries and whole words read the file's own bytes at every window's edge, a
// long line is never parted, a block comment goes on into the next window, and an
// expression that may match across lines is searched over the file read whole.
TEST_F(FolderSearch, WindowsAnswerAsTheWholeFile) {
    // The check of f.sql read in windows of window bytes: its stored row, empty without.
    const auto check = [&](std::size_t window) {
        NewSearch();
        Rec_Sel& rec = state.SelP1;
        rec.TIP_S = "F";
        rec.TIP = "FOLDER";
        rec.WRAPPED = false;
        rec.NAME = "f.sql";
        FillFileHit(rec, state.LongValueList, root, "f.sql");
        FileBuffers buffers;
        CheckFileContent(state, rec, *code, buffers, window);
        const std::vector<std::string> rows = Rows();
        return rows.empty() ? std::string() : rows.front();
    };
    const std::string a50(50, 'a'), b40(40, 'b');
    std::string creates = "-- header\n";
    while (creates.size() < 200)
        creates += "create x;\n";
    std::string shortLines;  // so many that the window's last line break ends the last of them
    while (shortLines.size() < 48)
        shortLines += "x;\n";
    std::string procedures, heads;
    for (int i = 0; i < 20; ++i) {
        procedures += "procedure p is begin null; end;\n";
        heads += "-- head\n";
    }
    const struct {
        const char* name;
        std::string content;
        const char* text;
        bool regex, whole, comments;
        int line;  // of the whole file, 0: no hit
    } cases[] = {
        {"\\A in a later window", creates, "\\Acreate", true, false, true, 0},
        {"\\A at the start", creates.substr(10), "\\Acreate", true, false, true, 1},
        {"^ inside a long line", "x\n" + a50 + " ZORK" + b40 + "\nend;\n", "^ZORK", true, false, true, 0},
        {"^ at a line's start after a long line", "x\n" + a50 + " " + b40 + "\nZORK;\n", "^ZORK", true, false, true, 3},
        {"^ a later line's", a50 + " ZORK" + b40 + "\nZORK;\n", "^ZORK", true, false, true, 2},
        {"$ inside a long line", "x\n" + a50 + " ZORK " + b40 + "\n", "ZORK $", true, false, true, 0},
        {"$ after a match in a comment before", shortLines + "-- a \n" + std::string(45, 'a') + " ;" + b40 + "\n",
         "a $", true, false, false, 0},
        {"$ at the line's end", "x\n" + a50 + " ZORK " + b40 + " ZORK \n", "ZORK $", true, false, true, 2},
        {"\\Z before the last window", a50 + " ZORK;\n" + a50 + "\n", "ZORK;\\r\\n\\Z", true, false, true, 0},
        {"\\Z at the end", a50 + "\n" + a50 + " ZORK;\n", "ZORK;\\r\\n\\Z", true, false, true, 2},
        // Each line alone ends with "end;": the first is the hit, not the last window's.
        {"\\s*\\Z: each line alone", procedures, "end;\\s*\\Z", true, false, true, 1},
        {"\\s*\\Z after comment lines", heads + procedures, "end;\\s*\\Z", true, false, true, 21},
        {"a match from a long line into the next", shortLines + std::string(70, 'a') + ";\nZQXV;\n", ";\\s*ZQXV", true,
         false, true, 17},
        {"END; then / on the next line", shortLines + std::string(70, 'b') + " END;\n/\n", "END;\\s*/", true, false,
         true, 17},
        {"\\b inside a long word run", a50 + std::string(60, 'c') + "\n", "c\\b", true, false, true, 1},
        {"\\b where the word runs on", a50 + std::string(60, 'c') + "_\n", "c\\b", true, false, true, 0},
        {"a whole word inside a long word run", std::string(100, 'a') + "ZORK tail\n", "ZORK", false, true, true, 0},
        {"a word boundary inside a long word run", std::string(100, 'a') + "ZORK tail\n", "\\bZORK", true, false, true,
         0},
        {"a whole word after a long word run", std::string(57, 'b') + "\xC3\xA9ZORK " + b40 + "\n", "ZORK", false, true,
         true, 1},
        {"a whole word beside a match in a comment", "/*ZORK*/" + std::string(80, 'x') + "*ZORK" + b40 + "\n", "ZORK",
         false, true, false, 0},
        {"a word boundary beside a match in a comment", "/*ZORK*/" + std::string(80, 'x') + "*ZORK" + b40 + "\n",
         "ZORK\\b", true, false, false, 0},
        {"a match inside a long line", "x\n" + a50 + " ZO QU" + b40 + "\n", "ZO QU", false, false, true, 2},
        {"a match inside a long line, outside comments", "x\n" + a50 + " ZO QU" + b40 + "\n", "ZO QU", false, false,
         false, 2},
        {"in a long line comment", "x := 1; -- " + a50 + " ZO QU" + b40 + "\n", "ZO QU", false, false, false, 0},
        // The line begins inside a block: "^" holds at its start, which lies in the comment.
        {"a line that begins inside a block", "/*\n" + shortLines + shortLines + "x*/ab\n", "^x\\*/a|ab", true, false,
         false, 34},
        {"a line start inside a block", "/*\n" + shortLines + shortLines + "ab */ x\nab\n", "^ab", true, false, false,
         35},
        {"code after a block across windows", "/*\n" + shortLines + shortLines + "x*/ ab\n", "ab", false, true, false,
         34},
        {"CR LF lines", "x\r\n" + a50 + "\r\nZORK\r\n" + a50 + "\r\n", "^ZORK$", true, false, true, 3},
        {"lone CRs", "x\r" + a50 + "\rZORK\r" + a50 + "\r", "^ZORK$", true, false, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(FileAndText(c.content, c.text, c.regex, c.whole, c.comments));
        const std::string want = c.line ? "F FOLDER " + root + ".f.sql:" + std::to_string(c.line) : "";
        for (const std::size_t window : {FileReader::Window, std::size_t{64}, std::size_t{40}}) {
            SCOPED_TRACE(window);
            EXPECT_EQ(check(window), want);
        }
    }
}

// A window of short lines stays within its size whatever the file's size, and a file
// needs the free memory that its own read takes: a small file is read with little free
// memory, a long line takes memory as long as itself and is refused and logged where a
// tenth of the free memory cannot give it.
TEST_F(FolderSearch, AFileTakesTheMemoryItsReadTakes) {
    std::string big;
    while (big.size() < 4 * FileReader::Window)
        big += "x := 1;\n";
    tree.Write("a.sql", big + "zebra;\n");
    tree.Write("b.sql", std::string(2 * FileReader::Window, 'b') + " zebra;\n");
    tree.Write("c.sql", "x := 1; -- " + std::string(2 * FileReader::Window, 'c') + " zebra;\nzebra;\n");
    tree.Write("d.sql", "zebra;\n");
    const std::string a = "F FOLDER " + root + ".a.sql:" + std::to_string(big.size() / 8 + 1);
    const std::string b = "F FOLDER " + root + ".b.sql:1", c = "F FOLDER " + root + ".c.sql:2";
    const std::string d = "F FOLDER " + root + ".d.sql:1";
    const auto refused = [&](const char* name, std::size_t size) {
        return std::vector<std::string>{"The file has not been processed due to lack of available memory.",
                                        std::string(name) + " is too large.  Size:  " + std::to_string(size)};
    };
    const struct {
        const char* name;
        std::uint64_t available;
        std::vector<std::string> rows;
        std::vector<std::vector<std::string>> logged;
    } rows[] = {
        {"enough for every line", 32u << 20, {a, b, c, d}, {}},
        {"enough for a window, not for a long line",
         16u << 20,
         {a, d},
         {refused("b.sql", 2 * FileReader::Window + 8), refused("c.sql", 2 * FileReader::Window + 26)}},
        {"not enough for a window",
         10u << 20,
         {d},
         {refused("a.sql", big.size() + 7), refused("b.sql", 2 * FileReader::Window + 8),
          refused("c.sql", 2 * FileReader::Window + 26)}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        log.Clear();
        const std::uint64_t available = r.available;
        state.AvailableMemory = [available] { return available; };
        EXPECT_EQ(Search(), r.rows);
        std::vector<std::string> logged;
        for (const auto& line : log.PlainLines())
            logged.push_back(line);
        std::vector<std::string> want;
        for (const auto& pair : r.logged)
            want.insert(want.end(), pair.begin(), pair.end());
        ASSERT_EQ(logged.size(), want.size()) << testing::PrintToString(logged);
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_NE(logged[i].find(want[i]), std::string::npos) << logged[i] << " lacks " << want[i];
    }
    state.AvailableMemory = nullptr;
}

TEST_F(FolderSearch, FilesTheNameFilterRejectsAddNoLongValue) {
    if (!LongPathsAllowed())
        GTEST_SKIP() << NoLongPaths;
    const std::string sub = std::string(200, 'p') + "/" + std::string(230, 'q') + "/";
    for (const char* name : {"a.sql", "b.sql", "c.sql", "d.sql", "e.sql"})
        tree.Write(sub + name, "zebra\n");
    EXPECT_TRUE(Search("", "other.sql").empty());
    EXPECT_TRUE(state.LongValueList.empty());
    EXPECT_EQ(Search("", "c.sql").size(), 1u);
    EXPECT_EQ(state.LongValueList, std::vector<std::string>{root + sub});
}

TEST_F(FolderSearch, EachPatternIsCompiledOnceForAWholeNameFilteredSearch) {
    for (int i = 0; i < 20000; ++i) {
        const std::string n = std::to_string(100000 + i);
        tree.Write((i % 2 ? "p" : "q/p") + n + ".sql", i % 1000 ? "nothing here\n" : "x := zebra;\n");
    }
    state.OptSrchObNm_P1 = true;  // the name check runs the text expression too
    const std::uint64_t text = state.SearchRegex->Compiles();
    const std::uint64_t name = state.NameRegex->Compiles();
    EXPECT_EQ(Search("", "p10%").size(), 10u);  // half the names pass the filter
    EXPECT_EQ(state.SearchRegex->Compiles() - text, 1u);
    EXPECT_EQ(state.NameRegex->Compiles() - name, 1u);
}

TEST_F(FolderSearch, AFileFoundByBothTextsIsStoredOnce) {
    if (!LongPathsAllowed())
        GTEST_SKIP() << NoLongPaths;
    // Values kept whole in the long-value list: a long folder, a name whose cut falls on
    // a blank, a long non-ASCII name.
    const std::string sub = std::string(200, 'p') + "/" + std::string(230, 'q') + "/";
    const std::string blankCut = std::string(49, 'b') + " c.sql";
    std::string wide;
    for (int i = 0; i < 80; ++i)
        wide += "\xC3\xA9";  // U+00E9
    wide += ".sql";
    for (const std::string& file : {sub + "a.sql", blankCut, wide})
        tree.Write(file, "zebra giraffe\n");
    state.SelP1.SnapAndOr = 2;
    ASSERT_TRUE(Criteria("zebra", 1));
    NewSearch();
    ASSERT_TRUE(RunFolderSearch(state, *code));
    ASSERT_TRUE(Criteria("giraffe", 2));
    ASSERT_TRUE(RunFolderSearch(state, *code));
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    for (const std::string& row : rows)
        EXPECT_EQ(row.substr(row.size() - 4), ":1 *") << row;
    EXPECT_EQ(state.LongValueList.size(), 3u);
}

TEST_F(FolderSearch, MissingFolderSettingIsRefused) {
    tree.Write("a.sql", "zebra\n");
    ASSERT_TRUE(Criteria("zebra"));
    NewSearch();
    for (const std::string& dir : {std::string("  "), tree.File("absent")}) {
        SCOPED_TRACE(dir);
        log.lines.clear();
        state.ExtraSearchDir = dir;
        EXPECT_FALSE(RunFolderSearch(state, *code));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.Plain(0).find("The folder search is skipped"), std::string::npos);
    }
    EXPECT_TRUE(Rows().empty());
}

TEST_F(FolderSearch, AFolderThatCannotBeListedIsLogged) {
#ifdef _WIN32
    GTEST_SKIP() << "the folder's path is made longer than PATH_MAX";
#else
    const std::string tooLong = MakeTooDeepTree(root, "zebra\n");
    ASSERT_FALSE(tooLong.empty());
    const std::size_t found = Search().size();
    RemoveDeepTree(root);
    EXPECT_EQ(found, (tooLong.size() - root.size()) / 201);  // each file the system can open
    std::vector<std::string> said;
    for (std::size_t i = 0; i < log.lines.size(); ++i)
        said.push_back(log.Plain(i));
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("The folder cannot be read."), std::string::npos);
    EXPECT_NE(said[0].find(" Folder: " + tooLong), std::string::npos);
#endif
}

}  // namespace

// Counting comments, a matching file's lines are checked without being stored
// unless a line is long enough to be cut (the hit keeps the file's line then).
TEST_F(FolderSearch, HitLineByCommentsAndWholeWords) {
    tree.Write("a.sql", "x := 1;\n/* zebra */\nzebras := 2;\nzebra := 3;\n");
    tree.Write("b.sql", std::string(1100, 'x') + " zebra\r\nzebra := 1;\r\n");
    tree.Write("c.sql", "zebr\na\n");
    const struct {
        const char* name;
        bool whole, comments;
        std::vector<std::string> rows;
    } cases[] = {
        {"comments counted", false, true, {"F FOLDER " + root + ".a.sql:2", "F FOLDER " + root + ".b.sql:1"}},
        {"comments counted, whole words",
         true,
         true,
         {"F FOLDER " + root + ".a.sql:2", "F FOLDER " + root + ".b.sql:1"}},
        {"outside comments, whole words",
         true,
         false,
         {"F FOLDER " + root + ".a.sql:4", "F FOLDER " + root + ".b.sql:1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Criteria("zebra", 1, c.whole, c.comments));
        NewSearch();
        ASSERT_TRUE(RunFolderSearch(state, *code));
        EXPECT_EQ(Rows(), c.rows);
    }
}

// Outside comments the line check reads the lines as the comment locator leaves
// them, a TAB made blanks: a text with blanks finds its line there, as it always has.
TEST_F(FolderSearch, OutsideCommentsATabIsReadAsBlanks) {
    tree.Write("a.sql", "x :=\ty;\nx :=    y;\n");
    tree.Write("b.sql", "z :=\ty;\nx :=    y;\n");
    // A text, and an expression that may reach past a line.
    for (const auto& [text, kind] : {std::pair{"x :=    y", 0}, std::pair{"x :=\\s{4}y", CritKindRegexp}})
        for (const bool comments : {false, true}) {
            SCOPED_TRACE(std::string(text) + (comments ? ", comments counted" : ""));
            state.OptTipLIKE_P1T1 = kind;
            ASSERT_TRUE(Criteria(text, 1, false, comments));
            NewSearch();
            ASSERT_TRUE(RunFolderSearch(state, *code));
            EXPECT_EQ(Rows(), (std::vector<std::string>{"F FOLDER " + root + ".a.sql:" + (comments ? "2" : "1"),
                                                        "F FOLDER " + root + ".b.sql:2"}));
        }
}

// NUL, DEL and byte 255 are read as blanks, whether or not the text holds one.
TEST_F(FolderSearch, NulDelAndByte255AreReadAsBlanks) {
    tree.Write("a.sql", std::string("x\0y := 1;\n", 11));
    tree.Write("b.sql", "-- q\x7Fr\nq\x7Fr;\n");
    tree.Write("c.sql", "u\xFFv\n");
    const struct {
        const char* text;
        bool comments;
        std::vector<std::string> rows;
    } cases[] = {
        {"x y", false, {"F FOLDER " + root + ".a.sql:1"}},
        {"q r", false, {"F FOLDER " + root + ".b.sql:2"}},
        {"q r", true, {"F FOLDER " + root + ".b.sql:1"}},
        {"u v", true, {"F FOLDER " + root + ".c.sql:1"}},
        {"xy", true, {}},
    };
    for (const bool caseSensitive : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.text) + (caseSensitive ? ", case-sensitive" : ""));
            state.OptCase_P1T1 = caseSensitive;
            ASSERT_TRUE(Criteria(c.text, 1, false, c.comments));
            NewSearch();
            ASSERT_TRUE(RunFolderSearch(state, *code));
            EXPECT_EQ(Rows(), c.rows);
        }
}

TEST_F(FolderSearch, AMatchOverLinesIsStoredWhereItBegins) {
    tree.Write("a.sql", "x := 1;\nbegin\n  raise_application_error(\n    -20000, 'no');\nend;\n");
    tree.Write("b.sql", "x := 1;\r\ny := 2;\r\nraise_application_error(-20000);\r\n");
    state.OptTipLIKE_P1T1 = CritKindRegexp;
    ASSERT_TRUE(Criteria("raise_application_error\\(\\s*-20000", 1, false, true));
    NewSearch();
    ASSERT_TRUE(RunFolderSearch(state, *code));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"F FOLDER " + root + ".a.sql:3", "F FOLDER " + root + ".b.sql:3"}));
}

TEST_F(FolderSearch, ACutLineKeepsItsComments) {
    const std::string a1100(1100, 'a');
    tree.Write("a.sql", "-- " + a1100 + " zebra\n");
    tree.Write("b.sql", "-- " + a1100 + " zebra\nnothing\n");
    tree.Write("c.sql", "x := 1; /* " + a1100 + " */ zebra := 2;\n");
    tree.Write("d.sql", "/* open\n" + a1100 + " zebra\n*/ y;\n");
    tree.Write("e.sql", "x := 1; " + a1100 + " -- zebra\ny := 1; " + a1100 + " zebra;\n");
    const std::vector<std::string> rows = Search();
    EXPECT_EQ(rows, (std::vector<std::string>{"F FOLDER " + root + ".c.sql:1", "F FOLDER " + root + ".e.sql:2"}));
}
