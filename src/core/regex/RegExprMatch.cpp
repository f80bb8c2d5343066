// The matcher: walks the node program over the input with an explicit backtracking stack.
// The counting repeats and their helpers are in RegExprRepeat.cpp.
#include "core/regex/RegExprMatch.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace regexpr {

using namespace matchdetail;

bool MatchFolded(std::string_view in, std::size_t pos, const std::vector<std::pair<char32_t, char32_t>>& chars,
                 std::size_t& end, bool* atEnd) {
    for (const auto& ch : chars) {
        if (pos >= in.size()) {
            if (atEnd)
                *atEnd = true;
            return false;
        }
        std::size_t l;
        const char32_t c = DecodeAt(in, pos, l);
        if (c != ch.first && c != ch.second)
            return false;
        pos += l;
    }
    end = pos;
    return true;
}

namespace {

bool IsWord(int b) { return b >= 0 && IsWordByte(static_cast<char>(b)); }

}  // namespace

// Positions before the text (pos - 1 at 0) wrap round to read before, as ByteAt does.
bool LineSeps::LineStartAt(std::string_view in, std::size_t pos) const {
    // ByteAt gives -1 when there is no byte before pos, neither in the text nor in the byte set as
    // just before it; then a line starts only at position 0.
    const int prev = ByteAt(in, pos - 1);
    if (prev < 0)
        return pos == 0;
    const int a = static_cast<unsigned char>(first), b = static_cast<unsigned char>(second);
    // Just after the paired separator a line starts. At pos 1, pos - 2 wraps round to read the
    // byte before the text.
    if (havePair && pos >= 1 && ByteAt(in, pos - 2) == a && prev == b)
        return true;
    // A lone CR or LF before pos starts a line, except between the pair's two bytes. With the pair
    // CR LF and the text "a\r\nb", pos 2 is not a line start and pos 3 is.
    return IsSep(static_cast<char>(prev)) && !(havePair && prev == a && ByteAt(in, pos) == b);
}

bool LineSeps::LineEndAt(std::string_view in, std::size_t pos) const {
    // Past the text, ByteAt reads the byte set as just after it; with none, a line ends only at
    // the text's end.
    const int cur = ByteAt(in, pos);
    if (cur < 0)
        return pos == in.size();
    const int a = static_cast<unsigned char>(first), b = static_cast<unsigned char>(second);
    // A line ends where the pair's first byte begins the pair.
    if (havePair && cur == a && ByteAt(in, pos + 1) == b)
        return true;
    // A lone CR or LF ends a line, but not the pair's second byte right after its first. With the
    // pair CR LF and the text "a\r\nb", pos 1 is a line end and pos 2 is not.
    return IsSep(static_cast<char>(cur)) && !(havePair && ByteAt(in, pos - 1) == a && cur == b);
}

bool LineSeps::AssertAt(std::uint8_t op, std::string_view in, std::size_t pos) const {
    switch (op) {
        // "^" and "$" without m hold only at the text's own edges, and only when no byte is set as
        // lying beyond that edge.
        case OpBol: return pos == 0 && before < 0;
        case OpEol: return pos == in.size() && after < 0;
        case OpBolML: return LineStartAt(in, pos);
        case OpEolML: return LineEndAt(in, pos);
        case OpBound:
        case OpNotBound: {
            const bool left = IsWord(ByteAt(in, pos - 1));
            const bool right = IsWord(ByteAt(in, pos));
            // A boundary is where the word-ness of the two sides differs; comparing with op ==
            // OpBound turns the same test round for OpNotBound.
            return (left != right) == (op == OpBound);
        }
        default: return false;
    }
}

// ---- Work bound ----

void Matcher::StartAttempt(std::size_t pos) {
    // The bound counts from the steps taken so far, and every attempt is capped by the call's
    // bound. With the defaults, no steps yet, and 100 bytes from pos to the end, it is 20,000,000
    // + 16 × 100 = 20,001,600.
    const std::uint64_t rest = in_.size() - std::min(pos, in_.size());
    attemptLimit_ = std::min(steps_ + limits_.attemptBase + limits_.attemptPerByte * rest, callLimit_);
}

