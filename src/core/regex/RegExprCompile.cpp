// Parse tree -> node program, quick-test data and the program listing.
// Tested by tests/core/regex/regexpr_test.cpp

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

}  // namespace

std::unique_ptr<Program> Compile(const Ast& tree, unsigned modifiers) {
    auto p = std::make_unique<Program>();
    p->modifiers = modifiers;
    Compiler c(*p);
    const std::int32_t end = c.NewNode(OpEnd);
    p->start = c.Emit(tree, end);
    Renumber(*p);
    QuickTest(*p, tree);
    return p;
}

}  // namespace regexpr
