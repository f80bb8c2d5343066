// Tested by tests/search/check/filecheck_test.cpp
#pragma once

#include <string>
#include <vector>

#include "search/check/TextHits.h"
#include "search/load/FileLoader.h"
#include "search/load/MemoText.h"

struct AppState;
struct Rec_Sel;
class TRegExpr;

// The matcher of files: the text the loader read (search/load/FileLoader.h) tested
// with the search expression (SearchRegex) and, where the check needs them, made into
// lines. Lines longer than 1024 characters that hold a match are cut around the
// matches; the clean-up options of the search record apply by the file's extension.

// A text file of a file hit (FullName under FolderPath), read and tested into Memo1
// for the search (the viewer reads file hits itself: viewer/select/FileForDisplay.h).
// Answers true when the file was loaded and the search expression matches its text;
// false when it was refused for memory, cannot be read, does not match, or Stop came
// before its long lines were cut (the window works then, and while a long line is cut).
//
// Refusals go to the log, the memo is left alone. A file without a match is not split
// into lines: Memo1 is emptied and holds no object (its key is cleared), unless
// keepUnmatched asks for its lines anyway (a line check judges a line against the
// file's comment blocks). asTested, when given, is set when Memo1's whole text is the
// very text the expression matched (nothing cut or cleaned), so the hit check need not
// test it again.
bool LoadFileToMemo(AppState& s, Rec_Sel& rec, bool keepUnmatched = false, bool* asTested = nullptr);

// The file's own line of Memo1's line (1-based) as the file's load left it (see
// Memo1FileLines); the same line for a text whose lines are its own.
int FileLineOfMemo1(const Rec_Sel& rec, int line);

// Memo1's line at the 0-based memo line first as the file has it: for a file hit, a cut
// line's pieces (the memo lines after it that Memo1FileLines gives the same file line)
// joined into out; pieces, when given, receives where each piece begins in out (outside
// comments the cut keeps them whole, so every piece but the first begins in code).
// Answers the memo line after its last piece. keepOn is asked while room for a long line
// is made.
std::size_t JoinMemo1Line(const Rec_Sel& rec, std::size_t first, std::string& out,
                          std::vector<std::size_t>* pieces = nullptr, const KeepOn& keepOn = {});

// Whether the record's clean-up turns the control characters of this file hit's
// file (FullName) into blanks: its option for the file's kind (the extension) is on.
bool CleansControls(const Rec_Sel& rec);

// The folder search's forms of a text already read: when the matching file's lines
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
// The same file text may be matched again in another form.
enum class SearchForm { Lines, Text, Scan };
enum class SearchLoad { None, Memo, Text, InRegex };
SearchLoad MatchFileForSearch(AppState& s, Rec_Sel& rec, FileText& file, std::string& text, bool& asTested,
                              SearchForm form, const KeepOn& keepOn = {});

// The matcher's answer for one file's text, the folder search's content check.
struct FileVerdict {
    // Decided: line is the first hit (0: none) and linesChecked the lines judged.
    bool decided = false;
    int line = 0;
    int linesChecked = 0;
    // Undecided: the line check decides, over Memo1 (Memo: text left empty) or over
    // the lines of text (Text); None: no content hit (not matched).
    SearchLoad lineCheck = SearchLoad::None;
    bool asTested = false;  // Memo1's whole text is the text that matched
};
// The quickest form that serves the check first; a form that cannot decide hands the
// text to the next one. keepOn is asked while a long text is read (the driver's pump
// and Stop). The verdict's line counts from the text's firstLine; the line check's
// (LINE, as ConfirmInMemo and ConfirmInLines leave it) from the text's own first line.
FileVerdict FirstHitInFile(AppState& s, Rec_Sel& rec, FileText& file, std::string& text, const KeepOn& keepOn);

// Memo1 holds no object: nothing reuses it.
void ForgetMemo1(Rec_Sel& rec);

// The comment open at the end of a text that begins in code (or inside a block comment),
// read as the line check reads comments: "/*" in code opens a block up to "*/", "--" in
// code makes the rest of its line a comment (Line: the text ends inside such a line).
enum class OpenComment { None, Block, Line };
OpenComment CommentOpenAtEnd(std::string_view text, bool startsInBlock = false);

// Where one long line is cut into pieces around the matches of the expression (the
// caller has checked that it is longer than 1024 characters): where each piece
// begins, the first at 0 (an empty piece begins where the next one does), so that the
// pieces are copied once, where they go. Lengths are counted in characters. gaveUp is
// set when the engine stopped at its step limit; the line's text is then kept whole
// from the last cut on, as it is once keepOn, asked after every KeepOnEvery bytes of
// the line, answers false.
std::vector<std::size_t> CutPlaces(TRegExpr& re, std::string_view line, bool& gaveUp, const KeepOn& keepOn = {});