// ---- Search ----

bool Matcher::Search(const Program& p, std::string_view in, const LineSeps& seps, const MatchLimits& limits,
                     StartPositions& starts, std::size_t lastStart, Slots& slots, bool partial, bool carryOn) {
    p_ = &p;
    in_ = in;
    seps_ = seps;
    limits_ = limits;
    slots_ = &slots;
    stack_.clear();
    partial_ = partial;
    edge_ = false;
    resume_ = lastAt_ = StartPositions::kNone;
    // Without carryOn every search starts its count from zero.
    if (!carryOn)
        steps_ = 0;
    // Saturating: a bound near the top of the range must not wrap round to a small one.
    const std::uint64_t perText = limits.callPerByte * in.size();
    // Overflow is found by dividing the product back. With the defaults and a 1000-byte text, the
    // bound is 100,000,000 + 64,000.
    const bool wraps = in.size() != 0 && perText / in.size() != limits.callPerByte;
    callLimit_ = wraps || limits.callBase > UINT64_MAX - perText ? UINT64_MAX : limits.callBase + perText;

    leadNode_ = p.leadRun ? At(p.start).x : -1;
    // A single top-level branch only leads on to its alternative.
    entry_ = At(p.start).op == OpBranch && At(At(p.start).next).op != OpBranch ? At(p.start).x : p.start;
    // A run cannot count past the largest repeat count: not on texts that long.
    runNode_ = in.size() < kUnboundedMax ? p.leadPossessive : -1;
    runFrom_ = runEnd_ = kUnsetPos;
    // After an attempt whose leading run failed, the starts up to that run's end are passed over,
    // even when the start sequence yields them anyway.
    std::size_t skipThrough = 0;
    bool skipping = false;
    // Where the node after the leading run ends, for the run that ends at followFor.
    const bool copySkip = runNode_ >= 0 && p.leadCopyFollow >= 0;
    // FollowerEnd is worked out only once for each run end and kept here.
    std::size_t followFor = kUnsetPos, followEnd = kUnsetPos;
    for (std::size_t at = starts.Next(); at != StartPositions::kNone; at = starts.Next()) {
        // The start before met the end of a partial text: from there on a longer one decides.
        if (edge_ && partial_) {
            resume_ = lastAt_;
            return false;
        }
        // Starts beyond lastStart are never tried, even when the sequence has more.
        if (at > lastStart)
            break;
        lastAt_ = at;
        if (skipping && at <= skipThrough)
            continue;
        std::size_t end;
        // Each attempt begins with no counted loop open, no leading run noted, and its own step
        // bound.
        loopDepth_ = 0;
        leadRunEnd_ = kUnsetPos;
        StartAttempt(at);
        bool inRun = false;
        if (copySkip) {
            inRun = runFrom_ <= at && at < runEnd_;
            if (!inRun) {
                std::size_t q = at;
                // Counts the possessive operand from at as far as it goes; q is left at the run's
                // end, and the run is kept for the later starts inside it.
                CountRun(At(At(runNode_).x), q, kUnboundedMax);
                if (q > at) {
                    runFrom_ = at;
                    runEnd_ = q;
                    inRun = true;
                }
            }
        }
        if (inRun) {
            // The copy of [at, runEnd_) must begin where the next node ends: only the starts
            // in the run with the byte found there are tried.
            if (followFor != runEnd_) {
                followFor = runEnd_;
                followEnd = FollowerEnd(At(p.leadCopyFollow), runEnd_);
            }
            // When the node that must follow fails, or ends at the text's end, no start in this
            // run can succeed, so the whole run is skipped.
            if (followEnd == kUnsetPos || AtEnd(followEnd)) {
                starts.SkipTo(runEnd_);
                continue;
            }
            // Case-folded: a start is kept when the byte at followEnd is the first byte of the
            // character at at, or of its other case.
            if (p.leadCopyFolded) {
                std::size_t len;
                const char32_t c = DecodeAt(in, at, len);
                const auto b = static_cast<unsigned char>(in[followEnd]);
                if (b != FirstByte(c) && b != FirstByte(InvertCase(c)))
                    continue;
            } else if (in[followEnd] != in[at]) {
                // Goes on at the next start in the run that has the byte found at followEnd.
                SkipToByte(starts, at, runEnd_, in[followEnd]);
                continue;
            }
        }
        if (Attempt(at, end)) {
            // The match depends on where a partial text ends, so it is not reported; the search
            // goes on from this start once the text is longer.
            if (edge_ && partial_) {
                resume_ = at;
                return false;
            }
            // Slot 0 holds the whole match.
            slots.start[0] = at;
            slots.end[0] = end;
            return true;
        }
        if (inRun) {
            // Here the byte at at equals the one at followEnd, so the next start worth trying is
            // the next copy of that byte.
            if (!p.leadCopyFolded)
                SkipToByte(starts, at, runEnd_, in[at]);
            continue;
        }
        // Starts up to the end of the leading run, as the failed attempt counted it, are skipped.
        if (p.leadRun && leadRunEnd_ != kUnsetPos) {
            skipping = true;
            skipThrough = leadRunEnd_;
            starts.SkipTo(leadRunEnd_);
        }
        // Every start inside the run reaches its end, where what must follow is missing.
        if (runNode_ >= 0 && p.leadFollowKnown && runFrom_ <= at && at < runEnd_ &&
            (AtEnd(runEnd_) || !p.leadFollow.test(static_cast<unsigned char>(in[runEnd_]))))
            starts.SkipTo(runEnd_);
    }
    // The search ran out of starts, but an earlier read met the end of the partial text, so a
    // longer text may still match from the last start.
    if (edge_ && partial_)
        resume_ = lastAt_;
    return false;
}

