// Differential test: TRegExpr against PCRE2 on the syntax both share. No expected
// values are written by hand: both engines must agree on match, position and groups.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/regex/RegExpr.h"

namespace {

struct Outcome {
    bool compiled = false;
    bool gaveUp = false;  // ours: the work bound ended a match; PCRE2: its match limit
    bool matched = false;
    std::vector<std::pair<int, int>> slots;  // 1-based start and length, -1 when unset
    std::vector<std::pair<int, int>> all;    // every match found by going on after each one
    bool operator==(const Outcome&) const = default;
};

std::string Describe(const Outcome& o) {
    if (!o.compiled)
        return "no compile";
    if (!o.matched)
        return "no match";
    std::string s;
    for (const auto& [st, ln] : o.slots)
        s += "(" + std::to_string(st) + "," + std::to_string(ln) + ")";
    s += " all";
    for (const auto& [st, ln] : o.all)
        s += " " + std::to_string(st) + "+" + std::to_string(ln);
    return s;
}

// At most this many matches are collected, as the hit check does.
constexpr std::size_t kMaxMatches = 256;

// How a search goes on after a match at [start, end) (0-based): at its end, or one
// character further after an empty match.
std::size_t NextStart(const std::string& text, std::size_t start, std::size_t end) {
    if (end != start)
        return end;
    std::size_t l = 1;
    if (end < text.size()) {
        const auto b = static_cast<unsigned char>(text[end]);
        l = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    }
    return end + l;
}

// The flags of a row: any of "i", "s", "m", "x".
struct Flags {
    bool ci, sOn, mOn, x;
    explicit Flags(const std::string& f)
        : ci(f.find('i') != std::string::npos),
          sOn(f.find('s') != std::string::npos),
          mOn(f.find('m') != std::string::npos),
          x(f.find('x') != std::string::npos) {}
};

// The pattern in PCRE2 spelling: "\\Z" is the very end of the text; in line mode "^" and
// "$" never match between the CR and LF of a pair, which PCRE2 needs spelled out.
std::string ToPcre(const std::string& pat, bool lineMode) {
    std::string out;
    bool inClass = false;
    for (std::size_t i = 0; i < pat.size(); ++i) {
        const char c = pat[i];
        if (c == '\\' && i + 1 < pat.size() && !inClass && (pat[i + 1] == 's' || pat[i + 1] == 'S')) {
            // This engine's spaces leave out VT, which PCRE2's take.
            out += pat[i + 1] == 's' ? "[ \\t\\n\\r\\f]" : "[^ \\t\\n\\r\\f]";
            ++i;
        } else if (c == '\\' && i + 1 < pat.size()) {
            out += c;
            out += pat[i + 1] == 'Z' ? 'z' : pat[i + 1];
            ++i;
        } else if (inClass) {
            out += c;
            if (c == ']')
                inClass = false;
        } else if (c == '[') {
            out += c;
            inClass = true;
            if (i + 1 < pat.size() && pat[i + 1] == '^')
                out += pat[++i];
            if (i + 1 < pat.size() && pat[i + 1] == ']')
                out += pat[++i];
        } else if (lineMode && c == '^') {
            out += "(?:(?<![^\\r\\n])(?!(?<=\\r)\\n))";
        } else if (lineMode && c == '$') {
            out += "(?:(?=[\\r\\n]|\\z)(?!(?<=\\r)\\n))";
        } else {
            out += c;
        }
    }
    return out;
}

Outcome RunPcre(const std::string& pat, const Flags& f, const std::string& text, std::size_t offset, int groups) {
    Outcome o;
    uint32_t opts = PCRE2_UTF;
    if (f.ci)
        opts |= PCRE2_CASELESS;
    if (f.sOn)
        opts |= PCRE2_DOTALL;
    if (f.x)
        opts |= PCRE2_EXTENDED;
    // "^" in line mode also matches after a line break that ends the text.
    opts |= f.mOn ? PCRE2_MULTILINE | PCRE2_ALT_CIRCUMFLEX : PCRE2_DOLLAR_ENDONLY;
    pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(cc, PCRE2_NEWLINE_ANYCRLF);
    int err;
    PCRE2_SIZE errOff;
    const std::string p = ToPcre(pat, f.mOn);
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(p.data()), p.size(), opts, &err, &errOff, cc);
    pcre2_compile_context_free(cc);
    if (!code)
        return o;
    o.compiled = true;
    pcre2_match_data* md = pcre2_match_data_create_from_pattern(code, nullptr);
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
    const int rc = pcre2_match(code, subject, text.size(), offset, 0, md, nullptr);
    if (rc > 0) {
        o.matched = true;
        for (int g = 0; g <= groups; ++g) {
            if (g < rc && ov[2 * g] != PCRE2_UNSET)
                o.slots.emplace_back(static_cast<int>(ov[2 * g]) + 1, static_cast<int>(ov[2 * g + 1] - ov[2 * g]));
            else
                o.slots.emplace_back(-1, -1);
        }
        for (int r = rc; r > 0 && o.all.size() < kMaxMatches;) {
            o.all.emplace_back(static_cast<int>(ov[0]) + 1, static_cast<int>(ov[1] - ov[0]));
            const std::size_t next = NextStart(text, ov[0], ov[1]);
            if (next > text.size())
                break;
            r = pcre2_match(code, subject, text.size(), next, 0, md, nullptr);
            if (r < 0 && r != PCRE2_ERROR_NOMATCH)
                o.gaveUp = true;
        }
    } else if (rc != PCRE2_ERROR_NOMATCH) {
        o.gaveUp = true;
    }
    pcre2_match_data_free(md);
    pcre2_code_free(code);
    return o;
}

