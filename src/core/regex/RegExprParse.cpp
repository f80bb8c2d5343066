// Pattern text -> parse tree. Tested by tests/core/regex/regexpr_test.cpp
#include <algorithm>

#include "core/regex/RegExprProgram.h"
#include "platform/text/Unicode.h"

namespace regexpr {

// ---- Parser ----

namespace {

// Characters that end a literal run in ParseLiteralRun unless one is the run's first character.
// "{" is here so that a brace quantifier after a run gets seen, while a lone "{" at atom position
// is still read as a literal.
constexpr std::string_view kSpecial = "^$.[()|?+*\\{";
// Members of \s and \S, both as atoms and inside classes. IsXSpace uses a different set: it has no
// form feed.
constexpr std::string_view kSpaceChars = " \t\n\r\f";
// Members of \w and \W, ASCII only: digits, letters and underscore.
constexpr std::string_view kWordChars = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";

// Cyrillic letters whose ranges modifier r widens.
constexpr char32_t kCyrSmallA = 0x430, kCyrSmallYa = 0x44F, kCyrSmallYo = 0x451;
// The yo code points lie outside both A..YA spans (0x451 > 0x44F and 0x401 < 0x410), so AddRange
// has to add them one by one.
constexpr char32_t kCyrCapA = 0x410, kCyrCapYa = 0x42F, kCyrCapYo = 0x401;

// Gives 0..15 for a hex digit in either case and -1 for anything else. Both HexEscape paths turn
// -1 into kBadHexDigit.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Characters that modifier x skips between atoms and inside literal runs. Form feed is not among
// them.
bool IsXSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A recursive-descent parser: ParseAlt calls ParseBranch, which calls ParsePiece, which calls
// ParseAtom, and groups recurse back into ParseAlt. All levels share the byte offset pos_ into p_
// and the current modifier bits mods_. Each node copies the modifiers in force when it is built.
// Any error throws ParseError at pos_. An instance is meant for one Run.
class Parser {
public:
    // The pattern is held as a string_view, so its text must outlive the parser.
    Parser(std::string_view pat, unsigned mods) : p_(pat), mods_(mods) {}

    // Returns the root Alt node or throws ParseError.
    std::unique_ptr<Ast> Run() {
        auto tree = ParseAlt();
        if (pos_ < p_.size())  // only a ")" can stop the top-level alternation
            Fail(kUnmatchedClose);
        return tree;
    }

private:
    // Records pos_ at the moment of the throw. TryBraces and ParsePiece move pos_ back first so
    // the error points at the number or the operator.
    [[noreturn]] void Fail(int code) { throw ParseError{code, static_cast<int>(pos_)}; }
    bool AtEnd() const { return pos_ >= p_.size(); }
    // Gives '\0' past the end, so callers that test for a specific character also check AtEnd to
    // tell a real NUL byte in the pattern apart from the end.
    char Peek(std::size_t ahead = 0) const { return pos_ + ahead < p_.size() ? p_[pos_ + ahead] : '\0'; }
    bool Mod(unsigned bit) const { return (mods_ & bit) != 0; }

    // Decodes one UTF-8 character and advances by its byte length, which keeps pos_ a byte offset.
    char32_t NextChar() {
        std::size_t len;
        const char32_t c = utf8::Decode(p_, pos_, len);
        pos_ += len;
        return c;
    }

    // Always wraps the branches in an Alt, even when there is only one. Width, meaning the node
    // always consumes input, holds only if every branch has it. For "a|" the second branch is
    // Empty, so the Alt has no width.
    std::unique_ptr<Ast> ParseAlt() {
        auto alt = std::make_unique<Ast>(AstKind::Alt);
        alt->width = true;
        for (;;) {
            auto br = ParseBranch();
            alt->width = alt->width && br->width;
            alt->kids.push_back(std::move(br));
            // Stops at the end or at any character other than "|". A ")" is left in place for
            // ParseParen or Run.
            if (Peek() != '|' || AtEnd())
                break;
            ++pos_;
        }
        return alt;
    }

