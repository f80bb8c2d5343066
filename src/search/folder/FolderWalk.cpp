#include "search/folder/FolderWalk.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/sys/Utf8Path.h"
#include "search/folder/FileHits.h"

namespace fs = std::filesystem;

FolderWalk::FolderWalk(const std::string& folder, std::string_view masks, bool subFolders)
    : masks_(SplitMasks(masks)), subFolders_(subFolders) {
    stack_.push_back({folder, List(folder)});
}

// The entries worth a look, in name order: real folders (no links to folders) and
// regular files (a link to a regular file counts as one).
std::vector<FolderWalk::Item> FolderWalk::List(const std::string& folder) {
    std::vector<Item> items;
    std::error_code ec;
    fs::directory_iterator it(sys::PathFromUtf8(folder), fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // The entry's own type comes with the folder listing: only a link (or an entry
        // of unknown type) costs a look at the file itself.
        std::error_code sec;
        bool isFolder = false;
        if (it->is_symlink(sec)) {
            if (sec || !fs::is_regular_file(it->status(sec)) || sec)
                continue;
        } else if (sec) {
            continue;
        } else if (it->is_directory(sec)) {
            isFolder = true;
        } else if (sec || !it->is_regular_file(sec) || sec) {
            continue;  // FIFOs, sockets, devices: reading them could block or never end
        }
        items.push_back({sys::Utf8FromPath(it->path().filename()), isFolder});
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.name < b.name; });
    return items;
}

bool FolderWalk::Next(Entry& entry) {
    while (!stack_.empty()) {
        Level& level = stack_.back();
        if (level.next >= level.items.size()) {
            stack_.pop_back();
            continue;
        }
        // Taken out of the level (which a push below may move), never read there again.
        Item item = std::move(level.items[level.next++]);
        entry.selected = false;
        if (item.folder) {
            if (subFolders_) {
                std::string sub = level.folder + item.name + "/";
                std::vector<Item> items = List(sub);
                stack_.push_back({std::move(sub), std::move(items)});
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