Outcome RunOurs(const std::string& pat, const Flags& f, const std::string& text, std::size_t offset, int groups,
                TRegExpr::EngineKind engine) {
    Outcome o;
    TRegExpr re;
    re.Engine = engine;
    // The backtracker reads the text in starts that grow from one byte.
    if (engine == TRegExpr::EngineKind::Backtrack)
        re.BacktrackPrefixBytes = 1;
    re.SetModifierFlag(1, f.ci);
    re.SetModifierFlag(3, f.sOn);
    re.SetModifierFlag(5, f.mOn);
    re.SetModifierFlag(6, f.x);
    re.AssignExpression(pat);
    try {
        re.CompilePattern();
    } catch (const ERegExpr&) {
        return o;
    }
    o.compiled = true;
    re.AssignInputString(text);
    try {
        if (!re.ExecFromOffset(static_cast<int>(offset) + 1))
            return o;
        o.matched = true;
        for (int g = 0; g <= groups; ++g)
            o.slots.emplace_back(re.MatchStart(g), re.MatchLength(g));
        do
            o.all.emplace_back(re.MatchStart(0), re.MatchLength(0));
        while (o.all.size() < kMaxMatches && re.ExecNext());
    } catch (const ERegExpr& e) {
        EXPECT_EQ(e.ErrorCode, TRegExpr::kErrStepLimit);
        o.gaveUp = true;
    }
    return o;
}

int CountGroups(const std::string& pat) {
    int n = 0;
    for (std::size_t i = 0; i < pat.size(); ++i) {
        if (pat[i] == '\\')
            ++i;
        else if (pat[i] == '(' && (i + 1 >= pat.size() || pat[i + 1] != '?'))
            ++n;
    }
    return n;
}

struct Row {
    const char* pattern;
    const char* text;
    const char* flags;  // any of "i", "s", "m"
};

// Both engines on one row, from a 0-based offset. A pattern that only one side compiles
// is skipped (the shapes this engine refuses are tested on their own), and so is a row
// where PCRE2 reaches its own match limit. This engine may give up only where PCRE2
// finds no match either.
// Returns 0 when the row was skipped, 1 when compared without a match, 2 with one.
// withBacktracker false leaves the backtracker out, for texts beyond its bounds.
int Compare(const std::string& pat, const std::string& text, const std::string& flags, std::size_t offset = 0,
            bool withBacktracker = true) {
    const Flags f(flags);
    const int groups = CountGroups(pat);
    const Outcome ref = RunPcre(pat, f, text, offset, groups);
    const auto where = [&] {
        return "pattern \"" + pat + "\" flags \"" + flags + "\" offset " + std::to_string(offset) + " text \"" +
               (text.size() > 200 ? text.substr(0, 200) + "...(" + std::to_string(text.size()) + " bytes)" : text) +
               "\"";
    };
    // Every matcher: the backtracker with its bounds, the linear one (the DFA, then the
    // Pike VM for the groups) and the Pike VM alone (both the backtracker for
    // back-references); each against PCRE2 and against each other.
    const Outcome lin = RunOurs(pat, f, text, offset, groups, TRegExpr::EngineKind::Linear);
    const Outcome pike = RunOurs(pat, f, text, offset, groups, TRegExpr::EngineKind::Pike);
    const Outcome back =
        withBacktracker ? RunOurs(pat, f, text, offset, groups, TRegExpr::EngineKind::Backtrack) : pike;
    if (!back.gaveUp && !lin.gaveUp) {
        EXPECT_EQ(Describe(back), Describe(lin)) << "the matchers differ: " << where();
    }
    if (!pike.gaveUp && !lin.gaveUp) {
        EXPECT_EQ(Describe(pike), Describe(lin)) << "the DFA and the Pike VM differ: " << where();
    }
    int result = 0;
    for (const Outcome* ours : {&back, &lin, &pike}) {
        if (!ours->compiled || !ref.compiled || ref.gaveUp)
            return 0;
        if (ours->gaveUp) {
            EXPECT_FALSE(ref.matched) << "gave up where PCRE2 matched: " << where();
            return 0;
        }
        // PCRE2 never starts a match between the CR and LF of a pair; this engine tries
        // every position. The matches before the first such one are compared.
        Outcome a = *ours, b = ref;
        for (std::size_t k = 0; k < a.all.size(); ++k) {
            const auto at = static_cast<std::size_t>(a.all[k].first - 1);
            if (at > 0 && at < text.size() && text[at - 1] == '\r' && text[at] == '\n') {
                if (k == 0)
                    return 0;
                a.all.resize(k);
                b.all.resize(std::min(b.all.size(), k));
                break;
            }
        }
        EXPECT_EQ(Describe(a), Describe(b)) << where();
        result = ref.matched ? 2 : 1;
    }
    return result;
}