    // Width holds if any piece consumes. An empty branch, as in "(|a)", gets an Empty node so that
    // no Concat is left with no kids.
    std::unique_ptr<Ast> ParseBranch() {
        auto seq = std::make_unique<Ast>(AstKind::Concat);
        while (!AtEnd() && Peek() != '|' && Peek() != ')') {
            auto piece = ParsePiece();
            seq->width = seq->width || piece->width;
            seq->kids.push_back(std::move(piece));
        }
        if (seq->kids.empty())
            seq->kids.push_back(std::make_unique<Ast>(AstKind::Empty));
        return seq;
    }

    // Reads a brace quantifier at pos_ when one stands there; leaves pos_ alone otherwise.
    bool TryBraces(int& mn, int& mx) {
        // Accepts {n}, {n,} and {n,m}, with at least one digit before the optional comma. Without
        // a closing "}" it returns false.
        std::size_t i = pos_ + 1;
        const auto digits = [&](std::size_t from) {
            std::size_t j = from;
            while (j < p_.size() && p_[j] >= '0' && p_[j] <= '9')
                ++j;
            return j;
        };
        const std::size_t e1 = digits(i);
        // No leading digit means "{,2}" or "{x}" is not a quantifier. The caller then reads the
        // "{" as a literal.
        if (e1 == i || e1 >= p_.size())
            return false;
        std::size_t e2 = e1, s2 = e1;
        bool hasComma = false;
        // The digits after the comma may be empty, which makes the count unbounded, as in "{2,}".
        if (p_[e1] == ',') {
            hasComma = true;
            s2 = e1 + 1;
            e2 = digits(s2);
            if (e2 >= p_.size() || p_[e2] != '}')
                return false;
        } else if (p_[e1] != '}') {
            return false;
        }
        const auto number = [&](std::size_t from, std::size_t to) {
            // More than eight digits fails at the start of the number. Eight digits reach at most
            // 99,999,999, which fits in an int.
            if (to - from > 8) {
                pos_ = from;
                Fail(kBracesTooBig);
            }
            int v = 0;
            for (std::size_t j = from; j < to; ++j)
                v = v * 10 + (p_[j] - '0');
            return v;
        };
        mn = number(i, e1);
        if (!hasComma)
            mx = mn;
        else if (e2 == s2)
            mx = kUnboundedMax;
        else
            mx = number(s2, e2);
        // pos_ moves past "}" before the check. So "{3,2}" sets mn 3 and mx 2 and fails with
        // kBracesMinAboveMax just after the brace.
        pos_ = e2 + 1;
        if (mn > mx)
            Fail(kBracesMinAboveMax);
        return true;
    }

    // Tells whether a quantifier begins at at without moving pos_. For "{" it runs TryBraces with
    // pos_ saved and restored. ParseLiteralRun uses it to split off its last character.
    bool QuantifierAt(std::size_t at) {
        if (at >= p_.size())
            return false;
        const char c = p_[at];
        if (c == '*' || c == '+' || c == '?')
            return true;
        if (c != '{')
            return false;
        const std::size_t save = pos_;
        pos_ = at;
        int a, b;
        bool ok = false;
        try {
            ok = TryBraces(a, b);
        } catch (const ParseError&) {
            ok = true;  // a malformed count is still a quantifier; reported when parsed
        }
        pos_ = save;
        return ok;
    }

