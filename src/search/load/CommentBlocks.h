// Tested by tests/search/load/commentblocks_test.cpp
#pragma once

#include <array>
#include <functional>
#include <string_view>

struct Rec_Sel;

// Skip table of a two-character pattern for BMSearch2: one entry per byte value.
using SkipTable = std::array<int, 256>;

// Fills the table: every entry the pattern's length, then each pattern character,
// from the last back to the first, the distance of its rightmost occurrence from
// the end.
void MakeBMTable(SkipTable& table, std::string_view pattern);

// The 1-based position of the first occurrence of the two-character pattern that
// begins at or after the 1-based position start; 0 when there is none.
int BMSearch2(int start, std::string_view text, std::string_view pattern, const SkipTable& table);

// The comment delimiters and their skip tables, built once.
struct CommentDelimiters {
    SkipTable start;  // "/*"
    SkipTable end;    // "*/"
    SkipTable line;   // "--"
};
const CommentDelimiters& CommentSkipTables();

// Locates every block comment of the record's buffer Memo1 (TABs become tabWidth
// blanks first) into its comment-block table and sets the buffer's key. Quotes are
// not considered: a "/*" inside a string literal opens a block. keepOn, when given, is
// asked after every megabyte of lines read (a long text lets the window work); once it
// answers false the blocks are located no further and the buffer's key is not set, so
// that nothing reuses a table left unfinished.
void FrmLstCmnt(Rec_Sel& rec, int tabWidth = 4, const std::function<bool()>& keepOn = {});

// The buffer key: the object whose text Memo1 holds. A file is named by its whole
// folder and file name (the hit columns hold only their first characters, so two
// files could share them); anything else by OWNER, NAME and TIP.
void SetMemoKey(Rec_Sel& rec);
bool MemoKeyMatches(const Rec_Sel& rec);
