// Readable forms of the parse tree and of the program, for tests and debugging.
#include <sstream>

#include "core/regex/RegExprProgram.h"

namespace regexpr {

namespace {

// Maps an opcode to its printed name; the switch names the single opcodes, then two ranges of 14
// codes each give "OPEN" and "CLOSE", and any other code prints "?".
const char* OpName(std::uint8_t op) {
    switch (op) {
        case OpEnd: return "END";
        case OpBol: return "BOL";
        case OpEol: return "EOL";
        case OpAny: return "ANY";
        case OpBranch: return "BRANCH";
        case OpBack: return "BACK";
        case OpExactly: return "EXACTLY";
        case OpNothing: return "NOTHING";
        case OpStar: return "STAR";
        case OpPlus: return "PLUS";
        case OpAnyDigit: return "ANYDIGIT";
        case OpNotDigit: return "NOTDIGIT";
        case OpBraces: return "BRACES";
        case OpComment: return "COMMENT";
        case OpExactlyCI: return "EXACTLYCI";
        case OpLoopEntry: return "LOOPENTRY";
        case OpLoop: return "LOOP";
        case OpAnyOf3: return "ANYOF3";
        case OpAnyBut3: return "ANYBUT3";
        case OpAnyOfSet: return "ANYOFSET";
        case OpBackRef: return "BSUBEXP";
        case OpBackRefCI: return "BSUBEXPCI";
        case OpStarNG: return "STARNG";
        case OpPlusNG: return "PLUSNG";
        case OpBracesNG: return "BRACESNG";
        case OpLoopNG: return "LOOPNG";
        case OpBolML: return "BOLML";
        case OpEolML: return "EOLML";
        case OpAnyML: return "ANYML";
        case OpBound: return "BOUND";
        case OpNotBound: return "NOTBOUND";
        default: break;
    }
    // Every code from OpOpen to OpOpen + 13 prints as "OPEN"; DumpProgram appends the group number
    // itself, so the name alone does not say which group.
    if (op >= OpOpen && op < OpOpen + 14)
        return "OPEN";
    if (op >= OpClose && op < OpClose + 14)
        return "CLOSE";
    return "?";
}

// Printable ASCII (32 to 126) prints as itself, and any other code point prints as \x{hex}: a tab
// (9) gives "\x{9}" and U+00E9 gives "\x{e9}".
std::string CharText(char32_t c) {
    if (c >= 32 && c < 127)
        return std::string(1, static_cast<char>(c));
    std::ostringstream o;
    o << "\\x{" << std::hex << static_cast<unsigned long>(c) << "}";
    return o.str();
}

// Puts a backslash before each double quote or backslash, so the three characters a"b print as
// "a\"b" and the output can be read back unambiguously.
void Quote(std::ostringstream& o, std::u32string_view text) {
    o << '"';
    for (char32_t c : text)
        o << (c == '"' || c == '\\' ? "\\" : "") << CharText(c);
    o << '"';
}

// Writes the tree as a parenthesised prefix form, recursing into the children with a space before
// each one; a group 1 around the literal ab followed by \d prints as (group 1 (cat "ab" \d)).
void TreeForm(std::ostringstream& o, const Ast& a) {
    const auto kids = [&] {
        for (const auto& k : a.kids) {
            o << ' ';
            TreeForm(o, *k);
        }
    };
    switch (a.kind) {
        case AstKind::Alt:
            o << "(alt";
            kids();
            o << ')';
            break;
        case AstKind::Concat:
            o << "(cat";
            kids();
            o << ')';
            break;
        case AstKind::Literal:
            o << (a.ci ? "i" : "");
            Quote(o, a.text);
            break;
        case AstKind::Class: {
            // A negated class opens with "[^"; after that, each range is printed in the order
            // Ranges returns it.
            o << '[' << (a.cls->negated ? "^" : "");
            for (const auto& [lo, hi] : a.cls->Ranges()) {
                o << CharText(lo);
                // A single character prints once and two neighbours print without a dash, so a..b
                // gives "ab" and a..z gives "a-z".
                if (hi > lo)
                    o << (hi > lo + 1 ? "-" : "") << CharText(hi);
            }
            o << ']';
            break;
        }
        case AstKind::AnyAll: o << "any"; break;
        case AstKind::AnyLine: o << "any-but-eol"; break;
        case AstKind::InputStart: o << "text-start"; break;
        case AstKind::InputEnd: o << "text-end"; break;
        case AstKind::LineStart: o << "line-start"; break;
        case AstKind::LineEnd: o << "line-end"; break;
        case AstKind::WordBoundary: o << "\\b"; break;
        case AstKind::NotWordBoundary: o << "\\B"; break;
        case AstKind::Digit: o << "\\d"; break;
        case AstKind::NotDigit: o << "\\D"; break;
        case AstKind::Group:
            o << "(group " << a.group;
            kids();
            o << ')';
            break;
        case AstKind::BackRef: o << (a.ci ? "i" : "") << "\\" << a.group; break;
        case AstKind::Nop: o << "nop"; break;
        case AstKind::Empty: o << "empty"; break;
        case AstKind::Repeat: {
            o << '(';
            // A '{' repeat with min equal to max prints as {n}, and an unbounded max leaves the
            // upper bound empty, as in {2,}; any other quantifier prints its own character. A
            // trailing "?" marks a lazy repeat, so a lazy {2,5} prints "({2,5}?" before its child.
            if (a.quant == '{' && a.min == a.max)
                o << '{' << a.min << '}';
            else if (a.quant == '{')
                o << '{' << a.min << ',' << (a.max == kUnboundedMax ? std::string() : std::to_string(a.max)) << '}';
            else
                o << a.quant;
            o << (a.greedy ? "" : "?");
            kids();
            o << ')';
            break;
        }
    }
}

}  // namespace

// Prints a header line, one line per node, the first-byte set, the literal facts and the strategy
// line, each ending in a newline. A node line holds the index, the name, any group number and
// operand, and "-> next" only when next is not negative.
std::string DumpProgram(const Program& p) {
    std::ostringstream o;
    o << "marker " << static_cast<int>(p.marker) << ", start " << p.start << "\n";
    for (std::size_t i = 0; i < p.nodes.size(); ++i) {
        const Node& nd = p.nodes[i];
        o << i << ": " << OpName(nd.op);
        // Group numbers count from 1, so OpOpen + 0 prints as "OPEN 1".
        if (nd.op >= OpOpen && nd.op < OpOpen + 14)
            o << " " << nd.op - OpOpen + 1;
        if (nd.op >= OpClose && nd.op < OpClose + 14)
            o << " " << nd.op - OpClose + 1;
        switch (nd.op) {
            // For these opcodes nd.x is an index into the program table that matches the opcode:
            // literals, ciLiterals or triples; for a set, nd.x itself is printed.
            case OpExactly: o << " \"" << p.literals[static_cast<std::size_t>(nd.x)] << "\""; break;
            case OpExactlyCI: {
                o << " \"";
                // Only the first member of each pair is printed.
                for (const auto& ch : p.ciLiterals[static_cast<std::size_t>(nd.x)])
                    o << CharText(ch.first);
                o << "\"";
                break;
            }
            case OpAnyOf3:
            case OpAnyBut3:
                for (char32_t c : p.triples[static_cast<std::size_t>(nd.x)])
                    o << " '" << CharText(c) << "'";
                break;
            case OpAnyOfSet: o << " set " << nd.x; break;
            case OpBackRef:
            case OpBackRefCI: o << " \\" << nd.group; break;
            case OpBranch: o << " alt " << nd.x; break;
            case OpStar:
            case OpStarNG:
            case OpPlus:
            case OpPlusNG:
            case OpBraces:
            case OpBracesNG:
                // Star, plus and brace nodes show their bounds and operand; disjointNext is shown
                // as "possessive".
                o << " {" << nd.min << "," << nd.max << "} operand " << nd.x;
                if (nd.disjointNext)
                    o << " possessive";
                break;
            case OpLoop:
            case OpLoopNG: o << " {" << nd.min << "," << nd.max << "} body " << nd.x; break;
            default: break;
        }
        if (nd.next >= 0)
            o << " -> " << nd.next;
        o << "\n";
    }
    o << "first:";
    // Lists every byte in firstSet as a decimal number, in rising order.
    for (std::size_t b = 0; b < 256; ++b)
        if (p.firstSet.test(b))
            o << " " << b;
    o << "\nlead " << p.leadChar << ", anchored " << (p.anchored ? 1 : 0) << ", must \"" << p.mustHave << "\"";
    if (!p.mustHaveFolded.empty()) {
        o << ", must-i \"";
        for (const auto& ch : p.mustHaveFolded)
            o << CharText(ch.first);
        o << "\"";
    }
    if (p.leadAnyLine)
        o << ", starts: line";
    if (p.leadAnyAll)
        o << ", starts: offset";
    if (p.leadRun)
        o << ", skips runs";
    if (p.literalLead)
        o << ", starts: literal";
    const Strategy& st = p.strategy;
    // Each table is indexed by the integer value of its Strategy field, so its order has to follow
    // that enum's order.
    static const char* const kPaths[] = {"literal", "folded word", "matcher"};
    static const char* const kStarts[] = {"offset", "literal", "lines", "bytes", "ascii bytes", "chars"};
    static const char* const kFilters[] = {"none", "literal reach", "literal lines"};
    static const char* const kRequired[] = {"none", "ahead", "last occurrence"};
    static const char* const kMatchers[] = {"dfa", "pike", "backtrack"};
    o << "\nstrategy " << kPaths[static_cast<int>(st.path)] << ", from " << kStarts[static_cast<int>(st.starts)]
      << ", filter " << kFilters[static_cast<int>(st.filter)] << ", literal "
      << kRequired[static_cast<int>(st.required)] << ", matcher " << kMatchers[static_cast<int>(st.matcher)];
    if (st.byPrefix)
        o << ", by prefix";
    o << "\n";
    return o.str();
}

// Unlike DumpProgram, the result has no trailing newline.
std::string DumpTree(const Ast& tree) {
    std::ostringstream o;
    TreeForm(o, tree);
    return o.str();
}

}  // namespace regexpr
