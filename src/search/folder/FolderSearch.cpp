#include "search/folder/FolderSearch.h"

#include <filesystem>
#include <system_error>

#include "core/lines/CmpParsG.h"
#include "core/run/RunControl.h"
#include "core/session/ConnEvents.h"
#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "platform/sys/Utf8Path.h"
#include "platform/text/Unicode.h"
#include "search/check/FileCheck.h"
#include "search/check/HitCheck.h"
#include "search/criteria/Criteria.h"
#include "search/folder/FileHits.h"
#include "search/folder/FolderWalk.h"
#include "search/hits/HitTables.h"
#include "search/load/FileLoader.h"

namespace fs = std::filesystem;

namespace {

void LogRefusal(AppState& s, const std::string& text, const std::string& folder) {
    if (!s.LogWriter)
        return;
    s.LogWriter->AddLine("<^A>" + TimeOfDayText(s.UserFormats) + "^>  <^R>" + text + "^>" +
                         (folder.empty() ? std::string() : "<^ai> Folder: ^><^r>" + EscapeMarkup(folder) + "^>"));
}

// The buffers of the walk, reused file after file: the bytes the loader reads and the
// matcher's text of them.
struct FileBuffers {
    std::string bytes;
    std::string text;
};

// One file the walk yielded, through the loader, the matcher and into the sink.
void SearchFile(AppState& s, const FolderWalk::Entry& file, dbf::Table& table, FileBuffers& buffers) {
    Rec_Sel& rec = s.SelP1;
    const std::string fullName = Trim(file.name);
    ++s.AnalyzedCount1;
    // The filter sees the whole name: two names may share their first characters.
    rec.NAME = fullName;
    if (!GetNmInOb(rec, *s.NameRegex))
        return;
    // Only a file that may be stored adds its long folder or name to the list.
    FillFileHit(rec, s.LongValueList, file.folder, fullName);
    SetStatusPanel(s, PanelObject, "Analyzed: " + FileOfHit(rec) + " (" + utf8::Lower(rec.TIP) + ")", ClrBlue);

    // The loader: the file's bytes.
    FileText text;
    std::int64_t size = -1;
    const std::string path = FileOfHit(rec);
    const FileRead read = ReadFileText(path, AvailableMemory(s), false, buffers.bytes, text, size);
    bool contentHit = false;
    if (read != FileRead::Read) {
        LogUnreadFile(s, read, path, size);
    } else {
        // The matcher: the first hit line. A long file lets the window work while it is
        // read, and Stop ends it there.
        const KeepOn keepOn = [&s] {
            ProcessPendingEvents(s);
            return !s.StopFlag;
        };
        const FileVerdict verdict = FirstHitInFile(s, rec, text, buffers.text, keepOn);
        // The sink: the hit stored, with the progress of the lines judged; a text the
        // matcher left to the line check is judged line by line into the sink.
        if (verdict.decided)
            contentHit = CautAtLine(s, rec, table, verdict.line, verdict.linesChecked);
        else if (verdict.lineCheck != SearchLoad::None)
            contentHit = buffers.text.empty() ? CautInMemo(s, rec, table, verdict.asTested)
                                              : CautInLines(s, rec, table, buffers.text);
        ReleaseLargeBuffer(buffers.bytes);
    }
    if (!contentHit && s.OptSrchObNm_P1) {
        rec.LINE = 1;
        if (CautNameCv(s, rec, rec.FullName)) {
            rec.TIP_S = "N";
            SalvezInDbf(s, rec, table);
            rec.TIP_S = "F";
        }
    }
}

}  // namespace

void CautFi(AppState& s, const std::string& folder, const std::string& masks, dbf::Table& table) {
    FolderWalk walk(folder, masks, !s.OptFndOnlyCurDir);
    FileBuffers buffers;
    FolderWalk::Entry entry;
    while (s.FolderWalkOn && walk.Next(entry)) {
        if (entry.selected)
            SearchFile(s, entry, table, buffers);
        // Most entries never reach the hit check (no match, another mask): the walk lets
        // the window breathe and hears Stop after each one (the pump is throttled).
        ProcessPendingEvents(s);
        if (s.StopFlag)
            s.FolderWalkOn = false;
    }
}

bool RunFolderSearch(AppState& s, dbf::Table& table) {
    Rec_Sel& rec = s.SelP1;
    const std::string dir = Trim(s.ExtraSearchDir);
    if (dir.empty()) {
        LogRefusal(s, "The folder search is skipped: no additional search folder is set.", "");
        return false;
    }
    std::error_code ec;
    if (!fs::is_directory(sys::PathFromUtf8(dir), ec)) {
        LogRefusal(s, "The folder search is skipped: the additional search folder does not exist.", dir);
        return false;
    }
    rec.TIP_S = "F";
    rec.TIP = "FOLDER";
    rec.WRAPPED = false;
    s.FolderWalkOn = true;
    const std::string masks = Trim(rec.SnapMasks);
    CautFi(s, AddSlsh(dir), masks.empty() ? "*.*" : masks, table);
    return true;
}
