// Parse tree -> node program, quick-test data and the program listing.
// Tested by tests/core/regex/regexpr_test.cpp

#include <algorithm>
#include <bitset>

#include "core/regex/RegExprProgram.h"
#include "platform/text/Unicode.h"

namespace regexpr {

namespace {

std::string ToUtf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s)
        utf8::Append(out, c);
    return out;
}

// Whether the text holds a stray byte (a byte of a broken UTF-8 form, kept as itself).
bool HasStrayByte(const std::u32string& s) {
    for (char32_t c : s)
        if (c >= 0xDC80 && c <= 0xDCFF)
            return true;
    return false;
}

// Emits nodes backwards: each piece is compiled knowing the node that follows it.
class Compiler {
public:
    explicit Compiler(Program& p) : p_(p) {}

    std::int32_t NewNode(std::uint8_t op, std::int32_t next = -1) {
        Node n;
        n.op = op;
        n.next = next;
        p_.nodes.push_back(n);
        return static_cast<std::int32_t>(p_.nodes.size() - 1);
    }

    std::int32_t Emit(const Ast& a, std::int32_t next) {
        switch (a.kind) {
            case AstKind::Alt: return EmitAlt(a, next);
            case AstKind::Concat:
                for (auto it = a.kids.rbegin(); it != a.kids.rend(); ++it)
                    next = Emit(**it, next);
                return next;
            case AstKind::Group: {
                const std::int32_t close = NewNode(static_cast<std::uint8_t>(OpClose + a.group - 1), next);
                const std::int32_t body = Emit(*a.kids[0], close);
                return NewNode(static_cast<std::uint8_t>(OpOpen + a.group - 1), body);
            }
            case AstKind::Repeat: return EmitRepeat(a, next);
            default: {
                const std::int32_t n = EmitSingle(a);
                p_.nodes[n].next = next;
                return n;
            }
        }
    }

private:
    // A node without sequence link: literals, classes, anchors and other one-node atoms.
    std::int32_t EmitSingle(const Ast& a) {
        switch (a.kind) {
            case AstKind::Literal: {
                // A stray byte compared as a byte could match the first byte of a character
                // of the text: a literal with one is compared character by character (each
                // character with itself), as the text decodes.
                if (a.ci || HasStrayByte(a.text)) {
                    std::vector<std::pair<char32_t, char32_t>> chars;
                    for (char32_t c : a.text)
                        chars.emplace_back(c, a.ci ? InvertCase(c) : c);
                    p_.ciLiterals.push_back(std::move(chars));
                    const std::int32_t n = NewNode(OpExactlyCI);
                    p_.nodes[n].x = static_cast<std::int32_t>(p_.ciLiterals.size() - 1);
                    return n;
                }
                p_.literals.push_back(ToUtf8(a.text));
                const std::int32_t n = NewNode(OpExactly);
                p_.nodes[n].x = static_cast<std::int32_t>(p_.literals.size() - 1);
                return n;
            }
            case AstKind::Class: {
                if (a.cls->CountUpTo(3) <= 3) {
                    auto m = a.cls->Members(3);
                    std::array<char32_t, 3> t{};
                    for (std::size_t i = 0; i < 3; ++i)
                        t[i] = m[std::min(i, m.size() - 1)];
                    p_.triples.push_back(t);
                    const std::int32_t n = NewNode(a.cls->negated ? OpAnyBut3 : OpAnyOf3);
                    p_.nodes[n].x = static_cast<std::int32_t>(p_.triples.size() - 1);
                    return n;
                }
                p_.classes.push_back(*a.cls);
                const std::int32_t n = NewNode(OpAnyOfSet);
                p_.nodes[n].x = static_cast<std::int32_t>(p_.classes.size() - 1);
                return n;
            }
            case AstKind::AnyAll: return NewNode(OpAny);
            case AstKind::AnyLine: return NewNode(OpAnyML);
            case AstKind::InputStart: return NewNode(OpBol);
            case AstKind::InputEnd: return NewNode(OpEol);
            case AstKind::LineStart: return NewNode(OpBolML);
            case AstKind::LineEnd: return NewNode(OpEolML);
            case AstKind::WordBoundary: return NewNode(OpBound);
            case AstKind::NotWordBoundary: return NewNode(OpNotBound);
            case AstKind::Digit: return NewNode(OpAnyDigit);
            case AstKind::NotDigit: return NewNode(OpNotDigit);
            case AstKind::BackRef: {
                const std::int32_t n = NewNode(a.ci ? OpBackRefCI : OpBackRef);
                p_.nodes[n].group = a.group;
                return n;
            }
            case AstKind::Nop: return NewNode(OpComment);
            default: return NewNode(OpNothing);
        }
    }

