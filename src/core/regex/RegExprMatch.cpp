// The matcher: walks the node program over the input with an explicit backtracking stack.
#include "core/regex/RegExprMatch.h"

#include <algorithm>
#include <cstring>

#include "platform/text/Unicode.h"

namespace regexpr {

namespace {

inline char32_t DecodeAt(std::string_view in, std::size_t pos, std::size_t& len) {
    const auto b = static_cast<unsigned char>(in[pos]);
    if (b < 0x80) {
        len = 1;
        return b;
    }
    return utf8::Decode(in, pos, len);
}

inline bool IsSep(char c) { return c == '\r' || c == '\n'; }

inline bool IsWordByte(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Start of the character that ends at pos (pos > from).
std::size_t StepBack(std::string_view in, std::size_t from, std::size_t pos) {
    const std::size_t s = pos - 1;
    if (static_cast<unsigned char>(in[s]) < 0x80)
        return s;
    std::size_t k = s;
    while (k > from && pos - k < 4 && (static_cast<unsigned char>(in[k]) & 0xC0) == 0x80)
        --k;
    std::size_t len;
    utf8::Decode(in, k, len);
    return k + len == pos ? k : s;
}

int RepeatMin(const Node& n) {
    return n.op == OpStar || n.op == OpStarNG ? 0 : n.op == OpPlus || n.op == OpPlusNG ? 1 : n.min;
}

int RepeatMax(const Node& n) { return n.op == OpBraces || n.op == OpBracesNG ? n.max : kUnboundedMax; }

bool IsBackRef(const Node& n) { return n.op == OpBackRef || n.op == OpBackRefCI; }

// Past the linear allowance the clock is read once per this many steps: well under a
// millisecond of work.
constexpr std::uint64_t kClockEvery = 1 << 16;

}  // namespace

bool MatchFolded(std::string_view in, std::size_t pos, const std::vector<std::pair<char32_t, char32_t>>& chars,
                 std::size_t& end) {
    for (const auto& ch : chars) {
        if (pos >= in.size())
            return false;
        std::size_t l;
        const char32_t c = DecodeAt(in, pos, l);
        if (c != ch.first && c != ch.second)
            return false;
        pos += l;
    }
    end = pos;
    return true;
}

// ---- Work bound ----

void Matcher::StartAttempt(std::size_t pos) {
    const std::uint64_t rest = in_.size() - std::min(pos, in_.size());
    attemptLimit_ = steps_ + limits_.attemptBase + limits_.attemptPerByte * rest;
    checkAt_ = std::min(attemptLimit_, nextClock_);
}

void Matcher::OverCheckpoint() {
    if (steps_ > attemptLimit_)
        Fail(kStepLimit);
    if (steps_ >= nextClock_) {
        // The clock is first read once the linear allowance is used up: the ceiling holds
        // superlinear work only, and most calls never read it.
        const auto now = std::chrono::steady_clock::now();
        if (!clockStarted_) {
            clockStarted_ = true;
            const std::uint64_t ms = limits_.timeLimitMs + limits_.timeLimitMsPerMiB * (in_.size() >> 20);
            deadline_ = now + std::chrono::milliseconds(ms);
        } else if (now > deadline_) {
            Fail(kStepLimit);
        }
        nextClock_ = steps_ + kClockEvery;
    }
    checkAt_ = std::min(attemptLimit_, nextClock_);
}

// ---- Search ----

bool Matcher::Search(const Program& p, std::string_view in, const LineSeps& seps, const MatchLimits& limits,
                     StartPositions& starts, std::size_t lastStart, Slots& slots) {
    p_ = &p;
    in_ = in;
    seps_ = seps;
    limits_ = limits;
    slots_ = &slots;
    stack_.clear();
    steps_ = 0;
    nextClock_ = limits.clockAfterBase + limits.clockAfterPerByte * in.size();
    clockStarted_ = false;

    leadNode_ = p.leadRun ? At(p.start).x : -1;
    std::size_t skipThrough = 0;
    bool skipping = false;
    for (std::size_t at = starts.Next(); at != StartPositions::kNone; at = starts.Next()) {
        if (at > lastStart)
            break;
        if (skipping && at <= skipThrough)
            continue;
        std::size_t end;
        loopDepth_ = 0;
        leadRunEnd_ = kUnsetPos;
        StartAttempt(at);
        if (Attempt(at, end)) {
            slots.start[0] = at;
            slots.end[0] = end;
            return true;
        }
        if (p.leadRun && leadRunEnd_ != kUnsetPos) {
            skipping = true;
            skipThrough = leadRunEnd_;
            starts.SkipTo(leadRunEnd_);
        }
    }
    return false;
}

// One attempt from pos; every change it makes is undone when it fails.
bool Matcher::Attempt(std::size_t pos, std::size_t& endPos) {
    const std::size_t base = stack_.size();
    std::int32_t pc = p_->start;
    for (;;) {
        Tick(1);
        const Node& nd = At(pc);
        if (nd.op == OpEnd) {
            endPos = pos;
            stack_.resize(base);
            return true;
        }
        if (Step(pc, pos)) {
            if (pc < 0)
                Fail(kCorruptedPointers);
            continue;
        }
        if (!Backtrack(base, pc, pos))
            return false;
    }
}

bool Matcher::Step(std::int32_t& pc, std::size_t& pos) {
    const Node& nd = At(pc);
    const std::string_view in = in_;
    switch (nd.op) {
        case OpExactly: {
            const std::string& lit = p_->literals[static_cast<std::size_t>(nd.x)];
            if (in.size() - pos < lit.size() || in[pos] != lit[0] ||
                std::memcmp(in.data() + pos, lit.data(), lit.size()) != 0)
                return false;
            pos += lit.size();
            break;
        }
        case OpExactlyCI: {
            std::size_t q;
            if (!MatchFolded(in, pos, p_->ciLiterals[static_cast<std::size_t>(nd.x)], q))
                return false;
            pos = q;
            break;
        }
        case OpAny: case OpAnyML: case OpAnyOf3: case OpAnyBut3:
        case OpAnyOfSet: case OpAnyDigit: case OpNotDigit: {
            std::size_t l;
            if (!Single(nd, pos, l))
                return false;
            pos += l;
            break;
        }
        case OpBol:
            if (pos != 0)
                return false;
            break;
        case OpEol:
            if (pos != in.size())
                return false;
            break;
        case OpBolML:
            if (!LineStartAt(pos))
                return false;
            break;
        case OpEolML:
            if (!LineEndAt(pos))
                return false;
            break;
        case OpBound:
        case OpNotBound: {
            const bool left = pos > 0 && IsWordByte(in[pos - 1]);
            const bool right = pos < in.size() && IsWordByte(in[pos]);
            if ((left != right) != (nd.op == OpBound))
                return false;
            break;
        }
        case OpBackRef:
        case OpBackRefCI: {
            std::size_t q = pos;
            if (!StepForward(nd, q))
                return false;
            pos = q;
            break;
        }
        case OpBranch: return Branch(pc, pos);
        case OpBack:
        case OpNothing:
        case OpComment:
            break;
        case OpStar: case OpPlus: case OpBraces: return GreedyRepeat(pc, pos);
        case OpStarNG: case OpPlusNG: case OpBracesNG: return LazyRepeat(pc, pos);
        case OpLoopEntry: return LoopEntry(pc);
        case OpLoop: case OpLoopNG: return LoopEnd(pc, pos);
        default: return GroupMark(nd, pc, pos);
    }
    pc = nd.next;
    return true;
}

// Puts values back until a choice point resumes.
bool Matcher::Backtrack(std::size_t base, std::int32_t& pc, std::size_t& pos) {
    for (;;) {
        if (stack_.size() == base)
            return false;
        const Frame f = stack_.back();
        stack_.pop_back();
        const std::int32_t ni = f.NodeIndex();
        switch (f.Kind()) {
            case UndoSlotStart: slots_->start[ni] = f.pos; continue;
            case UndoSlotEnd: slots_->end[ni] = f.pos; continue;
            case UndoCount: loopCount_[ni] = f.count; continue;
            case UndoDepth: loopDepth_ = f.count; continue;
            case FrameAlt: {
                const std::int32_t b = FirstViable(ni, f.pos);
                if (b < 0)
                    continue;
                pos = f.pos;
                if (At(At(b).next).op == OpBranch)
                    Push(FrameAlt, At(b).next, 0, pos, 0);
                pc = At(b).x;
                return true;
            }
            case FrameStarGreedy: {
                const Node& rep = At(ni);
                int count = f.count;
                std::size_t q = f.pos;
                if (!GreedyNext(rep, count, q, f.extra, RequiredNext(rep)))
                    continue;
                pos = q;
                if (count > RepeatMin(rep))
                    Push(FrameStarGreedy, ni, count, pos, f.extra);
                pc = rep.next;
                return true;
            }
            case FrameStarLazy: {
                const Node& rep = At(ni);
                int count = f.count;
                std::size_t q = f.pos;
                const int mx = static_cast<int>(f.extra);
                if (!LazyNext(rep, count, q, mx, RequiredNext(rep)))
                    continue;
                pos = q;
                if (count < mx)
                    Push(FrameStarLazy, ni, count, pos, f.extra);
                pc = rep.next;
                return true;
            }
            case FrameLoopLeave:
                pos = f.pos;
                LogDepth();
                --loopDepth_;
                pc = At(ni).next;
                return true;
            case FrameLoopMore: {
                const Node& lp = At(ni);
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
    if (pos >= in.size())
        return false;
    switch (nd.op) {
        case OpAny:
            DecodeAt(in, pos, len);
            return true;
        case OpAnyML: {
            const char c = in[pos];
            if (IsSep(c) || (seps_.havePair && c == seps_.first && pos + 1 < in.size() && in[pos + 1] == seps_.second))
                return false;
            DecodeAt(in, pos, len);
            return true;
        }
        case OpExactly: {
            const std::string& lit = p_->literals[static_cast<std::size_t>(nd.x)];
            len = lit.size();
            return in.size() - pos >= len && std::memcmp(in.data() + pos, lit.data(), len) == 0;
        }
        case OpExactlyCI: {
            const auto& ch = p_->ciLiterals[static_cast<std::size_t>(nd.x)][0];
            const char32_t c = DecodeAt(in, pos, len);
            return c == ch.first || c == ch.second;
        }
        case OpAnyOf3:
        case OpAnyBut3: {
            const auto& t = p_->triples[static_cast<std::size_t>(nd.x)];
            const char32_t c = DecodeAt(in, pos, len);
            return (c == t[0] || c == t[1] || c == t[2]) == (nd.op == OpAnyOf3);
        }
        case OpAnyOfSet:
            return p_->classes[static_cast<std::size_t>(nd.x)].Has(DecodeAt(in, pos, len));
        case OpAnyDigit: {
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
        default:
            return false;
    }
}

bool Matcher::LineStartAt(std::size_t pos) const {
    const std::string_view in = in_;
    if (pos == 0)
        return true;
    if (seps_.havePair && pos >= 2 && in[pos - 2] == seps_.first && in[pos - 1] == seps_.second)
        return true;
    return IsSep(in[pos - 1]) &&
           !(seps_.havePair && pos < in.size() && in[pos - 1] == seps_.first && in[pos] == seps_.second);
}

bool Matcher::LineEndAt(std::size_t pos) const {
    const std::string_view in = in_;
    if (pos == in.size())
        return true;
    if (seps_.havePair && in[pos] == seps_.first && pos + 1 < in.size() && in[pos + 1] == seps_.second)
        return true;
    return IsSep(in[pos]) && !(seps_.havePair && pos > 0 && in[pos - 1] == seps_.first && in[pos] == seps_.second);
}

bool Matcher::Branch(std::int32_t& pc, std::size_t pos) {
    const Node& nd = At(pc);
    if (At(nd.next).op != OpBranch) {
        pc = nd.x;
        return true;
    }
    const std::int32_t b = FirstViable(pc, pos);
    if (b < 0)
        return false;
    if (At(At(b).next).op == OpBranch)
        Push(FrameAlt, At(b).next, 0, pos, 0);
    pc = At(b).x;
    return true;
}

bool Matcher::GreedyRepeat(std::int32_t& pc, std::size_t& pos) {
    const Node& nd = At(pc);
    const Node& opnd = At(nd.x);
    const int mn = RepeatMin(nd), mx = RepeatMax(nd);
    const std::size_t runStart = pos;
    int count = 0;
    std::string_view t;
    if (IsBackRef(opnd) && (!RefText(opnd.group, t) || t.empty())) {
        // An empty copy repeats without moving: the minimum is as good as any.
        if (RefText(opnd.group, t))
            count = mn;
    } else {
        count = CountRun(opnd, pos, mx);
    }
    if (pc == leadNode_)
        leadRunEnd_ = pos;
    if (count < mn)
        return false;
    const Need need = RequiredNext(nd);
    if (!NextOk(need, pos)) {
        if (nd.disjointNext || !GreedyNext(nd, count, pos, runStart, need))
            return false;
    }
    if (count > mn && !nd.disjointNext)
        Push(FrameStarGreedy, pc, count, pos, runStart);
    pc = nd.next;
    return true;
}

bool Matcher::LazyRepeat(std::int32_t& pc, std::size_t& pos) {
    const Node& nd = At(pc);
    const Node& opnd = At(nd.x);
    const int mn = RepeatMin(nd);
    int mx = RepeatMax(nd);
    std::string_view t;
    if (IsBackRef(opnd) && RefText(opnd.group, t) && t.empty())
        mx = mn;
    int count = 0;
    while (count < mn && StepForward(opnd, pos))
        ++count;
    Tick(static_cast<std::uint64_t>(count));
    if (count < mn)
        return false;
    const Need need = RequiredNext(nd);
    if (!NextOk(need, pos) && !LazyNext(nd, count, pos, mx, need))
        return false;
    if (count < mx)
        Push(FrameStarLazy, pc, count, pos, static_cast<std::size_t>(mx));
    pc = nd.next;
    return true;
}

bool Matcher::LoopEntry(std::int32_t& pc) {
    if (loopDepth_ >= kMaxLoopDepth)
        Fail(kLoopStackExceeded);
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
    if (nd.op >= OpOpen && nd.op < OpOpen + kMaxSlots - 1) {
        const int g = nd.op - OpOpen + 1;
        Push(UndoSlotStart, g, 0, slots_->start[g], 0);
        slots_->start[g] = pos;
    } else if (nd.op >= OpClose && nd.op < OpClose + kMaxSlots - 1) {
        const int g = nd.op - OpClose + 1;
        Push(UndoSlotEnd, g, 0, slots_->end[g], 0);
        slots_->end[g] = pos;
    } else {
        Fail(kMemoryCorruption);
    }
    pc = nd.next;
    return true;
}

// ---- Repeat helpers ----

// The text of a back-reference, or false when its slot is not set.
bool Matcher::RefText(int g, std::string_view& text) const {
    const Slots& s = *slots_;
    if (s.start[g] == kUnsetPos || s.end[g] == kUnsetPos || s.end[g] < s.start[g])
        return false;
    text = in_.substr(s.start[g], s.end[g] - s.start[g]);
    return true;
}

// Case-insensitive comparison of the text a with the input at pos; len gets the byte
// length consumed at pos, compared the number of characters compared.
bool Matcher::SameFolded(std::string_view a, std::size_t pos, std::size_t& len, std::size_t& compared) const {
    std::size_t i = 0, q = pos;
    while (i < a.size()) {
        if (q >= in_.size())
            return false;
        ++compared;
        std::size_t la, lb;
        const char32_t ca = DecodeAt(a, i, la);
        const char32_t cb = DecodeAt(in_, q, lb);
        if (ca != cb && InvertCase(ca) != cb)
            return false;
        i += la;
        q += lb;
    }
    len = q - pos;
    return true;
}

// One more operand match at q; false when it does not match. A back-reference's work is
// the length it compares.
bool Matcher::StepForward(const Node& opnd, std::size_t& q) {
    std::size_t l;
    if (IsBackRef(opnd)) {
        std::string_view t;
        if (!RefText(opnd.group, t))
            return false;
        if (opnd.op == OpBackRef) {
            if (in_.size() - q < t.size()) {
                Tick(1);
                return false;
            }
            Tick(t.size());
            if (in_.compare(q, t.size(), t) != 0)
                return false;
            l = t.size();
        } else {
            std::size_t compared = 0;
            const bool same = SameFolded(t, q, l, compared);
            Tick(compared + 1);
            if (!same)
                return false;
        }
    } else if (!Single(opnd, q, l)) {
        return false;
    }
    q += l;
    return true;
}

// Counts up to mx matches of the operand from q on and moves q past them.
int Matcher::CountRun(const Node& opnd, std::size_t& q, int mx) {
    const std::string_view in = in_;
    const std::size_t from = q;
    int count = 0;
    switch (opnd.op) {
        case OpAnyML:
            if (!seps_.Plain())
                break;
            for (; count < mx && q < in.size(); ++count) {
                const auto c = static_cast<unsigned char>(in[q]);
                if (c == '\r' || c == '\n')
                    break;
                if (c < 0x80) {
                    ++q;
                } else {
                    std::size_t l;
                    utf8::Decode(in, q, l);
                    q += l;
                }
            }
            Tick(q - from);
            return count;
        case OpExactly: {
            const std::string& lit = p_->literals[static_cast<std::size_t>(opnd.x)];
            if (lit.size() != 1)
                break;
            const char c = lit[0];
            while (count < mx && q < in.size() && in[q] == c) {
                ++q;
                ++count;
            }
            Tick(q - from);
            return count;
        }
        case OpAnyOfSet: {
            const CharClass& cls = p_->classes[static_cast<std::size_t>(opnd.x)];
            for (; count < mx && q < in.size(); ++count) {
                std::size_t l;
                if (!cls.Has(DecodeAt(in, q, l)))
                    break;
                q += l;
            }
            Tick(q - from);
            return count;
        }
        default:
            break;
    }
    while (count < mx && StepForward(opnd, q))
        ++count;
    Tick(q - from);
    return count;
}

// Tries counts below count (greedy) until one is followed by the required byte.
// Returns false when none is left.
bool Matcher::GreedyNext(const Node& rep, int& count, std::size_t& q, std::size_t runStart, Need need) {
    const Node& opnd = At(rep.x);
    const int mn = RepeatMin(rep);
    if (!IsBackRef(opnd) && q - runStart == static_cast<std::size_t>(count)) {
        // Every repeated character took one byte: walk the bytes back.
        const std::size_t lo = runStart + static_cast<std::size_t>(mn);
        const std::size_t from = q;
        bool found = false;
        while (q > lo) {
            --q;
            if (NextOk(need, q)) {
                found = true;
                break;
            }
        }
        Tick(from - q);
        count = static_cast<int>(q - runStart);
        return found;
    }
    for (;;) {
        if (count <= mn)
            return false;
        --count;
        if (IsBackRef(opnd)) {
            std::string_view t;
            RefText(opnd.group, t);
            // A case-insensitive copy may differ in byte length: walk characters back.
            if (opnd.op == OpBackRef) {
                q -= t.size();
                Tick(1);
            } else {
                const std::size_t chars = utf8::Length(t);
                for (std::size_t k = chars; k > 0; --k)
                    q = StepBack(in_, runStart, q);
                Tick(chars + t.size());
            }
        } else {
            q = StepBack(in_, runStart, q);
            Tick(1);
        }
        if (NextOk(need, q))
            return true;
    }
}

bool Matcher::LazyNext(const Node& rep, int& count, std::size_t& q, int mx, Need need) {
    const Node& opnd = At(rep.x);
    for (;;) {
        if (count >= mx || !StepForward(opnd, q))
            return false;
        ++count;
        Tick(1);
        if (NextOk(need, q))
            return true;
    }
}

// The first alternative of the chain from branch node b that is worth trying at q:
// one that begins with a literal whose first byte is not at q fails at once.
std::int32_t Matcher::FirstViable(std::int32_t b, std::size_t q) {
    const std::string_view in = in_;
    std::uint64_t looked = 0;
    for (; At(b).op == OpBranch; b = At(b).next) {
        ++looked;
        const Node& first = At(At(b).x);
        if ((first.op != OpExactly && first.op != OpExactlyCI) ||
            (q < in.size() && (static_cast<unsigned char>(in[q]) == first.needA ||
                               static_cast<unsigned char>(in[q]) == first.needB))) {
            Tick(looked);
            return b;
        }
    }
    Tick(looked);
    return -1;
}

}  // namespace regexpr