    // Parses an atom followed by an optional quantifier. If a "{" does not form a valid count, the
    // atom is returned as is, and the "{" becomes the first character of the next literal run.
    std::unique_ptr<Ast> ParsePiece() {
        auto atom = ParseAtom();
        const char op = Peek();
        if (AtEnd() || (op != '*' && op != '+' && op != '?' && op != '{'))
            return atom;
        const std::size_t opPos = pos_;
        int mn = 0, mx = 0;
        if (op == '{') {
            if (!TryBraces(mn, mx))
                return atom;
        } else {
            ++pos_;
            mn = op == '+' ? 1 : 0;
            mx = op == '?' ? 1 : kUnboundedMax;
        }
        // Only "?" may follow an operand without width, so "(a?)*", "^+" and "\1{2}" fail. The
        // error is reported at the operator.
        if (op != '?' && !atom->width) {
            pos_ = opPos;
            Fail(kEmptyOperand);
        }
        bool greedy = true;
        if (Peek() == '?' && !AtEnd()) {
            greedy = false;
            ++pos_;
        }
        // Without modifier g every quantifier becomes lazy, whether or not a "?" follows it.
        if (!Mod(kModG))
            greedy = false;
        if (!AtEnd() && (Peek() == '*' || Peek() == '+' || Peek() == '?' || Peek() == '{'))
            Fail(kNestedQuantifier);
        auto rep = std::make_unique<Ast>(AstKind::Repeat);
        rep->quant = op;
        rep->min = mn;
        rep->max = mx;
        rep->greedy = greedy;
        // The repeat consumes only if at least one copy is required and the body consumes.
        // "a{0,3}" therefore has no width.
        rep->width = mn > 0 && atom->width;
        rep->kids.push_back(std::move(atom));
        return rep;
    }

    // Translation of the escape whose letter is at pos_; advances past it.
    char32_t TranslateEscape() {
        const char c = Peek();
        switch (c) {
            case 'a': ++pos_; return 7;
            case 'e': ++pos_; return 27;
            case 'f': ++pos_; return 12;
            case 'n': ++pos_; return 10;
            case 'r': ++pos_; return 13;
            case 't': ++pos_; return 9;
            case 'x': return HexEscape();
            default: return NextChar();
        }
    }

    // Two forms are read. \x{h...} takes one or more hex digits with a value of at most 0xFF,
    // checked after each digit, so "\x{100}" fails on its third digit. \xhh takes exactly two
    // digits. "\x{}" fails with kNoHexCode.
    char32_t HexEscape() {
        ++pos_;  // past the x
        if (AtEnd())
            Fail(kNoHexCode);
        if (Peek() == '{') {
            ++pos_;
            unsigned v = 0;
            bool any = false;
            while (true) {
                if (AtEnd())
                    Fail(kNoHexCode);
                const char c = Peek();
                if (c == '}')
                    break;
                const int h = HexValue(c);
                if (h < 0)
                    Fail(kBadHexDigit);
                v = v * 16 + static_cast<unsigned>(h);
                if (v > 0xFF)
                    Fail(kHexCodeTooBig);
                any = true;
                ++pos_;
            }
            if (!any)
                Fail(kNoHexCode);
            ++pos_;
            return v;
        }
        unsigned v = 0;
        for (int i = 0; i < 2; ++i) {
            if (AtEnd())
                Fail(kNoHexCode);
            const int h = HexValue(Peek());
            if (h < 0)
                Fail(kBadHexDigit);
            v = v * 16 + static_cast<unsigned>(h);
            ++pos_;
        }
        return v;
    }

    // Case-insensitivity is taken from mods_ when the node is built, so "(?i)" affects only what
    // follows it.
    std::unique_ptr<Ast> MakeLiteral(std::u32string text) {
        auto a = std::make_unique<Ast>(AstKind::Literal);
        a->simple = text.size() == 1;
        a->width = true;
        a->ci = Mod(kModI);
        a->text = std::move(text);
        return a;
    }

    // For nodes that match exactly one character. The flag simple marks them as such.
    std::unique_ptr<Ast> MakeSimple(AstKind k) {
        auto a = std::make_unique<Ast>(k);
        a->width = true;
        a->simple = true;
        return a;
    }

    // Builds \s, \S, \w or \W from an ASCII member list. The uppercase forms only set negated.
    std::unique_ptr<Ast> MakeNamedClass(std::string_view members, bool negated) {
        auto a = MakeSimple(AstKind::Class);
        a->cls = std::make_unique<CharClass>();
        for (char c : members)
            a->cls->Add(static_cast<unsigned char>(c));
        a->cls->negated = negated;
        return a;
    }