const Row kRows[] = {
    {"abc", "xxabcxx", ""},
    {"a.c",
     "a\xC3\xA9"
     "c",
     ""},
    {"a.c", "a\r\nc", ""},
    {"a.c", "a\nc", "s"},
    {"^b$", "a\r\nb\r\nc", "m"},
    {"^b$", "a\r\nb\r\nc", ""},
    {"$", "a\r\nb", "m"},
    {"b$", "a\rb\n", "m"},
    {"^$", "a\r\n\r\nb", "m"},
    {"^c", "a\r\nb\rc", "m"},
    {"(a|ab)c", "abc", ""},
    {"(a|ab)", "abc", ""},
    {"(a)|b", "b", ""},
    {"(ab){1,2}?(cd){1}x", "abababcdx", ""},
    {"(ab){2,3}c", "abababababc", ""},
    {"(a+|b+)*c", "aabbac", ""},
    {"((a)|b)+", "ab", ""},
    {"(a)(b)?\\2", "ab", ""},
    {"(a)\\1", "xaax", ""},
    {"(a)\\1", "xaAx", "i"},
    {"\\bfoo\\b", "x.foo", ""},
    {"\\bfoo\\b", "xfoo", ""},
    {"\\Bo\\B", "foo", ""},
    {"\\d+\\D", "ab123cd", ""},
    {"\\w+\\s+\\w+", "--abc  def--", ""},
    {"[a-c]+", "xxbcaxx", ""},
    {"[^a-c]+", "abcxyzabc", ""},
    {"[]a]+", "x]a]x", ""},
    {"[a-]+", "x-a-x", ""},
    {"[\\d.]+", "v1.25x", ""},
    {"x*", "abc", ""},
    {"a*?b", "aaab", ""},
    {"a+?", "aaa", ""},
    {"a{2,3}", "aaaa", ""},
    {"a{2,3}?", "aaaa", ""},
    {"a{2,}", "aaaaa", ""},
    {"(ab)*?c", "ababc", ""},
    {"(a|b)*?b", "aab", ""},
    {"\\x41\\x{42}", "xABx", ""},
    {"\\t\\n", "a\t\nb", ""},
    {"caf\xC3\xA9", "CAF\xC3\x89", "i"},
    {"[\xC3\xA9\xC3\xA8]+", "x\xC3\xA8\xC3\xA9x", ""},
    {"[\xC3\xA9]", "\xC3\x89", "i"},
    {"\xC3\xA9+", "\xC3\xA9\xC3\xA9\xC3\xA9", ""},
    {".+\xC3\xA9",
     "a\xC3\xA9\xC3\xA9"
     "b",
     ""},
    {"(.)+", "a\xC3\xA9", ""},
    {"^.*$", "l\xC3\xA9ne1\r\nline2", "m"},
    {"a.*b", "a\r\nb", "s"},
    {"\\Aab", "ab", ""},
    {"ab\\Z", "xab", ""},
    {"ab\\Z", "xab\n", ""},
    {"(?i)ab(?-i)c", "ABc", ""},
    {"(?i)ab(?-i)c", "ABC", ""},
    {"(a(?i)b)c", "aBc", ""},
    {"(a(?i)b)c", "aBC", ""},
    {"(insert|update|delete)\\s+into", "  UPDATE x; insert   into t", ""},
    {"(insert|update|delete)\\s+into", "  UPDATE   INTO x", "i"},
    {"\\bget_[a-z]+\\b", "x := pkg.get_value(1);", ""},
    {"^\\s*procedure\\s+(\\w+)", "  procedure do_it(a number)", "m"},
    {"(\\w+)\\s+\\1", "the the cat", ""},
    {"(a+)+b", "aaaab", ""},
    {"(a|aa)*c", "aaac", ""},
    {"a|b|c", "xxc", ""},
    {"(a|)b", "b", ""},
    {"()", "x", ""},
    {"a??b", "ab", ""},
    {"(ab)?ab", "ab", ""},
    {"(ab)??ab", "abab", ""},
    // Former faults and the shapes the quick tests treat on their own.
    {".*todo", "  x := 1; -- ToDo: check\r\n  -- todo", "im"},
    {".*commit;", "  COMMIT;\r\n  commit ;", "im"},
    {".*b", "xxbyyb\r\nzb", "m"},
    {".*b", "xxbyyb\r\nzb", "sm"},
    {"(.*)x\\1", "ab x b", ""},
    {"(.*)c", "ab\r\nac", "s"},
    {"q+r", "qqqq!r qqr", ""},
    {"[a-z]+_id\\b", "abcdefgh x_id", ""},
    {"\\w+r", "abc de xr", ""},
    {"(a*)\\1b", "aaaa!B", "i"},
    {"a+\xC3\xA9t\xC3\xA9", "xA\xC3\x89T\xC3\x89", "i"},
    {"\xE1\xBE\xB3", "\xE1\xBE\xBC", "i"},
    {"\xE1\xBE\xBC", "\xE1\xBE\xB3", "i"},
    {"\\s+", "a\x0B \tb", ""},
    {"a.b",
     "a\x0B"
     "b",
     ""},
    {"^b$", "a\rb\rc", "m"},
    {"a b # comment", "xab", "x"},
    {"(?x) a | b ", "b", ""},
    {"[a-z]+\\b", "abc_def ghi", ""},
    {"x[a-z]*\\b", "xabc_ x-", ""},
    {"\\bget_[a-z]+\\b", "get_cust_id get_x(", ""},
    {"^  insert.*values", "x\r\n  insert into t values (1)", "m"},
};

