// Tested by tests/search/load/memotext_test.cpp
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A memo is a list of lines: the hidden check buffer Memo1 of a search record, or
// the lines of a shown source view.
using MemoLines = std::vector<std::string>;

// Room in out for n bytes, made a megabyte at a time with keepOn asked in between (false
// once it answers false): where the first touch of memory is slow, a long line pays for
// it here, while the window keeps working, and not in the copy that follows.
bool ReserveTouched(std::string& out, std::size_t n, const std::function<bool()>& keepOn);

// Splits a text into lines at CR LF, LF or a lone CR. A break at the very end adds
// no empty line; an empty text has no lines.
MemoLines SplitMemoText(std::string_view text);

// The same lines as views into the text.
std::vector<std::string_view> MemoLineViews(std::string_view text);

// The memo's whole text: every line followed by CR LF.
std::string MemoText(const MemoLines& lines);
// The same into out, whose buffer is reused.
void MemoTextInto(const MemoLines& lines, std::string& out);

// MemoText(SplitMemoText(text)) without making the lines: every line break becomes
// CR LF, and a last line without one gets it.
// longest, when given, receives the length of the longest line in bytes.
std::string CrLfText(std::string_view text, std::size_t* longest = nullptr);
// The same into out, whose buffer is reused (text must not lie inside out).
void CrLfTextInto(std::string_view text, std::string& out, std::size_t* longest = nullptr);

// The lines of such a text (every line, and only a line, ends in CR LF), as views
// into it.
std::vector<std::string_view> CrLfLines(std::string_view text);

// The same lines one at a time, for a reader that may stop early.
class CrLfLineReader {
public:
    explicit CrLfLineReader(std::string_view text) : text_(text) {}
    // The next line; false after the last one.
    bool Next(std::string_view& line);

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Whether text holds needle (a plain byte search, quick for a needle of common bytes).
bool HoldsBytes(std::string_view text, std::string_view needle);

// The text without its trailing blanks and control characters (codes 0 to 32).
std::string TrimRightCtl(std::string_view text);