// Skips the starts after at up to the next b before end (end when there is none). A byte
// from 80 to BF may stand inside a character, where no start may be: no skip then.
void Matcher::SkipToByte(StartPositions& starts, std::size_t at, std::size_t end, char b) const {
    const auto u = static_cast<unsigned char>(b);
    if (u >= 0x80 && u < 0xC0)
        return;
    // memchr looks at the bytes strictly between at and end; for at 3 and end 10 that is bytes 4
    // to 9. Callers pass at < end.
    const void* hit = std::memchr(in_.data() + at + 1, b, end - at - 1);
    starts.SkipTo(hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - in_.data()) : end);
}

// Where node f's longest match from pos ends (a greedy repeat's whole run), or kUnsetPos
// when it does not match there.
std::size_t Matcher::FollowerEnd(const Node& f, std::size_t pos) {
    // A repeat matches when its operand runs at least its minimum number of times. For "a+" over
    // "aaab" from 0, the run counts 3, which is at least 1, so the result is 3.
    if (f.op == OpStar || f.op == OpPlus || f.op == OpBraces) {
        std::size_t q = pos;
        return CountRun(At(f.x), q, RepeatMax(f)) >= RepeatMin(f) ? q : kUnsetPos;
    }
    std::size_t len;
    return Single(f, pos, len) ? pos + len : kUnsetPos;
}

// One attempt from pos; every change it makes is undone when it fails.
bool Matcher::Attempt(std::size_t pos, std::size_t& endPos) {
    // Every stack entry above base belongs to this attempt.
    const std::size_t base = stack_.size();
    attemptBase_ = base;
    saved_ = 0;
    std::int32_t pc = entry_;
    for (;;) {
        // Each node visited costs one step, so the bound may throw kStepLimit here.
        Tick(1);
        const Node& nd = At(pc);
        if (nd.op == OpEnd) {
            endPos = pos;
            // On success the attempt's choice points and undo entries are dropped, and the slots
            // keep the values they were given.
            stack_.resize(base);
            return true;
        }
        if (Step(pc, pos)) {
            // A negative next index means the node chain ran out without reaching OpEnd.
            if (pc < 0)
                Fail(kCorruptedPointers);
            continue;
        }
        if (!Backtrack(base, pc, pos)) {
            // With no choice point left, the undo entries are all spent; only the slot values
            // changed before the first stack entry still need putting back.
            RestoreSaved();
            return false;
        }
    }
}

