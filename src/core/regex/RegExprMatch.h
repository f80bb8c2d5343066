// Tested by tests/core/regex/regexprmatch_test.cpp and regexpr_pcre_test.cpp
#pragma once

// The matcher: runs a compiled program over one text from a sequence of start positions.
// It keeps its backtracking stack on the heap, so that no text or pattern can exhaust the
// native stack, and it counts its work exactly: every bulk addition (a run of a repeat, a
// walk back, a back-reference's compare) is checked against the bound at once.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/regex/RegExprProgram.h"
#include "platform/text/Unicode.h"

namespace regexpr {

// Small helpers of the matcher's files.
namespace matchdetail {

inline char32_t DecodeAt(std::string_view in, std::size_t pos, std::size_t& len) {
    const auto b = static_cast<unsigned char>(in[pos]);
    if (b < 0x80) {
        len = 1;
        return b;
    }
    return utf8::Decode(in, pos, len);
}

inline bool IsSep(char c) { return c == '\r' || c == '\n'; }

inline int RepeatMin(const Node& n) {
    return n.op == OpStar || n.op == OpStarNG ? 0 : n.op == OpPlus || n.op == OpPlusNG ? 1 : n.min;
}

inline int RepeatMax(const Node& n) { return n.op == OpBraces || n.op == OpBracesNG ? n.max : kUnboundedMax; }

inline bool IsBackRef(const Node& n) { return n.op == OpBackRef || n.op == OpBackRefCI; }

inline bool IsWordByte(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

}  // namespace matchdetail

// The work bound of one match call, in steps: the same text and pattern give the same
// answer on any machine, however loaded.
struct MatchLimits {
    // Steps one start position may take: base plus so many per byte from there to the end
    // (a run over the rest of the text and back is linear work, never a give-up).
    std::uint64_t attemptBase = 20'000'000;
    std::uint64_t attemptPerByte = 16;
    // Steps of the whole call: base plus so many per byte of the text, so that linear work
    // over any text is answered and work beyond it ends within a bound.
    std::uint64_t callBase = 100'000'000;
    std::uint64_t callPerByte = 64;
    // Most backtracking entries held at once.
    std::size_t maxBacktrackEntries = 16'000'000;
};

// How lines end for the line nodes: CR and LF, and the paired separator when set.
struct LineSeps {
    bool havePair = true;
    char first = '\r';
    char second = '\n';
    // The bytes just outside a text that is part of a longer one: -1 where it begins or
    // ends the longer text itself (see TRegExpr::SetInputEdges).
    int before = -1;
    int after = -1;
    // The byte at i of in, reading before and after just outside it; -1 beyond them.
    int ByteAt(std::string_view in, std::size_t i) const {
        if (i < in.size())
            return static_cast<unsigned char>(in[i]);
        return i == in.size() ? after : i == static_cast<std::size_t>(-1) ? before : -1;
    }
    // The pair adds nothing to CR and LF (unset, or its first character is CR or LF).
    bool Plain() const { return !havePair || first == '\r' || first == '\n'; }
    // Whether a line starts or ends at pos of in, and whether the character at pos is a
    // line break for "." with s off.
    bool LineStartAt(std::string_view in, std::size_t pos) const;
    bool LineEndAt(std::string_view in, std::size_t pos) const;
    bool BreakAt(std::string_view in, std::size_t pos) const {
        const char c = in[pos];
        return c == '\r' || c == '\n' ||
               (havePair && c == first && ByteAt(in, pos + 1) == static_cast<unsigned char>(second));
    }
    // The zero-width test op (OpBol, OpEol, OpBolML, OpEolML, OpBound, OpNotBound) at pos.
    bool AssertAt(std::uint8_t op, std::string_view in, std::size_t pos) const;
};

// Sub-match slots as byte positions; kUnsetPos when not set.
constexpr std::size_t kUnsetPos = static_cast<std::size_t>(-1);
struct Slots {
    std::size_t start[kMaxSlots];
    std::size_t end[kMaxSlots];
    Slots() { Clear(); }
    void Clear() {
        for (int i = 0; i < kMaxSlots; ++i)
            start[i] = end[i] = kUnsetPos;
    }
};

// Thrown by the matcher; TRegExpr raises it as ERegExpr.
struct MatchError {
    int code;
};

// The positions where a match may start, in rising order.
class StartPositions {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    virtual ~StartPositions() = default;
    virtual std::size_t Next() = 0;  // kNone when there is none left
    // No start before pos is wanted any more (pos is a character boundary).
    virtual void SkipTo(std::size_t /*pos*/) {}
    // Bytes that stand at every start yielded (empty: none known).
    virtual std::string_view Leading() const { return {}; }
};

class Matcher {
public:
    // The first match from the given start positions up to lastStart; on success slot 0
    // and the groups' slots are set. Throws MatchError.
    //
    // With partial set, in is only the start of the text: the search stops at the first
    // start whose outcome depends on where in ends, and Resume() tells where a search of
    // a longer start of the text goes on (kNone: the answer stands). Starts must then
    // come from OneStart, AsciiStarts or CharStarts, whose choices read no byte past in.
    // With carryOn set, the steps of the previous search go on: a search resumed on a
    // longer text keeps one count.
    bool Search(const Program& p, std::string_view in, const LineSeps& seps, const MatchLimits& limits,
                StartPositions& starts, std::size_t lastStart, Slots& slots, bool partial = false,
                bool carryOn = false);
    std::size_t Resume() const { return resume_; }
    // The start the search was at (where a partial search that gave up goes on).
    std::size_t LastStart() const { return lastAt_; }
    // Steps the last search took.
    std::uint64_t Steps() const { return steps_; }
    // Frees the backtracking stack kept between searches.
    void Release() { std::vector<Frame>().swap(stack_); }
    // Frees it when a long walk made it big: only a small one is worth keeping.
    void Trim() {
        if (stack_.capacity() > (1u << 16))
            Release();
    }

private:
    // One entry of the backtracking stack: a choice point to resume or a value to put
    // back. Kind and node share one word to keep entries small.
    enum FrameKind : std::uint32_t {
        FrameAlt,         // next alternative of a branch chain
        FrameStarGreedy,  // counting repeat: one fewer; extra = start of the run
        FrameStarLazy,    // counting repeat: one more; extra = largest count allowed
        FrameLoopLeave,   // greedy loop: leave instead of another turn
        FrameLoopMore,    // non-greedy loop: another turn instead of leaving
        UndoSlotStart,    // node = slot, pos = old start
        UndoSlotEnd,      // node = slot, pos = old end
        UndoCount,        // node = depth, count = old counter
        UndoDepth,        // count = old depth
    };
    struct Frame {
        std::size_t pos;
        std::size_t extra;
        std::uint32_t kindNode;  // kind << 24 | node
        std::int32_t count;
        FrameKind Kind() const { return static_cast<FrameKind>(kindNode >> 24); }
        std::int32_t NodeIndex() const { return static_cast<std::int32_t>(kindNode & 0xFFFFFF); }
    };
    // The first byte(s) a literal after a repeat begins with; none when a is -1.
    struct Need {
        int a = -1, b = -1;
    };