    // Under modifier x, whitespace or "#" at atom position is skipped and yields a Nop. The nodes
    // for "^", "$" and "." are chosen by modifiers m and s at this point.
    std::unique_ptr<Ast> ParseAtom() {
        const char c = Peek();
        if (Mod(kModX) && (IsXSpace(c) || c == '#')) {
            SkipXSpace();
            return std::make_unique<Ast>(AstKind::Nop);
        }
        switch (c) {
            case '^': ++pos_; return std::make_unique<Ast>(Mod(kModM) ? AstKind::LineStart : AstKind::InputStart);
            case '$': ++pos_; return std::make_unique<Ast>(Mod(kModM) ? AstKind::LineEnd : AstKind::InputEnd);
            case '.': ++pos_; return MakeSimple(Mod(kModS) ? AstKind::AnyAll : AstKind::AnyLine);
            case '[': ++pos_; return ParseClass();
            case '(': ++pos_; return ParseParen();
            case '|':
            // ParseBranch stops before "|" and ")", so reaching them here means the parser itself
            // went wrong.
            case ')': Fail(kInternalUrp);
            case '?':
            case '+':
            // A quantifier with nothing before it, as in "*a" or "a|+b".
            case '*': Fail(kQuantifierFollowsNothing);
            case '\\': ++pos_; return ParseEscapeAtom();
            default: return ParseLiteralRun();
        }
    }

    // A "#" comment runs to the end of the line. The line break that ends it is then skipped as
    // whitespace on the next pass.
    void SkipXSpace() {
        while (!AtEnd()) {
            const char c = Peek();
            if (IsXSpace(c)) {
                ++pos_;
            } else if (c == '#') {
                while (!AtEnd() && Peek() != '\r' && Peek() != '\n')
                    ++pos_;
            } else {
                break;
            }
        }
    }

    std::unique_ptr<Ast> ParseEscapeAtom() {
        if (AtEnd())
            Fail(kTrailingBackslash);
        const char c = Peek();
        // Only one digit is read, so "\12" is back-reference 1 followed by a literal "2".
        if (c >= '1' && c <= '9') {
            ++pos_;
            auto a = MakeSimple(AstKind::BackRef);
            // The copy of an empty group is empty: a loop over it could turn forever.
            a->width = false;
            a->group = c - '0';
            a->ci = Mod(kModI);
            return a;
        }
        switch (c) {
            // \A and \Z give the same nodes as "^" and "$" without modifier m.
            case 'A': ++pos_; return std::make_unique<Ast>(AstKind::InputStart);
            case 'Z': ++pos_; return std::make_unique<Ast>(AstKind::InputEnd);
            case 'b': ++pos_; return std::make_unique<Ast>(AstKind::WordBoundary);
            case 'B': ++pos_; return std::make_unique<Ast>(AstKind::NotWordBoundary);
            case 'd': ++pos_; return MakeSimple(AstKind::Digit);
            case 'D': ++pos_; return MakeSimple(AstKind::NotDigit);
            case 's': ++pos_; return MakeNamedClass(kSpaceChars, false);
            case 'S': ++pos_; return MakeNamedClass(kSpaceChars, true);
            case 'w': ++pos_; return MakeNamedClass(kWordChars, false);
            case 'W': ++pos_; return MakeNamedClass(kWordChars, true);
            default: return MakeLiteral(std::u32string(1, TranslateEscape()));
        }
    }

