// The quick-test data of a compiled program: first bytes, the required literal, the start
// rules and what the counting repeats need to know of the node after them.
#include <algorithm>
#include <bit>
#include <cmath>

#include "core/regex/RegExprProgram.h"
#include "core/regex/RegExprScan.h"
#include "platform/text/Unicode.h"

namespace regexpr {

namespace {

void AddCharFirst(std::bitset<256>& set, char32_t c) { set.set(FirstByte(c)); }

void AddAllFirst(std::bitset<256>& set) { set.set(); }

// First bytes that the single-character operand node can begin with.
void OperandFirst(const Program& p, const Node& nd, std::bitset<256>& set) {
    switch (nd.op) {
        case OpExactly: set.set(static_cast<unsigned char>(p.literals[static_cast<std::size_t>(nd.x)][0])); break;
        case OpExactlyCI: {
            const auto& ch = p.ciLiterals[static_cast<std::size_t>(nd.x)][0];
            AddCharFirst(set, ch.first);
            AddCharFirst(set, ch.second);
            break;
        }
        case OpAnyOf3:
            for (char32_t c : p.triples[static_cast<std::size_t>(nd.x)])
                AddCharFirst(set, c);
            break;
        case OpAnyBut3: {
            std::bitset<256> all;
            all.set();
            all.reset(0);
            for (char32_t c : p.triples[static_cast<std::size_t>(nd.x)])
                if (c < 128)
                    all.reset(c);
            set |= all;
            break;
        }
        case OpAnyOfSet: {
            const CharClass& cls = p.classes[static_cast<std::size_t>(nd.x)];
            for (char32_t c = 1; c < 128; ++c)
                if (cls.Has(c))
                    set.set(c);
            if (cls.MayMatchNonAscii())
                for (int b = 128; b < 256; ++b)
                    set.set(static_cast<std::size_t>(b));
            break;
        }
        case OpAnyDigit:
            for (char c = '0'; c <= '9'; ++c)
                set.set(static_cast<unsigned char>(c));
            break;
        case OpNotDigit:
            for (int b = 1; b < 256; ++b)
                if (b < '0' || b > '9')
                    set.set(static_cast<std::size_t>(b));
            break;
        default:  // any character, back-references
            AddAllFirst(set);
            break;
    }
}

// Union of the first bytes of every path from node i. Each node is looked at once, so
// loops whose body can match the empty text end too; the paths wait on a work list, so
// long patterns need no deep native stack.
void FirstFrom(const Program& p, std::int32_t from, std::bitset<256>& set) {
    std::vector<bool> seen(p.nodes.size(), false);
    std::vector<std::int32_t> work{from};
    const auto node = [&](std::int32_t i) -> const Node& { return p.nodes[static_cast<std::size_t>(i)]; };
    while (!work.empty()) {
        std::int32_t i = work.back();
        work.pop_back();
        while (i >= 0 && !seen[static_cast<std::size_t>(i)]) {
            seen[static_cast<std::size_t>(i)] = true;
            const Node& nd = node(i);
            std::int32_t next = -1;
            switch (nd.op) {
                case OpEnd:
                case OpAny:
                case OpAnyML:
                case OpBackRef:
                case OpBackRefCI: AddAllFirst(set); break;
                case OpExactly:
                case OpExactlyCI:
                case OpAnyOf3:
                case OpAnyBut3:
                case OpAnyOfSet:
                case OpAnyDigit:
                case OpNotDigit: OperandFirst(p, nd, set); break;
                case OpEol:
                    set.set(0);
                    if (p.modifiers & kModM) {
                        set.set('\r');
                        set.set('\n');
                    }
                    break;
                case OpEolML:
                    set.set(0);
                    set.set('\r');
                    set.set('\n');
                    break;
                case OpBranch:
                    if (node(nd.next).op != OpBranch) {
                        next = nd.x;
                        break;
                    }
                    for (std::int32_t b = i; node(b).op == OpBranch; b = node(b).next) {
                        seen[static_cast<std::size_t>(b)] = true;
                        work.push_back(node(b).x);
                    }
                    break;
                case OpStar:
                case OpStarNG:
                    OperandFirst(p, node(nd.x), set);
                    next = nd.next;
                    break;
                case OpPlus:
                case OpPlusNG: OperandFirst(p, node(nd.x), set); break;
                case OpBraces:
                case OpBracesNG:
                    OperandFirst(p, node(nd.x), set);
                    if (nd.min == 0)
                        next = nd.next;
                    break;
                case OpLoop:
                case OpLoopNG:
                    work.push_back(nd.x);
                    if (nd.min == 0)
                        next = nd.next;
                    break;
                default:  // anchors, boundaries, jumps, no-ops, group marks, loop entry
                    next = nd.next;
                    break;
            }
            i = next;
        }
    }
}

// Collects the exact literals that every match passes through, in pattern order.
// A literal every match passes through: a literal node, or a run of adjacent ones (escaped
// characters each make a node of their own); first is the run's first node.
struct MustLiteral {
    std::u32string text;
    bool ci;
    const Ast* first;
};

void MustPass(const Ast& a, std::vector<MustLiteral>& out) {
    switch (a.kind) {
        case AstKind::Alt:
            if (a.kids.size() == 1)
                MustPass(*a.kids[0], out);
            break;
        case AstKind::Concat: {
            const Ast* last = nullptr;  // the literal that ends out.back(), when the run goes on
            for (const auto& k : a.kids) {
                if (k->kind == AstKind::Nop)
                    continue;
                if (k->kind == AstKind::Literal && last && last->ci == k->ci) {
                    out.back().text += k->text;
                } else {
                    MustPass(*k, out);
                }
                last = k->kind == AstKind::Literal ? k.get() : nullptr;
            }
            break;
        }
        case AstKind::Group: MustPass(*a.kids[0], out); break;
        case AstKind::Repeat:
            if (a.min > 0)
                MustPass(*a.kids[0], out);
            break;
        case AstKind::Literal: out.push_back(MustLiteral{a.text, a.ci, &a}); break;
        default: break;
    }
}

// Adds the bytes of the UTF-8 form of c; above ASCII every byte from 80 up, since a stray
// byte of the text decodes to a character of its own.
void AddCharBytes(char32_t c, std::bitset<256>& set) {
    if (c < 0x80) {
        set.set(c);
        return;
    }
    for (std::size_t b = 0x80; b < 0x100; ++b)
        set.set(b);
}

// Adds every byte that a match of a may hold.
void AddBytes(const Ast& a, std::bitset<256>& set) {
    switch (a.kind) {
        case AstKind::Literal:
            for (char32_t c : a.text) {
                AddCharBytes(c, set);
                if (a.ci)
                    AddCharBytes(InvertCase(c), set);
            }
            break;
        case AstKind::Class:
            for (char32_t c = 0; c < 0x80; ++c)
                if (a.cls->Has(c))
                    set.set(c);
            if (a.cls->MayMatchNonAscii())
                AddCharBytes(0x80, set);
            break;
        case AstKind::AnyLine: {
            std::bitset<256> all;
            all.set();
            all.reset('\r');
            all.reset('\n');
            set |= all;
            break;
        }
        case AstKind::Digit:
            for (char c = '0'; c <= '9'; ++c)
                set.set(static_cast<unsigned char>(c));
            break;
        case AstKind::NotDigit:
            for (std::size_t b = 0; b < 0x100; ++b)
                if (b < '0' || b > '9')
                    set.set(b);
            break;
        case AstKind::AnyAll:
        case AstKind::BackRef: set.set(); break;
        case AstKind::InputStart:
        case AstKind::InputEnd:
        case AstKind::LineStart:
        case AstKind::LineEnd:
        case AstKind::WordBoundary:
        case AstKind::NotWordBoundary:
        case AstKind::Nop:
        case AstKind::Empty: break;
        default:  // alternations, sequences, groups, repeats
            for (const auto& k : a.kids)
                AddBytes(*k, set);
            break;
    }
}

// Adds the bytes that a match of a may hold before it reaches the literal node target,
// along the path MustPass takes; true when target was reached (else all of a's bytes were
// added).
bool BytesBefore(const Ast& a, const Ast* target, std::bitset<256>& set) {
    if (&a == target)
        return true;
    switch (a.kind) {
        case AstKind::Alt:
            if (a.kids.size() == 1)
                return BytesBefore(*a.kids[0], target, set);
            break;
        case AstKind::Concat:
            for (const auto& k : a.kids)
                if (BytesBefore(*k, target, set))
                    return true;
            return false;
        case AstKind::Group: return BytesBefore(*a.kids[0], target, set);
        case AstKind::Repeat:
            if (a.min > 0)
                return BytesBefore(*a.kids[0], target, set);  // the literal of the first turn
            break;
        default: break;
    }
    AddBytes(a, set);
    return false;
}

// Estimated rarity of a literal in a text, in bits: rarer literals reject more texts and
// leave fewer places to try.
double Rarity(const MustLiteral& l) {
    double bits = 0;
    for (char32_t c : l.text) {
        const char32_t inv = InvertCase(c);
        int f = 1;
        if (c < 0x80)
            f = ByteFrequency(c) + (l.ci && inv != c && inv < 0x80 ? ByteFrequency(inv) : 0);
        bits += std::log2(10'000.0 / std::max(f, 1));
    }
    return bits;
}

// Whether the one-character operand node can match the character c.
bool OperandMayMatch(const Program& p, const Node& nd, char32_t c) {
    switch (nd.op) {
        case OpAnyML: return c != '\r' && c != '\n';
        case OpExactly: return p.literals[static_cast<std::size_t>(nd.x)] == utf8::FromCodePoints(std::u32string(1, c));
        case OpExactlyCI: {
            const auto& ch = p.ciLiterals[static_cast<std::size_t>(nd.x)][0];
            return c == ch.first || c == ch.second;
        }
        case OpAnyOf3:
        case OpAnyBut3: {
            const auto& t = p.triples[static_cast<std::size_t>(nd.x)];
            return (c == t[0] || c == t[1] || c == t[2]) == (nd.op == OpAnyOf3);
        }
        case OpAnyOfSet: return p.classes[static_cast<std::size_t>(nd.x)].Has(c);
        case OpAnyDigit: return c >= '0' && c <= '9';
        case OpNotDigit: return !(c >= '0' && c <= '9');
        default: return true;  // any character, back-references
    }
}

// Whether the one-character operand node matches word characters only.
bool OnlyWordChars(const Program& p, const Node& nd) {
    const auto word = [](char32_t c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    switch (nd.op) {
        case OpAnyDigit: return true;
        case OpExactly: {
            const std::string& lit = p.literals[static_cast<std::size_t>(nd.x)];
            return lit.size() == 1 && word(static_cast<unsigned char>(lit[0]));
        }
        case OpExactlyCI: {
            const auto& ch = p.ciLiterals[static_cast<std::size_t>(nd.x)][0];
            return word(ch.first) && word(ch.second);
        }
        case OpAnyOf3: {
            const auto& t = p.triples[static_cast<std::size_t>(nd.x)];
            return word(t[0]) && word(t[1]) && word(t[2]);
        }
        case OpAnyOfSet: {
            const CharClass& cls = p.classes[static_cast<std::size_t>(nd.x)];
            if (cls.negated)
                return false;
            for (const auto& [lo, hi] : cls.Ranges())
                for (char32_t c = lo; c <= hi; ++c)
                    if (!word(c))
                        return false;
            return true;
        }
        default: return false;
    }
}

bool IsCountingRepeat(std::uint8_t op) {
    switch (op) {
        case OpStar:
        case OpPlus:
        case OpBraces:
        case OpStarNG:
        case OpPlusNG:
        case OpBracesNG: return true;
        default: return false;
    }
}

// Whether the node can match a CR or LF (zero-width and structural nodes cannot).
bool MayMatchLineBreak(const Program& p, const Node& nd) {
    switch (nd.op) {
        case OpAny:
        case OpAnyBut3:
        case OpNotDigit: return true;
        case OpAnyML:
        case OpAnyDigit: return false;
        case OpExactly: {
            const std::string& lit = p.literals[static_cast<std::size_t>(nd.x)];
            return lit.find_first_of("\r\n") != std::string::npos;
        }
        case OpExactlyCI:
            for (const auto& ch : p.ciLiterals[static_cast<std::size_t>(nd.x)])
                if (ch.first == '\r' || ch.first == '\n' || ch.second == '\r' || ch.second == '\n')
                    return true;
            return false;
        case OpAnyOf3:
            for (char32_t c : p.triples[static_cast<std::size_t>(nd.x)])
                if (c == '\r' || c == '\n')
                    return true;
            return false;
        case OpAnyOfSet: {
            const CharClass& cls = p.classes[static_cast<std::size_t>(nd.x)];
            return cls.Has('\r') || cls.Has('\n');
        }
        default:  // anchors, boundaries, groups, branches, repeats, loops, back-references
            return false;
    }
}

// For every counting repeat followed by a literal: the bytes that literal begins with, and
// whether the operand can never match its first character. Literals keep their own first
// bytes.
void RepeatNeeds(Program& p) {
    p.lineBound = true;
    for (Node& nd : p.nodes) {
        if (MayMatchLineBreak(p, nd))
            p.lineBound = false;
        if (nd.op == OpExactly) {
            nd.needA = nd.needB = static_cast<unsigned char>(p.literals[static_cast<std::size_t>(nd.x)][0]);
            continue;
        }
        if (nd.op == OpExactlyCI) {
            const auto& ch = p.ciLiterals[static_cast<std::size_t>(nd.x)][0];
            nd.needA = FirstByte(ch.first);
            nd.needB = FirstByte(ch.second);
            continue;
        }
        if (!IsCountingRepeat(nd.op))
            continue;
        const Node& next = p.nodes[static_cast<std::size_t>(nd.next)];
        char32_t c1, c2;
        if (next.op == OpExactly) {
            c1 = c2 = utf8::ToCodePoints(p.literals[static_cast<std::size_t>(next.x)])[0];
        } else if (next.op == OpExactlyCI) {
            c1 = p.ciLiterals[static_cast<std::size_t>(next.x)][0].first;
            c2 = p.ciLiterals[static_cast<std::size_t>(next.x)][0].second;
        } else {
            // A word boundary after a run of word characters: a shorter run (of one or
            // more) ends between two word characters, where no boundary is.
            const bool atLeastOne = nd.op == OpPlus || nd.op == OpPlusNG || nd.min >= 1;
            if (next.op == OpBound && atLeastOne && OnlyWordChars(p, p.nodes[static_cast<std::size_t>(nd.x)]))
                nd.disjointNext = true;
            continue;
        }
        nd.needA = FirstByte(c1);
        nd.needB = FirstByte(c2);
        const Node& opnd = p.nodes[static_cast<std::size_t>(nd.x)];
        nd.disjointNext = !OperandMayMatch(p, opnd, c1) && !OperandMayMatch(p, opnd, c2);
    }
}

// Adds the first two bytes of every match to pairs, following the path from node i:
// false when some match may begin otherwise than with a literal of two ASCII characters.
bool LeadPairs(const Program& p, std::int32_t i, std::bitset<65536>& pairs, int depth) {
    const auto node = [&](std::int32_t k) -> const Node& { return p.nodes[static_cast<std::size_t>(k)]; };
    if (depth > 8)
        return false;
    for (;;) {
        const Node& n = node(i);
        if ((n.op >= OpOpen && n.op < OpOpen + 14) || n.op == OpComment || n.op == OpNothing) {
            i = n.next;
        } else if (n.op == OpBranch && node(n.next).op != OpBranch) {
            i = n.x;
        } else {
            break;
        }
    }
    const Node& n = node(i);
    if (n.op == OpBranch) {
        for (std::int32_t b = i; node(b).op == OpBranch; b = node(b).next)
            if (!LeadPairs(p, node(b).x, pairs, depth + 1))
                return false;
        return true;
    }
    std::vector<std::pair<char32_t, char32_t>> chars;
    if (n.op == OpExactly)
        for (char32_t c : utf8::ToCodePoints(p.literals[static_cast<std::size_t>(n.x)]))
            chars.emplace_back(c, c);
    else if (n.op == OpExactlyCI)
        chars = p.ciLiterals[static_cast<std::size_t>(n.x)];
    if (chars.size() < 2)
        return false;
    for (std::size_t k = 0; k < 2; ++k)
        if (chars[k].first >= 0x80 || chars[k].second >= 0x80)
            return false;
    for (char32_t a : {chars[0].first, chars[0].second})
        for (char32_t b : {chars[1].first, chars[1].second})
            pairs.set(static_cast<std::size_t>(a) << 8 | static_cast<std::size_t>(b));
    return true;
}

// Start rules of a pattern whose single branch begins with node lead.
void LeadRules(Program& p, std::int32_t leadIndex) {
    const auto node = [&](std::int32_t i) -> const Node& { return p.nodes[static_cast<std::size_t>(i)]; };
    const Node& lead = node(leadIndex);
    p.leadRun =
        (lead.op == OpStar || lead.op == OpPlus) && node(lead.x).op != OpBackRef && node(lead.x).op != OpBackRefCI;
    // A back-reference may repeat what a leading group took: then the start matters.
    for (const Node& nd : p.nodes)
        if (nd.op == OpBackRef || nd.op == OpBackRefCI)
            return;
    // Group opens, no-ops and single-branch alternations (a group's body) lead on.
    std::int32_t i = leadIndex;
    for (;;) {
        const Node& n = node(i);
        if ((n.op >= OpOpen && n.op < OpOpen + 14) || n.op == OpComment || n.op == OpNothing)
            i = n.next;
        else if (n.op == OpBranch && node(n.next).op != OpBranch)
            i = n.x;
        else
            break;
    }
    const Node& n = node(i);
    if (n.op != OpStar && n.op != OpPlus && n.op != OpStarNG && n.op != OpPlusNG)
        return;
    p.leadAnyLine = node(n.x).op == OpAnyML;
    p.leadAnyAll = node(n.x).op == OpAny;
}

// The first node of every match that consumes a character, when it is a literal; zero-width
// nodes before it are passed over.
const Ast* FirstConsuming(const Ast& a) {
    switch (a.kind) {
        case AstKind::Alt: return a.kids.size() == 1 ? FirstConsuming(*a.kids[0]) : nullptr;
        case AstKind::Group: return FirstConsuming(*a.kids[0]);
        case AstKind::Concat:
            for (const auto& k : a.kids) {
                switch (k->kind) {
                    case AstKind::WordBoundary:
                    case AstKind::NotWordBoundary:
                    case AstKind::LineStart:
                    case AstKind::InputStart:
                    case AstKind::Nop:
                    case AstKind::Empty: continue;
                    case AstKind::Literal: return k.get();
                    case AstKind::Group: return FirstConsuming(*k);
                    default: return nullptr;
                }
            }
            return nullptr;
        default: return nullptr;
    }
}

// The two-byte index of a very long alternation whose alternatives all begin with a
// literal; left empty when one begins otherwise.
void IndexPairs(const Program& p, const std::vector<std::int32_t>& chain, BranchIndex& idx) {
    std::vector<std::vector<std::int32_t>> pairs(65536);
    const auto add = [&](unsigned a, unsigned b, std::int32_t branch) { pairs[a << 8 | b].push_back(branch); };
    for (std::int32_t br : chain) {
        const Node& first = p.nodes[static_cast<std::size_t>(p.nodes[static_cast<std::size_t>(br)].x)];
        std::vector<std::pair<char32_t, char32_t>> chars;
        if (first.op == OpExactly) {
            const std::string& lit = p.literals[static_cast<std::size_t>(first.x)];
            if (lit.size() >= 2) {
                add(static_cast<unsigned char>(lit[0]), static_cast<unsigned char>(lit[1]), br);
                continue;
            }
            chars.emplace_back(static_cast<unsigned char>(lit[0]), static_cast<unsigned char>(lit[0]));
        } else if (first.op == OpExactlyCI) {
            chars = p.ciLiterals[static_cast<std::size_t>(first.x)];
        } else {
            return;
        }
        if (chars.size() >= 2 && chars[0].first < 0x80 && chars[0].second < 0x80 && chars[1].first < 0x80 &&
            chars[1].second < 0x80) {
            for (char32_t a : {chars[0].first, chars[0].second})
                for (char32_t b : {chars[1].first, chars[1].second})
                    add(static_cast<unsigned>(a), static_cast<unsigned>(b), br);
            continue;
        }
        // Any second byte: listed under every pair of its first byte(s).
        for (unsigned b = 0; b < 256; ++b) {
            add(static_cast<unsigned>(first.needA), b, br);
            if (first.needB != first.needA)
                add(static_cast<unsigned>(first.needB), b, br);
        }
    }
    // Variants of one literal may be listed twice: keep each list sorted and unique.
    for (auto& list : pairs) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    idx.byPair = std::move(pairs);
}

// Indexes every alternation of at least kMinIndexed alternatives by the first byte of
// each alternative, so that a position looks up its few candidates instead of walking all.
void IndexBranches(Program& p) {
    constexpr std::size_t kMinIndexed = 16;
    constexpr std::size_t kMinPairIndexed = 512;
    constexpr std::size_t kMaxEntries = 4'000'000;
    std::size_t entries = 0;
    for (std::size_t head = 0; head < p.nodes.size(); ++head) {
        const Node& h = p.nodes[head];
        if (h.op != OpBranch || h.branchIndex >= 0 || p.nodes[static_cast<std::size_t>(h.next)].op != OpBranch)
            continue;
        std::vector<std::int32_t> chain;
        for (auto b = static_cast<std::int32_t>(head); p.nodes[static_cast<std::size_t>(b)].op == OpBranch;
             b = p.nodes[static_cast<std::size_t>(b)].next)
            chain.push_back(b);
        if (chain.size() < kMinIndexed)
            continue;
        BranchIndex idx;
        idx.byByte.resize(257);
        for (std::int32_t b : chain) {
            const Node& first = p.nodes[static_cast<std::size_t>(p.nodes[static_cast<std::size_t>(b)].x)];
            if (first.op == OpExactly || first.op == OpExactlyCI) {
                idx.byByte[static_cast<std::size_t>(first.needA)].push_back(b);
                if (first.needB != first.needA)
                    idx.byByte[static_cast<std::size_t>(first.needB)].push_back(b);
                entries += 2;
            } else {
                for (auto& list : idx.byByte)
                    list.push_back(b);
                entries += 257;
            }
        }
        if (entries > kMaxEntries)
            return;
        if (chain.size() >= kMinPairIndexed)
            IndexPairs(p, chain, idx);
        const auto at = static_cast<std::int32_t>(p.branchIndexes.size());
        p.branchIndexes.push_back(std::move(idx));
        for (std::int32_t b : chain)
            p.nodes[static_cast<std::size_t>(b)].branchIndex = at;
    }
}

}  // namespace

void BuildFirstPairs(Program& p) {
    if (p.firstPairsTried || !p.firstAsciiOnly)
        return;
    p.firstPairsTried = true;
    auto pairs = std::make_unique<std::bitset<65536>>();
    if (LeadPairs(p, p.start, *pairs, 0))
        p.firstPairs = std::move(pairs);
}

void QuickTest(Program& p, const Ast& tree) {
    RepeatNeeds(p);
    IndexBranches(p);
    FirstFrom(p, p.start, p.firstSet);
    // The set word by word: a pattern's compile pays for these.
    std::uint64_t words[4];
    for (int w = 0; w < 4; ++w)
        words[w] = ByteWord(p.firstSet, w);
    p.firstAsciiOnly = (words[2] | words[3]) == 0;
    // One or two first bytes are searched directly. Bytes from C0 up always begin a
    // character; bytes 80 to BF may stand inside one.
    const bool noInner = words[2] == 0;  // 80 to BF
    if (noInner && p.firstSet.count() <= 2 && !p.firstSet.test(0)) {
        int n = 0;
        for (int w = 0; w < 4; ++w)
            for (std::uint64_t bits = words[w]; bits != 0; bits &= bits - 1)
                p.firstBytes[n++] = 64 * w + std::countr_zero(bits);
    }

    const Node& first = p.nodes[static_cast<std::size_t>(p.start)];
    if (first.op != OpBranch || p.nodes[static_cast<std::size_t>(first.next)].op == OpBranch)
        return;  // several top-level branches
    const Node& lead = p.nodes[static_cast<std::size_t>(first.x)];
    const bool alone = lead.next >= 0 && p.nodes[static_cast<std::size_t>(lead.next)].op == OpEnd;
    p.pureLiteral = alone && lead.op == OpExactly && p.literals.size() == 1;
    p.pureFolded = alone && lead.op == OpExactlyCI && p.ciLiterals.size() == 1;
    if (lead.op == OpExactly) {
        // A byte from 80 to BF (a stray byte of a broken pattern) may stand inside a character.
        const auto b = static_cast<unsigned char>(p.literals[static_cast<std::size_t>(lead.x)][0]);
        if (b < 0x80 || b >= 0xC0)
            p.leadChar = b;
        else
            p.pureLiteral = false;
    }
    if (lead.op == OpBol)
        p.anchored = true;
    if (lead.op == OpBolML)
        p.lineAnchored = true;
    // Every match contains the must-have literal, so any single-branch pattern may have
    // one; a text without it is refused with one scan. The longest wins; at equal length
    // an exact one (a faster scan), then the later one.
    {
        std::vector<MustLiteral> lits;
        MustPass(tree, lits);
        const MustLiteral* best = nullptr;
        double bestRarity = 0;
        for (const MustLiteral& l : lits) {
            const double r = Rarity(l);
            if (!best || r > bestRarity || (r == bestRarity && (!l.ci || best->ci))) {
                best = &l;
                bestRarity = r;
            }
        }
        if (best && !best->ci)
            p.mustHave = utf8::FromCodePoints(best->text);
        else if (best)
            for (char32_t c : best->text)
                p.mustHaveFolded.emplace_back(c, InvertCase(c));
        if (best) {
            MustPrefixBytes& before = p.beforeMust;
            if (!BytesBefore(tree, best->first, before.bytes))
                before.bytes.set();  // not reached: nothing is known
            before.stopCount = static_cast<int>(256 - before.bytes.count());
            for (int b = 0, n = 0; b < 256 && n < 2 && before.stopCount <= 2; ++b)
                if (!before.bytes.test(static_cast<std::size_t>(b)))
                    before.stops[n++] = static_cast<unsigned char>(b);
        }
        // A match starts where its leading literal does. A byte from 80 to BF (a stray
        // byte of a broken pattern) may stand inside a character: not for such a literal.
        if (best && FirstConsuming(tree) == best->first) {
            const unsigned char b1 = FirstByte(best->text[0]);
            const unsigned char b2 = best->ci ? FirstByte(InvertCase(best->text[0])) : b1;
            p.literalLead = (b1 < 0x80 || b1 >= 0xC0) && (b2 < 0x80 || b2 >= 0xC0);
        }
    }
    LeadRules(p, first.x);
}

}  // namespace regexpr