    const Node& At(std::int32_t i) const { return p_->nodes[static_cast<std::size_t>(i)]; }
    // Whether pos is at or past the end of in; notes that the end was met.
    bool AtEnd(std::size_t pos) const {
        if (pos < in_.size())
            return false;
        edge_ = true;
        return true;
    }

    // ---- Work bound ----
    void Tick(std::uint64_t n) {
        steps_ += n;
        if (steps_ > attemptLimit_)
            Fail(kStepLimit);
    }
    void StartAttempt(std::size_t pos);
    [[noreturn]] static void Fail(int code) { throw MatchError{code}; }

    // ---- One attempt ----
    bool Attempt(std::size_t pos, std::size_t& endPos);
    std::size_t FollowerEnd(const Node& f, std::size_t pos);
    void SkipToByte(StartPositions& starts, std::size_t at, std::size_t end, char b) const;
    // Runs node pc at pos; false when it fails. Moves pc and pos on success.
    bool Step(std::int32_t& pc, std::size_t& pos);
    // Resumes the latest choice point; false when none is left above base.
    bool Backtrack(std::size_t base, std::int32_t& pc, std::size_t& pos);

    // ---- Node kinds ----
    bool Single(const Node& nd, std::size_t pos, std::size_t& len) const;
    bool Branch(std::int32_t& pc, std::size_t pos);
    bool GreedyRepeat(std::int32_t& pc, std::size_t& pos);
    bool LazyRepeat(std::int32_t& pc, std::size_t& pos);
    bool LoopEntry(std::int32_t& pc);
    bool LoopEnd(std::int32_t& pc, std::size_t pos);
    bool GroupMark(const Node& nd, std::int32_t& pc, std::size_t pos);

