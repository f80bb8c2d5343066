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
#include "search/folder/FileHits.h"
#include "support/CodeSearchFixture.h"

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

TEST_F(FolderSearch, LongNamesAndFoldersAreKeptWhole) {
#ifdef _WIN32
    // The manifest asks for long paths; Windows grants them only where the machine allows them.
    DWORD enabled = 0;
    DWORD size = sizeof enabled;
    if (::RegGetValueA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\FileSystem", "LongPathsEnabled",
                       RRF_RT_REG_DWORD, nullptr, &enabled, &size) != ERROR_SUCCESS ||
        enabled != 1)
        GTEST_SKIP() << "paths over 260 characters need LongPathsEnabled in "
                        "HKLM\\SYSTEM\\CurrentControlSet\\Control\\FileSystem, which this system does not set";
#endif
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

}  // namespace

// Counting comments, a matching file's lines are checked without being stored
// unless a line is long enough to be cut (the pieces number the lines then).
TEST_F(FolderSearch, HitLineByCommentsAndWholeWords) {
    tree.Write("a.sql", "x := 1;\n/* zebra */\nzebras := 2;\nzebra := 3;\n");
    tree.Write("b.sql", std::string(1100, 'x') + " zebra\r\nzebra := 1;\r\n");
    tree.Write("c.sql", "zebr\na\n");
    const struct {
        const char* name;
        bool whole, comments;
        std::vector<std::string> rows;
    } cases[] = {
        {"comments counted", false, true, {"F FOLDER " + root + ".a.sql:2", "F FOLDER " + root + ".b.sql:2"}},
        {"comments counted, whole words",
         true,
         true,
         {"F FOLDER " + root + ".a.sql:2", "F FOLDER " + root + ".b.sql:2"}},
        {"outside comments, whole words",
         true,
         false,
         {"F FOLDER " + root + ".a.sql:4", "F FOLDER " + root + ".b.sql:2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Criteria("zebra", 1, c.whole, c.comments));
        NewSearch();
        ASSERT_TRUE(RunFolderSearch(state, *code));
        EXPECT_EQ(Rows(), c.rows);
    }
}
