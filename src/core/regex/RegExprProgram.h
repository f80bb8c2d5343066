// Tested by tests/core/regex/regexpr_test.cpp and regexprdump_test.cpp
#pragma once

// Inner stages of the regular-expression engine: the parse tree, the node program it
// compiles to and the quick-test data computed from it. TRegExpr (RegExpr.h) is the
// only user; the stages are plain data so that each can be dumped and tested.

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/regex/RegExprError.h"

namespace regexpr {

// Modifier bits.
enum : unsigned {
    kModI = 1,
    kModR = 2,
    kModS = 4,
    kModG = 8,
    kModM = 16,
    kModX = 32,
    kModAll = 63,
};

constexpr int kMaxSlots = 15;  // slot 0 the whole match, 1 to 14 the groups
constexpr int kMaxLoopDepth = 10;
constexpr int kUnboundedMax = 2147483646;
constexpr unsigned char kProgramMarker = 216;

// Case inversion: the upper case, or the lower case when the upper case is the same.
char32_t InvertCase(char32_t c);

// The first byte of a character's UTF-8 form (a stray byte is itself).
inline unsigned char FirstByte(char32_t c) {
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    if (c >= 0xDC80 && c <= 0xDCFF)
        return static_cast<unsigned char>(c - 0xDC00);
    if (c < 0x800)
        return static_cast<unsigned char>(0xC0 | (c >> 6));
    if (c < 0x10000)
        return static_cast<unsigned char>(0xE0 | (c >> 12));
    return static_cast<unsigned char>(0xF0 | (c >> 18));
}

// Bytes 64 w to 64 w + 63 (w below 4) of a byte set as bits: sets are read a word at
// a time, not bit by bit.
inline std::uint64_t ByteWord(const std::bitset<256>& set, int w) {
    static const std::bitset<256> kWord(~std::uint64_t{0});
    return ((set >> (64 * w)) & kWord).to_ullong();
}

// A set of code points: a bit map for the low range plus sorted, merged ranges above it.
class CharClass {
public:
    // Members above the low range are only collected here; Normalize sorts and merges
    // them once all are in (per member it would make a long class quadratic).
    void Add(char32_t c);
    void AddRange(char32_t lo, char32_t hi);
    void Normalize();
    // Adds the case inversion of every member.
    void AddCaseInversions();
    bool Has(char32_t c) const {
        const bool in = c < 256 ? low_.test(c) : HasHigh(c);
        return in != negated;
    }
    // Number of distinct members before negation, counted up to limit.
    std::size_t CountUpTo(std::size_t limit) const;
    // The members in rising order, at most limit of them.
    std::vector<char32_t> Members(std::size_t limit) const;
    // Whether some member (after negation) is outside ASCII.
    bool MayMatchNonAscii() const;
    // The members (before negation) as merged ranges in rising order.
    std::vector<std::pair<char32_t, char32_t>> Ranges() const;
    // Whether some member (before negation) is outside ASCII.
    bool HasNonAscii() const;
    bool operator==(const CharClass&) const = default;
    // Equal classes hash alike.
    std::uint64_t Hash() const;
    // Members 64 w to 64 w + 63 (w below 4) as bits, before negation.
    std::uint64_t LowWord(int w) const;

    bool negated = false;

private:
    bool HasHigh(char32_t c) const;