    // Gathers consecutive plain characters into one Literal. Under modifier x, whitespace inside
    // the run is dropped and "#" ends the run.
    std::unique_ptr<Ast> ParseLiteralRun() {
        std::u32string text;
        std::size_t lastStart = pos_;  // where the last collected character begins
        // The first character may be a "{" standing where an atom is expected.
        bool first = true;
        while (!AtEnd()) {
            const char c = Peek();
            // Letting the first character through lets "a{x" parse: "a" is one run, the failed
            // brace leaves "{", and a new run starts with "{x".
            if (!first && kSpecial.find(c) != std::string_view::npos)
                break;
            if (Mod(kModX)) {
                if (c == '#')
                    break;
                if (IsXSpace(c)) {
                    ++pos_;
                    continue;
                }
            }
            // Remembers the byte start of each collected character so the last one can be put
            // back.
            lastStart = pos_;
            text.push_back(NextChar());
            first = false;
        }
        // For "abc*" the run collects "abc" and sees "*". It drops "c" and moves back to it, so
        // the result is Literal "ab" followed by the piece "c*". A run of one character keeps it.
        if (text.size() > 1 && QuantifierAt(pos_)) {
            // The quantifier takes the last character alone.
            text.pop_back();
            pos_ = lastStart;
        }
        return MakeLiteral(std::move(text));
    }

    // "(?#...)" is a comment up to the first ")". Any other "(?" reads inline modifiers, which
    // last until the enclosing group closes. Plain "(" opens a capturing group, numbered in order
    // of its "(".
    std::unique_ptr<Ast> ParseParen() {
        if (Peek() == '?' && !AtEnd()) {
            ++pos_;
            if (Peek() == '#' && !AtEnd()) {
                while (!AtEnd() && Peek() != ')')
                    ++pos_;
                if (AtEnd())
                    Fail(kUnclosedComment);
                ++pos_;
                return std::make_unique<Ast>(AstKind::Nop);
            }
            ParseInlineModifiers();
            return std::make_unique<Ast>(AstKind::Nop);
        }
        // Group numbers stay below kMaxSlots. The last allowed number is kMaxSlots - 1.
        if (groups_ >= kMaxSlots - 1)
            Fail(kTooManyGroups);
        auto g = std::make_unique<Ast>(AstKind::Group);
        g->group = ++groups_;
        // Modifiers are restored at ")". In "((?i)a)b" the "b" is case-sensitive again.
        const unsigned saved = mods_;
        auto body = ParseAlt();
        if (Peek() != ')' || AtEnd())
            Fail(kUnmatchedOpen);
        ++pos_;
        mods_ = saved;
        g->width = body->width;
        g->kids.push_back(std::move(body));
        return g;
    }

    // Letters may be in either case. After a "-", the letters clear their bits, so "(?i-s)" sets i
    // and clears s. An unknown letter, or reaching the end before ")", fails.
    void ParseInlineModifiers() {
        bool on = true;
        for (;;) {
            if (AtEnd())
                Fail(kBadInlineModifier);
            const char c = Peek();
            if (c == ')') {
                ++pos_;
                return;
            }
            if (c == '-') {
                on = false;
            } else {
                unsigned bit = 0;
                switch (c) {
                    case 'i':
                    case 'I': bit = kModI; break;
                    case 'r':
                    case 'R': bit = kModR; break;
                    case 's':
                    case 'S': bit = kModS; break;
                    case 'g':
                    case 'G': bit = kModG; break;
                    case 'm':
                    case 'M': bit = kModM; break;
                    case 'x':
                    case 'X': bit = kModX; break;
                    default: Fail(kBadInlineModifier);
                }
                mods_ = on ? (mods_ | bit) : (mods_ & ~bit);
            }
            ++pos_;
        }
    }

    // True when \d, \D, \s, \S, \w or \W starts at at. In "[a-\d]" this keeps the "-" from
    // starting a range, so the "-" becomes a literal member.
    bool ClassEscapeAhead(std::size_t at) const {
        return at + 1 < p_.size() && p_[at] == '\\' &&
               std::string_view("dDsSwW").find(p_[at + 1]) != std::string_view::npos;
    }

    // One member character of a class at pos_ (an escape is translated).
    char32_t ClassChar() {
        if (Peek() == '\\') {
            ++pos_;
            if (AtEnd())
                Fail(kClassTrailingBackslash);
            return TranslateEscape();
        }
        return NextChar();
    }