TEST(RegExprVsPcre, Table) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.pattern);
        EXPECT_NE(Compare(r.pattern, r.text, r.flags), 0);
    }
}

// Starts are only tried where a match can reach the required literal's next occurrence
// through bytes the pattern before it may match: literals on the first and last line,
// several candidates of which only a later one matches, prefixes that span lines, each
// line-break form, offsets inside a line, folded literals, and lines far longer than any
// buffer.
TEST(RegExprVsPcre, StartsReachTheRequiredLiteral) {
    const std::string longRun(70'000, 'a');
    std::string lines;
    for (int i = 0; i < 2000; ++i)
        lines += "  l_x := f(" + std::to_string(i) + ");\r\n";
    const struct {
        std::string pattern, text, flags;
        std::size_t offset;
    } rows[] = {
        {"^end\\s+zz_mark;$", lines + "end zz_mark;", "m", 0},
        {"^end\\s+zz_mark;$", "end zz_mark;\r\n" + lines, "m", 0},
        {"^end\\s+zz_mark;$", lines + "end zz_mark;\r\nend  zz_mark;\r\n", "m", 5},
        // The literal stands on three lines; the first two cannot start a match.
        {"^end\\s+zz;$", "x end zz;\r\nend  zz;x\r\nend zz;", "m", 0},
        {"^end\\s+zz", "end\r\n\r\n  zz\r\nend zz", "m", 0},
        {"^\\s*procedure\\s+\\w+", "  x procedure a\r\n  PROCEDURE b\r\n\tProcedure  c", "im", 0},
        {"^\\s*procedure\\s+\\w+", "  x procedure a\r\n  PROCEDURE b\r\n\tProcedure  c", "m", 0},
        {"^\\s*PROC\\s+\\w+", lines + "\r\n\r\n   proc x\r\n", "im", 3},
        // CR, LF, CR LF and a lone CR before the line.
        {"^a\\s*zz", "q\ra zz\nb\r\na\r\rzz\r\n\na  zz", "m", 0},
        {"^a\\s*zz", "q\ra zz\nb\r\na\r\rzz\r\n\na  zz", "", 0},
        // "^" does not hold between the CR and LF of a pair, where "\s*" could start.
        {"^\\s*zz", "a\r\nzz\r\n\r\nzz", "m", 0},
        {"^\\s*zz", "a\r\nzz\r\n\r\nzz", "m", 2},
        // Going on within a line and after it, and from offsets inside a line.
        {"\\w*zz", "ab zz cdzz\r\nzz xzz yy\r\nzzzz", "", 0},
        {"\\w*zz", "ab zz cdzz\r\nzz xzz yy\r\nzzzz", "", 4},
        {"^\\w*zz", "ab zz cdzz\r\nzz xzz yy\r\nzzzz", "m", 7},
        {"[a-c]+\\d*zz", "abc1 zz\r\nab12zz c3zz", "", 0},
        {"^a\\d*zz", "a1xzz\r\na12zz\r\na1zz a2zz", "m", 0},
        // Every byte but the line breaks (two stop bytes), every byte, one stop byte.
        {"^.*zz", "ab\r\ncd zz ee zz\nzz\rff", "m", 0},
        {"^.*zz", "ab\r\ncd zz ee zz\nzz\rff", "ms", 0},
        {"[^\\n]*zz", "ab\r\ncd zz ee zz\nzz\rff", "", 1},
        {"\\S*zz", "ab\r\ncd xzz ee zz\nzz\rff", "", 0},
        // Folded literals, with letters outside ASCII before and in them.
        {"^\\w*\xC3\xA9zz", "x \xC3\x89ZZ\r\nab\xC3\xA9zz\r\nab\xC3\x89Zz", "im", 0},
        {"^\\S*\xC3\xA9zz", "x\xC3\xA9\xC3\xA9zz\r\n\xC3\xA9\xC3\xA9zz", "m", 0},
        {"^[a-c]*zz",
         "\xC3\xA9"
         "abzz\r\nabzz",
         "m", 0},
        {"^\xC3\xA9+zz", "\xC3\xA9\xC3\xA9zz a\xC3\xA9zz\r\n\xC3\xA9zz", "m", 0},
        {"\\w+ PROCEDURE", "a procedure\r\n\xD0\x96\xD0\xB6 Procedure x", "i", 0},
        // The literal inside a repeat, or after alternatives.
        {"(a\\s*zz)+", "a zz a\r\nzza zz", "", 0},
        {"(x|y)+\\s*zz", "xy zz\r\nyzz x\r\n zz", "", 0},
        {"zz\\w*", "a zzb zz\r\nzzzz", "", 0},
        // Lines far longer than any buffer: the run before the literal is walked back over.
        {"^a+zz", longRun + "zz\r\n" + longRun + "bzz\r\n" + longRun + "zz", "m", 0},
        {"^\\s*zz_mark", longRun + "\n  zz_mark", "m", 0},
        {"^.*zz_mark", longRun + " zz_mark " + longRun, "m", 10},
        {"b[a-c]*zz", "b" + longRun + "zz" + longRun + "dbzz", "", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.pattern + " at " + std::to_string(r.offset));
        EXPECT_NE(Compare(r.pattern, r.text, r.flags, r.offset), 0);
    }
}

// Random prefixes before a literal, over texts that hold it now and then after pieces the
// prefixes may or may not match.
TEST(RegExprVsPcre, RandomPrefixesBeforeALiteral) {
    std::mt19937 rng(1312);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    static const char* const kPrefix[] = {"^",     "\\s*", "\\s+", ".*",  "[a-c]*",    "\\w+",   "a",     "(a|\\r\\n)*",
                                          "[^x]*", "\\S*", "\\d?", "\\b", "\xC3\xA9*", "[ab]+?", "$\\s*", ".+?"};
    static const char* const kLiteral[] = {"zz", "Zz_", "\xC3\xA9z", "x"};
    static const char* const kSuffix[] = {"", "$", "\\s+\\w+", ";", ".*", "\\b"};
    static const char* const kPieces[] = {"zz", "ZZ_", "zz_", "x",    "a", "b", "c",        " ",
                                          "\t", "\r",  "\n",  "\r\n", "1", ";", "\xC3\xA9", "\xC3\x89"};
    static const char* const kFlags[] = {"", "m", "i", "im", "s", "ms"};
    int compared = 0;
    for (int i = 0; i < 1000 && !HasFailure(); ++i) {
        std::string pat;
        for (std::size_t n = 1 + pick(3); n > 0; --n)
            pat += kPrefix[pick(std::size(kPrefix))];
        pat += kLiteral[pick(std::size(kLiteral))];
        pat += kSuffix[pick(std::size(kSuffix))];
        for (int t = 0; t < 4; ++t) {
            std::string text;
            for (std::size_t n = pick(t == 3 ? 400 : 24); n > 0; --n)
                text += kPieces[pick(std::size(kPieces))];
            std::size_t offset = t == 0 ? 0 : pick(text.size() + 1);
            while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80)
                ++offset;
            compared += Compare(pat, text, kFlags[pick(std::size(kFlags))], offset) > 0 ? 1 : 0;
        }
    }
    EXPECT_GT(compared, 2500);
}

