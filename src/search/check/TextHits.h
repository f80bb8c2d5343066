// Tested by tests/search/check/texthits_test.cpp
#pragma once

#include <cstddef>
#include <string_view>

#include "search/check/LineCheck.h"

class TRegExpr;

// A text's first hit found in one pass over the whole text instead of line by line.
// For an expression whose matches never reach past a line (see IsLineLocal) the
// matches of the whole text are exactly those of its lines, one after the other, so
// the first hit the line check would confirm is the first match over the text that
// the same rules accept: whole words, at most MaxLineMatches accepted matches per line,
// and a match in code by the same reading of block and line comments. Lines are split
// at CR LF, LF or a lone CR, as SplitMemoText does.

// Whether every match of the pattern lies within one line and is found there alike,
// whatever text stands around the line: only literal characters (no line break), the
// escapes \d \w \S \t and escaped punctuation, classes that are not negated and hold
// no line break, groups, alternatives and quantifiers. "." (which the search's
// modifiers let match a line break), anchors, word boundaries, look-arounds,
// back-references, inline modifiers and anything unknown make it false.
// matchesBlanks, when given, tells whether a match may hold a blank or a TAB.
bool IsLineLocal(std::string_view pattern, bool* matchesBlanks = nullptr);

struct TextHit {
    bool decided = false;  // false: this text needs the line-by-line check
    int line = 0;          // 1-based line of the first hit; 0 when none
    int linesChecked = 0;  // the lines the line check would have judged one by one
};

// The first hit of the text the expression holds as its input, Exec having just found
// its first match there. whole: whole words only; comments: matches in comments count.
// Undecided on an empty match or when the engine gives up.
TextHit FirstHitInText(TRegExpr& re, bool whole, bool comments, const KeepOn& keepOn = {});

// The same for an expression that may reach past a line, run on the lines of a text
// in CR LF form (see CrLfLineReader) one by one, with the comments read in one pass.
// For a check that judges lines (whole words, or comments excluded). Undecided when
// the engine gives up on a line: the line check logs it.
TextHit FirstHitByLines(TRegExpr& re, std::string_view crLfText, bool whole, bool comments, const KeepOn& keepOn = {});

// Whether no line of the text (split as SplitMemoText does) is longer than limit bytes.
bool LinesAtMost(std::string_view text, std::size_t limit);
