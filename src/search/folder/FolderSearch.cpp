#include "search/folder/FolderSearch.h"
#include "search/drive/CheckDrive.h"

#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/lines/MarkupLine.h"
#include "core/regex/RegExpr.h"
#include "core/run/RunControl.h"
#include "core/session/ConnEvents.h"
#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "platform/sys/Utf8Path.h"
#include "platform/text/Unicode.h"
#include "search/check/FileCheck.h"
#include "search/check/LineCheck.h"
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
    MarkupLine line;
    line.Stamp(TimeOfDayText(s.UserFormats), MarkupLine::Gap::After).Text(Ink::RedBold, text);
    if (!folder.empty())
        line.Text(Ink::BlueItalic, " Folder: ").Value(Ink::Red, folder);
    s.LogWriter->AddLine(line);
}

// The first hit of a file read window after window (or whole, in one), up to the first
// hit. Outside comments a window that begins inside a block comment is read after a line
// "/*" put in front (in the room the reader leaves, numbered as the line before the
// window): the block goes on as it does in the file, and the window's first line is
// read as a line of its own.
// A file's lines are checked only when its whole text matches, and a window that does not
// match by itself is passed over until one does. Where the check reads lines otherwise
// than the text was tested (cleaned, or with TABs made blanks outside comments), a line of
// a window passed over may hold a hit all the same: once a later window shows that the
// file matches, the reading goes back to the first such window and checks every line from
// there.
FileAnswer FirstHitInWindows(AppState& s, Rec_Sel& rec, FileReader& reader, FileText& text, std::string& lines,
                             const KeepOn& keepOn) {
    FileAnswer answer;
    answer.read = true;
    const bool cleans = CleansControls(rec) || rec.SnapDelStrSpace;
    bool inBlock = false;
    bool fileMatches = false;
    bool passedOver = false;  // a window that may hold a hit was passed over: from `from` on
    FileText from;
    bool fromInBlock = false;
    for (;;) {
        const FileText window = text;  // as the reader handed it on
        const bool startsInBlock = inBlock;
        const bool whole = text.firstLine == 1 && text.last;
        if (inBlock) {
            constexpr std::string_view open = "/*\n";
            text.data -= open.size();
            text.size += open.size();
            std::memcpy(text.data, open.data(), open.size());
            --text.firstLine;
        }
        inBlock = !rec.CurComments && !text.last && CommentOpenAtEnd(text.View()) == OpenComment::Block;
        const bool mayHold =
            !fileMatches && (cleans || (!rec.CurComments && text.View().find('\t') != std::string_view::npos));
        text.fileMatches = fileMatches;
        const FileVerdict verdict = FirstHitInFile(s, rec, text, lines, keepOn);
        const bool matches = verdict.decided || verdict.lineCheck != SearchLoad::None;
        // A file read whole that does not match at all is not counted.
        answer.counted = answer.counted || !whole || matches;
        if (matches && !fileMatches && passedOver) {
            // The file matches: the windows passed over are read again.
            fileMatches = true;
            ForgetMemo1(rec);
            reader.Rewind(from);
            inBlock = fromInBlock;
        } else {
            fileMatches = fileMatches || matches;
            if (!matches && mayHold && !passedOver) {
                passedOver = true;
                from = window;
                fromInBlock = startsInBlock;
            }
            int line = 0;
            if (verdict.decided) {
                // The line put in front is none of the file's.
                answer.judged += verdict.linesChecked - (startsInBlock && verdict.linesChecked > 0 ? 1 : 0);
                line = verdict.line;
            } else if (verdict.lineCheck != SearchLoad::None &&
                       (lines.empty() ? ConfirmInMemo(s, rec, verdict.asTested, PaceOf(s, rec))
                                      : ConfirmInLines(s, rec, lines, PaceOf(s, rec)))) {
                line = rec.LINE + text.firstLine - 1;
            }
            // A window's lines are not the file's text: nothing may reuse them.
            if (!whole)
                ForgetMemo1(rec);
            if (line > 0) {
                answer.line = line;
                return answer;
            }
            if (text.last)
                return answer;
        }
        if (!keepOn())
            return answer;
        const FileRead read = reader.Next(text, AvailableMemory(s));
        if (read != FileRead::Read) {
            LogUnreadFile(s, read, FileOfHit(rec), reader.Size());
            return answer;
        }
    }
}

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

    const bool contentHit = CheckFileContent(s, rec, table, buffers);
    if (!contentHit && s.OptSrchObNm_P1) {
        rec.LINE = 1;
        if (CautNameCv(s, rec, rec.FullName)) {
            rec.TIP_S = "N";
            StoreHit(s, rec, table);
            rec.TIP_S = "F";
        }
    }
}

}  // namespace

FileAnswer FirstHitOfFile(AppState& s, Rec_Sel& rec, FileBuffers& buffers, std::size_t window) {
    // The loader: the file's bytes in windows of whole lines, or whole when a match may
    // reach from one line into the next.
    const std::string path = FileOfHit(rec);
    // A long file lets the window work while it is read, and Stop ends it there.
    const KeepOn keepOn = [&s] {
        ProcessPendingEvents(s);
        return !s.StopFlag;
    };
    FileAnswer answer;
    {
        FileReader reader(buffers.bytes, window);
        FileText text;
        FileRead read = reader.Open(path, keepOn);
        if (read == FileRead::Read)
            read = s.SearchRegex->MatchesStayInLines() ? reader.Next(text, AvailableMemory(s))
                                                       : reader.All(text, AvailableMemory(s));
        if (read == FileRead::Read)
            answer = FirstHitInWindows(s, rec, reader, text, buffers.text, keepOn);  // the matcher
        else
            LogUnreadFile(s, read, path, reader.Size());
    }
    ReleaseLargeBuffer(buffers.bytes);
    ReleaseLargeBuffer(buffers.text);
    return answer;
}

bool CheckFileContent(AppState& s, Rec_Sel& rec, dbf::Table& table, FileBuffers& buffers, std::size_t window) {
    const FileAnswer answer = FirstHitOfFile(s, rec, buffers, window);
    // The sink: the hit stored, with the progress of the lines judged; a file without
    // one counted once.
    if (!answer.read || !answer.counted || (answer.line == 0 && s.StopFlag))
        return false;
    return CautAtLine(s, rec, table, answer.line, answer.judged);
}

void CautFi(AppState& s, const std::string& folder, const std::string& masks, dbf::Table& table) {
    FolderWalk walk(folder, masks, !s.OptFndOnlyCurDir);
    FileBuffers buffers;
    FolderWalk::Entry entry;
    while (s.FolderWalkOn && walk.Next(entry)) {
        if (entry.selected)
            SearchFile(s, entry, table, buffers);
        else if (entry.unlisted)
            LogRefusal(s, "The folder cannot be read.", entry.folder);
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
