// The matcher: walks the node program over the input with an explicit backtracking
// stack on the heap, so that no text or pattern can exhaust the native stack.
// Tested by tests/core/regex/regexpr_test.cpp and regexpr_pcre_test.cpp
#include <cstring>

#include "core/regex/RegExpr.h"
#include "core/regex/RegExprProgram.h"
#include "platform/text/Unicode.h"

using namespace regexpr;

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

struct Ctx {
    const Program& p;
    std::string_view in;
    bool havePair;
    char pf, ps;

    // Matches the single-character operand nd at pos; len gets its byte length.
    bool One(const Node& nd, std::size_t pos, std::size_t& len) const {
        if (pos >= in.size())
            return false;
        switch (nd.op) {
            case OpAny:
                DecodeAt(in, pos, len);
                return true;
            case OpAnyML: {
                const char c = in[pos];
                if (IsSep(c) || (havePair && c == pf && pos + 1 < in.size() && in[pos + 1] == ps))
                    return false;
                DecodeAt(in, pos, len);
                return true;
            }
            case OpExactly: {
                const std::string& lit = p.literals[static_cast<std::size_t>(nd.x)];
                len = lit.size();
                return in.size() - pos >= len && std::memcmp(in.data() + pos, lit.data(), len) == 0;
            }
            case OpExactlyCI: {
                const auto& ch = p.ciLiterals[static_cast<std::size_t>(nd.x)][0];
                const char32_t c = DecodeAt(in, pos, len);
                return c == ch.first || c == ch.second;
            }
            case OpAnyOf3:
            case OpAnyBut3: {
                const auto& t = p.triples[static_cast<std::size_t>(nd.x)];
                const char32_t c = DecodeAt(in, pos, len);
                return (c == t[0] || c == t[1] || c == t[2]) == (nd.op == OpAnyOf3);
            }
            case OpAnyOfSet:
                return p.classes[static_cast<std::size_t>(nd.x)].Has(DecodeAt(in, pos, len));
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

    // Case-insensitive comparison of the text at a with the text at pos; len gets the
    // byte length consumed at pos.
    bool SameCI(std::string_view a, std::size_t pos, std::size_t& len) const {
        std::size_t i = 0, q = pos;
        while (i < a.size()) {
            if (q >= in.size())
                return false;
            std::size_t la, lb;
            const char32_t ca = DecodeAt(a, i, la);
            const char32_t cb = DecodeAt(in, q, lb);
            if (ca != cb && InvertCase(ca) != cb)
                return false;
            i += la;
            q += lb;
        }
        len = q - pos;
        return true;
    }
};

}  // namespace

bool regexpr::MatchFolded(std::string_view in, std::size_t pos,
                          const std::vector<std::pair<char32_t, char32_t>>& chars, std::size_t& end) {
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

void TRegExpr::Push(std::uint32_t kind, std::int32_t node, std::int32_t count, std::size_t pos, std::size_t extra) {
    if (stack_.size() >= MaxBacktrackEntries)
        RaiseError(kErrStepLimit);
    stack_.push_back(Frame{pos, extra, kind << 24 | static_cast<std::uint32_t>(node), count});
}

bool TRegExpr::Search(regexpr::StartPositions& starts) {
    const Program& p = *program_;
    const std::string_view in(input_);
    const std::size_t len = in.size();
    const Ctx cx{p, in, havePair_, pairFirst_, pairSecond_};

    const auto node = [&](std::int32_t i) -> const Node& { return p.nodes[static_cast<std::size_t>(i)]; };
    // First byte that must follow a repeat, or -1.
    const auto requiredNext = [&](const Node& rep) -> int {
        const Node& n = node(rep.next);
        return n.op == OpExactly ? static_cast<unsigned char>(p.literals[static_cast<std::size_t>(n.x)][0]) : -1;
    };
    const auto nextOk = [&](int need, std::size_t at) {
        return need < 0 || (at < len && static_cast<unsigned char>(in[at]) == need);
    };
    const auto repeatMin = [](const Node& n) {
        return n.op == OpStar || n.op == OpStarNG ? 0 : n.op == OpPlus || n.op == OpPlusNG ? 1 : n.min;
    };
    const auto repeatMax = [](const Node& n) {
        return n.op == OpBraces || n.op == OpBracesNG ? n.max : kUnboundedMax;
    };
    // The text of a back-reference, or false when its slot is not set.
    const auto refText = [&](int g, std::string_view& text) {
        if (startp_[g] == kUnset || endp_[g] == kUnset || endp_[g] < startp_[g])
            return false;
        text = in.substr(startp_[g], endp_[g] - startp_[g]);
        return true;
    };
    // One more operand match at q; false when it does not match.
    const auto stepFwd = [&](const Node& opnd, std::size_t& q) {
        std::size_t l;
        if (opnd.op == OpBackRef || opnd.op == OpBackRefCI) {
            std::string_view t;
            if (!refText(opnd.group, t))
                return false;
            if (opnd.op == OpBackRef) {
                if (len - q < t.size() || in.compare(q, t.size(), t) != 0)
                    return false;
                l = t.size();
            } else if (!cx.SameCI(t, q, l)) {
                return false;
            }
        } else if (!cx.One(opnd, q, l)) {
            return false;
        }
        q += l;
        return true;
    };
    // The first alternative of the chain from branch node b that is worth trying at q:
    // one that begins with a literal whose first byte is not at q fails at once.
    const auto firstViable = [&](std::int32_t b, std::size_t q) -> std::int32_t {
        for (; node(b).op == OpBranch; b = node(b).next) {
            const Node& first = node(node(b).x);
            if (first.op != OpExactly ||
                (q < len && in[q] == p.literals[static_cast<std::size_t>(first.x)][0]))
                return b;
        }
        return -1;
    };
    // Counts up to mx matches of the operand from q on and moves q past them.
    const bool plainSeps = !havePair_ || IsSep(pairFirst_);
    const auto countRun = [&](const Node& opnd, std::size_t& q, int mx) {
        int count = 0;
        switch (opnd.op) {
            case OpAnyML:
                if (!plainSeps)
                    break;
                for (; count < mx && q < len; ++count) {
                    const auto c = static_cast<unsigned char>(in[q]);
                    if (c == '\r' || c == '\n')
                        return count;
                    if (c < 0x80) {
                        ++q;
                    } else {
                        std::size_t l;
                        utf8::Decode(in, q, l);
                        q += l;
                    }
                }
                return count;
            case OpAnyOfSet: {
                const CharClass& cls = p.classes[static_cast<std::size_t>(opnd.x)];
                for (; count < mx && q < len; ++count) {
                    std::size_t l;
                    if (!cls.Has(DecodeAt(in, q, l)))
                        return count;
                    q += l;
                }
                return count;
            }
            default:
                break;
        }
        while (count < mx && stepFwd(opnd, q))
            ++count;
        return count;
    };
    const auto logCount = [&]() { Push(UndoCount, loopDepth_, loopCount_[loopDepth_], 0, 0); };
    const auto logDepth = [&]() { Push(UndoDepth, 0, loopDepth_, 0, 0); };

    // Tries counts below count (greedy) until one is followed by the required byte.
    // Returns false when none is left.
    const auto greedyNext = [&](const Node& rep, int& count, std::size_t& q, std::size_t runStart, int need) {
        const Node& opnd = node(rep.x);
        const int mn = repeatMin(rep);
        if (opnd.op != OpBackRef && opnd.op != OpBackRefCI &&
            q - runStart == static_cast<std::size_t>(count)) {
            // Every repeated character took one byte: walk the bytes back.
            const std::size_t lo = runStart + static_cast<std::size_t>(mn);
            while (q > lo) {
                --q;
                ++steps_;
                if (nextOk(need, q)) {
                    count = static_cast<int>(q - runStart);
                    return true;
                }
            }
            return false;
        }
        for (;;) {
            if (count <= mn)
                return false;
            --count;
            if (opnd.op == OpBackRef || opnd.op == OpBackRefCI) {
                std::string_view t;
                refText(opnd.group, t);
                // A case-insensitive copy may differ in byte length: walk characters back.
                if (opnd.op == OpBackRef)
                    q -= t.size();
                else
                    for (std::size_t chars = utf8::Length(t); chars > 0; --chars)
                        q = StepBack(in, runStart, q);
            } else {
                q = StepBack(in, runStart, q);
            }
            ++steps_;
            if (nextOk(need, q))
                return true;
        }
    };
    const auto lazyNext = [&](const Node& rep, int& count, std::size_t& q, int mx, int need) {
        const Node& opnd = node(rep.x);
        for (;;) {
            if (count >= mx || !stepFwd(opnd, q))
                return false;
            ++count;
            ++steps_;
            if (nextOk(need, q))
                return true;
        }
    };

    // One attempt from pos; every change it makes is undone when it fails.
    const auto attempt = [&](std::size_t pos, std::size_t& endPos) -> bool {
        const std::size_t base = stack_.size();
        std::int32_t pc = p.start;
        bool failed = false;
        for (;;) {
            if (!failed) {
                if ((++steps_ & 0x3FF) == 0 && steps_ > budget_)
                    RaiseError(kErrStepLimit);
                const Node& nd = node(pc);
                switch (nd.op) {
                    case OpEnd:
                        endPos = pos;
                        stack_.resize(base);
                        return true;
                    case OpExactly: {
                        const std::string& lit = p.literals[static_cast<std::size_t>(nd.x)];
                        if (len - pos >= lit.size() && in[pos] == lit[0] &&
                            std::memcmp(in.data() + pos, lit.data(), lit.size()) == 0) {
                            pos += lit.size();
                            pc = nd.next;
                        } else {
                            failed = true;
                        }
                        break;
                    }
                    case OpExactlyCI: {
                        std::size_t q;
                        if (MatchFolded(in, pos, p.ciLiterals[static_cast<std::size_t>(nd.x)], q)) {
                            pos = q;
                            pc = nd.next;
                        } else {
                            failed = true;
                        }
                        break;
                    }
                    case OpAny: case OpAnyML: case OpAnyOf3: case OpAnyBut3:
                    case OpAnyOfSet: case OpAnyDigit: case OpNotDigit: {
                        std::size_t l;
                        if (cx.One(nd, pos, l)) {
                            pos += l;
                            pc = nd.next;
                        } else {
                            failed = true;
                        }
                        break;
                    }
                    case OpBol:
                        failed = pos != 0;
                        pc = nd.next;
                        break;
                    case OpEol:
                        failed = pos != len;
                        pc = nd.next;
                        break;
                    case OpBolML: {
                        bool ok = pos == 0;
                        if (!ok && havePair_ && pos >= 2 && in[pos - 2] == pairFirst_ && in[pos - 1] == pairSecond_)
                            ok = true;
                        if (!ok && IsSep(in[pos - 1]) &&
                            !(havePair_ && pos < len && in[pos - 1] == pairFirst_ && in[pos] == pairSecond_))
                            ok = true;
                        failed = !ok;
                        pc = nd.next;
                        break;
                    }
                    case OpEolML: {
                        bool ok = pos == len;
                        if (!ok && havePair_ && in[pos] == pairFirst_ && pos + 1 < len && in[pos + 1] == pairSecond_)
                            ok = true;
                        if (!ok && IsSep(in[pos]) &&
                            !(havePair_ && pos > 0 && in[pos - 1] == pairFirst_ && in[pos] == pairSecond_))
                            ok = true;
                        failed = !ok;
                        pc = nd.next;
                        break;
                    }
                    case OpBound:
                    case OpNotBound: {
                        const bool left = pos > 0 && IsWordByte(in[pos - 1]);
                        const bool right = pos < len && IsWordByte(in[pos]);
                        failed = (left != right) != (nd.op == OpBound);
                        pc = nd.next;
                        break;
                    }
                    case OpBackRef:
                    case OpBackRefCI: {
                        std::size_t q = pos;
                        if (stepFwd(nd, q)) {
                            pos = q;
                            pc = nd.next;
                        } else {
                            failed = true;
                        }
                        break;
                    }
                    case OpBranch: {
                        if (node(nd.next).op != OpBranch) {
                            pc = nd.x;
                            break;
                        }
                        const std::int32_t b = firstViable(pc, pos);
                        if (b < 0) {
                            failed = true;
                            break;
                        }
                        if (node(node(b).next).op == OpBranch)
                            Push(FrameAlt, node(b).next, 0, pos, 0);
                        pc = node(b).x;
                        break;
                    }
                    case OpBack:
                    case OpNothing:
                    case OpComment:
                        pc = nd.next;
                        break;
                    case OpStar: case OpPlus: case OpBraces: {
                        const Node& opnd = node(nd.x);
                        const int mn = repeatMin(nd), mx = repeatMax(nd);
                        const std::size_t runStart = pos;
                        int count = 0;
                        std::string_view t;
                        const bool emptyRef = (opnd.op == OpBackRef || opnd.op == OpBackRefCI) &&
                                              (!refText(opnd.group, t) || t.empty());
                        if (emptyRef) {
                            // An empty copy repeats without moving: the minimum is as good as any.
                            if (refText(opnd.group, t))
                                count = mn;
                        } else {
                            count = countRun(opnd, pos, mx);
                            steps_ += static_cast<std::uint64_t>(count) >> 4;
                        }
                        if (count < mn) {
                            failed = true;
                            break;
                        }
                        const int need = requiredNext(nd);
                        if (!nextOk(need, pos) && !greedyNext(nd, count, pos, runStart, need)) {
                            failed = true;
                            break;
                        }
                        if (count > mn)
                            Push(FrameStarGreedy, pc, count, pos, runStart);
                        pc = nd.next;
                        break;
                    }
                    case OpStarNG: case OpPlusNG: case OpBracesNG: {
                        const Node& opnd = node(nd.x);
                        const int mn = repeatMin(nd);
                        int mx = repeatMax(nd);
                        std::string_view t;
                        if ((opnd.op == OpBackRef || opnd.op == OpBackRefCI) && refText(opnd.group, t) && t.empty())
                            mx = mn;
                        int count = 0;
                        while (count < mn && stepFwd(opnd, pos))
                            ++count;
                        if (count < mn) {
                            failed = true;
                            break;
                        }
                        const int need = requiredNext(nd);
                        if (!nextOk(need, pos) && !lazyNext(nd, count, pos, mx, need)) {
                            failed = true;
                            break;
                        }
                        if (count < mx)
                            Push(FrameStarLazy, pc, count, pos, static_cast<std::size_t>(mx));
                        pc = nd.next;
                        break;
                    }
                    case OpLoopEntry:
                        if (loopDepth_ >= kMaxLoopDepth)
                            RaiseError(1014);
                        logDepth();
                        ++loopDepth_;
                        logCount();
                        loopCount_[loopDepth_] = 0;
                        pc = nd.next;
                        break;
                    case OpLoop:
                    case OpLoopNG: {
                        if (loopDepth_ == 0)
                            RaiseError(1015);
                        const int c = loopCount_[loopDepth_];
                        if (c < nd.min) {
                            logCount();
                            ++loopCount_[loopDepth_];
                            pc = nd.x;
                        } else if (nd.op == OpLoopNG) {
                            Push(FrameLoopMore, pc, 0, pos, 0);
                            logDepth();
                            --loopDepth_;
                            pc = nd.next;
                        } else if (c < nd.max) {
                            Push(FrameLoopLeave, pc, 0, pos, 0);
                            logCount();
                            ++loopCount_[loopDepth_];
                            pc = nd.x;
                        } else {
                            logDepth();
                            --loopDepth_;
                            pc = nd.next;
                        }
                        break;
                    }
                    default:
                        if (nd.op >= OpOpen && nd.op < OpOpen + kMaxSlots - 1) {
                            const int g = nd.op - OpOpen + 1;
                            Push(UndoSlotStart, g, 0, startp_[g], 0);
                            startp_[g] = pos;
                            pc = nd.next;
                        } else if (nd.op >= OpClose && nd.op < OpClose + kMaxSlots - 1) {
                            const int g = nd.op - OpClose + 1;
                            Push(UndoSlotEnd, g, 0, endp_[g], 0);
                            endp_[g] = pos;
                            pc = nd.next;
                        } else {
                            RaiseError(1001);
                        }
                        break;
                }
                if (pc < 0 && !failed)
                    RaiseError(1002);
                continue;
            }

            // Backtrack: put values back until a choice point resumes.
            for (;;) {
                if (stack_.size() == base)
                    return false;
                const Frame f = stack_.back();
                stack_.pop_back();
                const std::int32_t ni = f.NodeIndex();
                switch (f.Kind()) {
                    case UndoSlotStart: startp_[ni] = f.pos; continue;
                    case UndoSlotEnd: endp_[ni] = f.pos; continue;
                    case UndoCount: loopCount_[ni] = f.count; continue;
                    case UndoDepth: loopDepth_ = f.count; continue;
                    case FrameAlt: {
                        const std::int32_t b = firstViable(ni, f.pos);
                        if (b < 0)
                            continue;
                        pos = f.pos;
                        if (node(node(b).next).op == OpBranch)
                            Push(FrameAlt, node(b).next, 0, pos, 0);
                        pc = node(b).x;
                        break;
                    }
                    case FrameStarGreedy: {
                        const Node& rep = node(ni);
                        int count = f.count;
                        std::size_t q = f.pos;
                        if (!greedyNext(rep, count, q, f.extra, requiredNext(rep)))
                            continue;
                        pos = q;
                        if (count > repeatMin(rep))
                            Push(FrameStarGreedy, ni, count, pos, f.extra);
                        pc = rep.next;
                        break;
                    }
                    case FrameStarLazy: {
                        const Node& rep = node(ni);
                        int count = f.count;
                        std::size_t q = f.pos;
                        const int mx = static_cast<int>(f.extra);
                        if (!lazyNext(rep, count, q, mx, requiredNext(rep)))
                            continue;
                        pos = q;
                        if (count < mx)
                            Push(FrameStarLazy, ni, count, pos, f.extra);
                        pc = rep.next;
                        break;
                    }
                    case FrameLoopLeave:
                        pos = f.pos;
                        logDepth();
                        --loopDepth_;
                        pc = node(ni).next;
                        break;
                    case FrameLoopMore: {
                        const Node& lp = node(ni);
                        if (loopCount_[loopDepth_] >= lp.max)
                            continue;
                        pos = f.pos;
                        logCount();
                        ++loopCount_[loopDepth_];
                        pc = lp.x;
                        break;
                    }
                }
                break;
            }
            failed = false;
        }
    };

    for (std::size_t at = starts.Next(); at != StartPositions::kNone; at = starts.Next()) {
        std::size_t end;
        loopDepth_ = 0;
        if (attempt(at, end)) {
            startp_[0] = at;
            endp_[0] = end;
            return true;
        }
    }
    return false;
}
