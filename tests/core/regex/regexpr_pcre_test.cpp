// Differential test: TRegExpr against PCRE2 on the syntax both share. No expected
// values are written by hand: both engines must agree on match, position and groups.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/regex/RegExpr.h"

namespace {

struct Outcome {
    bool compiled = false;
    bool gaveUp = false;  // the step limit ended the match
    bool matched = false;
    std::vector<std::pair<int, int>> slots;  // 1-based start and length, -1 when unset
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
    return s;
}

// The pattern in PCRE2 spelling: "\\Z" is the very end of the text; in line mode "^" and
// "$" never match between the CR and LF of a pair, which PCRE2 needs spelled out.
std::string ToPcre(const std::string& pat, bool lineMode) {
    std::string out;
    bool inClass = false;
    for (std::size_t i = 0; i < pat.size(); ++i) {
        const char c = pat[i];
        if (c == '\\' && i + 1 < pat.size()) {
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

Outcome RunPcre(const std::string& pat, bool ci, bool sOn, bool mOn, const std::string& text, int groups) {
    Outcome o;
    uint32_t opts = PCRE2_UTF;
    if (ci)
        opts |= PCRE2_CASELESS;
    if (sOn)
        opts |= PCRE2_DOTALL;
    // "^" in line mode also matches after a line break that ends the text.
    opts |= mOn ? PCRE2_MULTILINE | PCRE2_ALT_CIRCUMFLEX : PCRE2_DOLLAR_ENDONLY;
    pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(cc, PCRE2_NEWLINE_ANYCRLF);
    int err;
    PCRE2_SIZE errOff;
    const std::string p = ToPcre(pat, mOn);
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(p.data()), p.size(), opts, &err, &errOff, cc);
    pcre2_compile_context_free(cc);
    if (!code)
        return o;
    o.compiled = true;
    pcre2_match_data* md = pcre2_match_data_create_from_pattern(code, nullptr);
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, md, nullptr);
    if (rc > 0) {
        o.matched = true;
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
        for (int g = 0; g <= groups; ++g) {
            if (g < rc && ov[2 * g] != PCRE2_UNSET)
                o.slots.emplace_back(static_cast<int>(ov[2 * g]) + 1, static_cast<int>(ov[2 * g + 1] - ov[2 * g]));
            else
                o.slots.emplace_back(-1, -1);
        }
    }
    pcre2_match_data_free(md);
    pcre2_code_free(code);
    return o;
}

Outcome RunOurs(const std::string& pat, bool ci, bool sOn, bool mOn, const std::string& text, int groups) {
    Outcome o;
    TRegExpr re;
    re.SetModifierFlag(1, ci);
    re.SetModifierFlag(3, sOn);
    re.SetModifierFlag(5, mOn);
    re.AssignExpression(pat);
    try {
        re.CompilePattern();
    } catch (const ERegExpr&) {
        return o;
    }
    o.compiled = true;
    re.AssignInputString(text);
    bool found = false;
    try {
        found = re.Exec();
    } catch (const ERegExpr& e) {
        EXPECT_EQ(e.ErrorCode, TRegExpr::kErrStepLimit);
        o.gaveUp = true;
        return o;
    }
    if (found) {
        o.matched = true;
        for (int g = 0; g <= groups; ++g)
            o.slots.emplace_back(re.MatchStart(g), re.MatchLength(g));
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

// Both engines on one row. A pattern that only one side compiles is skipped (the
// shapes this engine refuses are tested on their own).
// Returns 0 when the row was skipped, 1 when compared without a match, 2 with one.
int Compare(const std::string& pat, const std::string& text, const std::string& flags) {
    const bool ci = flags.find('i') != std::string::npos;
    const bool sOn = flags.find('s') != std::string::npos;
    const bool mOn = flags.find('m') != std::string::npos;
    const int groups = CountGroups(pat);
    const Outcome ours = RunOurs(pat, ci, sOn, mOn, text, groups);
    const Outcome ref = RunPcre(pat, ci, sOn, mOn, text, groups);
    if (!ours.compiled || !ref.compiled || ours.gaveUp)
        return 0;
    // PCRE2 never starts a match between the CR and LF of a pair; this engine tries
    // every position.
    if (ours.matched && ours.slots[0].first > 1) {
        const auto at = static_cast<std::size_t>(ours.slots[0].first - 1);
        if (at < text.size() && text[at - 1] == '\r' && text[at] == '\n')
            return 0;
    }
    EXPECT_EQ(Describe(ours), Describe(ref)) << "pattern \"" << pat << "\" flags \"" << flags << "\" text \""
                                             << text << "\"";
    return ref.matched ? 2 : 1;
}

const Row kRows[] = {
    {"abc", "xxabcxx", ""},
    {"a.c", "a\xC3\xA9" "c", ""},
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
    {".+\xC3\xA9", "a\xC3\xA9\xC3\xA9" "b", ""},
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
};

TEST(RegExprVsPcre, Table) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.pattern);
        EXPECT_NE(Compare(r.pattern, r.text, r.flags), 0);
    }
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

    std::string Text() {
        static const char* const kPieces[] = {"a", "b", "c", "ab", "\r\n", "\n", " ", "1", "\xC3\xA9", "A", "_"};
        std::string t;
        const int n = Pick(12);
        for (int i = 0; i < n; ++i)
            t += kPieces[Pick(std::size(kPieces))];
        return t;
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
        static const char* const kQuant[] = {"", "", "", "*", "+", "?", "{1,2}", "{2}", "{0,2}",
                                             "*?", "+?", "??", "{1,3}?"};
        return a + kQuant[Pick(std::size(kQuant))];
    }

    std::string Atom(int depth) {
        static const char* const kSimple[] = {"a", "b", "c", ".", "[ab]", "[^a]", "\\d", "\\w", "\\s",
                                              "\xC3\xA9", "[a-c\xC3\xA9]", "\\W", "A"};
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
    static const char* const kFlags[] = {"", "i", "m", "s", "sm", "im"};
    int compared = 0, matched = 0;
    const int kPatterns = 5000, kTexts = 4;
    for (int i = 0; i < kPatterns; ++i) {
        const std::string pat = gen.Pattern();
        const std::string flags = kFlags[i % std::size(kFlags)];
        for (int t = 0; t < kTexts; ++t) {
            const int r = Compare(pat, gen.Text(), flags);
            compared += r > 0 ? 1 : 0;
            matched += r == 2 ? 1 : 0;
        }
        if (HasFailure())
            break;  // one pattern's report is enough to work on
    }
    // The generator must keep producing rows both engines accept, matching and not.
    EXPECT_GT(compared, kPatterns * kTexts / 2) << compared;
    EXPECT_GT(matched, compared / 10);
    EXPECT_LT(matched, compared - compared / 10);
}

}  // namespace
