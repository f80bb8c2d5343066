/*
 * Walks with a stack of levels, each holding one listed folder's entries in name order and a
 * cursor into them. The constructor lists the root. Each Next call moves the top cursor by one
 * entry, pushes a sub-folder that could be listed as the new top level, and pops levels that are
 * used up.
 */
#include "search/folder/FolderWalk.h"

#include <algorithm>
#include <utility>

#include "search/folder/FileHits.h"

FolderWalk::FolderWalk(const std::string& folder, std::string_view masks, bool subFolders)
    : masks_(SplitMasks(masks)), subFolders_(subFolders) {
    // The root is listed without the unlisted flag, so only sub-folders are ever reported as
    // unlisted.
    stack_.push_back({folder, List(folder)});
}

// The entries worth a look (sys::ListFolder), in name order.
std::vector<sys::FolderEntry> FolderWalk::List(const std::string& folder, bool* unlisted) {
    std::vector<sys::FolderEntry> items = sys::ListFolder(folder, unlisted);
    std::sort(items.begin(), items.end(),
              [](const sys::FolderEntry& a, const sys::FolderEntry& b) { return a.name < b.name; });
    return items;
}

bool FolderWalk::Next(Entry& entry) {
    while (!stack_.empty()) {
        Level& level = stack_.back();
        // A used-up level is popped and the loop goes on with its parent, so one call may pop
        // several levels before it returns.
        if (level.next >= level.items.size()) {
            stack_.pop_back();
            continue;
        }
        // Taken out of the level (which a push below may move), never read there again.
        sys::FolderEntry item = std::move(level.items[level.next++]);
        entry.selected = false;
        entry.unlisted = false;
        if (item.folder) {
            if (subFolders_) {
                std::string sub = level.folder + item.name + "/";
                bool unlisted = false;
                std::vector<sys::FolderEntry> items = List(sub, &unlisted);
                if (unlisted) {
                    entry.unlisted = true;
                    entry.folder = std::move(sub);
                } else {
                    // Pushed on top, the sub-folder's entries all come before the parent's
                    // remaining ones, which makes the walk depth first.
                    stack_.push_back({std::move(sub), std::move(items)});
                }
            }
        } else if (MatchesAnyMask(item.name, masks_)) {
            entry.selected = true;
            entry.folder = level.folder;
            entry.name = std::move(item.name);
        }
        return true;
    }
    return false;
}
