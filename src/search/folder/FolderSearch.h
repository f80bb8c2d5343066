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

// The content check of the file of a file hit (FullName under FolderPath), as every
// pass over files makes it: the file read in pieces of window bytes whatever its size,
// the first confirmed line handed to the sink (stored, or the walked row marked), a
// file without a hit counted once. A file that cannot be read, or whose window the free
// memory cannot give, is logged and has no hit. True on a hit.
bool CheckFileContent(AppState& s, Rec_Sel& rec, dbf::Table& table, FileBuffers& buffers,
                      std::size_t window = FileReader::Window);
