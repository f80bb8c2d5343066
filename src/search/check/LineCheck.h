// Tested by tests/search/check/linecheck_test.cpp
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/state/RecSel.h"

class TRegExpr;

// The pure part of the hit check: which matches of a line count, and whether one of
// them lies in code given where the line stands among the object's block comments.

// Asked after every KeepOnEvery bytes of a long text (the window's events, Stop): false
// ends the reading with no hit.
using KeepOn = std::function<bool()>;
constexpr std::size_t KeepOnEvery = std::size_t{1} << 20;

// Most matches of one line that are looked at, on a line of at most LongLineChars
// characters.
constexpr std::size_t MaxLineMatches = 256;

// A longer line is judged on every match it holds: the file loader cuts such a line into
// pieces around its matches (search/check/FileCheck.h), and the check reads it whole.
constexpr std::size_t LongLineChars = 1024;
bool IsLongLine(std::string_view line);

// ASCII letters, digits and "_": the characters that make a whole word longer.
bool IsWordChar(char c);

// The accepted matches of the expression on the line: 0-based byte starts, at most
// MaxLineMatches. With whole set a match next to a word character is passed over.
// gaveUp is set when the engine stopped at its step limit; the matches accepted
// until then are returned. Any other engine error is thrown.
std::vector<std::size_t> AcceptedMatches(TRegExpr& re, std::string_view line, bool whole, bool& gaveUp);

// How a line's comments are read: from its start, in code or inside a block, or afresh
// from the last of codeStarts (ascending places where the line is known to go on in code,
// such as where the pieces of a cut line begin) before the match in question.
struct CommentReading {
    bool startsInComment = false;
    const std::vector<std::size_t>* codeStarts = nullptr;
};

// Whether the line holds an accepted match (as AcceptedMatches accepts them) that starts
// outside comments read as comments says (without it, any accepted match counts). Every
// match is looked at, in line order up to the first that counts, the comments read along:
// the work is linear in the line however many matches come before. keepOn is asked after
// every KeepOnEvery bytes; false ends the walk without a hit. gaveUp as in AcceptedMatches.
bool HasAcceptedCodeMatch(TRegExpr& re, std::string_view line, bool whole, const CommentReading* comments, bool& gaveUp,
                          const KeepOn& keepOn = {});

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

// The comments of one line read in one pass, as CommentSpans reads them, for positions
// asked in ascending order: each delimiter is searched for once over the line, so the work
// is linear in the line's length however many comments it holds. keepOn is asked after
// every KeepOnEvery bytes read; once it answers false the rest of the line is taken for
// one comment (no match there counts, no cut there stands).
class LineComments {
public:
    LineComments(std::string_view line, bool startsInComment, KeepOn keepOn = {});

    // The next span; false when none is left.
    bool Next(CommentSpan& span);
    // Whether a match that starts at pos starts in a comment.
    bool Holds(std::size_t pos);
    // Whether a cut at pos falls inside a comment (after its first byte).
    bool Splits(std::size_t pos);

    bool Stopped() const { return stopped_; }
    // Bytes read and steps taken so far: the measure of the work done.
    std::size_t Work() const { return work_; }

private:
    static constexpr std::size_t kNone = std::string_view::npos;
    static constexpr std::size_t kUnknown = kNone - 1;

    std::size_t Find(std::string_view delimiter, std::size_t from);
    std::size_t NextAt(std::size_t& at, std::string_view delimiter);
    // The span around pos or after it: false when none is left.
    bool SpanFrom(std::size_t pos);

    std::string_view line_;
    KeepOn keepOn_;
    std::size_t pos_ = 0;        // where the reading goes on
    std::size_t spanBegin_ = 0;  // where the comment being read began
    bool inComment_;
    bool done_ = false;
    bool stopped_ = false;
    std::size_t open_ = kUnknown;  // the next "/*" at or after pos_ in code
    std::size_t dash_ = kUnknown;  // the next "--" likewise
    std::size_t work_ = 0;
    std::size_t heard_ = 0;  // work_ when keepOn was last asked
    CommentSpan span_{};     // the current span of a query
    bool haveSpan_ = false;
};

// The comment spans of one line, read from its start in code or inside a block:
// block comments up to their "*/" (or the line's end), and a line comment from a
// "--" that stands outside them to the end. A "--" inside a block cuts nothing.
std::vector<CommentSpan> CommentSpans(std::string_view line, bool startsInComment);

// Whether the line is a hit: some accepted match starts outside every comment span.
// A line inside a block has none. The match starts ascend, as AcceptedMatches gives them.
bool HasCodeMatch(std::string_view line, const std::vector<std::size_t>& matchStarts, LinePlace place,
                  const KeepOn& keepOn = {});
bool HasCodeMatch(LineComments& comments, const std::vector<std::size_t>& matchStarts);

// The pieces of a cut line joined again wherever the cut would fall inside a comment (or
// between a delimiter's two characters): each piece then begins in code, as its line
// does, and the comment location over the pieces reads the line as it is.
std::vector<std::string> KeepCommentsWhole(const std::string& line, std::vector<std::string> pieces, LinePlace place,
                                           const KeepOn& keepOn = {});
std::vector<std::string> KeepCommentsWhole(LineComments& comments, std::vector<std::string> pieces);
// The same over where the pieces begin (ascending, the first at 0): the starts that remain.
std::vector<std::size_t> KeepCommentsWhole(LineComments& comments, const std::vector<std::size_t>& starts);