    // Alternatives chain through their branch nodes; each alternative runs on to next.
    std::int32_t EmitAlt(const Ast& a, std::int32_t next) {
        const std::int32_t join = JoinBefore(next);
        std::int32_t chainNext = join;
        for (auto it = a.kids.rbegin(); it != a.kids.rend(); ++it) {
            const std::int32_t body = Emit(**it, join);
            const std::int32_t br = NewNode(OpBranch, chainNext);
            p_.nodes[br].x = body;
            chainNext = br;
        }
        return chainNext;
    }

    // A branch chain must not run straight into another branch node.
    std::int32_t JoinBefore(std::int32_t next) {
        return p_.nodes[next].op == OpBranch ? NewNode(OpNothing, next) : next;
    }

    std::int32_t EmitRepeat(const Ast& a, std::int32_t next) {
        const Ast& body = *a.kids[0];
        if (body.simple && !(a.quant == '?' && a.greedy)) {
            std::uint8_t op;
            int mn = a.min, mx = a.max;
            if (a.quant == '*')
                op = a.greedy ? OpStar : OpStarNG;
            else if (a.quant == '+')
                op = a.greedy ? OpPlus : OpPlusNG;
            else
                op = a.greedy ? OpBraces : OpBracesNG;
            const std::int32_t operand = EmitSingle(body);
            const std::int32_t n = NewNode(op, next);
            p_.nodes[n].x = operand;
            p_.nodes[n].min = mn;
            p_.nodes[n].max = mx;
            return n;
        }
        if (a.greedy && a.quant != '{') {
            // An alternation of the body (looping back for "*" and "+") and the empty text.
            const std::int32_t join = NewNode(OpNothing, next);
            const std::int32_t b2 = NewNode(OpBranch, join);
            p_.nodes[b2].x = join;
            const std::int32_t b1 = NewNode(OpBranch, b2);
            if (a.quant == '?') {
                p_.nodes[b1].x = Emit(body, join);
                return b1;
            }
            if (a.quant == '*') {
                const std::int32_t back = NewNode(OpBack, b1);
                p_.nodes[b1].x = Emit(body, back);
                return b1;
            }
            const std::int32_t back = NewNode(OpBack);
            p_.nodes[b1].x = back;
            const std::int32_t start = Emit(body, b1);
            p_.nodes[back].next = start;
            return start;
        }
        const std::int32_t loop = NewNode(a.greedy ? OpLoop : OpLoopNG, next);
        p_.nodes[loop].min = a.min;
        p_.nodes[loop].max = a.max;
        p_.nodes[loop].x = Emit(body, loop);
        return NewNode(OpLoopEntry, loop);
    }

    Program& p_;
};

bool HasNodeOperand(std::uint8_t op) {
    switch (op) {
        case OpBranch:
        case OpLoop:
        case OpLoopNG:
        case OpStar:
        case OpStarNG:
        case OpPlus:
        case OpPlusNG:
        case OpBraces:
        case OpBracesNG: return true;
        default: return false;
    }
}