    // A "^" right after "[" negates the class. A "]" as the first member is literal, so "[]a]"
    // holds "]" and "a". A "-" makes a range only between a single character and a following
    // member that is neither "]" nor a class escape. Otherwise it is literal, as in "[a-]".
    std::unique_ptr<Ast> ParseClass() {
        auto a = MakeSimple(AstKind::Class);
        a->cls = std::make_unique<CharClass>();
        CharClass& cls = *a->cls;
        if (Peek() == '^' && !AtEnd()) {
            cls.negated = true;
            ++pos_;
        }
        bool first = true;
        bool havePrev = false;  // the last member was a single character
        char32_t prev = 0;
        for (;;) {
            if (AtEnd())
                Fail(kUnmatchedBracket);
            const char c = Peek();
            if (c == ']' && !first)
                break;
            first = false;
            if (c == '-' && havePrev && pos_ + 1 < p_.size() && p_[pos_ + 1] != ']' && !ClassEscapeAhead(pos_ + 1)) {
                ++pos_;
                const char32_t hi = ClassChar();
                AddRange(cls, prev, hi);
                // Clearing havePrev stops chained ranges. In "[a-c-e]" the second "-" and "e" are
                // literal members.
                havePrev = false;
                continue;
            }
            if (c == '\\') {
                ++pos_;
                if (AtEnd())
                    Fail(kClassTrailingBackslash);
                const char e = Peek();
                if (e == 'd') {
                    ++pos_;
                    cls.AddRange('0', '9');
                    havePrev = false;
                    continue;
                }
                if (e == 's' || e == 'w') {
                    ++pos_;
                    for (char m : e == 's' ? kSpaceChars : kWordChars)
                        cls.Add(static_cast<unsigned char>(m));
                    havePrev = false;
                    continue;
                }
                prev = TranslateEscape();
            } else {
                prev = NextChar();
            }
            cls.Add(prev);
            havePrev = true;
        }
        ++pos_;  // past "]"
        cls.Normalize();
        // Case inversions are added only under modifier i, once all members are in.
        if (Mod(kModI))
            cls.AddCaseInversions();
        return a;
    }

    // Under modifier r, only these exact endpoint pairs are widened. The mixed pair works even
    // though hi is below lo (0x42F < 0x430): it becomes 0x410..0x44F plus both yo. Without r the
    // same pair fails with kBadRange.
    void AddRange(CharClass& cls, char32_t lo, char32_t hi) {
        if (Mod(kModR)) {
            if (lo == kCyrSmallA && hi == kCyrSmallYa) {
                cls.AddRange(lo, hi);
                cls.Add(kCyrSmallYo);
                return;
            }
            if (lo == kCyrCapA && hi == kCyrCapYa) {
                cls.AddRange(lo, hi);
                cls.Add(kCyrCapYo);
                return;
            }
            if (lo == kCyrSmallA && hi == kCyrCapYa) {
                cls.AddRange(kCyrCapA, kCyrSmallYa);
                cls.Add(kCyrSmallYo);
                cls.Add(kCyrCapYo);
                return;
            }
        }
        // A reversed range such as "[z-a]" fails, reported just past its upper end.
        if (hi < lo)
            Fail(kBadRange);
        cls.AddRange(lo, hi);
    }

    // p_ is the pattern text. pos_ is the byte offset being read. mods_ holds the current modifier
    // bits, which inline modifiers change. groups_ counts the capturing groups opened so far.
    std::string_view p_;
    std::size_t pos_ = 0;
    unsigned mods_;
    int groups_ = 0;
};

}  // namespace

// Builds the tree in one pass and throws ParseError on an invalid pattern.
std::unique_ptr<Ast> Parse(std::string_view pattern, unsigned modifiers) { return Parser(pattern, modifiers).Run(); }

}  // namespace regexpr
