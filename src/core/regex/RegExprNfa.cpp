// Parse tree -> Thompson NFA for the linear matcher.
// Tested by tests/core/regex/regexpr_pcre_test.cpp and regexprmatch_test.cpp

#include <algorithm>

#include "core/regex/RegExprProgram.h"

namespace regexpr {

namespace {

// Beyond this many instructions, or capture slots over all of them, a written-out pattern
// stays with the backtracker: the matcher's two thread lists hold a thread per instruction.
constexpr std::uint64_t kMaxNfaInsts = 1 << 18;
constexpr std::uint64_t kMaxNfaSlots = 1 << 21;

bool IsLoop(const Ast& a) { return a.kind == AstKind::Repeat && !a.kids[0]->simple && (!a.greedy || a.quant == '{'); }

// Whether the tree can be written out: no back-reference, counted loops no deeper than the
// backtracker takes them (deeper ones raise its own error there); size gets the count of
// instructions, saturated above the bound.
bool Measure(const Ast& a, int loopDepth, std::uint64_t& size, int& maxGroup) {
    const auto add = [&](std::uint64_t n) { size = std::min(size + n, kMaxNfaInsts + 1); };
    switch (a.kind) {
        case AstKind::BackRef: return false;
        case AstKind::Literal: add(a.text.size()); return true;
        case AstKind::Nop:
        case AstKind::Empty: return true;
        case AstKind::Group:
            maxGroup = std::max(maxGroup, a.group);
            add(2);
            break;
        case AstKind::Alt: add(a.kids.size() - 1); break;
        case AstKind::Concat: break;
        case AstKind::Repeat: {
            if (IsLoop(a) && ++loopDepth > kMaxLoopDepth)
                return false;
            std::uint64_t body = 0;
            if (!Measure(*a.kids[0], loopDepth, body, maxGroup))
                return false;
            const auto mn = static_cast<std::uint64_t>(a.min);
            const std::uint64_t copies =
                a.max == kUnboundedMax ? std::max<std::uint64_t>(mn, 1) : static_cast<std::uint64_t>(a.max);
            const std::uint64_t splits = a.max == kUnboundedMax ? 1 : copies - mn;
            if (body > 0 && copies > kMaxNfaInsts / body)
                add(kMaxNfaInsts + 1);
            else
                add(copies * body + splits);
            return true;
        }
        default: add(1); return true;
    }
    for (const auto& k : a.kids)
        if (!Measure(*k, loopDepth, size, maxGroup))
            return false;
    return true;
}

class NfaBuilder {
public:
    explicit NfaBuilder(Nfa& n) : n_(n) {}

    std::int32_t Add(NfaOp op, std::int32_t out, char32_t a = 0, char32_t b = 0) {
        NfaInst in;
        in.op = op;
        in.out = out;
        in.a = a;
        in.b = b;
        n_.insts.push_back(in);
        return static_cast<std::int32_t>(n_.insts.size() - 1);
    }

    std::int32_t Split(std::int32_t first, std::int32_t second) {
        const std::int32_t s = Add(NfaSplit, first);
        n_.insts[static_cast<std::size_t>(s)].out1 = second;
        return s;
    }

    // Emits a backwards, knowing the instruction that follows it; returns its first.
    std::int32_t Emit(const Ast& a, std::int32_t next) {
        switch (a.kind) {
            case AstKind::Alt: {
                std::int32_t cur = Emit(*a.kids.back(), next);
                for (std::size_t i = a.kids.size() - 1; i-- > 0;)
                    cur = Split(Emit(*a.kids[i], next), cur);
                return cur;
            }
            case AstKind::Concat:
                for (auto it = a.kids.rbegin(); it != a.kids.rend(); ++it)
                    next = Emit(**it, next);
                return next;
            case AstKind::Literal:
                for (auto it = a.text.rbegin(); it != a.text.rend(); ++it)
                    next = a.ci ? Add(NfaCharCI, next, *it, InvertCase(*it)) : Add(NfaChar, next, *it);
                return next;
            case AstKind::Class: {
                n_.classes.push_back(*a.cls);
                const std::int32_t i = Add(NfaClass, next);
                n_.insts[static_cast<std::size_t>(i)].cls = static_cast<std::int32_t>(n_.classes.size() - 1);
                return i;
            }
            case AstKind::AnyAll: return Add(NfaAny, next);
            case AstKind::AnyLine: return Add(NfaAnyLine, next);
            case AstKind::Digit: return Add(NfaDigit, next);
            case AstKind::NotDigit: return Add(NfaNotDigit, next);
            case AstKind::InputStart: return Add(NfaAssert, next, OpBol);
            case AstKind::InputEnd: return Add(NfaAssert, next, OpEol);
            case AstKind::LineStart: return Add(NfaAssert, next, OpBolML);
            case AstKind::LineEnd: return Add(NfaAssert, next, OpEolML);
            case AstKind::WordBoundary: return Add(NfaAssert, next, OpBound);
            case AstKind::NotWordBoundary: return Add(NfaAssert, next, OpNotBound);
            case AstKind::Group: {
                const auto g = static_cast<char32_t>(a.group);
                const std::int32_t close = Add(NfaSave, next, 2 * g + 1);
                return Add(NfaSave, Emit(*a.kids[0], close), 2 * g);
            }
            case AstKind::Repeat: return EmitRepeat(a, next);
            default: return next;  // no-op, empty
        }
    }

private:
    // The loop's split, whose branch into the body is set once the body is emitted.
    std::int32_t LoopSplit(const Ast& a, std::int32_t next, std::int32_t& bodyStart) {
        const std::int32_t s = Split(-1, -1);
        bodyStart = Emit(*a.kids[0], s);
        NfaInst& in = n_.insts[static_cast<std::size_t>(s)];
        in.out = a.greedy ? bodyStart : next;
        in.out1 = a.greedy ? next : bodyStart;
        return s;
    }

    // Counted repeats are written out: the required copies, then the optional ones nested
    // ((x(x)?)? for {0,2}), or a loop on the last copy when unbounded.
    std::int32_t EmitRepeat(const Ast& a, std::int32_t next) {
        std::int32_t cur = next;
        int required = a.min;
        if (a.max == kUnboundedMax) {
            std::int32_t body;
            const std::int32_t s = LoopSplit(a, next, body);
            if (a.min == 0)
                return s;
            cur = body;
            --required;
        } else {
            for (int k = a.max - a.min; k > 0; --k) {
                const std::int32_t body = Emit(*a.kids[0], cur);
                cur = a.greedy ? Split(body, next) : Split(next, body);
            }
        }
        for (; required > 0; --required)
            cur = Emit(*a.kids[0], cur);
        return cur;
    }

    Nfa& n_;
};

}  // namespace

void CompileNfa(Program& p, const Ast& tree) {
    p.nfa = Nfa();
    std::uint64_t size = 0;
    int maxGroup = 0;
    if (!Measure(tree, 0, size, maxGroup) || size > kMaxNfaInsts ||
        (size + 1) * static_cast<std::uint64_t>(2 * (maxGroup + 1)) > kMaxNfaSlots)
        return;
    Nfa n;
    n.slots = 2 * (maxGroup + 1);
    n.insts.reserve(static_cast<std::size_t>(size) + 1);
    NfaBuilder b(n);
    const std::int32_t match = b.Add(NfaMatch, -1);
    n.start = b.Emit(tree, match);
    p.nfa = std::move(n);
}

}  // namespace regexpr