    // ---- Repeat helpers ----
    bool RefText(int group, std::string_view& text) const;
    bool SameFolded(std::string_view a, std::size_t pos, std::size_t& len, std::size_t& compared) const;
    bool StepForward(const Node& opnd, std::size_t& q);
    int CountRun(const Node& opnd, std::size_t& q, int mx);
    // First byte(s) that must follow a repeat: a literal's, or those of a back-reference's
    // copy (the group's slots stay as they are while the repeat is walked).
    Need RequiredNext(const Node& rep) const {
        if (rep.refNext == 0)
            return Need{rep.needA, rep.needB};
        return RefNeed(rep.refNext & 0x7F, (rep.refNext & 0x80) != 0);
    }
    Need RefNeed(int group, bool folded) const;
    bool NextOk(Need need, std::size_t at) const {
        if (need.a < 0)
            return true;
        if (AtEnd(at))
            return false;
        const int c = static_cast<unsigned char>(in_[at]);
        return c == need.a || c == need.b;
    }
    bool GreedyNext(const Node& rep, int& count, std::size_t& q, std::size_t runStart, Need need);
    bool LazyNext(const Node& rep, int& count, std::size_t& q, int mx, Need need);
    std::int32_t FirstViable(std::int32_t b, std::size_t q);

    void Push(FrameKind kind, std::int32_t node, std::int32_t count, std::size_t pos, std::size_t extra) {
        if (stack_.size() >= limits_.maxBacktrackEntries)
            Fail(kStepLimit);
        stack_.push_back(
            Frame{pos, extra, static_cast<std::uint32_t>(kind) << 24 | static_cast<std::uint32_t>(node), count});
    }
    // Slot k (starts 0 to 14, ends 15 to 29) as it was before the attempt, when the attempt
    // changed it before its first stack entry; a failed attempt puts these back.
    void Save(int k, std::size_t old) {
        const std::uint32_t bit = 1u << k;
        if ((saved_ & bit) == 0) {
            saved_ |= bit;
            savedSlot_[k] = old;
        }
    }
    void RestoreSaved();
    void LogCount() { Push(UndoCount, loopDepth_, loopCount_[loopDepth_], 0, 0); }
    void LogDepth() { Push(UndoDepth, 0, loopDepth_, 0, 0); }

    const Program* p_ = nullptr;
    std::string_view in_;
    LineSeps seps_;
    MatchLimits limits_;
    Slots* slots_ = nullptr;

    std::vector<Frame> stack_;
    int loopCount_[kMaxLoopDepth + 1] = {};
    int loopDepth_ = 0;
    // End of the run of a leading repeat in the last attempt (see Program::leadRun).
    std::size_t leadRunEnd_ = 0;
    std::int32_t leadNode_ = -1;
    std::int32_t entry_ = 0;       // the node an attempt starts at
    std::size_t attemptBase_ = 0;  // stack size when the attempt began
    std::uint32_t saved_ = 0;      // which of savedSlot_ hold a value
    std::size_t savedSlot_[2 * kMaxSlots] = {};
    // The run the first repeat of an attempt counted last, when that repeat is possessive
    // and unbounded: a later start inside it reaches the same end (runNode_ -1: none).
    std::int32_t runNode_ = -1;
    std::size_t runFrom_ = kUnsetPos;
    std::size_t runEnd_ = kUnsetPos;

    // A partial search: whether a read met the end of in, and where to go on.
    bool partial_ = false;
    mutable bool edge_ = false;
    std::size_t resume_ = StartPositions::kNone;
    std::size_t lastAt_ = StartPositions::kNone;

    std::uint64_t steps_ = 0;
    std::uint64_t callLimit_ = 0;     // steps_ beyond this: the call gives up
    std::uint64_t attemptLimit_ = 0;  // the same for the current attempt (at most callLimit_)
};

}  // namespace regexpr