// Patterns that begin with their literal, after a zero-width test or none: an attempt at
// a start that holds it goes on after it, the tests before it and what follows judged as
// when it is read. Texts hold it at their edges, after word characters and line breaks.
TEST(RegExprVsPcre, LeadingLiterals) {
    std::mt19937 rng(2612);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    static const char* const kBefore[] = {"", "", "\\b", "\\B", "^", "\\A", "(?:^|\\b)"};
    static const char* const kLiteral[] = {"zz", "get_", "a_zz", "z\\.z", "zz\xC3\xA9"};
    static const char* const kAfter[] = {"", "$", "\\b", "\\w*", "\\w+\\b", "\\s*\\(", "(x|\\d+)?", ".*?;", "\\Z"};
    static const char* const kPieces[] = {"zz", "get_", "a_", "z.z", "x", "1", " ", "(", ";", "\r\n", "\n", "\xC3\xA9"};
    static const char* const kFlags[] = {"", "m", "i", "im", "ms"};
    int compared = 0;
    for (int i = 0; i < 500 && !HasFailure(); ++i) {
        const std::string pat = std::string(kBefore[pick(std::size(kBefore))]) + kLiteral[pick(std::size(kLiteral))] +
                                kAfter[pick(std::size(kAfter))];
        for (int t = 0; t < 4; ++t) {
            std::string text;
            for (std::size_t n = pick(t == 3 ? 300 : 16); n > 0; --n)
                text += kPieces[pick(std::size(kPieces))];
            std::size_t offset = t < 2 ? 0 : pick(text.size() + 1);
            while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80)
                ++offset;
            compared += Compare(pat, text, kFlags[pick(std::size(kFlags))], offset) > 0 ? 1 : 0;
        }
    }
    EXPECT_GT(compared, 1500);
}

