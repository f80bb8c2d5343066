/*
 * Checks the regular-expression class TRegExpr end to end: error codes and their texts, compile
 * errors with their positions, how patterns match (parsing quirks, line breaks, backtracking
 * order, multibyte text, iteration, group slots, text views and outer edges), the quick tests
 * behind searches (MustHaveLiteral, MatchesStayInLines, DumpProgram) and the limits on long input
 * and runaway matches. Each test builds its own TRegExpr, so no state passes between tests. The
 * helpers drive an engine in the order the class expects: set modifiers, assign the pattern,
 * assign the text as a copy or a view, then Exec and ExecNext until a search fails. Match
 * positions are 1-based byte positions and -1 marks an unset slot, while compile-error positions
 * are 0-based offsets into the pattern.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/regex/RegExpr.h"
#include "platform/text/Unicode.h"

namespace {

// Modifier changes from the defaults, written like an inline modifier: "im-s".
void SetMods(TRegExpr& re, std::string_view mods) {
    // Modifiers before any '-' are switched on and those after it off, so "im-s" turns i and m on
    // and s off; letters not named keep their defaults.
    bool on = true;
    for (char c : mods) {
        if (c == '-') {
            on = false;
            continue;
        }
        // The flag index is the letter's place in "irsgmx" plus one, so i is 1, r 2, s 3, g 4, m 5
        // and x 6, the indices the other tests pass to SetModifierFlag directly. A letter outside
        // the list gives index 0, which SetModifierFlag rejects with code 1013.
        const int index = static_cast<int>(std::string_view("irsgmx").find(c)) + 1;
        re.SetModifierFlag(index, on);
    }
}

// The error code a pattern's compile raises, 0 when it compiles.
int CompileCode(TRegExpr& re, std::string_view pattern, int* pos = nullptr, std::string* msg = nullptr) {
    // Compiling explicitly makes a pattern error surface here rather than at the first Exec.
    re.AssignExpression(pattern);
    try {
        re.CompilePattern();
    } catch (const ERegExpr& e) {
        // Position and message are filled only when the caller asks for them and only on failure,
        // so a caller's sentinel in pos survives a clean compile.
        if (pos)
            *pos = re.LastErrorPos();
        if (msg)
            *msg = e.what();
        // The exception, the message and LastErrorPos carry the same position; codes
        // from 1000 up arise outside a compile and carry none.
        EXPECT_EQ(e.CompilerErrorPos, re.LastErrorPos());
        const std::string what = e.what();
        // Codes below 1000 are compile errors and end in " (pos N)", where N is the 0-based offset
        // into the pattern at which parsing stopped.
        if (e.ErrorCode < 1000) {
            EXPECT_TRUE(what.ends_with(" (pos " + std::to_string(re.LastErrorPos()) + ")")) << what;
        } else {
            EXPECT_EQ(re.LastErrorPos(), 0);
            EXPECT_EQ(what.find(" (pos "), std::string::npos) << what;
        }
        // TakeLastError both returns the code and resets it, so a later call in the same test sees
        // 0 unless a new error occurs.
        return re.TakeLastError();
    }
    return 0;
}

// ErrorText maps each code to a fixed string with a leading space, and it can be called on a const
// engine. Codes 103 and 104 share one text, and codes without an entry, such as 117 and 1013, give
// " Unknown error" with a small e, which differs from the capitalised text of code 126.
TEST(RegExprErrors, TextsAreExact) {
    const TRegExpr re;
    const struct {
        int code;
        const char* text;
    } rows[] = {
        {0, "No errors"},
        {100, " Null Argument"},
        {101, " Regexp Too Big"},
        {102, " ParseReg Too Many "},
        {103, " ParseReg Unmatched "},
        {104, " ParseReg Unmatched "},
        {105, " ParseReg Junk On End"},
        {106, " *+ Operand Could Be Empty"},
        {107, " Nested *?+"},
        {108, " Bad Hex Digit"},
        {109, " Invalid [] Range"},
        {110, " Parse Atom Trailing \\"},
        {111, " No Hex Code After \\x"},
        {112, " Hex Code After \\x Is Too Big"},
        {113, " Unmatched []"},
        {114, " Internal Urp"},
        {115, " ?+*{ Follows Nothing"},
        {116, " Trailing \\"},
        {119, " RarseAtom Internal Disaster"},
        {122, " BRACES Argument Too Big"},
        {124, " BRACE Min Param Greater then Max"},
        {125, " Unclosed (?#Comment)"},
        {126, " Unknown Error"},
        {127, " Urecognized Modifier"},
        {128, " LinePairedSeparator must countain two different chars or no chars at all"},
        {1000, " RegRepeat Called Inappropriately"},
        {1001, " MatchPrim Memory Corruption"},
        {1002, " MatchPrim Corrupted Pointers"},
        {1003, " Not Assigned Expression Property"},
        {1004, " Corrupted Program"},
        {1005, " No Input String Specified"},
        {1006, " Offset Must Be Greater Then 0"},
        {1007, " ExecNext Without Exec[Pos]"},
        {1008, " GetInputString Without InputString"},
        {1011, " Corrupted Opcode"},
        {1014, " Loop Stack Exceeded"},
        {1015, " Loop Without LoopEntry !"},
        {2000, " Bad p-code imported"},
        {1013, " Unknown error"},
        {117, " Unknown error"},
        {TRegExpr::kErrStepLimit, " Match Too Complex (step limit reached)"},
    };
    // SCOPED_TRACE names the failing code, since several rows share a text.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(re.ErrorText(r.code), r.text);
    }
}

// Positions are 0-based: "a)" fails at 1 on the ')', "*a" at 0 and "(a" at 2, its length. The
// pattern allows fourteen capturing groups; in fifteen "(a)" groups the fifteenth '(' sits at
// offset 42, and the error is reported at 43, the character after it.
TEST(RegExprErrors, CompileErrorsCarryCodeAndPosition) {
    // Fourteen groups plus the whole-match slot 0 give the fifteen slots that AllMatches reads.
    std::string fourteen, fifteen;
    for (int i = 0; i < 14; ++i)
        fourteen += "(a)";
    fifteen = fourteen + "(a)";
    const struct {
        const char* name;
        std::string pattern;
        int code;
        // A row with pos -1 must compile, and its code is then 0.
        int pos;  // -1: compiles
    } rows[] = {
        {"empty pattern", "", 1003, 0},
        {"missing close", "(a", 103, 2},
        {"close without open", "a)", 104, 1},
        {"fourteen groups", fourteen, 0, -1},
        {"fifteenth group", fifteen, 102, 43},
        {"star on empty-able group", "(a*)*", 106, 4},
        {"question on empty-able group", "(a*)?", 0, -1},
        {"star on anchor", "^*", 106, 1},
        {"nested star", "a**", 107, 2},
        {"non-greedy star", "a*?", 0, -1},
        {"non-greedy then question", "a*??", 107, 3},
        {"quantifier then brace", "a*{2}", 107, 2},
        {"star on a back-reference", "(a*)\\1*", 106, 6},
        {"loop over a back-reference", "(a*)(\\1)+", 106, 8},
        {"question on a back-reference", "(a*)\\1?", 0, -1},
        {"unclosed class", "[ab", 113, 3},
        {"reversed range", "[b-a]", 109, 4},
        {"trailing backslash", "a\\", 116, 2},
        {"trailing backslash in class", "[a\\", 110, 3},
        {"hex without digits", "\\x", 111, 2},
        {"bad hex digit", "\\xg0", 108, 2},
        {"braced hex too big", "\\x{100}", 112, 5},
        {"braced hex with leading zeros", "\\x{0041}", 0, -1},
        {"empty braced hex", "\\x{}", 111, 3},
        {"quantifier first", "*a", 115, 0},
        {"quantifier after bar", "a|+", 115, 2},
        {"min above max", "a{3,2}", 124, 6},
        {"nine digits", "a{123456789}", 122, 2},
        {"eight digits", "a{12345678}", 0, -1},
        {"unclosed comment", "(?#abc", 125, 6},
        {"unknown modifier", "(?z)", 127, 2},
        {"unclosed modifier", "(?i", 127, 3},
        {"non-capturing group", "(?:a)", 127, 2},
        {"look-ahead", "(?=a)", 127, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TRegExpr re;
        // -2 is never a real position, so an untouched pos shows up as a mismatch.
        int pos = -2;
        EXPECT_EQ(CompileCode(re, r.pattern, &pos), r.code);
        // Only failing rows carry a position to compare; CompileCode leaves pos unset on success.
        if (r.code != 0) {
            EXPECT_EQ(pos, r.pos);
        }
    }
}

// The " (pos N)" suffix appears only on compile errors, and outside a compile CompilePosition
// reads 0.
TEST(RegExprErrors, MessageCarriesPositionBelowCode1000) {
    TRegExpr re;
    std::string msg;
    EXPECT_EQ(CompileCode(re, "[ab", nullptr, &msg), 113);
    EXPECT_EQ(msg, " Unmatched [] (pos 3)");
    EXPECT_EQ(CompileCode(re, "", nullptr, &msg), 1003);
    EXPECT_EQ(msg, " Not Assigned Expression Property");
    EXPECT_EQ(re.CompilePosition(), 0);  // outside a compile
}

// The code is cleared by the first TakeLastError, but LastErrorPos keeps the offset of the last
// compile error.
TEST(RegExprErrors, LastErrorIsTakenOnce) {
    TRegExpr re;
    re.AssignExpression("(a");
    EXPECT_THROW(re.CompilePattern(), ERegExpr);
    EXPECT_EQ(re.TakeLastError(), 103);
    EXPECT_EQ(re.TakeLastError(), 0);
    EXPECT_EQ(re.LastErrorPos(), 2);
}

// Each usage fault has its own code: Exec with no pattern gives 1003, Exec with no text 1005,
// ExecNext before a successful Exec 1007, offset 0 gives 1006 because offsets start at 1, and
// modifier indices 0 and 7, outside 1 to 6, give 1013.
TEST(RegExprErrors, MatchErrors) {
    TRegExpr re;
    re.AssignInputString("abc");
    EXPECT_THROW(re.Exec(), ERegExpr);  // no pattern
    EXPECT_EQ(re.TakeLastError(), 1003);

    TRegExpr noInput;
    noInput.AssignExpression("a");
    EXPECT_THROW(noInput.Exec(), ERegExpr);
    EXPECT_EQ(noInput.TakeLastError(), 1005);
    EXPECT_THROW(noInput.ExecNext(), ERegExpr);
    EXPECT_EQ(noInput.TakeLastError(), 1007);

    re.AssignExpression("a");
    EXPECT_THROW(re.ExecFromOffset(0), ERegExpr);
    EXPECT_EQ(re.TakeLastError(), 1006);
    EXPECT_THROW(re.GetModifierFlag(7), ERegExpr);
    EXPECT_EQ(re.TakeLastError(), 1013);
    EXPECT_THROW(re.SetModifierFlag(0, true), ERegExpr);
    EXPECT_EQ(re.TakeLastError(), 1013);
}

// nested(2) builds "((a){1,2}){1,2}". Ten levels of counted loops match, but eleven compile
// cleanly and then fail in Exec with 1014, so the nesting depth of counted loops is checked during
// matching, not during compiling.
TEST(RegExprErrors, CountedLoopsNestTenDeepAtMatchTime) {
    const auto nested = [](int depth) {
        std::string p = "a";
        for (int i = 0; i < depth; ++i)
            p = "(" + p + "){1,2}";
        return p;
    };
    TRegExpr re;
    re.AssignInputString("a");
    re.AssignExpression(nested(10));
    EXPECT_TRUE(re.Exec());
    re.AssignExpression(nested(11));
    EXPECT_NO_THROW(re.CompilePattern());
    EXPECT_THROW(re.Exec(), ERegExpr);
    EXPECT_EQ(re.TakeLastError(), 1014);
}

// The separator must be two different characters or empty: "aa" fails with 128 and three
// characters also throw. With it emptied and m (flag 5) on, "^" on "a\r\nb" matches at 1 and then
// at 3, the position right after the CR, because CR and LF are no longer read as one line break.
TEST(RegExprErrors, LinePairedSeparator) {
    TRegExpr re;
    EXPECT_EQ(re.LinePairedSeparator(), "\r\n");
    EXPECT_THROW(re.AssignLinePairedSeparator("aa"), ERegExpr);
    EXPECT_EQ(re.TakeLastError(), 128);
    EXPECT_THROW(re.AssignLinePairedSeparator("abc"), ERegExpr);
    re.AssignLinePairedSeparator("");
    EXPECT_EQ(re.LinePairedSeparator(), "");
    // Without the pair, LF after CR is a line start of its own.
    re.SetModifierFlag(5, true);
    re.AssignExpression("^");
    re.AssignInputString("a\r\nb");
    ASSERT_TRUE(re.Exec());
    ASSERT_TRUE(re.ExecNext());
    EXPECT_EQ(re.MatchStart(0), 3);
}

// ---- Matching ----

struct MatchRow {
    // Every case names its row so the trace shows which one failed.
    const char* name;
    const char* pattern;
    const char* mods;
    std::string text;
    // A 1-based byte position, so any value above 0 means a match was expected.
    int start;  // -1: no match
    // Compared only when a match was found.
    int length;
};

void CheckRows(const std::vector<MatchRow>& rows) {
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TRegExpr re;
        SetMods(re, r.mods);
        re.AssignExpression(r.pattern);
        re.AssignInputString(r.text);
        const bool found = re.Exec();
        // A failed search must leave MatchStart(0) at -1, which equals the row's start.
        EXPECT_EQ(found, r.start > 0);
        EXPECT_EQ(re.MatchStart(0), r.start);
        if (found) {
            EXPECT_EQ(re.MatchLength(0), r.length);
        }
    }
}

TEST(RegExprMatch, ParseShapes) {
    // A '{' not followed by a valid count is an ordinary character: "a{x" in "za{x" matches 3
    // bytes from 2. Inside a class, "\D" stands for the letter D, not for non-digits, and a '-'
    // before a class escape, at the end or after a range is a member, so "[a-\d]+" on "x-5a" takes
    // "-5a" from 2. In x mode a blank before '*' still lets the star apply to b, and with g off
    // "a+" and "a+?" both take a single a.
    CheckRows({
        {"brace without digits is literal", "a{x", "", "za{x", 2, 3},
        {"brace at atom start is literal", "{3}", "", "x{3}", 2, 3},
        {"brace without minimum is literal", "a{,2}", "", "a{,2}", 1, 5},
        {"quantifier takes last char of a run", "abc+", "", "abccc", 1, 5},
        {"class of escaped D is the letter", "[\\D]", "", "1D", 2, 1},
        {"class escaped D never digit", "[\\D]", "", "12", -1, 0},
        {"dash before class escape is member", "[a-\\d]+", "", "x-5a", 2, 3},
        {"close bracket first is member", "[]a]+", "", "x]a", 2, 2},
        {"negated close bracket first", "[^]a]+", "", "]ab", 3, 1},
        {"dash last", "[a-]+", "", "b-a", 2, 2},
        {"dash after range", "[a-c-e]+", "", "-ed", 1, 2},
        {"escapes in class", "[\\t\\x41]+", "", "x\tA", 2, 2},
        {"digit zero escape", "\\0", "", "a0", 2, 1},
        {"escaped special", "\\.\\*", "", "a.*", 2, 2},
        {"inline i then off", "(?i)ab(?-i)c", "", "ABc", 1, 3},
        {"inline off keeps case", "(?i)ab(?-i)c", "", "ABC", -1, 0},
        {"inline scope ends with group", "(a(?i)b)c", "", "aBc", 1, 3},
        {"inline scope does not leak", "(a(?i)b)c", "", "aBC", -1, 0},
        {"inline applies to later branches", "(?i)a|b", "", "B", 1, 1},
        {"comment group", "a(?#note)b", "", "ab", 1, 2},
        {"x mode drops blanks and comments", "a b # comment\r\n c", "x", "abc", 1, 3},
        {"x mode inline", "(?x) a b", "", "ab", 1, 2},
        {"x mode blank before quantifier", "a b *", "x", "abbb", 1, 4},
        {"g off makes quantifiers lazy", "a+", "-g", "aaa", 1, 1},
        {"g off consumes question", "a+?", "-g", "aaa", 1, 1},
        {"v stays the letter", "\\v", "", "\x0Bv", 2, 1},
        {"s class leaves out vertical tab", "\\s", "", "\x0B", -1, 0},
        {"backref case-insensitive", "(a)\\1", "i", "aA", 1, 2},
        {"backref to unset group fails", "(a)?\\1b", "", "b", -1, 0},
        {"empty branch tried first", "(|a)b", "", "ab", 1, 2},
    });
}

// Both the pattern and the text stop at their first NUL: the pattern "ab\0cd" reads back as "ab",
// and "b" is not found in "a\0b".
TEST(RegExprMatch, PatternEndsAtNul) {
    TRegExpr re;
    re.AssignExpression(std::string("ab\0cd", 5));
    EXPECT_EQ(re.Expression(), "ab");
    re.AssignInputString("xab");
    EXPECT_TRUE(re.Exec());
    re.AssignInputString(std::string("a\0b", 3));  // the text ends at its NUL as well
    re.AssignExpression("b");
    EXPECT_FALSE(re.Exec());
}

// Every match of pattern in the subject: start and length of each slot, per match.
std::vector<std::vector<int>> AllMatches(TRegExpr& re) {
    // Each inner vector holds a start and a length for all fifteen slots in turn. The loop runs
    // until a search fails, so it leaves the engine after that last failed search.
    std::vector<std::vector<int>> all;
    for (bool ok = re.Exec(); ok; ok = re.ExecNext()) {
        std::vector<int> m;
        for (int slot = 0; slot < 15; ++slot) {
            m.push_back(re.MatchStart(slot));
            m.push_back(re.MatchLength(slot));
        }
        all.push_back(m);
    }
    return all;
}

// A text read in place matches exactly as its copy: it ends at its first NUL, or at
// the end of the view even where the bytes after it are readable, with the same byte
// positions, and the matches lie in the caller's bytes.
TEST(RegExprMatch, ViewedTextMatchesAsCopied) {
    const std::string withNul("ab 'x' v := w || z\r\nget_it(1); ab\0 'y' ab || get_no", 51);
    const std::string longer = "x := y || 'q' ab c\r\nget_z ab";
    const struct {
        std::string_view text;
        std::string_view cut;  // what the matchers see
    } texts[] = {
        {withNul, std::string_view(withNul.data(), withNul.find('\0'))},
        {std::string_view(longer).substr(0, 15), std::string_view(longer).substr(0, 15)},
        {std::string_view(longer).substr(0, 21), std::string_view(longer).substr(0, 21)},
    };
    const struct {
        const char* pattern;
        const char* mods;
    } patterns[] = {
        {"ab", ""},
        {"AB", "i"},
        {"'[^']*'", ""},
        {":=\\s*\\w+\\s*\\|\\|", ""},
        {"\\bget_\\w+\\b", ""},
        {"(\\w+)\\s*(\\|\\||:=)", ""},
        {"(\\w)\\1?", ""},
        {"\\w+$", "m"},
        {"\\w*\\Z", "m"},
        {"\\w\\b", ""},
        {"b|", ""},
        {".*", "m-s"},
        {"[a-z]+?\\s", ""},
        {"^\\w+", "m"},
        {"^[a-z]*$", "m"},
        {"\\w+ \\|\\|", "m"},
    };
    // Checks that the NUL falls where the cut assumes, so the expectations built from cut are
    // about the right text.
    ASSERT_EQ(texts[0].cut.size(), 33u);
    for (const auto& t : texts)
        for (const auto& p : patterns) {
            SCOPED_TRACE(std::string(p.pattern) + " on " + std::string(t.cut));
            // Also a view of a buffer that ends with the text: nothing after it is read.
            const auto exact = std::make_unique<char[]>(t.text.size());
            std::copy(t.text.begin(), t.text.end(), exact.get());
            TRegExpr copied, viewed, viewedExact;
            for (TRegExpr* re : {&copied, &viewed, &viewedExact}) {
                SetMods(*re, p.mods);
                re->AssignExpression(p.pattern);
            }
            copied.AssignInputString(t.text);
            // The copied text stops at the NUL, just as a view does.
            EXPECT_EQ(copied.InputString(), t.cut);
            const auto expected = AllMatches(copied);
            viewed.AssignInputView(t.text);
            viewedExact.AssignInputView(std::string_view(exact.get(), t.text.size()));
            for (TRegExpr* re : {&viewed, &viewedExact}) {
                const char* const data = re == &viewed ? t.text.data() : exact.get();
                EXPECT_EQ(re->InputString(), t.cut);
                // A view is not copied: InputString points into the bytes the caller passed.
                EXPECT_EQ(re->InputString().data(), data);
                EXPECT_EQ(AllMatches(*re), expected);
                if (re->Exec()) {
                    // The matched text is a pointer into those same bytes; MatchStart is 1-based,
                    // hence the minus one.
                    EXPECT_EQ(re->Match(0).data(), data + re->MatchStart(0) - 1);
                }
            }
        }
}

TEST(RegExprMatch, LineModel) {
    // "a\r\nb\r\nc" puts b at 4 and c at 7, the positions the line rows expect.
    const std::string lines = "a\r\nb\r\nc";
    CheckRows({
        {"line anchors with m", "^b$", "m-s", lines, 4, 1},
        {"input anchors without m", "^b$", "-s", lines, -1, 0},
        {"dot stops at CR", "b.", "m-s", "b\r\n", -1, 0},
        {"dot stops at LF", "b.", "m-s", "b\n", -1, 0},
        {"dot with s takes CR", "b.", "m", "b\r\n", 1, 2},
        {"dollar at end with m", "c$", "m", lines, 7, 1},
        {"dollar before lone LF", "a$", "m", "a\nb", 1, 1},
        {"dollar before lone CR", "a$", "m", "a\rb", 1, 1},
        {"caret after lone CR", "^b", "m", "a\rb", 3, 1},
        {"dollar without m is end only", "a$", "", "a\r\n", -1, 0},
        {"end of input escape", "a\\Z", "m", "a\r\n", -1, 0},
        {"start of input escape", "\\Ab", "m", lines, -1, 0},
    });
    // "$" matches before the pair and at the end, never between CR and LF.
    TRegExpr re;
    // m on and s off; only the placement of "$" matters in this check.
    SetMods(re, "m-s");
    re.AssignExpression("$");
    re.AssignInputString("a\r\nb");
    std::vector<int> at;
    for (bool ok = re.Exec(); ok; ok = re.ExecNext())
        at.push_back(re.MatchStart(0));
    // In "a\r\nb", "$" matches at 2, before the CR, and at 5, the end of the text, but never at 3,
    // between CR and LF.
    EXPECT_EQ(at, (std::vector<int>{2, 5}));
}

TEST(RegExprMatch, BacktrackingOrder) {
    // For "(ab){1,2}?(cd){1}x" on "abababcdx", the search at 1 fails because two "ab" are the most
    // the loop may take and "cd" never follows. At 3 the lazy loop first takes one "ab", meets
    // "ab" where it needs "cd", takes a second, and then "cd" and "x" follow, so the match is 7
    // bytes from 3.
    CheckRows({
        {"second alternative after first fails", "(a|ab)c", "", "abc", 1, 3},
        {"first alternative wins", "(a|ab)", "", "abc", 1, 1},
        {"counted loop restores counters", "(ab){1,2}?(cd){1}x", "", "abababcdx", 3, 7},
        {"greedy counted loop", "(ab){1,3}", "", "ababababab", 1, 6},
        {"lazy counted loop", "(ab){2,3}?", "", "ababab", 1, 4},
        {"lazy star on complex operand", "(ab)*?c", "", "ababc", 1, 5},
        {"greedy star backs off to the literal", "a.*b", "", "axbxbx", 1, 5},
        {"lazy star", "a.*?b", "", "axbxbx", 1, 3},
        {"braces exact", "x{3}", "", "xxxxx", 1, 3},
        {"braces lazy", "x{2,4}?", "", "xxxxx", 1, 2},
        {"lazy question on loop with empty body", "(a*)??b", "", "aab", 1, 3},
        {"greedy question on group", "(ab)?ab", "", "ab", 1, 2},
    });
}

TEST(RegExprMatch, NonAsciiText) {
    // Positions and lengths count bytes, so a two-byte letter adds 2: in "a[^b]c" the negated
    // class takes a three-byte character as one, giving length 5. With r on, the small-letter
    // range also takes the small yo that begins the text, so the match starts at 1; with r off it
    // starts at 3, just after that two-byte letter.
    CheckRows({
        {"case folding of e acute", "\xC3\xA9", "i", "x\xC3\x89", 2, 2},
        {"case folding of E acute", "CAF\xC3\x89", "i", "caf\xC3\xA9", 1, 5},
        {"no folding without i", "\xC3\xA9", "", "\xC3\x89", -1, 0},
        {"dot over a two-byte character", "a.c", "",
         "a\xC3\xA9"
         "c",
         1, 4},
        {"class with non-ASCII members", "[\xC3\xA9\xC3\xA8x]+", "", "a\xC3\xA8x\xC3\xA9", 2, 5},
        {"negated class takes one character", "a[^b]c", "",
         "a\xE2\x82\xAC"
         "c",
         1, 5},
        {"class folds non-ASCII with i", "[\xC3\xA9]", "i", "\xC3\x89", 1, 2},
        {"byte positions", "c", "",
         "\xC3\xA9\xC3\xA9"
         "c",
         5, 1},
        {"star over multibyte backs off", "\xC3\xA9*\xC3\xA9x", "", "\xC3\xA9\xC3\xA9\xC3\xA9x", 1, 7},
        {"cyrillic is not a word character", "\\bfoo\\b", "",
         "\xD0\xB6"
         "foo",
         3, 3},
        {"word boundary after dot", "\\bfoo\\b", "", "x.foo", 3, 3},
        {"no word boundary inside word", "\\bfoo\\b", "", "xfoo", -1, 0},
        // Modifier r widens the Cyrillic ranges by the letters yo.
        {"small range takes small yo", "[\xD0\xB0-\xD1\x8F]+", "", "\xD1\x91\xD0\xB6", 1, 4},
        {"small range without r", "[\xD0\xB0-\xD1\x8F]+", "-r", "\xD1\x91\xD0\xB6", 3, 2},
        {"capital range takes capital yo", "[\xD0\x90-\xD0\xAF]", "", "\xD0\x81", 1, 2},
        {"both alphabets", "[\xD0\xB0-\xD0\xAF]+", "", "\xD0\x81\xD1\x91\xD0\x96", 1, 6},
    });
    // Flag 2 is r. With it off, the range that the "both alphabets" row matches is rejected as
    // invalid, code 109.
    TRegExpr re;
    re.SetModifierFlag(2, false);
    EXPECT_EQ(CompileCode(re, "[\xD0\xB0-\xD0\xAF]"), 109);
}

TEST(RegExprMatch, IterationProtocol) {
    TRegExpr re;
    re.AssignExpression("x*");
    re.AssignInputString("abc");
    std::vector<std::pair<int, int>> got;
    for (bool ok = re.Exec(); ok; ok = re.ExecNext())
        got.emplace_back(re.MatchStart(0), re.MatchLength(0));
    // An empty match advances the next search by one character, so "x*" on "abc" matches at every
    // position up to 4, the end of the text.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {3, 0}, {4, 0}}));

    // Empty matches step over whole characters.
    re.AssignInputString("\xC3\xA9");
    got.clear();
    for (bool ok = re.Exec(); ok; ok = re.ExecNext())
        got.emplace_back(re.MatchStart(0), re.MatchLength(0));
    // The step is one whole character: after the empty match at 1, the next one is at 3, past the
    // two-byte letter, not at 2.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 0}, {3, 0}}));

    re.AssignExpression("\\d+");
    re.AssignInputString("a1b22c333");
    got.clear();
    for (bool ok = re.Exec(); ok; ok = re.ExecNext())
        got.emplace_back(re.MatchStart(0), re.MatchLength(0));
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{2, 1}, {4, 2}, {7, 3}}));
    // After the last ExecNext fails, the slots are cleared and one more ExecNext throws.
    EXPECT_EQ(re.MatchStart(0), -1);  // a failed match clears the slots
    EXPECT_THROW(re.ExecNext(), ERegExpr);
}

TEST(RegExprMatch, OffsetsAndSlots) {
    TRegExpr re;
    re.AssignExpression("x*");
    re.AssignInputString("abc");
    // An offset of one past the last byte (4 for "abc") is still searched and gives the empty
    // match at the end; 5 finds nothing.
    EXPECT_FALSE(re.ExecFromOffset(5));
    EXPECT_TRUE(re.ExecFromOffset(4));
    EXPECT_EQ(re.MatchStart(0), 4);
    EXPECT_EQ(re.MatchLength(0), 0);

    re.AssignExpression("(a)|b");
    re.AssignInputString("b");
    ASSERT_TRUE(re.Exec());
    // A group that took no part in the match reads -1 for both start and length.
    EXPECT_EQ(re.MatchStart(1), -1);
    EXPECT_EQ(re.MatchLength(1), -1);
    // Slot 15 and slot -1 lie outside the fifteen slots and read -1 rather than throwing.
    EXPECT_EQ(re.MatchStart(15), -1);
    EXPECT_EQ(re.MatchStart(-1), -1);

    re.AssignExpression("(b)(c)?");
    re.AssignInputString("abd");
    ASSERT_TRUE(re.Exec());
    EXPECT_EQ(re.Match(1), "b");
    EXPECT_EQ(re.MatchStart(2), -1);
    // Assigning a text clears the slots even when it is the same text.
    re.AssignInputString("abd");  // a new text clears the slots
    EXPECT_EQ(re.MatchStart(0), -1);
}

// The groups of a match are those of the pattern and text it was found with, whatever
// changes before they are first read.
TEST(RegExprMatch, GroupsOutliveChangesOfPatternAndSettings) {
    // Each entry changes the pattern, the settings or the compiled program after a successful
    // Exec; the groups must still read from the old match.
    const std::function<void(TRegExpr&)> changes[] = {
        [](TRegExpr& re) { re.AssignExpression("(q)"); },
        [](TRegExpr& re) { re.CompilePattern(); },
        [](TRegExpr& re) { re.AssignLinePairedSeparator(""); },
        [](TRegExpr& re) {
            re.SetModifierFlag(1, true);
            re.MustHaveLiteral();  // recompiles
        },
        [](TRegExpr& re) { re.DfaCacheBytes = 1; },
    };
    // A fresh engine for each change, so one change cannot hide the effect of another.
    for (std::size_t k = 0; k < std::size(changes); ++k) {
        SCOPED_TRACE(k);
        TRegExpr re;
        re.AssignExpression("(\\w+)=(\\d+)");
        re.AssignInputString("x ab=12;");
        ASSERT_TRUE(re.Exec());
        changes[k](re);
        EXPECT_EQ(re.Match(0), "ab=12");
        EXPECT_EQ(re.Match(1), "ab");
        EXPECT_EQ(re.Match(2), "12");
    }
    // A new text clears them.
    TRegExpr re;
    re.AssignExpression("(\\w+)=(\\d+)");
    re.AssignInputString("x ab=12;");
    ASSERT_TRUE(re.Exec());
    re.AssignInputString("x ab=12;");
    // Unlike the changes above, a new text clears the groups at once.
    EXPECT_EQ(re.MatchStart(1), -1);
}

// An empty string counts as a text, unlike no text at all, which throws 1005: "a" simply fails,
// and "x*" finds an empty match at position 1.
TEST(RegExprMatch, EmptyInputIsInput) {
    TRegExpr re;
    re.AssignExpression("a");
    re.AssignInputString("");
    EXPECT_FALSE(re.Exec());
    re.AssignExpression("x*");
    ASSERT_TRUE(re.Exec());
    EXPECT_EQ(re.MatchStart(0), 1);
    EXPECT_EQ(re.MatchLength(0), 0);
}

// A subject that is part of a longer text: the text's own bytes stand at its edges, so
// the anchors and word boundaries answer as they would inside the whole text, and
// every matcher agrees. "[" and "]" mark the subject in the text (m on, s off).
TEST(RegExprMatch, EdgesOfASubjectInsideALongerText) {
    // Each text marks the subject between '[' and ']'; the byte on each side of the brackets, or
    // -1 at the text's own edge, is handed to SetInputEdges. For example, "a\r[\nb]" gives the
    // subject "\nb" with CR before it, so "^\nb" fails because a line cannot start between CR and
    // LF, while "^b" matches at 2.
    const struct {
        const char* name;
        const char* pattern;
        const char* text;
        int start;  // 1-based in the subject, 0: no match
        int length;
    } cases[] = {
        {"\\A at the text's start", "\\Acreate", "[create x]", 1, 6},
        {"\\A after the text's start", "\\Acreate", "x\n[create x]", 0, 0},
        {"^ after a line break", "^ZORK", "aaa\n[ZORK b]", 1, 4},
        {"^ inside a line", "^ZORK", "aaa [ZORK b]", 0, 0},
        {"^ between CR and LF", "^\\nb", "a\r[\nb]", 0, 0},
        {"^ after CR LF", "^b", "a\r[\nb]", 2, 1},
        {"$ before a line break", "ZORK$", "[a ZORK]\r\nb", 3, 4},
        {"$ inside a line", "ZORK$", "[a ZORK]bbb", 0, 0},
        {"$ at the text's end", "ZORK$", "[a ZORK]", 3, 4},
        {"$ between CR and LF", "a\\r$", "[a\r]\n", 0, 0},
        {"^$ at the end of a line", "^$", "[a\r\n]b", 0, 0},
        {"^$ before an empty line", "^$", "[a\r\n]\r\n", 4, 0},
        {"\\Z before the text's end", "ZORK\\Z", "[ZORK]x", 0, 0},
        {"\\Z at the text's end", "ZORK\\Z", "[ZORK]", 1, 4},
        {"\\b after a word character", "\\bZORK", "a[ZORK]", 0, 0},
        {"\\b after a blank", "\\bZORK", " [ZORK]", 1, 4},
        {"\\b before a word character", "ZORK\\b", "[ZORK]b", 0, 0},
        {"\\b before a character above ASCII", "ZORK\\b", "[ZORK]\xC3\xA9", 1, 4},
        {"\\B after a word character", "\\BZORK", "a[ZORK]", 1, 4},
        {"\\B at the text's start", "\\BZORK", "[ZORK]", 0, 0},
        {"the later match", "^ZORK", "a [ZORK\nZORK]", 6, 4},
        {"no match reaches beyond", "ZORK QUUX", "[a ZORK ]QUUX", 0, 0},
    };
    using Kind = TRegExpr::EngineKind;
    // Each case runs under the automatic choice and under each named matcher, so all of them must
    // answer the same.
    for (const Kind kind : {Kind::Auto, Kind::Backtrack, Kind::Linear, Kind::Pike})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", matcher " + std::to_string(static_cast<int>(kind)));
            const std::string text = c.text;
            const std::size_t open = text.find('['), close = text.find(']');
            const std::string subject = text.substr(open + 1, close - open - 1);
            // -1 says the subject begins the whole text; otherwise the byte is read as unsigned,
            // so bytes above 127 stay positive.
            const int before = open > 0 ? static_cast<unsigned char>(text[open - 1]) : -1;
            // Likewise -1 when the subject reaches the end of the text.
            const int after = close + 1 < text.size() ? static_cast<unsigned char>(text[close + 1]) : -1;
            TRegExpr re;
            re.Engine = kind;
            // s off and m on, the mode the header comment describes.
            re.SetModifierFlag(3, false);
            re.SetModifierFlag(5, true);
            re.AssignExpression(c.pattern);
            re.AssignInputView(subject);
            // Edges are set after the view, because assigning a view resets them, as the check
            // after the loop shows.
            re.SetInputEdges(before, after);
            // Twice: the second search meets what the first one built (the DFA's states).
            for (int run = 0; run < 2; ++run) {
                EXPECT_EQ(re.Exec(), c.start > 0);
                if (c.start > 0) {
                    EXPECT_EQ(re.MatchStart(0), c.start);
                    EXPECT_EQ(re.MatchLength(0), c.length);
                }
            }
        }
    // A new subject is a whole text again.
    TRegExpr re;
    re.AssignExpression("\\Acreate");
    re.AssignInputView("create");
    re.SetInputEdges('\n', -1);
    EXPECT_FALSE(re.Exec());
    re.AssignInputView("create");
    EXPECT_TRUE(re.Exec());
}

TEST(RegExprMatch, ModifierChangeRecompiles) {
    // Defaults by index: i off, r on, s on, g on, m off, x off.
    TRegExpr re;
    EXPECT_FALSE(re.GetModifierFlag(1));
    EXPECT_TRUE(re.GetModifierFlag(2));
    EXPECT_TRUE(re.GetModifierFlag(3));
    EXPECT_TRUE(re.GetModifierFlag(4));
    EXPECT_FALSE(re.GetModifierFlag(5));
    EXPECT_FALSE(re.GetModifierFlag(6));
    re.AssignExpression("abc");
    re.AssignInputString("xABC");
    EXPECT_FALSE(re.Exec());
    re.SetModifierFlag(1, true);
    EXPECT_TRUE(re.Exec());
    re.SetModifierFlag(1, false);
    // Assigning the same pattern text after a flag change still compiles it again, so the new
    // flags apply.
    re.AssignExpression("abc");  // same text, other modifiers: still recompiled
    EXPECT_FALSE(re.Exec());
}

// ---- Quick tests and bounded work ----

TEST(RegExprQuick, MustHaveLiteralOnlyFromNodesEveryMatchPasses) {
    // Each row matches a text that holds no copy of a literal found only inside an optional loop
    // or in one alternative, so a literal taken from such a node would reject these matches.
    CheckRows({
        {"loop body with minimum 0", "(abc)*d", "", "d", 1, 1},
        {"alternatives", "x*(abcd|e)f", "", "ef", 1, 2},
        {"lazy loop body", "(abcd)*?e", "", "e", 1, 1},
        {"later of equal length", "a*bc(de)+", "", "bcde", 1, 4},
    });
    // Only "zz" is required in every match; "abc" sits in a loop that can run zero times and "yy"
    // in a loop whose body is a group.
    TRegExpr re;
    re.AssignExpression("x*(abc)*(yy)+zz");
    const std::string dump = re.DumpProgram();
    EXPECT_NE(dump.find("must \"zz\""), std::string::npos) << dump;
    re.AssignExpression("(a*)??b");
    EXPECT_NE(re.DumpProgram().find("first: 97 98"), std::string::npos);
    re.AssignExpression("x*(abc)*(yy)+zz");
    EXPECT_EQ(re.MustHaveLiteral(), "zz");
    re.AssignExpression("a|b");
    // Neither alternative is in every match, so no literal is required.
    EXPECT_EQ(re.MustHaveLiteral(), "");
}

TEST(RegExprQuick, MustHaveLiteralJoinsEscapedRunsAndPrefersTheRarer) {
    // Runs of escaped characters join into one literal, and among the candidates the rarer one is
    // chosen, as the notes on the rows say.
    const struct {
        const char* pattern;
        const char* literal;
    } rows[] = {
        {":=\\s*\\w+\\s*\\|\\|", "||"},  // "||" is rarer in program text than ":="
        {"\\bdbms_lock\\.sleep\\s*\\(", "dbms_lock.sleep"},
        {"a\\.b\\.c", "a.b.c"},
        {"select\\s+\\w+\\s+from\\s+xyz", "xyz"},  // shorter, but its letters are rare
        {"(?x) a \\| b", "a|b"},                   // blanks in x mode pass nothing
        {"a\\|*b", "b"},                           // a quantified escape ends the run
    };
    TRegExpr re;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.pattern);
        re.AssignExpression(r.pattern);
        EXPECT_EQ(re.MustHaveLiteral(), r.literal);
    }
    // Matches are unchanged.
    re.AssignExpression(":=\\s*\\w+\\s*\\|\\|");
    // Starts 3 and 16 are where the two ":=" begin, which confirms that the chosen literal "||"
    // does not move the matches.
    re.AssignInputString("l := a || b; l := c||");
    std::vector<int> starts;
    for (bool ok = re.Exec(); ok; ok = re.ExecNext())
        starts.push_back(re.MatchStart(0));
    EXPECT_EQ(starts, (std::vector<int>{3, 16}));
}

// Which patterns a text read line by line answers as the whole text: none whose match
// may hold a line break, read the text's own start or end, or refer back to a group.
TEST(RegExprQuick, MatchesStayInLines) {
    // m as set here decides whether '^' and '$' mean a line edge or the text's edges, and s is
    // turned off below. A pattern stays in lines only if no match can hold a line break, read the
    // start or end of the whole text, or use a back-reference; so "[^x]", "\D", "\W", "\s", a (?s)
    // dot and "(\w)\1" all fail the test.
    const struct {
        const char* pattern;
        bool m;  // the multi-line modifier, as the folder search sets it
        bool stays;
    } rows[] = {
        {"zebra", true, true},     {"\\bend\\b", true, true},  {"^create$", true, true},  {"[a-z]+[(]\\d*", true, true},
        {"a.{0,40}b", true, true},  // "." with s off takes no line break
        {"\\BORK|x*", true, true}, {"\\S+ \\w", true, true},   {"^create", false, false},  // the text's start
        {"end;$", false, false},   {"\\Acreate", true, false}, {"end;\\Z", true, false},  {"end;\\s*/", true, false},
        {"[^x]y", true, false},    {"a\\Db", true, false},     {"\\W", true, false},      {"a\\r\\nb", true, false},
        {"[\\n]", true, false},    {"(\\w)\\1", true, false},  {"(?s)a.b", true, false},
    };
    TRegExpr re;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.pattern);
        // s is set off for every row, so '.' takes no line break unless the pattern switches it on
        // inline.
        re.SetModifierFlag(3, false);
        re.SetModifierFlag(5, r.m);
        re.AssignExpression(r.pattern);
        EXPECT_EQ(re.MatchesStayInLines(), r.stays);
    }
}

