// Tested by tests/viewer/select/filefordisplay_test.cpp
#pragma once

#include "search/load/MemoText.h"
#include "viewer/views/LinePart.h"

struct AppState;
struct Rec_Sel;

// The file of a file hit (FullName under FolderPath) as the viewer shows it. Its lines
// are the file's own (broken at CR LF, LF or a lone CR), so that the file's line a hit
// names is the line shown under that number; NUL, DEL and byte 255 read as blanks;
// when the search expression (SearchRegex) matches the text, the record's clean-up
// applies as in the search (control characters by the file's kind, trailing blanks),
// but a line it leaves empty stays: without it the lines after it would show under
// other numbers than the file's.
//
// A line wider than `width` UTF-16 units is handed on only in part, at most `width`
// units of it (parts tells which lines, and what of them is hidden): its beginning,
// or, when the first match of the search expression in it ends beyond that,
// kLeadChars characters before the match on. Only that part is copied, and such a line
// is read once for its characters and once by the expression up to its first match: a
// line of many megabytes costs little more than its reading.
//
// A file not read gives the loader's notice lines instead; true when the file's text
// came.
inline constexpr std::size_t kLeadChars = 1000;
bool LoadFileForDisplay(AppState& s, const Rec_Sel& rec, int width, MemoLines& lines, LineParts& parts);