// Renumbers the nodes in reading order so that the listing reads top-down.
void Renumber(Program& p) {
    std::vector<std::int32_t> order;
    std::vector<std::int32_t> newIndex(p.nodes.size(), -1);
    std::vector<std::int32_t> work{p.start};
    while (!work.empty()) {
        std::int32_t i = work.back();
        work.pop_back();
        std::vector<std::int32_t> side;
        while (i >= 0 && newIndex[static_cast<std::size_t>(i)] < 0) {
            newIndex[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(order.size());
            order.push_back(i);
            const Node& nd = p.nodes[static_cast<std::size_t>(i)];
            if (HasNodeOperand(nd.op))
                side.push_back(nd.x);
            i = nd.next;
        }
        for (auto it = side.rbegin(); it != side.rend(); ++it)
            work.push_back(*it);
    }
    const auto map = [&](std::int32_t i) { return i < 0 ? -1 : newIndex[static_cast<std::size_t>(i)]; };
    std::vector<Node> nodes;
    nodes.reserve(order.size());
    for (std::int32_t old : order) {
        Node nd = p.nodes[static_cast<std::size_t>(old)];
        nd.next = map(nd.next);
        if (HasNodeOperand(nd.op))
            nd.x = map(nd.x);
        nodes.push_back(nd);
    }
    p.nodes = std::move(nodes);
    p.start = map(p.start);
}

// The groups whose slots a walk past marks sets: opened g at g, closed g at kMaxSlots + g.
using Marks = std::bitset<2 * kMaxSlots>;

bool Touches(const Marks& m, int g) {
    return m.test(static_cast<std::size_t>(g)) || m.test(static_cast<std::size_t>(kMaxSlots + g));
}

// The node a match reaches from node i without consuming anything or choosing: past group
// marks, no-ops and single-branch alternations (a group's body).
std::int32_t PastMarks(const Program& p, std::int32_t i, Marks* marks = nullptr) {
    // Bounded by the node count: no loop of such nodes can hold the walk.
    for (std::size_t passed = 0; passed < p.nodes.size(); ++passed) {
        const Node& n = p.nodes[static_cast<std::size_t>(i)];
        if (n.op >= OpOpen && n.op < OpOpen + kMaxSlots - 1) {
            if (marks)
                marks->set(static_cast<std::size_t>(n.op - OpOpen + 1));
        } else if (n.op >= OpClose && n.op < OpClose + kMaxSlots - 1) {
            if (marks)
                marks->set(static_cast<std::size_t>(kMaxSlots + n.op - OpClose + 1));
        } else if (n.op == OpBranch && p.nodes[static_cast<std::size_t>(n.next)].op != OpBranch) {
            i = n.x;
            continue;
        } else if (n.op != OpNothing && n.op != OpComment) {
            break;
        }
        i = n.next;
    }
    return i;
}

// A superset of the characters a one-character node can match: merged ranges, or all
// characters but those when negated.
struct CharSet {
    std::vector<std::pair<char32_t, char32_t>> ranges;
    bool negated = false;
};

// The characters a node's first character can be, when it consumes one at once.
bool FirstChars(const Program& p, const Node& nd, CharSet& set) {
    std::vector<std::pair<char32_t, char32_t>>& r = set.ranges;
    switch (nd.op) {
        case OpExactly: {
            std::size_t len;
            const char32_t c = utf8::Decode(p.literals[static_cast<std::size_t>(nd.x)], 0, len);
            r.emplace_back(c, c);
            break;
        }
        case OpExactlyCI: {
            const auto& ch = p.ciLiterals[static_cast<std::size_t>(nd.x)][0];
            r.emplace_back(ch.first, ch.first);
            r.emplace_back(ch.second, ch.second);
            break;
        }
        case OpAnyOf3:
        case OpAnyBut3:
            for (char32_t c : p.triples[static_cast<std::size_t>(nd.x)])
                r.emplace_back(c, c);
            set.negated = nd.op == OpAnyBut3;
            break;
        case OpAnyOfSet: {
            const CharClass& cls = p.classes[static_cast<std::size_t>(nd.x)];
            r = cls.Ranges();
            set.negated = cls.negated;
            break;
        }
        case OpAnyDigit:
        case OpNotDigit:
            r.emplace_back('0', '9');
            set.negated = nd.op == OpNotDigit;
            break;
        case OpAnyML:  // a line break never, whatever else the paired separator stops at
            r.emplace_back('\n', '\n');
            r.emplace_back('\r', '\r');
            set.negated = true;
            break;
        case OpAny: set.negated = true; break;
        default: return false;
    }
    std::sort(r.begin(), r.end());
    std::vector<std::pair<char32_t, char32_t>> merged;
    for (const auto& x : r)
        if (!merged.empty() && x.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, x.second);
        else
            merged.push_back(x);
    r = std::move(merged);
    return true;
}

// Whether every range of a lies within the ranges of b (both merged and sorted).
bool Within(const std::vector<std::pair<char32_t, char32_t>>& a, const std::vector<std::pair<char32_t, char32_t>>& b) {
    std::size_t j = 0;
    for (const auto& x : a) {
        while (j < b.size() && b[j].second < x.first)
            ++j;
        if (j == b.size() || b[j].first > x.first || b[j].second < x.second)
            return false;
    }
    return true;
}

bool Disjoint(const CharSet& a, const CharSet& b) {
    if (a.negated && b.negated)
        return false;
    if (a.negated)
        return Within(b.ranges, a.ranges);
    if (b.negated)
        return Within(a.ranges, b.ranges);
    std::size_t i = 0, j = 0;
    while (i < a.ranges.size() && j < b.ranges.size()) {
        if (a.ranges[i].second < b.ranges[j].first)
            ++i;
        else if (b.ranges[j].second < a.ranges[i].first)
            ++j;
        else
            return false;
    }
    return true;
}

// The node that consumes the first character when next runs: next itself, or the operand
// of a repeat of at least one; null when next may consume nothing.
const Node* FirstConsumed(const Program& p, const Node& next) {
    switch (next.op) {
        case OpStar:
        case OpStarNG: return nullptr;
        case OpPlus:
        case OpPlusNG:
        case OpBraces:
        case OpBracesNG:
            return next.op == OpPlus || next.op == OpPlusNG || next.min >= 1
                       ? &p.nodes[static_cast<std::size_t>(next.x)]
                       : nullptr;
        default: return &next;
    }
}

// The bytes a character of the set can begin with: every byte from 80 up when it may hold
// a character beyond ASCII.
std::bitset<256> LeadBytes(const CharSet& set) {
    std::bitset<256> bytes;
    bool high = set.negated;
    for (const auto& [lo, hi] : set.ranges) {
        for (char32_t c = lo; c <= hi && c < 0x80; ++c)
            bytes.set(c);
        high = high || hi >= 0x80;
    }
    if (set.negated)
        for (std::size_t c = 0; c < 0x80; ++c)
            bytes.flip(c);
    if (high)
        for (std::size_t c = 0x80; c < 0x100; ++c)
            bytes.set(c);
    return bytes;
}

// What the counting repeats learn from the node that follows them past group marks
// (which consume nothing): a literal's first bytes, a back-reference to watch for, or a
// first character the operand never matches, which makes a greedy run possessive (a shorter
// run would be followed by a character of the operand).
void FollowRepeats(Program& p) {
    for (Node& nd : p.nodes) {
        const bool greedy = nd.op == OpStar || nd.op == OpPlus || nd.op == OpBraces;
        if (!greedy && nd.op != OpStarNG && nd.op != OpPlusNG && nd.op != OpBracesNG)
            continue;
        const Node& opnd = p.nodes[static_cast<std::size_t>(nd.x)];
        if (opnd.op == OpBackRef || opnd.op == OpBackRefCI)
            continue;
        Marks marked;
        const Node& next = p.nodes[static_cast<std::size_t>(PastMarks(p, nd.next, &marked))];
        if ((next.op == OpBackRef || next.op == OpBackRefCI) && !Touches(marked, next.group)) {
            nd.refNext = static_cast<std::uint8_t>(next.group | (next.op == OpBackRefCI ? 0x80 : 0));
            continue;
        }
        const Node* first = FirstConsumed(p, next);
        if (!first)
            continue;
        if (nd.needA < 0 && (first->op == OpExactly || first->op == OpExactlyCI)) {
            nd.needA = first->needA;
            nd.needB = first->needB;
        }
        CharSet a, b;
        if (greedy && !nd.disjointNext && FirstChars(p, opnd, a) && FirstChars(p, *first, b) && Disjoint(a, b))
            nd.disjointNext = true;
    }
}

// The possessive run every match begins with, what must follow it, and whether a copy of
// the group that holds it comes right after the next node (Program::leadPossessive,
// leadCopyFollow).
void LeadRun(Program& p) {
    Marks lead;
    const std::int32_t i = PastMarks(p, p.start, &lead);
    const Node& r = p.nodes[static_cast<std::size_t>(i)];
    // Only a run node has an operand: x of any other node may be -1.
    if ((r.op != OpStar && r.op != OpPlus) || !r.disjointNext)
        return;
    const Node& opnd = p.nodes[static_cast<std::size_t>(r.x)];
    if (opnd.op == OpBackRef || opnd.op == OpBackRefCI)
        return;
    p.leadPossessive = i;
    Marks mid;
    const std::int32_t fi = PastMarks(p, r.next, &mid);
    const Node& f = p.nodes[static_cast<std::size_t>(fi)];
    const Node* first = FirstConsumed(p, f);
    CharSet runSet, followSet;
    if (!first || !FirstChars(p, *first, followSet))
        return;
    p.leadFollowKnown = true;
    p.leadFollow = LeadBytes(followSet);

    // The copy: of a group opened before the run and closed right after it. A folded copy
    // may stand on the case inversion of a character of the run: after a repeat, only where
    // the repeat's characters have none (ASCII, no letters: the inversion of any other
    // character is itself).
    int g = 0;
    bool folded = false;
    const bool repeat = f.op == OpStar || f.op == OpPlus || f.op == OpBraces;
    if (repeat) {
        folded = (f.refNext & 0x80) != 0;
        if (!FirstChars(p, opnd, runSet) || !Disjoint(runSet, followSet))
            return;
        if (folded) {
            if (followSet.negated)
                return;
            for (const auto& [lo, hi] : followSet.ranges)
                if (hi >= 0x80 || !Disjoint(CharSet{{{lo, hi}}, false}, CharSet{{{'A', 'Z'}, {'a', 'z'}}, false}))
                    return;
        }
        g = f.refNext & 0x7F;
    } else if (first == &f && (f.op != OpExactlyCI || p.ciLiterals[static_cast<std::size_t>(f.x)].size() == 1)) {
        Marks after;
        const Node& ref = p.nodes[static_cast<std::size_t>(PastMarks(p, f.next, &after))];
        if ((ref.op == OpBackRef || ref.op == OpBackRefCI) && !Touches(after, ref.group)) {
            g = ref.group;
            folded = ref.op == OpBackRefCI;
        }
    }
    const auto opened = [](const Marks& m, int k) { return m.test(static_cast<std::size_t>(k)); };
    const auto closed = [](const Marks& m, int k) { return m.test(static_cast<std::size_t>(kMaxSlots + k)); };
    if (g > 0 && opened(lead, g) && !closed(lead, g) && closed(mid, g) && !opened(mid, g)) {
        p.leadCopyFollow = fi;
        p.leadCopyFolded = folded;
    }
}

// A single-branch alternation (a group's body) only leads on to its alternative: the nodes
// before one lead there straight away, a step fewer for each group a match passes. Branch
// nodes keep their links, which tell the chains of alternatives.
void SkipSingleBranches(Program& p) {
    const auto single = [&](std::int32_t i) {
        const Node& n = p.nodes[static_cast<std::size_t>(i)];
        return n.op == OpBranch && p.nodes[static_cast<std::size_t>(n.next)].op != OpBranch;
    };
    for (Node& nd : p.nodes) {
        if (nd.op == OpBranch || nd.next < 0)
            continue;
        for (std::size_t passed = 0; passed < p.nodes.size() && single(nd.next); ++passed)
            nd.next = p.nodes[static_cast<std::size_t>(nd.next)].x;
    }
}

}  // namespace

std::unique_ptr<Program> Compile(const Ast& tree, unsigned modifiers) {
    auto p = std::make_unique<Program>();
    p->modifiers = modifiers;
    Compiler c(*p);
    const std::int32_t end = c.NewNode(OpEnd);
    p->start = c.Emit(tree, end);
    Renumber(*p);
    QuickTest(*p, tree);
    FollowRepeats(*p);
    LeadRun(*p);
    SkipSingleBranches(*p);
    return p;
}

}  // namespace regexpr