void Matcher::RestoreSaved() {
    // Walks the set bits from the lowest. Bits below kMaxSlots are group starts and the rest are
    // group ends, so with kMaxSlots 15, bit 16 restores end[1].
    for (std::uint32_t bits = saved_; bits != 0; bits &= bits - 1) {
        const int b = std::countr_zero(bits);
        if (b < kMaxSlots)
            slots_->start[b] = savedSlot_[b];
        else
            slots_->end[b - kMaxSlots] = savedSlot_[b];
    }
    saved_ = 0;
}

bool Matcher::Step(std::int32_t& pc, std::size_t& pos) {
    const Node& nd = At(pc);
    const std::string_view in = in_;
    switch (nd.op) {
        case OpExactly: {
            const std::string& lit = p_->literals[static_cast<std::size_t>(nd.x)];
            // The text ends before the literal does, so a longer text might still match.
            if (in.size() - pos < lit.size()) {
                edge_ = true;
                return false;
            }
            // The first byte is compared on its own first, so memcmp runs only when that byte
            // agrees.
            if (in[pos] != lit[0] || std::memcmp(in.data() + pos, lit.data(), lit.size()) != 0)
                return false;
            pos += lit.size();
            break;
        }
        case OpExactlyCI: {
            std::size_t q;
            if (!MatchFolded(in, pos, p_->ciLiterals[static_cast<std::size_t>(nd.x)], q, &edge_))
                return false;
            pos = q;
            break;
        }
        case OpAny:
        case OpAnyML:
        case OpAnyOf3:
        case OpAnyBut3:
        case OpAnyOfSet:
        case OpAnyDigit:
        case OpNotDigit: {
            std::size_t l;
            if (!Single(nd, pos, l))
                return false;
            pos += l;
            break;
        }
        case OpBol:
        case OpEol:
        case OpBolML:
        case OpEolML:
        case OpBound:
        case OpNotBound:
            // The tests read the byte at pos and the one after.
            if (nd.op != OpBol && pos + 1 >= in.size())
                edge_ = true;
            if (!seps_.AssertAt(nd.op, in, pos))
                return false;
            break;
        case OpBackRef:
        case OpBackRefCI: {
            std::size_t q = pos;
            if (!StepForward(nd, q))
                return false;
            pos = q;
            break;
        }
        // Branch may push a FrameAlt for the alternatives after the one it takes.
        case OpBranch: return Branch(pc, pos);
        case OpBack:
        case OpNothing:
        case OpComment: break;
        case OpStar:
        case OpPlus:
        case OpBraces: return GreedyRepeat(pc, pos);
        case OpStarNG:
        case OpPlusNG:
        case OpBracesNG: return LazyRepeat(pc, pos);
        case OpLoopEntry: return LoopEntry(pc);
        case OpLoop:
        case OpLoopNG: return LoopEnd(pc, pos);
        // Every other opcode is taken as a group's open or close mark.
        default: return GroupMark(nd, pc, pos);
    }
    pc = nd.next;
    return true;
}

