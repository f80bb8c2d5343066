// Tested by tests/search/check/linecheck_test.cpp
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/state/RecSel.h"

class TRegExpr;

// The pure part of the hit check: which matches of a line count, and whether one of
// them lies in code given where the line stands among the object's block comments.

// Most matches of one line that are looked at.
constexpr std::size_t MaxLineMatches = 256;

// ASCII letters, digits and "_": the characters that make a whole word longer.
bool IsWordChar(char c);

// The accepted matches of the expression on the line: 0-based byte starts, at most
// MaxLineMatches. With whole set a match next to a word character is passed over.
// gaveUp is set when the engine stopped at its step limit; the matches accepted
// until then are returned. Any other engine error is thrown.
std::vector<std::size_t> AcceptedMatches(TRegExpr& re, std::string_view line, bool whole, bool& gaveUp);

// Where a line stands among the located comment blocks.
enum class LinePlace {
    Code,         // starts outside every block (it may open blocks itself)
    InsideBlock,  // lies wholly inside a block that spans several lines
    ClosesBlock,  // starts inside a block that ends on it
};

// The place of the 1-based line among the first count entries of the block table.
LinePlace PlaceOfLine(const CmtBlockTable& firstLines, const CmtBlockTable& lastLines, int count, int line);
inline LinePlace PlaceOfLine(const Rec_Sel& rec, int line) {
    return PlaceOfLine(rec.CmtBlockFirstLine, rec.CmtBlockLastLine, rec.CmtBlockCount, line);
}

// A comment span of a line: 0-based bytes [begin, end). A span that runs on past the
// line's end (a line comment, an unclosed block) also holds the end itself, where an
// empty match at the end of the line stands.
struct CommentSpan {
    std::size_t begin;
    std::size_t end;
    bool toLineEnd = false;
    bool operator==(const CommentSpan&) const = default;
};

// The comment spans of one line, read from its start in code or inside a block:
// block comments up to their "*/" (or the line's end), and a line comment from a
// "--" that stands outside them to the end. A "--" inside a block cuts nothing.
std::vector<CommentSpan> CommentSpans(std::string_view line, bool startsInComment);

// Whether the line is a hit: some accepted match starts outside every comment span.
// A line inside a block has none.
bool HasCodeMatch(std::string_view line, const std::vector<std::size_t>& matchStarts, LinePlace place);