    std::bitset<256> low_;
    std::vector<std::pair<char32_t, char32_t>> high_;
};

// ---- Parse tree ----

enum class AstKind {
    Alt,      // kids: branches
    Concat,   // kids: pieces
    Literal,  // text, ci
    Class,    // cls
    AnyAll,   // "." with s on
    AnyLine,  // "." with s off
    InputStart,
    InputEnd,
    LineStart,
    LineEnd,
    WordBoundary,
    NotWordBoundary,
    Digit,
    NotDigit,
    Group,    // group, kids[0]: an Alt
    BackRef,  // group, ci
    Nop,
    Empty,
    Repeat,  // quant, min, max, greedy, kids[0]
};

struct Ast {
    explicit Ast(AstKind k) : kind(k) {}
    AstKind kind;
    std::u32string text;
    bool ci = false;
    std::unique_ptr<CharClass> cls;
    int group = 0;
    char quant = 0;  // '*', '+', '?' or '{'
    int min = 0, max = 0;
    bool greedy = true;
    bool width = false;   // always consumes at least one character
    bool simple = false;  // a single-character operand for the counting repeats
    std::vector<std::unique_ptr<Ast>> kids;
};

// A compile error: code and the number of pattern bytes before the parse position.
struct ParseError {
    int code;
    int pos;
};

// Parses pattern (already cut at its first NUL) with the given modifiers.
// Throws ParseError.
std::unique_ptr<Ast> Parse(std::string_view pattern, unsigned modifiers);

// ---- Program ----

enum Op : std::uint8_t {
    OpEnd = 0,
    OpBol = 1,
    OpEol = 2,
    OpAny = 3,
    OpBranch = 6,
    OpBack = 7,
    OpExactly = 8,
    OpNothing = 9,
    OpStar = 10,
    OpPlus = 11,
    OpAnyDigit = 12,
    OpNotDigit = 13,
    OpBraces = 18,
    OpComment = 19,
    OpExactlyCI = 20,
    OpLoopEntry = 23,
    OpLoop = 24,
    OpAnyOf3 = 25,
    OpAnyBut3 = 26,
    OpAnyOfSet = 27,
    OpBackRef = 28,
    OpBackRefCI = 29,
    OpStarNG = 30,
    OpPlusNG = 31,
    OpBracesNG = 32,
    OpLoopNG = 33,
    OpBolML = 34,
    OpEolML = 35,
    OpAnyML = 36,
    OpBound = 37,
    OpNotBound = 38,
    OpOpen = 40,   // 40 to 53: group 1 to 14 opens
    OpClose = 55,  // 55 to 68: group 1 to 14 closes
};

struct Node {
    std::uint8_t op = OpEnd;
    std::int32_t next = -1;  // next node of the sequence, -1 none
    // Operand by opcode: the simple operand node (repeats), the alternative's first
    // node (branch), the loop body (loop end), the literal or class index.
    std::int32_t x = -1;
    std::int32_t min = 0, max = 0;  // repeats and loops
    std::int32_t group = 0;         // back-references
    // Counting repeats: the operand never matches the first character of what follows
    // (a literal, a one-character node or a repeat of at least one), so a shorter run can
    // never be followed by it (no walk back).
    bool disjointNext = false;
    // Counting repeats: the group of the back-reference that follows (plus 0x80 when it
    // compares case-insensitively), 0 none; a run must end where its copy's first
    // character stands.
    std::uint8_t refNext = 0;
    // Counting repeats followed by a literal: the byte(s) the literal can begin with;
    // literals: the byte(s) they begin with.
    std::int16_t needA = -1, needB = -1;
    // Branch nodes of a long alternation: its index in Program::branchIndexes, or -1.
    std::int32_t branchIndex = -1;
};

// The branch nodes of one long alternation that are worth trying, by the byte at the
// position (256: the end of the text), in chain order: one whose alternative begins with a
// literal is listed under that literal's first byte(s) only.
struct BranchIndex {
    std::vector<std::vector<std::int32_t>> byByte;  // 257 lists
    // Very long alternations of literals: the same by the first two bytes (b0 << 8 | b1),
    // for positions with two bytes left; empty when not built.
    std::vector<std::vector<std::int32_t>> byPair;
};

// The same pattern as a Thompson NFA for the linear matcher (RegExprPike.cpp): every
// instruction either consumes one character or is an empty step. Counted repeats are
// written out, so the matcher keeps no counters and each instruction is live at most once
// per position. The consuming instructions and the end come before the empty steps.
enum NfaOp : std::uint8_t {
    NfaMatch,
    NfaChar,      // a
    NfaCharCI,    // a or b
    NfaClass,     // classes[cls]
    NfaAny,       // any character
    NfaAnyLine,   // any character but a line break
    NfaDigit,     // 0 to 9
    NfaNotDigit,  // any character but 0 to 9
    NfaSplit,     // out first, then out1
    NfaSave,      // slot a := position
    NfaAssert,    // zero-width test a: OpBol, OpEol, OpBolML, OpEolML, OpBound or OpNotBound
    NfaJump,
};

struct NfaInst {
    NfaOp op = NfaMatch;
    std::int32_t out = -1;
    std::int32_t out1 = -1;
    char32_t a = 0, b = 0;
    std::int32_t cls = -1;
};

struct Nfa {
    std::vector<NfaInst> insts;
    std::vector<CharClass> classes;
    std::int32_t start = -1;  // -1: none built (back-references, or too big written out)
    int slots = 2;            // start and end of the whole match and of each group
};

// Bytes that a stretch of text may hold; the few outside are searched for directly.
struct MustPrefixBytes {
    std::bitset<256> bytes;
    int stopCount = 0;            // how many bytes are outside
    unsigned char stops[2] = {};  // they, when at most two
};

// Which matcher answers a search: the DFA (the Pike VM where it gives up), the Pike VM
// alone, or the backtracker (back-references, or when asked for).
enum class MatcherKind : std::uint8_t { Dfa, Pike, Backtrack };

// How a search of the pattern runs, chosen once from the quick-test data when it is
// compiled: TRegExpr::ExecAt dispatches on it.
struct Strategy {
    enum class Path : std::uint8_t {
        Literal,     // the pattern is one exact literal: a scan finds the match
        FoldedWord,  // one case-insensitive literal: compared in place where its first bytes stand
        Matcher,     // start positions fed to the matcher
    };
    // Where a match may start: the offset alone, where the required literal stands, line
    // starts, where the lead byte or the one or two first bytes stand, where a first byte
    // stands (ASCII, byte by byte), where a character with a first byte begins.
    enum class Starts : std::uint8_t { Offset, Literal, Lines, Bytes, AsciiBytes, Chars };
    // The starts that reach the literal's next occurrence, those in lines that hold it.
    enum class Filter : std::uint8_t { None, LiteralReach, LiteralLines };
    // How the required literal refuses a text: by a scan ahead as the search goes (the
    // linear matcher), or by its last occurrence, after which no match starts.
    enum class Required : std::uint8_t { None, Ahead, LastOccurrence };