// Random patterns of the shared syntax over a small alphabet, each on several texts.
class PatternGen {
public:
    explicit PatternGen(unsigned seed) : rng_(seed) {}

    std::string Pattern() {
        groups_ = 0;
        closed_ = 0;
        return Alt(3);
    }

    std::string Text(int maxPieces = 12) {
        static const char* const kPieces[] = {"a", "b",    "c",        "ab",       "\r\n",     "\n",       "\r", " ",
                                              "1", "\x0B", "\xC3\xA9", "\xC3\x89", "\xD0\xB6", "\xD0\x96", "A",  "_"};
        std::string t;
        const int n = Pick(static_cast<std::size_t>(maxPieces));
        for (int i = 0; i < n; ++i)
            t += kPieces[Pick(std::size(kPieces))];
        return t;
    }

    // A long text: many short pieces and, now and then, a longer run of one letter.
    std::string LongText(std::size_t minBytes, std::size_t maxBytes) {
        const std::size_t want = minBytes + static_cast<std::size_t>(Pick(maxBytes - minBytes));
        std::string t;
        while (t.size() < want) {
            if (Pick(20) == 0)
                t += std::string(1 + static_cast<std::size_t>(Pick(200)), "abc"[Pick(3)]);
            else
                t += Text(6);
        }
        return t;
    }

    // Lines of a few hundred to a few thousand bytes: short pieces without line breaks,
    // runs of one letter, and now and then a line break (CR LF, LF or CR).
    std::string LongLines(std::size_t minBytes, std::size_t maxBytes) {
        static const char* const kPieces[] = {"a",        "b",        "c", "ab", " ",  "1",  "\x0B", "\xC3\xA9",
                                              "\xC3\x89", "\xD0\xB6", "A", "_",  "ba", "  ", "c1"};
        static const char* const kBreaks[] = {"\r\n", "\n", "\r"};
        const std::size_t want = minBytes + static_cast<std::size_t>(Pick(maxBytes - minBytes));
        std::string t;
        while (t.size() < want) {
            const int k = Pick(400);
            if (k == 0)
                t += kBreaks[Pick(std::size(kBreaks))];
            else if (k < 8)
                t += std::string(1 + static_cast<std::size_t>(Pick(300)), "abc"[Pick(3)]);
            else
                t += kPieces[Pick(std::size(kPieces))];
        }
        return t;
    }

    // A 0-based character boundary of text.
    std::size_t Offset(const std::string& text) {
        std::size_t at = static_cast<std::size_t>(Pick(text.size() + 1));
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
        return at;
    }

    // The pattern as written in x mode: blanks between pieces and a trailing comment.
    std::string Spaced(const std::string& pat) {
        std::string out;
        for (std::size_t i = 0; i < pat.size(); ++i) {
            out += pat[i];
            if (pat[i] == '\\' && i + 1 < pat.size()) {
                out += pat[++i];
                continue;
            }
            if ((pat[i] == '|' || pat[i] == '(') && Pick(2) == 0)
                out += ' ';
        }
        return Pick(2) ? out + " # note" : " " + out;
    }

private:
    int Pick(std::size_t n) { return static_cast<int>(rng_() % n); }

    std::string Alt(int depth) {
        std::string s = Seq(depth);
        while (Pick(5) == 0)
            s += "|" + Seq(depth);
        return s;
    }

    std::string Seq(int depth) {
        std::string s;
        const int n = 1 + Pick(4);
        for (int i = 0; i < n; ++i)
            s += Piece(depth);
        return s;
    }

