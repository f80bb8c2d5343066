#include "search/folder/FolderSearch.h"
#include "search/drive/CheckDrive.h"

#include <filesystem>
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

// The content check of a file read in one piece: the matcher's verdict, or its
// line check, into the sink.
bool CheckWholeFile(AppState& s, Rec_Sel& rec, dbf::Table& table, FileText& text, std::string& lines,
                    const KeepOn& keepOn) {
    const FileVerdict verdict = FirstHitInFile(s, rec, text, lines, keepOn);
    if (verdict.decided)
        return CautAtLine(s, rec, table, verdict.line, verdict.linesChecked);
    if (verdict.lineCheck == SearchLoad::None)
        return false;
    return lines.empty() ? CautInMemo(s, rec, table, verdict.asTested) : CautInLines(s, rec, table, lines);
}

// Whether the search expression has a match in the last line of a piece that ends inside
// a line (as the matcher left its bytes), read with the file's bytes around that line, and
// as a whole word where one is asked for. The line check takes the piece's end for the
// line's: a hit it finds there alone is none of the file's. breaks: the piece's line breaks.
bool LastLineMatches(AppState& s, const Rec_Sel& rec, const FileText& piece, std::size_t breaks) {
    const std::string_view text = piece.View();
    const std::size_t begin = breaks > 0 ? text.find_last_of("\r\n") + 1 : 0;
    const std::string_view line = text.substr(begin);
    // NUL, DEL and byte 255 read as blanks, as in the text matched.
    const auto edge = [](int b) { return b == 0 || b == 127 || b == 255 ? ' ' : b; };
    const int before = begin > 0 ? '\n' : piece.before < 0 ? -1 : edge(piece.before);
    const int after = edge(piece.after);
    const auto isWord = [](int b) { return b >= 0 && IsWordChar(static_cast<char>(b)); };
    TRegExpr& re = *s.SearchRegex;
    re.AssignInputView(line);
    re.SetInputEdges(before, after);
    try {
        for (bool found = re.Exec(); found; found = re.ExecNext()) {
            const auto start = static_cast<std::size_t>(re.MatchStart(0) - 1);
            const std::size_t end = start + static_cast<std::size_t>(re.MatchLength(0));
            const int left = start > 0 ? static_cast<unsigned char>(line[start - 1]) : before;
            const int right = end < line.size() ? static_cast<unsigned char>(line[end]) : after;
            if (!rec.CurWhole || (!isWord(left) && !isWord(right)))
                return true;
        }
    } catch (const ERegExpr& e) {
        if (e.ErrorCode != TRegExpr::kErrStepLimit)
            throw;
        return true;  // as the line check counts a line the engine gives up on
    }
    return false;
}

// The content check of a file longer than the reader's window, piece after piece up to
// the first hit. Outside comments a piece that begins inside a comment is read with
// "/*" (a block) or "--" (the rest of a parted line) in front, in the room the reader
// leaves: the comment goes on as it does in the file (read up to where the next piece
// begins, the bytes it repeats left out). The sink hears of the file once: its hit, or
// the lines judged.
bool CheckFileInPieces(AppState& s, Rec_Sel& rec, dbf::Table& table, FileReader& reader, FileText& text,
                       std::string& lines, const KeepOn& keepOn) {
    int judged = 0;
    OpenComment open = OpenComment::None;
    for (;;) {
        if (open != OpenComment::None) {
            text.data -= 2;
            text.size += 2;
            text.data[0] = open == OpenComment::Block ? '/' : '-';
            text.data[1] = open == OpenComment::Block ? '*' : '-';
        }
        open = rec.CurComments || text.last ? OpenComment::None
                                            : CommentOpenAtEnd(text.View().substr(0, text.size - text.keep));
        const FileVerdict verdict = FirstHitInFile(s, rec, text, lines, keepOn);
        int line = 0;
        if (verdict.decided) {
            judged += verdict.linesChecked;
            line = verdict.line;
        } else if (verdict.lineCheck != SearchLoad::None &&
                   (lines.empty() ? ConfirmInMemo(s, rec, verdict.asTested, PaceOf(s, rec))
                                  : ConfirmInLines(s, rec, lines, PaceOf(s, rec)))) {
            line = rec.LINE + text.firstLine - 1;
        }
        const std::string_view piece = text.View();
        if (line > 0 && text.after >= 0 && piece.back() != '\n' && piece.back() != '\r') {
            const std::size_t breaks = CountLineBreaks(piece);
            if (line == text.firstLine + static_cast<int>(breaks) && !LastLineMatches(s, rec, text, breaks))
                line = 0;
        }
        if (line > 0) {
            ForgetMemo1(rec);  // a piece is not the file's text
            return CautAtLine(s, rec, table, line, judged);
        }
        if (text.last || !keepOn())
            break;
        const FileRead read = reader.Next(text, AvailableMemory(s));
        if (read != FileRead::Read) {
            LogUnreadFile(s, read, FileOfHit(rec), reader.Size());
            break;
        }
    }
    ForgetMemo1(rec);
    if (!s.StopFlag)
        CautAtLine(s, rec, table, 0, judged);
    return false;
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

bool CheckFileContent(AppState& s, Rec_Sel& rec, dbf::Table& table, FileBuffers& buffers, std::size_t window) {
    // The loader: the file's bytes, in pieces of a bounded window.
    const std::string path = FileOfHit(rec);
    bool hit = false;
    {
        FileReader reader(path, buffers.bytes, window);
        FileText text;
        const FileRead read = reader.Next(text, AvailableMemory(s));
        if (read != FileRead::Read) {
            LogUnreadFile(s, read, path, reader.Size());
        } else {
            // The matcher: the first hit line. A long file lets the window work while it
            // is read, and Stop ends it there.
            const KeepOn keepOn = [&s] {
                ProcessPendingEvents(s);
                return !s.StopFlag;
            };
            // The sink: the hit stored, with the progress of the lines judged.
            hit = text.last ? CheckWholeFile(s, rec, table, text, buffers.text, keepOn)
                            : CheckFileInPieces(s, rec, table, reader, text, buffers.text, keepOn);
        }
    }
    ReleaseLargeBuffer(buffers.bytes);
    ReleaseLargeBuffer(buffers.text);
    return hit;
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
