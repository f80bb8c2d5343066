// Tested by tests/search/load/fileloader_test.cpp
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "search/load/MemoText.h"

struct AppState;
struct RunState;
struct Rec_Sel;
class TRegExpr;

// A text file of a file hit (FullName under FolderPath), for the search and for
// the viewer. Answers true when the file was loaded and the search expression
// matches its text; false when it was refused for memory, cannot be read, or does
// not match.
//
// Search use fills Memo1 (refusals go to the log, the memo is left alone). A file
// without a match is not split into lines: Memo1 is emptied and holds no object
// (its key is cleared), unless keepUnmatched asks for its lines anyway (a line
// check judges a line against the file's comment blocks). Shown use fills a view
// (refusals are written into it) whether the text matches or not. Lines longer
// than 1024 characters that hold a match are cut around the matches; the clean-up
// options of the search record apply by the file's extension. asTested, when given,
// is set when Memo1's whole text is the very text the expression matched (nothing
// cut or cleaned), so the hit check need not test it again.
bool LoadFileToMemo(AppState& s, Rec_Sel& rec, bool keepUnmatched = false, bool* asTested = nullptr);

// The folder search's form: as LoadFileToMemo, but when the matching file's lines
// need neither cutting nor cleaning they are not made at all: text receives the whole
// text (CR LF after every line, see CrLfLineReader) (Text), or with Scan and an
// expression whose matches keep within lines (IsLineLocal) the search expression is
// left holding the file's text as read, at its first match (InRegex), for
// FirstHitInText. In both Memo1 holds no object. Otherwise text is left empty and
// Memo1 is filled (Memo). Making one string per line of every matching file was most
// of the cost of a folder search, while a check reads the text only up to its first
// hit.
//   Lines: the text only when comments count (the line check outside comments reads
//          Memo1, whose TABs the comment locator makes blanks);
//   Text:  also outside comments for a file without a TAB;
//   Scan:  as Text, and InRegex where it applies.
enum class SearchForm { Lines, Text, Scan };
enum class SearchLoad { None, Memo, Text, InRegex };
SearchLoad LoadFileForSearch(AppState& s, Rec_Sel& rec, std::string& text, bool& asTested, SearchForm form);
bool LoadFileToMemo(AppState& s, const Rec_Sel& rec, MemoLines& view);

// The file of a file hit: FullName under FolderPath.
std::string FileOfHit(const Rec_Sel& rec);

// Memory guard: the file is refused when its size is more than a tenth (search) or
// 0.09 (viewer) of the free memory; a ratio equal to the limit is loaded. An
// unknown free memory (0) refuses nothing.
bool MemoryRefuses(std::uint64_t fileSize, std::uint64_t available, bool display);
// MemAvailable of a meminfo text in bytes; 0 when it holds none.
std::uint64_t ParseMemAvailable(std::string_view meminfo);
// The free memory the loader measures against: the state's hook, else /proc/meminfo.
std::uint64_t AvailableMemory(const RunState& s);

// Cuts one long line into pieces around the matches of the expression (the caller
// has checked that it is longer than 1024 characters). Lengths are counted in
// characters. gaveUp is set when the engine stopped at its step limit; the line's
// text is then kept whole from the last cut on.
MemoLines CutLongLine(TRegExpr& re, const std::string& line, bool& gaveUp);