    std::string Piece(int depth) {
        std::string a = Atom(depth);
        if (a == "^" || a == "$" || a == "\\b" || a == "\\B")
            return a;  // a quantified anchor is refused
        static const char* const kQuant[] = {"",    "",      "",   "*",  "+",  "?",     "{1,2}",
                                             "{2}", "{0,2}", "*?", "+?", "??", "{1,3}?"};
        return a + kQuant[Pick(std::size(kQuant))];
    }

    std::string Atom(int depth) {
        static const char* const kSimple[] = {"a",   "b",        "c",        ".",        "[ab]",          "[^a]",
                                              "\\d", "\\w",      "\\s",      "\xC3\xA9", "[a-c\xC3\xA9]", "\\W",
                                              "A",   "\xC3\x89", "\xD0\x96", "\\S"};
        switch (Pick(depth > 0 ? 9 : 6)) {
            case 0: return "^";
            case 1: return "$";
            case 2: return Pick(2) ? "\\b" : "\\B";
            case 3:
                if (closed_ > 0)  // only groups already closed: PCRE2 differs on open ones
                    return "\\" + std::to_string(1 + Pick(static_cast<std::size_t>(closed_)));
                return "a";
            case 6:
            case 7:
            case 8:
                if (groups_ < 9) {
                    ++groups_;
                    const int n = groups_;
                    std::string g = "(" + Alt(depth - 1) + ")";
                    if (closed_ == n - 1)
                        closed_ = n;
                    return g;
                }
                return "b";
            default: return kSimple[Pick(std::size(kSimple))];
        }
    }

    std::mt19937 rng_;
    int groups_ = 0;
    int closed_ = 0;  // groups 1 to closed_ are closed
};

TEST(RegExprVsPcre, RandomPatterns) {
    PatternGen gen(20261212);
    static const char* const kFlags[] = {"", "i", "m", "s", "sm", "im", "x", "ix", "ism"};
    int compared = 0, matched = 0, offsets = 0, longTexts = 0;
    const int kPatterns = 5000, kTexts = 4;
    for (int i = 0; i < kPatterns; ++i) {
        const std::string flags = kFlags[i % std::size(kFlags)];
        std::string pat = gen.Pattern();
        if (flags.find('x') != std::string::npos)
            pat = gen.Spaced(pat);
        for (int t = 0; t < kTexts; ++t) {
            const int r = Compare(pat, gen.Text(), flags);
            compared += r > 0 ? 1 : 0;
            matched += r == 2 ? 1 : 0;
        }
        const std::string text = gen.Text(20);
        offsets += Compare(pat, text, flags, gen.Offset(text)) > 0 ? 1 : 0;
        if (i % 25 == 0)
            longTexts += Compare(pat, gen.LongText(4096, 12288), flags) > 0 ? 1 : 0;
        if (HasFailure())
            break;  // one pattern's report is enough to work on
    }
    std::printf("compared %d texts (%d matching), %d from an offset, %d of 4 to 12 KB\n", compared, matched, offsets,
                longTexts);
    // The generator must keep producing rows both engines accept, matching and not.
    EXPECT_GT(compared, kPatterns * kTexts / 2) << compared;
    EXPECT_GT(matched, compared / 10);
    EXPECT_LT(matched, compared - compared / 10);
    EXPECT_GT(offsets, kPatterns / 2);
    EXPECT_GT(longTexts, kPatterns / 25 / 2);
}

// A greedy loop over "." between random patterns, on long lines: the search may answer
// from the loop's last exit, found from the line's end back, which must be the match every
// other matcher finds (and where the rest never matches, the lower threads' match).
TEST(RegExprVsPcre, GreedyDotLoopsOnLongLines) {
    PatternGen gen(5150);
    static const char* const kFlags[] = {"", "i", "m", "s", "sm", "im", "ism"};
    static const char* const kLoops[] = {".*", ".+", "(.*)", ".{2,}"};
    int compared = 0, matched = 0;
    for (int i = 0; i < 150 && !HasFailure(); ++i) {
        const std::string flags = kFlags[i % std::size(kFlags)];
        // Short patterns without back-references (those stay with the backtracker).
        const auto piece = [&gen] {
            for (;;) {
                std::string p = gen.Pattern();
                bool backRef = false;
                for (std::size_t k = 0; k + 1 < p.size(); ++k)
                    backRef = backRef || (p[k] == '\\' && p[k + 1] >= '1' && p[k + 1] <= '9');
                if (p.size() <= 8 && !backRef)
                    return p;
            }
        };
        const std::string pat =
            "(" + piece() + ")" + kLoops[i % std::size(kLoops)] + "(" + piece() + ")" + (i % 3 == 0 ? "|b" : "");
        for (int t = 0; t < 2; ++t) {
            const std::string text = gen.LongLines(300, 1200);
            const int r = Compare(pat, text, flags, t == 1 ? gen.Offset(text) : 0, false);
            compared += r > 0 ? 1 : 0;
            matched += r == 2 ? 1 : 0;
        }
    }
    std::printf("compared %d long-line texts (%d matching)\n", compared, matched);
    EXPECT_GT(compared, 150);
    EXPECT_GT(matched, compared / 4);
}

