// Tested by tests/core/regex/regexprmatch_test.cpp and regexpr_pcre_test.cpp
#pragma once

// The quick tests that run before the matcher: scanning for the required literal and the
// sequences of start positions the matcher tries.

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "core/regex/RegExprMatch.h"

namespace regexpr {

using FoldedText = std::vector<std::pair<char32_t, char32_t>>;

// How often an ASCII byte stands in program text, per 10,000 bytes.
int ByteFrequency(char32_t c);
// Index of needle's least common byte in program text: the byte a memchr looks for.
std::size_t RarestByte(std::string_view needle);
// The offsets of a needle's rarest byte and of its next rarest (the first of equals)
// among its first 65,535 bytes: the bytes its search looks for first.
struct NeedlePlan {
    std::size_t rare = 0, other = 0;
};
// For a needle of at least two bytes.
NeedlePlan PlanNeedle(std::string_view needle);
// Position of needle in hay from on, or npos.
std::size_t FindBytes(std::string_view hay, std::size_t from, std::string_view needle);
// The same with the needle's plan at hand (planning costs a pass over the needle).
std::size_t FindBytes(std::string_view hay, std::size_t from, std::string_view needle, const NeedlePlan& plan);
// Position of the last occurrence of needle in hay at or after from, or npos.
std::size_t FindLastBytes(std::string_view hay, std::size_t from, std::string_view needle);
// The same for a case-insensitive literal (each character with its inversion).
std::size_t FindFolded(std::string_view hay, std::size_t from, const FoldedText& needle);
class TextScans;
// The same with the scan of its first bytes kept in scans.
std::size_t FindFolded(std::string_view hay, std::size_t from, const FoldedText& needle, TextScans& scans);
std::size_t FindLastFolded(std::string_view hay, std::size_t from, const FoldedText& needle);

// Positions of the next occurrence of one or two bytes; each byte's next position is
// kept, with the position its search began at, so that no stretch of the text is
// searched twice while the positions asked for rise (across match calls too).
class ByteScan {
public:
    ByteScan(const char* s, std::size_t len, char a, int b) : s_(s), len_(len), a_(a), b_(b) {}
    // The first position from on where either byte stands, or len.
    std::size_t Next(std::size_t from);
    // Scans nothing (Scans is false for every text).
    void Forget() { s_ = nullptr; }
    bool Scans(const char* s, std::size_t len, char a, int b) const {
        return s == s_ && len == len_ && a == a_ && b == b_;
    }

private:
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
    std::size_t Find(char c, std::size_t from) const;
    const char* s_;
    std::size_t len_;
    char a_;
    int b_;
    std::size_t fromA_ = kUnknown, nextA_ = 0;
    std::size_t fromB_ = kUnknown, nextB_ = 0;
};

// Scans of one text under one program, kept between match calls: a run of calls with
// rising offsets (ExecNext over a long line) then costs no rescan of the line's rest.
class TextScans {
public:
    // Forgets everything (a new text or program).
    // Field by field: a copy from a temporary costs more than the search of a short line.
    void Reset() {
        bytes_.Forget();
        literal_.Forget();
        breaks_.Forget();
        haveLine = false;
        scanFrom = lineStart = lineEnd = 0;
        haveAhead_ = false;
        haveReach_ = false;
    }
    // The first CR or LF at or after from, or the text's end.
    std::size_t NextBreak(std::string_view in, std::size_t from);
    // FindBytes with the plan of the last needle asked for kept (across texts too): a
    // needle that stays in place and unchanged until ForgetPlan (the program's).
    std::size_t FindExact(std::string_view in, std::size_t from, std::string_view exact);
    void ForgetPlan() { planned_ = {}; }
    // The kept scan for these bytes (a new one when they differ): one for start
    // positions, one for the required literal.
    ByteScan& Bytes(const char* s, std::size_t len, char a, int b) { return Kept(bytes_, s, len, a, b); }
    ByteScan& LiteralBytes(const char* s, std::size_t len, char a, int b) { return Kept(literal_, s, len, a, b); }
    // The last line found to hold the required literal (LiteralLines), and where the
    // search for it began.
    bool haveLine = false;
    std::size_t scanFrom = 0, lineStart = 0, lineEnd = 0;
    // The next occurrence of the required literal (exact, or folded when exact is empty) at
    // or after from, or npos. It is kept, so that rising asks never search a stretch twice.
    std::size_t NextLiteral(std::string_view in, std::size_t from, std::string_view exact, const FoldedText& folded);
    bool LiteralFrom(std::string_view in, std::size_t from, std::string_view exact, const FoldedText& folded) {
        return NextLiteral(in, from, exact, folded) != std::string_view::npos;
    }
    // The lowest start at or after from from which the text up to the literal's next
    // occurrence holds only bytes of before (npos: no occurrence): no match starts
    // earlier, nor after that occurrence. Kept with the occurrence.
    std::size_t ReachFrom(std::string_view in, std::size_t from, std::string_view exact, const FoldedText& folded,
                          const MustPrefixBytes& before);

private:
    static ByteScan& Kept(ByteScan& kept, const char* s, std::size_t len, char a, int b);
    // The next occurrence of the literal at or after aheadFrom_ (npos: none), when haveAhead_.
    bool haveAhead_ = false;
    std::size_t aheadFrom_ = 0, ahead_ = 0;
    // The lowest start reaching the occurrence reachLit_ from reachFloor_ on, when haveReach_.
    bool haveReach_ = false;
    std::size_t reachLit_ = 0, reachFloor_ = 0, reachStart_ = 0;
    ByteScan bytes_{nullptr, 0, 0, -1}, literal_{nullptr, 0, 0, -1}, breaks_{nullptr, 0, 0, -1};
    std::string_view planned_;
    NeedlePlan plan_;
};

// Only the given position.
class OneStart : public StartPositions {
public:
    explicit OneStart(std::size_t at) : at_(at) {}
    std::size_t Next() override {
        const std::size_t at = at_;
        at_ = kNone;
        return at;
    }

private:
    std::size_t at_;
};

// Where one of one or two bytes stands.
class ByteStarts : public StartPositions {
public:
    ByteStarts(ByteScan& scan, std::size_t len, std::size_t from) : scan_(scan), len_(len), from_(from) {}
    std::size_t Next() override;
    void SkipTo(std::size_t pos) override { from_ = std::max(from_, pos); }

private:
    ByteScan& scan_;
    std::size_t len_;
    std::size_t from_;
};

// The offset and the positions after a CR or LF, where a first byte stands; without the
// positions between a CR and its LF when insidePair is false.
class LineStarts : public StartPositions {
public:
    LineStarts(std::string_view in, TextScans& scans, const std::bitset<256>& first, std::size_t from, bool insidePair)
        : in_(in),
          s_(in.data()),
          len_(in.size()),
          scans_(scans),
          first_(first),
          from_(from),
          at_(from),
          insidePair_(insidePair) {}
    std::size_t Next() override;
    void SkipTo(std::size_t pos) override {
        if (at_ != kNone && at_ < pos)
            at_ = pos;
    }

private:
    std::string_view in_;
    const char* s_;
    std::size_t len_;
    TextScans& scans_;
    const std::bitset<256>& first_;
    std::size_t from_;
    std::size_t at_;
    bool insidePair_;
};

// Every byte position whose byte is a first byte (no first byte above 127), and the end;
// with pairs, only where the first two bytes are a possible pair (b0 << 8 | b1).
class AsciiStarts : public StartPositions {
public:
    AsciiStarts(const char* s, std::size_t len, const std::bitset<256>& first, std::size_t from,
                const std::bitset<65536>* pairs)
        : s_(s), len_(len), first_(first), at_(from), pairs_(pairs) {}
    std::size_t Next() override;
    void SkipTo(std::size_t pos) override { at_ = std::max(at_, pos); }

private:
    const char* s_;
    std::size_t len_;
    const std::bitset<256>& first_;
    std::size_t at_;
    const std::bitset<65536>* pairs_;
};

// Every character position whose first byte may begin a match, and the end.
class CharStarts : public StartPositions {
public:
    CharStarts(std::string_view in, const std::bitset<256>& first, std::size_t from)
        : in_(in), first_(first), at_(from) {}
    std::size_t Next() override;
    void SkipTo(std::size_t pos) override { at_ = std::max(at_, pos); }

private:
    std::string_view in_;
    const std::bitset<256>& first_;
    std::size_t at_;
};

// Where a literal stands (exact, or folded when exact is empty).
class LiteralStarts : public StartPositions {
public:
    LiteralStarts(std::string_view in, TextScans& scans, std::string_view exact, const FoldedText& folded,
                  std::size_t from)
        : in_(in), scans_(scans), exact_(exact), folded_(folded), from_(from) {}
    std::size_t Next() override;
    void SkipTo(std::size_t pos) override { from_ = std::max(from_, pos); }
    std::string_view Leading() const override { return exact_; }

private:
    std::string_view in_;
    TextScans& scans_;
    std::string_view exact_;
    const FoldedText& folded_;
    std::size_t from_;
};

// The starts of another sequence that pass a test of the required literal (exactly one of
// exact and folded is not empty).
class LiteralFilter : public StartPositions {
public:
    LiteralFilter(std::string_view in, TextScans& scans, StartPositions& inner, std::string_view exact,
                  const FoldedText& folded)
        : in_(in), scans_(scans), inner_(inner), exact_(exact), folded_(folded) {}
    void SkipTo(std::size_t pos) override { inner_.SkipTo(pos); }

protected:
    std::string_view in_;
    TextScans& scans_;
    StartPositions& inner_;
    std::string_view exact_;
    const FoldedText& folded_;
};

// Those that lie in a line holding the literal (for patterns whose matches never cross a
// line break). A line is a stretch without CR or LF.
class LiteralLines : public LiteralFilter {
public:
    using LiteralFilter::LiteralFilter;
    std::size_t Next() override;
};

// Those from which a match can reach the literal's next occurrence: up to it, with only
// bytes the pattern may match before the literal in between. Between two such stretches
// the other sequence is told to skip, so that it never visits the lines or bytes between.
class LiteralReachStarts : public LiteralFilter {
public:
    LiteralReachStarts(std::string_view in, TextScans& scans, StartPositions& inner, std::string_view exact,
                       const FoldedText& folded, const MustPrefixBytes& before, std::size_t from)
        : LiteralFilter(in, scans, inner, exact, folded), before_(before), from_(from) {}
    std::size_t Next() override;
    void SkipTo(std::size_t pos) override {
        from_ = std::max(from_, pos);
        inner_.SkipTo(pos);
    }

private:
    const MustPrefixBytes& before_;
    std::size_t from_;
};

}  // namespace regexpr
