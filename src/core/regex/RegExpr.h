// Tested by tests/core/regex/regexpr_test.cpp and regexpr_pcre_test.cpp
#pragma once

// The program's own regular-expression engine: a backtracking matcher over UTF-8 text.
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

namespace regexpr {
class StartPositions;
struct Program;
struct Frame;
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
    // A code of this engine beyond the classic ones (ErrorText lists them all).
    static constexpr int kErrStepLimit = 1016;  // a match took too many steps: treat as no match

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

    // Subject text; it ends at its first NUL byte.
    void AssignInputString(std::string_view text);
    const std::string& InputString() const { return input_; }

    bool Exec();
    // Bytes every match contains, empty when none is known (compiles the
    // expression): a text without them cannot match.
    const std::string& MustHaveLiteral();
    bool ExecFromOffset(int offset);
    bool ExecNext();

    // 1-based byte start and byte length of slot 0 to 14, or -1.
    int MatchStart(int slot) const;
    int MatchLength(int slot) const;
    // The text of a slot (empty when it is not set).
    std::string_view Match(int slot) const;

    // Work bound of one match call: base steps plus steps per byte of the searched text,
    // and the most backtracking entries held at once. Beyond either, kErrStepLimit.
    std::uint64_t StepBudgetBase = 2'000'000;
    std::uint64_t StepBudgetPerByte = 32;
    std::size_t MaxBacktrackEntries = 4'000'000;

    // Readable listing of the compiled program (compiles when needed).
    std::string DumpProgram();

private:
    void Prepare();
    // The matcher (RegExprMatch.cpp): the first match from the given start positions;
    // sets slot 0 on success.
    bool Search(regexpr::StartPositions& starts);
    void Push(std::uint32_t kind, std::int32_t node, std::int32_t count, std::size_t pos, std::size_t extra);
    void ClearSlots();

    static constexpr std::size_t kUnset = static_cast<std::size_t>(-1);

    std::size_t startp_[15];
    std::size_t endp_[15];

    std::string expression_;
    bool hasExpression_ = false;
    std::unique_ptr<regexpr::Program> program_;
    std::string input_;
    bool hasInput_ = false;

    unsigned modifiers_;
    int lastError_ = 0;
    int lastErrorPos_ = 0;
    bool compiling_ = false;
    int compilePos_ = 0;

    bool havePair_ = true;
    char pairFirst_ = '\r';
    char pairSecond_ = '\n';

    // Matching state.
    int loopCount_[11] = {};
    int loopDepth_ = 0;
    std::uint64_t steps_ = 0;
    std::uint64_t budget_ = 0;
    std::vector<regexpr::Frame> stack_;
};
