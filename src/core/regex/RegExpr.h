// Tested by tests/core/regex/regexpr_test.cpp and regexpr_pcre_test.cpp
#pragma once

// The program's own regular-expression engine over UTF-8 text: a linear matcher (a lazily
// built DFA, then a Pike VM for the groups) for patterns without back-references, a
// backtracking matcher with a work bound for those with them.
// Characters are code points; every position and length at this interface is a
// 1-based byte offset into the UTF-8 text, so callers slice their strings directly.
//
// Typical use (one line at a time):
//   re.SetModifierFlag(1, !caseSensitive);
//   re.AssignExpression(pattern);
//   re.AssignInputString(line);
//   for (bool ok = re.Exec(); ok; ok = re.ExecNext())
//       use(re.MatchStart(0), re.MatchLength(0));
// Errors are thrown as ERegExpr; a failed match is no error.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/regex/RegExprError.h"

namespace regexpr {
class LazyDfa;
struct LineSeps;
class Matcher;
struct MatchLimits;
class PikeVm;
class StartPositions;
class TextScans;
struct Program;
struct Slots;
}  // namespace regexpr

class ERegExpr : public std::runtime_error {
public:
    ERegExpr(const std::string& message, int code, int pos)
        : std::runtime_error(message), ErrorCode(code), CompilerErrorPos(pos) {}
    int ErrorCode;
    int CompilerErrorPos;
};

class TRegExpr {
public:
    // A match gave up at its work bound: callers count it as no match and log it.
    static constexpr int kErrStepLimit = regexpr::kStepLimit;

    TRegExpr();
    virtual ~TRegExpr();
    TRegExpr(const TRegExpr&) = delete;
    TRegExpr& operator=(const TRegExpr&) = delete;

    // Raises code as ERegExpr, remembering it for TakeLastError.
    [[noreturn]] virtual void RaiseError(int code);
    virtual std::string ErrorText(int code) const;

    // Pattern. Compiling is deferred to CompilePattern or the first match.
    void AssignExpression(std::string_view text);
    const std::string& Expression() const { return expression_; }
    void CompilePattern();

    // Modifiers: 1 i, 2 r, 3 s, 4 g, 5 m, 6 x. A change recompiles at the next match.
    bool GetModifierFlag(int index) const;
    void SetModifierFlag(int index, bool on);

    void AssignLinePairedSeparator(std::string_view text);
    std::string LinePairedSeparator() const;

    int TakeLastError();
    int LastErrorPos() const { return lastErrorPos_; }
    int CompilePosition() const { return compiling_ ? compilePos_ : 0; }

    // Subject text; it ends at its first NUL byte. AssignInputString keeps a copy;
    // AssignInputView reads the caller's bytes in place, which must then stay alive and
    // unchanged for as long as this object matches them or hands out their matches.
    void AssignInputString(std::string_view text);
    void AssignInputView(std::string_view text);
    std::string_view InputString() const;
    // A subject that is part of a longer text (a window of a file read in windows): the
    // byte just before its first byte and the one just after its last, each -1 where the
    // subject begins or ends the text itself, as it does after every assignment. "\A",
    // "^", "$", "\Z", "\b" and "\B" then read the text's own bytes at the subject's
    // edges; no match reaches beyond them. For a subject without NUL.
    void SetInputEdges(int before, int after);

    bool Exec();
    // Bytes every match contains, empty when none is known (compiles the
    // expression): a text without them cannot match.
    const std::string& MustHaveLiteral();
    // Whether every match lies within one line and is decided by that line and the bytes
    // just around it, so that a text read line by line (its edges set) answers as the
    // whole text: no part of the pattern matches a CR or LF, none reads the text's own
    // start or end ("\A", "\Z", "^" and "$" without m), no back-reference (whose work
    // bound counts the whole text), and the line separators are CR and LF alone.
    // Compiles the expression.
    bool MatchesStayInLines();
    bool ExecFromOffset(int offset);
    bool ExecNext();

    // 1-based byte start and byte length of slot 0 to 14, or -1.
    int MatchStart(int slot) const;
    int MatchLength(int slot) const;
    // The text of a slot (empty when it is not set).
    std::string_view Match(int slot) const;

    // Work bound of one backtracking match call, beyond which it gives up with
    // kErrStepLimit (patterns without back-references never give up: see Engine). It
    // counts steps, never time, so that a text gets the same answer on any machine. Each
    // start position may take base steps plus steps per byte from there to the end; the
    // whole call base steps plus steps per byte of the text (linear work on any text is
    // answered); the backtracking entries held at once are bounded too (by what memory
    // holds, about 24 bytes each). Every addition to the count is checked.
    std::uint64_t AttemptStepBase = 20'000'000;
    std::uint64_t AttemptStepsPerByte = 16;
    std::uint64_t CallStepBase = 100'000'000;
    std::uint64_t CallStepsPerByte = 64;
    std::size_t MaxBacktrackEntries = 16'000'000;
    // The backtracker first reads so many bytes from the offset on, and a longer start of
    // the text only when its answer depends on where that one ends: a match near the start
    // of a long text then costs no scan of the rest for a NUL.
    std::size_t BacktrackPrefixBytes = 256;
    // Steps the last match call took (0 when no matcher ran).
    std::uint64_t LastSteps() const;

