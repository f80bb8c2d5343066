// Tested by tests/viewer/find/findintext_test.cpp
#pragma once

#include <cstddef>
#include <string_view>

// Find in a shown text: a pure function over the whole text (UTF-8, lines joined
// by '\n') with the selection as byte offsets.

struct FindOptions {
    bool matchCase = false;
    bool wholeWord = false;  // no [A-Za-z0-9_] right before or right after the match
    bool backwards = false;
    bool entireScope = false;  // from the start of the text (its end when backwards)
};

// The selection after a find; caret is one of its ends.
struct FindOutcome {
    bool found = false;
    std::size_t selStart = 0;
    std::size_t selEnd = 0;
    std::size_t caret = 0;
};

// A forward find starts at the selection's end and selects the first match after it,
// caret at the match's end; a backward find takes the last match that ends at or
// before the selection's start, caret at the match's start. When nothing is found,
// the selection collapses to its end (forward) or its start (backward).
// An empty pattern finds nothing.
FindOutcome FindInText(std::string_view text, std::string_view pattern, const FindOptions& options,
                       std::size_t selStart, std::size_t selEnd);

// Whether c is a word character of the whole-word rule.
bool IsFindWordChar(char c);
