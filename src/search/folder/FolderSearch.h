// Tested by tests/search/folder/foldersearch_test.cpp
#pragma once

#include <string>

#include "platform/dbf/Table.h"

struct AppState;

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
