// Tested by tests/search/folder/folderwalk_test.cpp
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/Sys.h"

// The first stage of the folder search: the walk, which yields the files to search
// and knows nothing of what is done with them. Depth first, entries of a folder in
// name order (bytes), sub-folders unless left out. Only real folders are entered
// (no link to a folder) and only regular files are yielded (a link to one counts):
// FIFOs, sockets and devices could block a read or never end.
class FolderWalk {
public:
    // folder ends with its separator; masks as SplitMasks takes them.
    FolderWalk(const std::string& folder, std::string_view masks, bool subFolders);

    // One entry walked, a folder or a file: false after the last one. A file whose
    // name one of the masks selects comes with selected set, folder (with its
    // separator) and name; any other entry only counts as walked, so the driver may
    // let the window work between entries however few files are selected.
    // A sub-folder that cannot be listed (its path longer than the system takes, say; a
    // denied access is passed over in silence) comes with unlisted set and folder its path.
    struct Entry {
        bool selected = false;
        bool unlisted = false;
        std::string folder;
        std::string name;
    };
    bool Next(Entry& entry);

private:
    struct Level {
        std::string folder;
        std::vector<sys::FolderEntry> items;
        std::size_t next = 0;
    };
    static std::vector<sys::FolderEntry> List(const std::string& folder, bool* unlisted = nullptr);

    std::vector<std::string> masks_;
    bool subFolders_;
    // Depth first with an explicit stack: a deep tree cannot exhaust the call stack.
    std::vector<Level> stack_;
};