// Puts values back until a choice point resumes.
bool Matcher::Backtrack(std::size_t base, std::int32_t& pc, std::size_t& pos) {
    for (;;) {
        // Nothing of this attempt is left to resume.
        if (stack_.size() == base)
            return false;
        const Frame f = stack_.back();
        stack_.pop_back();
        const std::int32_t ni = f.NodeIndex();
        switch (f.Kind()) {
            // Undo entries put a value back, and popping goes on until a choice point resumes.
            case UndoSlotStart: slots_->start[ni] = f.pos; continue;
            case UndoSlotEnd: slots_->end[ni] = f.pos; continue;
            case UndoCount: loopCount_[ni] = f.count; continue;
            case UndoDepth: loopDepth_ = f.count; continue;
            case FrameAlt: {
                // Takes the next alternative that can still match at the saved position; when none
                // can, popping goes on.
                const std::int32_t b = FirstViable(ni, f.pos);
                if (b < 0)
                    continue;
                pos = f.pos;
                // Keeps a choice point for the alternatives after this one.
                if (At(At(b).next).op == OpBranch)
                    Push(FrameAlt, At(b).next, 0, pos, 0);
                pc = At(b).x;
                return true;
            }
            case FrameStarGreedy: {
                const Node& rep = At(ni);
                int count = f.count;
                std::size_t q = f.pos;
                // GreedyNext gives the run back by one, which lowers count; when no shorter run
                // fits, popping goes on.
                if (!GreedyNext(rep, count, q, f.extra, RequiredNext(rep)))
                    continue;
                pos = q;
                // Another give-back is possible only while the count stays above the minimum.
                if (count > RepeatMin(rep))
                    Push(FrameStarGreedy, ni, count, pos, f.extra);
                pc = rep.next;
                return true;
            }
            case FrameStarLazy: {
                const Node& rep = At(ni);
                int count = f.count;
                std::size_t q = f.pos;
                // extra holds the largest count the lazy repeat may reach.
                const int mx = static_cast<int>(f.extra);
                if (!LazyNext(rep, count, q, mx, RequiredNext(rep)))
                    continue;
                pos = q;
                if (count < mx)
                    Push(FrameStarLazy, ni, count, pos, f.extra);
                pc = rep.next;
                return true;
            }
            // A greedy loop that chose another turn now leaves instead; the depth change is logged
            // so it can be undone.
            case FrameLoopLeave:
                pos = f.pos;
                LogDepth();
                --loopDepth_;
                pc = At(ni).next;
                return true;
            case FrameLoopMore: {
                const Node& lp = At(ni);
                // A non-greedy loop already at its maximum gets no further turn.
                if (loopCount_[loopDepth_] >= lp.max)
                    continue;
                pos = f.pos;
                LogCount();
                ++loopCount_[loopDepth_];
                pc = lp.x;
                return true;
            }
        }
    }
}

// ---- Node kinds ----

// Matches the single-character operand nd at pos; len gets its byte length.
bool Matcher::Single(const Node& nd, std::size_t pos, std::size_t& len) const {
    const std::string_view in = in_;
    // At the end of the text no character can match, and the end is noted for partial searches.
    if (AtEnd(pos))
        return false;
    switch (nd.op) {
        case OpAny: DecodeAt(in, pos, len); return true;
        case OpAnyML: {
            // At the last byte, whether a pair begins here depends on the next byte, so the
            // outcome rests on where the text ends.
            if (seps_.havePair && pos + 1 == in.size())
                edge_ = true;
            if (seps_.BreakAt(in, pos))
                return false;
            DecodeAt(in, pos, len);
            return true;
        }
        case OpExactly: {
            const std::string& lit = p_->literals[static_cast<std::size_t>(nd.x)];
            len = lit.size();
            if (in.size() - pos < len) {
                edge_ = true;
                return false;
            }
            return std::memcmp(in.data() + pos, lit.data(), len) == 0;
        }
        case OpExactlyCI: {
            // Only the folded literal's first character is tested, since Single matches one
            // character.
            const auto& ch = p_->ciLiterals[static_cast<std::size_t>(nd.x)][0];
            const char32_t c = DecodeAt(in, pos, len);
            return c == ch.first || c == ch.second;
        }
        case OpAnyOf3:
        case OpAnyBut3: {
            const auto& t = p_->triples[static_cast<std::size_t>(nd.x)];
            const char32_t c = DecodeAt(in, pos, len);
            // Comparing with op == OpAnyOf3 turns the test round for OpAnyBut3.
            return (c == t[0] || c == t[1] || c == t[2]) == (nd.op == OpAnyOf3);
        }
        case OpAnyOfSet: return p_->classes[static_cast<std::size_t>(nd.x)].Has(DecodeAt(in, pos, len));
        case OpAnyDigit: {
            // A digit is always a single ASCII byte; a non-digit is decoded so that len covers the
            // whole character.
            const char c = in[pos];
            len = 1;
            return c >= '0' && c <= '9';
        }
        case OpNotDigit: {
            const char c = in[pos];
            if (c >= '0' && c <= '9')
                return false;
            DecodeAt(in, pos, len);
            return true;
        }
        default: return false;
    }
}