    // Which matcher runs a pattern without back-references. Auto and Linear: the linear
    // matcher, in time linear in the text and without give-up (a lazily built DFA finds
    // the match, the Pike VM fills the groups' slots); the bounds above then apply to
    // back-references only. Auto answers a pattern's first short texts, before the DFA
    // is built, by the backtracker within a linear allowance (else the Pike VM). The
    // others force one matcher, for tests: the backtracker with its bounds, or the Pike
    // VM alone.
    enum class EngineKind { Auto, Backtrack, Linear, Pike };
    EngineKind Engine = EngineKind::Auto;
    // Memory of each of the DFA's two state caches; a full cache is emptied and built
    // again, and where that happens too often the Pike VM answers the call.
    std::size_t DfaCacheBytes = 4u << 20;
    // Whether the last match call ran the linear matcher.
    bool LastRanLinear() const { return lastLinear_; }
    // Whether the DFA answered the last match call, and how often its caches were
    // emptied since the pattern was compiled.
    bool LastRanDfa() const { return lastDfa_; }
    std::uint64_t DfaFlushes() const;
    // Bytes the DFA read since the pattern was compiled, a measure of its work.
    std::uint64_t DfaBytesRead() const;
    // How often this object has compiled a pattern.
    std::uint64_t Compiles() const { return programGen_; }

    // Readable listing of the compiled program (compiles when needed).
    std::string DumpProgram();
    // The parse tree of the pattern with the current modifiers, on one line.
    std::string DumpTree();

private:
    void Prepare();
    regexpr::LineSeps Seps() const;
    bool ExecAt(int offset);
    // Whether no NUL stands before pos (at most the text's size); the first one found
    // cuts the text there. The text is cut only where a search needs it: a first match
    // near the start of a long text then costs no scan of the rest.
    // ahead: how far past pos to look at once, so that many matches close together cost
    // few scans.
    bool NoNulBefore(std::size_t pos, std::size_t ahead = 4096) const;
    void CutAtNul() const { NoNulBefore(subject_.size()); }
    // Runs the matcher from the given start positions; no start after lastStart.
    // from is the offset; onlyFrom: no other start can match.
    bool Search(regexpr::StartPositions& starts, std::size_t lastStart, std::size_t from, bool onlyFrom);
    bool Backtrack(regexpr::StartPositions& starts, std::size_t lastStart);
    // The backtracker over growing starts of the text, from one start position (onlyFrom)
    // or from every position whose first byte may begin a match.
    bool BacktrackByPrefix(std::size_t from, bool onlyFrom);
    regexpr::MatchLimits Limits() const;
    // The groups of the match [start, end) the DFA found, by the backtracker within a
    // linear allowance; false when it runs out.
    bool GroupsByBacktrack(std::size_t start, std::size_t end) const;
    // Whether the backtracker answers this search (the text is then cut at its NUL first).
    bool ShortFirst() const;
    // A search of a short text by the backtracker within a linear allowance; false when
    // it runs out (starts are then spent).
    bool ShortSearch(regexpr::StartPositions& starts, std::size_t lastStart, bool& found);
    // Texts up to kShortText bytes, until a pattern has searched kShortTextBytes of them.
    static constexpr std::size_t kShortText = 256;
    static constexpr std::uint64_t kShortTextBytes = 16'384;
    std::uint64_t shortBytes_ = 0;  // of the current program
    bool shortNow_ = false;         // ShortFirst held when the current search began
    // Fills the groups of a match the DFA found, when they are still to be filled.
    void FillGroups() const;
    void ClearSlots();
    // Drops the compiled program (after filling the groups of the last match).
    void ResetProgram();

    std::unique_ptr<regexpr::Slots> slots_;
    std::unique_ptr<regexpr::Matcher> matcher_;
    std::unique_ptr<regexpr::PikeVm> pike_;
    std::unique_ptr<regexpr::LazyDfa> dfa_;
    std::unique_ptr<regexpr::TextScans> scans_;
    bool matcherRan_ = false;
    mutable bool groupsPending_ = false;  // slot 0 holds a match whose groups are not filled
    bool lastLinear_ = false;
    bool lastDfa_ = false;
    // The DFA is prepared for the program of dfaGen_ and the cache size dfaBytes_.
    std::uint64_t dfaGen_ = 0;
    std::size_t dfaBytes_ = 0;
    bool dfaUsable_ = false;
    // Scans of the input kept between calls, for the program of scansGen_.
    std::uint64_t scansGen_ = 0;
    // Last occurrence of the program's required literal in the input, valid while the
    // input and the compiled program it was found for stay (0: not found yet).
    std::uint64_t programGen_ = 0;  // counts compiles
    std::uint64_t lastLiteralGen_ = 0;
    std::size_t lastLiteral_ = 0;

    std::string expression_;
    bool hasExpression_ = false;
    std::unique_ptr<regexpr::Program> program_;
    std::string input_;                 // the copy AssignInputString keeps
    mutable std::string_view subject_;  // the subject: input_, or the caller's text
    mutable std::size_t clean_ = 0;     // no NUL in subject_ before it
    bool nulMet_ = false;               // the last search met a NUL and cut the text
    bool hasInput_ = false;
    int edgeBefore_ = -1;  // see SetInputEdges
    int edgeAfter_ = -1;

    unsigned modifiers_;
    int lastError_ = 0;
    int lastErrorPos_ = 0;
    bool compiling_ = false;
    int compilePos_ = 0;

    bool havePair_ = true;
    char pairFirst_ = '\r';
    char pairSecond_ = '\n';
};