TEST(RegExprQuick, DumpListsNodes) {
    TRegExpr re;
    // The dump names each node of the compiled program along with the header items the list below
    // expects.
    re.AssignExpression("^a(b|c)\\1?x{2,3}");
    const std::string dump = re.DumpProgram();
    for (const char* part : {"marker 216", "BOL", "EXACTLY \"a\"", "OPEN 1", "BRANCH", "CLOSE 1", "BRACES {2,3}",
                             "BSUBEXP \\1", "END", "anchored 1"}) {
        SCOPED_TRACE(part);
        EXPECT_NE(dump.find(part), std::string::npos) << dump;
    }
}

TEST(RegExprBounds, LongSingleLine) {
    // A line of ten million bytes must match end to end, and must fail once its final byte no
    // longer fits "B$".
    std::string line = "A" + std::string(10'000'000, 'x') + "B";
    TRegExpr re;
    SetMods(re, "m-s");
    re.AssignExpression("^A.*B$");
    re.AssignInputString(line);
    ASSERT_TRUE(re.Exec());
    EXPECT_EQ(re.MatchLength(0), static_cast<int>(line.size()));
    line.back() = 'C';
    re.AssignInputString(line);
    EXPECT_FALSE(re.Exec());
}

TEST(RegExprBounds, ComplexRepeatOverLongLineNeverOverflowsTheStack) {
    TRegExpr re;
    // Two hundred thousand passes of a looped group with alternatives must not use a stack frame
    // per pass.
    re.AssignExpression("(x|y)*z");
    re.AssignInputString(std::string(200'000, 'x') + "z");
    ASSERT_TRUE(re.Exec());
    EXPECT_EQ(re.MatchLength(0), 200'001);
}

TEST(RegExprBounds, LongPatternsCompileWithoutDeepRecursion) {
    std::string optional;
    // The pattern is 100,001 characters long, and compiling it must not recurse once per node; the
    // match takes "aaab", 4 bytes.
    for (int i = 0; i < 50'000; ++i)
        optional += "a?";
    TRegExpr re;
    re.AssignExpression(optional + "b");
    re.AssignInputString("aaab");
    ASSERT_TRUE(re.Exec());
    EXPECT_EQ(re.MatchLength(0), 4);
}

TEST(RegExprBounds, LargeClassesCompile) {
    // A pasted list of characters: 20,000 members, every other CJK code point, out of order.
    std::string pattern = "[";
    // Members are added from the highest down, so the class must sort them; each is an even offset
    // from 0x4E00.
    for (int i = 19'999; i >= 0; --i)
        utf8::Append(pattern, static_cast<char32_t>(0x4E00 + 2 * i));
    pattern += "]+";
    for (const bool ci : {false, true}) {
        SCOPED_TRACE(ci ? "i on" : "i off");
        TRegExpr re;
        re.SetModifierFlag(1, ci);
        re.AssignExpression(pattern);
        std::string text = "x";
        // Offset 1 is odd and not a member, so the match begins after it. Each of these characters
        // takes three bytes, so x at 1 and the gap at 2 to 4 put the match at 5, with length 6 for
        // the two members.
        utf8::Append(text, 0x4E01);  // a gap
        utf8::Append(text, 0x4E00);
        utf8::Append(text, 0x4E00 + 2 * 19'999);
        re.AssignInputString(text);
        ASSERT_TRUE(re.Exec());
        EXPECT_EQ(re.MatchStart(0), 5);
        EXPECT_EQ(re.MatchLength(0), 6);
    }
}

TEST(RegExprBounds, StepLimitEndsCatastrophicMatches) {
    // Only a back-reference keeps a pattern with the backtracker.
    const struct {
        const char* name;
        const char* pattern;
        std::string text;
    } rows[] = {
        {"nested plus", "(a+)+b\\1", std::string(40, 'a') + "!b"},
        {"overlapping alternatives", "(a|aa)*c\\1", std::string(80, 'a') + "!c"},
        {"nested loops", "((a|a){1,40}){1,40}b\\1", std::string(60, 'a') + "!b"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TRegExpr re;
        re.AssignExpression(r.pattern);
        re.AssignInputString(r.text);
        try {
            // Exec must end by throwing kErrStepLimit rather than run on or return.
            re.Exec();
            ADD_FAILURE() << "no step limit";
        } catch (const ERegExpr& e) {
            EXPECT_EQ(e.ErrorCode, TRegExpr::kErrStepLimit);
        }
        EXPECT_EQ(re.TakeLastError(), TRegExpr::kErrStepLimit);
        // A match stopped by the limit leaves the slots cleared.
        EXPECT_EQ(re.MatchStart(0), -1);
        // The engine stays usable.
        re.AssignExpression("b|c");
        EXPECT_TRUE(re.Exec());
    }
}

TEST(RegExprBounds, BacktrackEntriesAreBounded) {
    TRegExpr re;
    // A limit of 1000 entries is far below the 5000 looped passes the text needs.
    re.MaxBacktrackEntries = 1000;
    re.AssignExpression("(x|y)*z\\1");
    re.AssignInputString(std::string(5000, 'x') + "zx");
    EXPECT_THROW(re.Exec(), ERegExpr);
    EXPECT_EQ(re.TakeLastError(), TRegExpr::kErrStepLimit);

    // Without a back-reference the bound only hands the search to the linear matcher.
    re.AssignExpression("(x|y)*z");
    ASSERT_TRUE(re.Exec());
    EXPECT_EQ(re.MatchStart(0), 1);
    EXPECT_EQ(re.MatchLength(0), 5001);
    EXPECT_EQ(re.MatchStart(1), 5000);
    EXPECT_TRUE(re.LastRanLinear());
}

}  // namespace