bool Matcher::Branch(std::int32_t& pc, std::size_t pos) {
    const Node& nd = At(pc);
    // The last branch of a chain leaves no choice to keep, so it goes straight to its alternative.
    if (At(nd.next).op != OpBranch) {
        pc = nd.x;
        return true;
    }
    // FirstViable gives the first alternative that can start at pos, or a negative value when none
    // can.
    const std::int32_t b = FirstViable(pc, pos);
    if (b < 0)
        return false;
    if (At(At(b).next).op == OpBranch)
        Push(FrameAlt, At(b).next, 0, pos, 0);
    pc = At(b).x;
    return true;
}

bool Matcher::LoopEntry(std::int32_t& pc) {
    // A loop nested past kMaxLoopDepth throws instead of running over loopCount_.
    if (loopDepth_ >= kMaxLoopDepth)
        Fail(kLoopStackExceeded);
    // The depth and counter changes are logged first so that a walk back restores them in reverse
    // order.
    LogDepth();
    ++loopDepth_;
    LogCount();
    loopCount_[loopDepth_] = 0;
    pc = At(pc).next;
    return true;
}

bool Matcher::LoopEnd(std::int32_t& pc, std::size_t pos) {
    const Node& nd = At(pc);
    if (loopDepth_ == 0)
        Fail(kLoopWithoutEntry);
    const int c = loopCount_[loopDepth_];
    // Below the minimum another turn is required, so no choice point is kept.
    if (c < nd.min) {
        LogCount();
        ++loopCount_[loopDepth_];
        pc = nd.x;
    } else if (nd.op == OpLoopNG) {
        Push(FrameLoopMore, pc, 0, pos, 0);
        LogDepth();
        --loopDepth_;
        pc = nd.next;
    } else if (c < nd.max) {
        Push(FrameLoopLeave, pc, 0, pos, 0);
        LogCount();
        ++loopCount_[loopDepth_];
        pc = nd.x;
    } else {
        LogDepth();
        --loopDepth_;
        pc = nd.next;
    }
    return true;
}

bool Matcher::GroupMark(const Node& nd, std::int32_t& pc, std::size_t pos) {
    // Before the attempt's first stack entry no walk back can need the old value, only a
    // failed attempt: the value before the attempt is kept aside once.
    const bool first = stack_.size() == attemptBase_;
    // Open marks OpOpen to OpOpen + kMaxSlots - 2 stand for groups 1 to kMaxSlots - 1; OpOpen + 2,
    // for example, is group 3.
    if (nd.op >= OpOpen && nd.op < OpOpen + kMaxSlots - 1) {
        const int g = nd.op - OpOpen + 1;
        // Save keeps only the first old value of each slot per attempt, so a failed attempt
        // restores what the slot held before it began.
        if (first)
            Save(g, slots_->start[g]);
        else
            Push(UndoSlotStart, g, 0, slots_->start[g], 0);
        slots_->start[g] = pos;
    } else if (nd.op >= OpClose && nd.op < OpClose + kMaxSlots - 1) {
        const int g = nd.op - OpClose + 1;
        if (first)
            Save(kMaxSlots + g, slots_->end[g]);
        else
            Push(UndoSlotEnd, g, 0, slots_->end[g], 0);
        slots_->end[g] = pos;
    } else {
        // A mark outside both ranges is no known node.
        Fail(kMemoryCorruption);
    }
    pc = nd.next;
    return true;
}

}  // namespace regexpr
