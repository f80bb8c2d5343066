/*
 * Tests that FolderWalk yields entries depth first in byte order of name and selects files by
 * semicolon-separated masks without regard to case. Folders and files that match no mask still
 * count as walked entries. A missing root yields nothing, and a folder that cannot be listed is
 * reported. The Walk helper calls Next until it returns false and turns each selected entry into a
 * path relative to root.
 */
#include "search/folder/FolderWalk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DeepTree.h"
#include "support/TempDir.h"

namespace {

// The walk as the driver sees it: the selected files under root in order, and the
// entries walked.
struct Walked {
    std::vector<std::string> files;
    int entries = 0;
};

Walked Walk(const std::string& root, const std::string& masks, bool subFolders) {
    Walked walked;
    FolderWalk walk(root, masks, subFolders);
    for (FolderWalk::Entry e; walk.Next(e);) {
        ++walked.entries;
        // The folder carries root as its prefix, so cutting root.size() characters and adding the
        // name gives paths like "b/e/f.sql".
        if (e.selected)
            walked.files.push_back(e.folder.substr(root.size()) + e.name);
    }
    return walked;
}

TEST(FolderWalk, DepthFirstInNameOrderByMasks) {
    TempDir tree;
    tree.Write("a.sql", "");
    tree.Write("b/c.sql", "");
    tree.Write("b/e/f.sql", "");
    tree.Write("d.sql", "");
    tree.Write(".hidden.sql", "");
    tree.Write("g.txt", "");
    tree.Write("B.SQL", "");
    const std::string root = tree.Path().string() + "/";
    // Nine entries are the seven files plus the folders b and b/e. Without sub-folders, b is still
    // counted but not entered, which gives six. Names sort by byte, putting ".hidden.sql" and
    // "B.SQL" before "a.sql". Masks match names only, so "b*" selects "B.SQL" but not "b/c.sql",
    // and the spaces after ';' are ignored.
    const struct {
        const char* name;
        const char* masks;
        bool subFolders;
        std::vector<std::string> files;
        int entries;
    } rows[] = {
        {"every file", "*.*", true, {".hidden.sql", "B.SQL", "a.sql", "b/c.sql", "b/e/f.sql", "d.sql", "g.txt"}, 9},
        {"masks without regard to case",
         "*.SQL",
         true,
         {".hidden.sql", "B.SQL", "a.sql", "b/c.sql", "b/e/f.sql", "d.sql"},
         9},
        {"no sub-folders", "*.sql", false, {".hidden.sql", "B.SQL", "a.sql", "d.sql"}, 6},
        {"two masks", "*.txt;  b*", true, {"B.SQL", "g.txt"}, 9},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const Walked walked = Walk(root, r.masks, r.subFolders);
        EXPECT_EQ(walked.files, r.files);
        EXPECT_EQ(walked.entries, r.entries);  // folders and files of other masks count as walked
    }
}

TEST(FolderWalk, AMissingFolderYieldsNothing) {
    TempDir tree;
    // A missing root gives no entry at all, not even an unlisted one.
    EXPECT_EQ(Walk(tree.Path().string() + "/none/", "*.*", true).entries, 0);
}

#ifndef _WIN32
// Only the one folder past the length limit is reported, by its full path in e.folder, while the
// files in the folders above it are still selected.
TEST(FolderWalk, AFolderThatCannotBeListedIsNamed) {
    TempDir tree;
    const std::string root = tree.Path().string() + "/";
    const std::string tooLong = MakeTooDeepTree(root);
    ASSERT_FALSE(tooLong.empty());
    std::vector<std::string> unlisted;
    std::size_t files = 0;
    FolderWalk walk(root, "*.sql", true);
    for (FolderWalk::Entry e; walk.Next(e);) {
        if (e.unlisted)
            unlisted.push_back(e.folder);
        files += e.selected ? 1 : 0;
    }
    EXPECT_EQ(unlisted, std::vector<std::string>{tooLong});
    // The division assumes each folder level adds 201 characters to the path, so a relative part
    // of 2010 characters would mean ten folders and ten files.
    EXPECT_EQ(files, (tooLong.size() - root.size()) / 201);  // one in each folder above it
    // Removing a tree deeper than PATH_MAX takes relative steps, as rm makes them.
    RemoveDeepTree(root);
}
#endif

}  // namespace
