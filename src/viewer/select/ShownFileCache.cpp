#include "viewer/select/ShownFileCache.h"

#include <filesystem>
#include <system_error>

#include "core/state/AppState.h"
#include "platform/sys/Utf8Path.h"
#include "search/load/FileLoader.h"
#include "viewer/select/HitSelect.h"

namespace {

// What a display load of the hit's file depends on: the file as it is on disk, the
// expression and modifiers that cut its long lines, the record's clean-up and comment
// options. Empty when the file is small or cannot be looked at.
std::string LoadKey(const AppState& s, const Rec_Sel& rec) {
    if (!s.SearchRegex)
        return {};
    const std::string path = FileOfHit(rec);
    std::error_code ec;
    const std::filesystem::path p = sys::PathFromUtf8(path);
    const std::uintmax_t size = std::filesystem::file_size(p, ec);
    if (ec || size < ShownFileCache::kMinBytes)
        return {};
    const auto time = std::filesystem::last_write_time(p, ec);
    if (ec)
        return {};
    std::string key = path;
    key += '\0';
    key += std::to_string(size) + ':' + std::to_string(time.time_since_epoch().count()) + ':';
    for (int m = 1; m <= 6; ++m)
        key += s.SearchRegex->GetModifierFlag(m) ? '1' : '0';
    for (const bool o : {rec.CurComments, rec.SnapDelStrSpace, rec.SnapDelSpSmbFMB, rec.SnapDelSpSmbRDF,
                         rec.SnapDelSpSmbSQL, rec.SnapDelSpSmbTXT, rec.SnapDelSpSmbOTH})
        key += o ? '1' : '0';
    key += '\0';
    key += s.SearchRegex->Expression();
    return key;
}

}  // namespace

int ShownFileCache::CompMemo(AppState& s, Rec_Sel& rec, MemoLines& view, LineParts* parts) {
    if (lent_) {
        // The last lines lent never came back.
        key_.clear();
        lent_ = false;
    }
    if (PickLoader(rec).loader != HitLoader::File)
        return CompMemoOb_1(s, rec, view, parts);
    const std::string key = LoadKey(s, rec);
    if (!key.empty() && key == key_) {
        // What CompMemoOb_1 does around the loader of a file hit.
        rec.SavedName = rec.NAME;
        rec.SavedTip = rec.TIP;
        view = std::move(lines_);
        if (parts)
            *parts = parts_;
        lent_ = true;
        return HitLineOfShown(rec, false, view);
    }
    key_.clear();
    lines_.clear();
    parts_.clear();
    const int hitLine = CompMemoOb_1(s, rec, view, &parts_);
    if (parts)
        *parts = parts_;
    // Kept only when the file's text came (much of it, or a long line's part): a notice
    // (too little memory, not readable) is given again by the next load.
    std::size_t bytes = 0;
    for (const std::string& line : view)
        bytes += line.size();
    if (!key.empty() && (bytes >= kMinBytes / 2 || !parts_.empty())) {
        key_ = key;
        lent_ = true;
    }
    return hitLine;
}

void ShownFileCache::Keep(MemoLines& view) {
    if (!lent_)
        return;
    lines_ = std::move(view);
    view.clear();
    lent_ = false;
}