// Long alternations (indexed by their first bytes): literal words in either case, some
// of them mixed with alternatives that begin otherwise. Split into shards that the test
// runner runs side by side; every shard draws the same sequence and compares its share.
class RegExprVsPcreAlternations : public ::testing::TestWithParam<int> {};

TEST_P(RegExprVsPcreAlternations, Long) {
    const int shard = GetParam(), shards = 4;
    std::mt19937 rng(4242);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    static const char* const kOther[] = {"\\d+", "[ab]c", "(a|b)c", ".a", "\\bc", "a?b", "\\s"};
    PatternGen gen(77);
    int compared = 0;
    for (int i = 0; i < 300 && !HasFailure(); ++i) {
        std::string pat;
        // Every tenth one long enough for the index by the first two bytes.
        const std::size_t n = i % 10 == 0 ? 600 + pick(200) : 16 + pick(50);
        for (std::size_t k = 0; k < n; ++k) {
            if (k)
                pat += '|';
            if (pick(8) == 0 && (i % 10 != 0 || i % 20 == 0)) {
                pat += kOther[pick(std::size(kOther))];
                continue;
            }
            const std::size_t len = 1 + pick(4);
            static const char* const kChars[] = {"a", "b", "c", "A", "B", "_", "\xC3\xA9"};
            for (std::size_t c = 0; c < len; ++c)
                pat += kChars[pick(std::size(kChars))];
        }
        const std::string flags = i % 2 ? "i" : "";
        for (int t = 0; t < 4; ++t) {
            const std::string text = gen.Text(16);
            compared += i % shards == shard && Compare(pat, text, flags) > 0 ? 1 : 0;
        }
    }
    EXPECT_GT(compared, 1000 / shards);
}

INSTANTIATE_TEST_SUITE_P(Shards, RegExprVsPcreAlternations, ::testing::Range(0, 4));

// Back-references after a leading run, the shape of a repeated-word search: the run's
// class and repeat, what stands between it and the copy, and what follows, over texts of
// short words, blanks and line breaks, from the start and from an offset.
TEST(RegExprVsPcre, BackReferencesAfterLeadingRuns) {
    std::mt19937 rng(31337);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    static const char* const kRun[] = {"\\w", "[a-c]", "\\d", "[ab ]", "a", ".", "\\S", "[^ ]", "\\w\\w"};
    static const char* const kRepeat[] = {"+", "*", "{2,}", "+?", "{1,3}", "*?"};
    static const char* const kBetween[] = {"\\s+", "\\s*", " ", ",", "", "\\W+", "b", "\\s+(x)?", " |,"};
    static const char* const kAfter[] = {"", "", "\\b", "\\w", "$", "\\s", "c"};
    static const char* const kLead[] = {"", "", "", "\\b", "^", "x"};
    static const char* const kWords[] = {"ab", "abc", "a",  "b", "c",    "aa", "ab1",      "12", "1",
                                         "x",  " ",   "  ", ",", "\r\n", "\n", "\xC3\xA9", "_"};
    static const char* const kFlags[] = {"", "i", "m", "s"};
    int compared = 0, matched = 0;
    for (int i = 0; i < 1500 && !HasFailure(); ++i) {
        const std::string run = std::string(kRun[pick(std::size(kRun))]) + kRepeat[pick(std::size(kRepeat))];
        const std::string pat = std::string(kLead[pick(std::size(kLead))]) + "(" + run + ")" +
                                kBetween[pick(std::size(kBetween))] + "\\1" + kAfter[pick(std::size(kAfter))];
        const std::string flags = kFlags[pick(std::size(kFlags))];
        for (int t = 0; t < 4; ++t) {
            std::string text;
            const std::size_t n = 1 + pick(t == 3 ? 60 : 12);
            for (std::size_t k = 0; k < n; ++k)
                text += kWords[pick(std::size(kWords))];
            std::size_t offset = t == 2 ? pick(text.size() + 1) : 0;
            while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80)
                ++offset;
            const int r = Compare(pat, text, flags, offset);
            compared += r > 0 ? 1 : 0;
            matched += r == 2 ? 1 : 0;
        }
    }
    EXPECT_GT(compared, 3000);
    EXPECT_GT(matched, compared / 10);
}

}  // namespace
