// Tested by tests/search/folder/foldersearch_test.cpp
#pragma once

#include <cstddef>
#include <string>

#include "platform/dbf/Table.h"
#include "search/load/FileLoader.h"

struct AppState;
struct Rec_Sel;

// The folder search of the code search: walks folder (with its trailing
// separator) depth first, sub-folders unless OptFndOnlyCurDir, entries of a
// folder in name order. Every regular file (hidden ones too) whose name matches
// one of the ";"-separated masks and passes the object-name filter is loaded into
// SelP1's buffer and its content checked; a file without a content hit is checked
// by its name when OptSrchObNm_P1 is on. Hits are stored with TIP_S "F" (content)
// or "N" (name). Symbolic links to folders are not followed, and nothing but
// regular files is read. The walk ends after the current file on Stop.
void CautFi(AppState& s, const std::string& folder, const std::string& masks, dbf::Table& table);

// The folder step of the code search: the additional search folder with the
// record's masks. A folder that is not set or does not exist is refused with a
// log line (and nothing is walked). True when the walk ran.
bool RunFolderSearch(AppState& s, dbf::Table& table);

// The buffers of a walk, reused file after file: the bytes the loader reads and the
// matcher's text of them.
struct FileBuffers {
    std::string bytes;
    std::string text;
};

// The content check's answer for one file: whether the file was read, its first hit line
// (0: none), the lines judged that no progress has shown yet (see CautAtLine), and
// whether the file counts as judged (a file read whole that does not match at all does not).
struct FileAnswer {
    bool read = false;
    int line = 0;
    int judged = 0;
    bool counted = false;
};

// The content check of the file of a file hit (FullName under FolderPath), as every
// pass over files makes it, without storing: the file read in windows of whole lines of
// about window bytes whatever its size (a longer line makes its window longer), or read
// whole when the search expression may match across lines (see
// TRegExpr::MatchesStayInLines), so that its answer is the file's read whole. The hit
// line is the first line holding an accepted match on its own, else the line where the
// first match of the whole text begins. A file that cannot be read, or whose read the
// free memory cannot give, is logged and answers unread.
FileAnswer FirstHitOfFile(AppState& s, Rec_Sel& rec, FileBuffers& buffers, std::size_t window = FileReader::Window);

// The same into the sink: the first confirmed line stored (or the walked row marked), a
// file without a hit counted once. True on a hit.
bool CheckFileContent(AppState& s, Rec_Sel& rec, dbf::Table& table, FileBuffers& buffers,
                      std::size_t window = FileReader::Window);