    Path path = Path::Matcher;
    Starts starts = Starts::Chars;
    Filter filter = Filter::None;
    Required required = Required::None;
    MatcherKind matcher = MatcherKind::Dfa;
    MatcherKind wanted = MatcherKind::Dfa;  // what the caller asked for when it was chosen
    bool onlyFrom = false;                  // no start but the offset can match
    // The backtracker reads growing starts of a text not yet cut at its first NUL.
    bool byPrefix = false;
    bool insidePair = true;               // line starts include the one between a pair's CR and LF
    std::int16_t byteA = -1, byteB = -1;  // the lead byte, or the one or two first bytes
};

struct Program {
    unsigned char marker = kProgramMarker;
    unsigned modifiers = 0;  // modifiers it was compiled with
    std::int32_t start = -1;
    std::vector<Node> nodes;
    std::vector<std::string> literals;                                   // exact, UTF-8
    std::vector<std::vector<std::pair<char32_t, char32_t>>> ciLiterals;  // char, inversion
    std::vector<CharClass> classes;
    std::vector<std::array<char32_t, 3>> triples;

    // Quick-test data. The first-character set holds first bytes of the UTF-8 form;
    // bit 0 stands for the end of the input.
    std::bitset<256> firstSet;
    int leadChar = -1;  // first byte of a leading exact literal
    bool anchored = false;
    // The longest literal every match passes through: exact bytes, or folded (each
    // character with its inversion) when it is case-insensitive. A text without it is
    // refused with one scan, and no match starts after its last occurrence.
    std::string mustHave;
    std::vector<std::pair<char32_t, char32_t>> mustHaveFolded;
    bool firstAsciiOnly = false;   // no first byte above 127: start positions scan byte-wise
    int firstBytes[2] = {-1, -1};  // the only first bytes, when there are one or two
    bool lineAnchored = false;     // starts with a line start: only line starts can match
    bool pureLiteral = false;      // the whole pattern is one exact literal (literals[0])
    bool pureFolded = false;       // the whole pattern is one case-insensitive literal (ciLiterals[0])
    // A leading ".*" or ".+" (outside any alternation): with s off a match can start only
    // at the offset or a line start, with s on only at the offset, since from any later
    // start in the same line the same rest would match from the earlier one too.
    bool leadAnyLine = false;
    bool leadAnyAll = false;
    // The first node is a greedy "*" or "+" on a one-character operand: when an attempt
    // fails, no start inside the run it counted can succeed (the rest sees the same
    // positions), so the search goes on after that run.
    bool leadRun = false;
    // The bytes a match may hold before the must-have literal (what the part of the
    // pattern before it can match): no match starts before a byte outside them that
    // comes before the literal's next occurrence.
    MustPrefixBytes beforeMust;
    // No node can match a CR or LF: every match lies within one line, so only lines that
    // hold the must-have literal need to be tried.
    bool lineBound = false;
    // lineBound, and no node reads the text's own start or end or refers back to a group
    // (see TRegExpr::MatchesStayInLines).
    bool staysInLines = false;
    // The must-have literal is the first thing every match consumes: matches start only
    // where it stands.
    bool literalLead = false;
    // Every match begins with a literal of two ASCII characters or more: the possible
    // first two bytes (b0 << 8 | b1); none otherwise. Built by BuildFirstPairs where a
    // search steps by first bytes over a text that is not short.
    std::unique_ptr<std::bitset<65536>> firstPairs;
    bool firstPairsTried = false;
    std::vector<BranchIndex> branchIndexes;
    // The first node every match consumes with, when it is a possessive "*" or "+" of one
    // character (-1: none): a start inside the run one attempt counted reaches the same run
    // end. When what follows the run must consume a character there, the bytes that
    // character can begin with: where the run end holds none of them, no start inside the
    // run can match.
    std::int32_t leadPossessive = -1;
    bool leadFollowKnown = false;
    std::bitset<256> leadFollow;
    // When every match begins with a group that holds just that run, then one node F, then
    // a copy of the group (as "(\w+)\s+\1"): F (-1: none). F is a repeat of characters the
    // run never holds, or a node of fixed width; either way the copy stands where F's
    // longest match ends, so a start whose byte is not there cannot match.
    std::int32_t leadCopyFollow = -1;
    bool leadCopyFolded = false;  // the copy compares case-insensitively
    Nfa nfa;
    Strategy strategy;
};

// Whether the case-insensitive literal chars (each with its inversion) stands at pos of
// in; end gets the position after it. atEnd, when given, is set when in ended first.
bool MatchFolded(std::string_view in, std::size_t pos, const std::vector<std::pair<char32_t, char32_t>>& chars,
                 std::size_t& end, bool* atEnd = nullptr);

// Compiles a parse tree into a program with its quick-test data.
std::unique_ptr<Program> Compile(const Ast& tree, unsigned modifiers);
// Fills the quick-test data of a program compiled from tree (RegExprQuick.cpp).
void QuickTest(Program& p, const Ast& tree);

// Fills p.firstPairs (once) when no first byte is above ASCII.
void BuildFirstPairs(Program& p);

// Builds p.nfa from tree, or leaves it without start when the tree holds a back-reference,
// counted loops nested deeper than the backtracker allows, or too many instructions.
void CompileNfa(Program& p, const Ast& tree);

// The strategy of a compiled program (its NFA built) for the matcher wanted and the line
// separators: plainSeps when they are CR and LF alone or as a pair.
Strategy ChooseStrategy(const Program& p, MatcherKind wanted, bool plainSeps, bool havePair);

// Readable listing of a program, one node a line, then the quick-test data.
std::string DumpProgram(const Program& prog);

// The parse tree on one line, as nested forms: (cat "ab" (* [a-c])).
std::string DumpTree(const Ast& tree);

}  // namespace regexpr
