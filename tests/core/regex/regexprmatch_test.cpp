// The matcher's work bound and the quick tests that run before it. Steps are counted
// exactly, so the bounds below are deterministic; none of these tests measures time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/regex/RegExpr.h"
#include "core/regex/RegExprScan.h"
#include "platform/text/Unicode.h"

namespace {

void SetMods(TRegExpr& re, std::string_view mods) {
    bool on = true;
    for (char c : mods) {
        if (c == '-') {
            on = false;
            continue;
        }
        re.SetModifierFlag(static_cast<int>(std::string_view("irsgmx").find(c)) + 1, on);
    }
}

// The error code of Exec, 0 when it returned.
int ExecCode(TRegExpr& re, bool* found = nullptr) {
    try {
        const bool ok = re.Exec();
        if (found)
            *found = ok;
        return 0;
    } catch (const ERegExpr& e) {
        EXPECT_EQ(re.TakeLastError(), e.ErrorCode);
        return e.ErrorCode;
    }
}

// Runs check on each row with a fresh engine holding the row's modifiers, pattern and
// text (and paired separator, when the row names one).
template <typename Row, std::size_t N, typename Check>
void ForEachRow(const Row (&rows)[N], Check check) {
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TRegExpr re;
        SetMods(re, r.mods);
        if constexpr (requires { r.pair; })
            re.AssignLinePairedSeparator(r.pair);
        re.AssignExpression(r.pattern);
        re.AssignInputString(r.text);
        check(re, r);
    }
}

// Words of letters and digits, a blank after each, up to n bytes.
std::string Words(std::size_t n) {
    std::string s;
    for (unsigned i = 0; s.size() < n; ++i)
        s += std::string(1, static_cast<char>('a' + (i * 7) % 26)) + std::to_string(i % 13) + "k ";
    return s;
}

// 'a' to 'z' without the letter left out, repeated up to n bytes.
std::string Letters(std::size_t n, char without) {
    std::string s;
    s.reserve(n);
    for (char c = 'a'; s.size() < n; c = c == 'z' ? 'a' : static_cast<char>(c + 1))
        if (c != without)
            s += c;
    return s;
}

// ---- The work bound ----

TEST(RegExprBudget, GiveUpComesAtTheBudgetNotLater) {
    constexpr std::uint64_t kBudget = 100'000;
    const struct {
        const char* name;
        const char* pattern;
        const char* mods;
        std::string text;
    } rows[] = {
        {"nested plus", "(a+)+b\\1", "", std::string(40, 'a') + "!b"},
        {"overlapping alternatives", "(a|aa)*c\\1", "", std::string(80, 'a') + "!c"},
        {"nested counted loops", "((a|a){1,40}){1,40}b\\1", "", std::string(60, 'a') + "!b"},
        // Each try adds a whole run at once.
        {"runs of a repeat in a loop", "(x+x+)+y\\1", "", std::string(3000, 'x') + "!y"},
        {"back-reference", "(a*)\\1b", "", std::string(2000, 'a') + "!b"},
        {"case-insensitive back-reference", "(a*)\\1b", "i", std::string(2000, 'a') + "!b"},
        {"case-insensitive copy of any text", "(.*)\\1x", "i", std::string(2000, 'a') + "!x"},
    };
    ForEachRow(rows, [&](TRegExpr& re, const auto& r) {
        re.AttemptStepBase = kBudget;
        re.AttemptStepsPerByte = 0;
        EXPECT_EQ(ExecCode(re), TRegExpr::kErrStepLimit);
        EXPECT_GT(re.LastSteps(), kBudget);
        // The last addition is at most one run over the text.
        EXPECT_LE(re.LastSteps(), kBudget + r.text.size() + 16);
        EXPECT_EQ(re.MatchStart(0), -1);
    });
}

TEST(RegExprBudget, CallCeilingHoldsTheWholeCall) {
    TRegExpr re;
    re.CallStepBase = 1000;
    re.CallStepsPerByte = 0;
    re.AssignExpression("(a|aa)*c\\1");
    re.AssignInputString(std::string(80, 'a') + "!c");
    EXPECT_EQ(ExecCode(re), TRegExpr::kErrStepLimit);
    EXPECT_GT(re.LastSteps(), 1000u);
    EXPECT_LE(re.LastSteps(), 1000u + 64);

    // So many steps per byte of the text: linear work over a long text is answered.
    re.CallStepBase = 0;
    re.CallStepsPerByte = 8;
    re.AssignExpression("(q+)r\\1");
    re.AssignInputString(std::string(1 << 20, 'q') + "!r");
    EXPECT_EQ(ExecCode(re), 0);
}

TEST(RegExprBudget, BackReferencesMeetTheCeilingOnAnyText) {
    // A 16 MB text adds only its steps per byte: the ceiling holds whatever the length.
    TRegExpr re;
    re.CallStepBase = 1'000'000;
    re.CallStepsPerByte = 0;
    re.AssignExpression("(a|aa)*c\\1");
    re.AssignInputString(std::string(16 << 20, 'a') + "!c");
    EXPECT_EQ(ExecCode(re), TRegExpr::kErrStepLimit);
    EXPECT_LE(re.LastSteps(), 1'000'000u + (16u << 20) + 64);
}

TEST(RegExprBudget, GiveUpPointIsAFunctionOfTheInputAlone) {
    // An assignment whose name is repeated nowhere: the backtracker tries every word. The
    // answer depends on the text and the bounds, never on the machine's speed or load.
    std::string text;
    for (int i = 0; i < 20'000; ++i)
        text += "abcdefgh ";
    text += ":= x";
    TRegExpr re;
    re.AssignExpression("(\\w+)\\s*:=\\s*\\1\\b");
    re.AssignInputString(text);
    bool found = true;
    ASSERT_EQ(ExecCode(re, &found), 0);
    EXPECT_FALSE(found);
    const std::uint64_t steps = re.LastSteps();
    ASSERT_GT(steps, 0u);
    EXPECT_LE(steps, 64 * text.size());  // within the default ceiling on any length
    ASSERT_EQ(ExecCode(re, &found), 0);
    EXPECT_EQ(re.LastSteps(), steps);

    // A ceiling of just those steps answers; one step fewer gives up.
    re.CallStepBase = steps;
    re.CallStepsPerByte = 0;
    ASSERT_EQ(ExecCode(re, &found), 0);
    EXPECT_FALSE(found);
    re.CallStepBase = steps - 1;
    EXPECT_EQ(ExecCode(re), TRegExpr::kErrStepLimit);
}

TEST(RegExprBudget, AWalkBackThatFitsInMemoryIsNotGivenUp) {
    // Three entries a turn of the group loop: 4.5 million, past the former cap.
    std::string text;
    for (int i = 0; i < 1'500'000; ++i)
        text += "ab";
    text += "cab";
    TRegExpr re;
    re.AssignExpression("(ab)+c\\1");
    re.AssignInputString(text);
    bool found = false;
    ASSERT_EQ(ExecCode(re, &found), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(re.MatchLength(0), static_cast<int>(text.size()));
}

TEST(RegExprBudget, DefaultBoundAnswersWhatABacktrackerCan) {
    // Quadratic work of a case-insensitive back-reference on a short text is answered:
    // the empty copy before the b is the match.
    TRegExpr re;
    re.SetModifierFlag(1, true);
    re.AssignExpression("(a*)\\1b");
    re.AssignInputString(std::string(300, 'a') + "!B");
    bool found = false;
    EXPECT_EQ(ExecCode(re, &found), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(re.MatchStart(0), 302);
    re.AssignInputString(std::string(300, 'A') + "b");
    EXPECT_EQ(ExecCode(re, &found), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(re.MatchStart(0), 1);
}

// Searches whose answer takes linear work end with it: no give-up, and the steps stay
// within a few per byte however long the text is.
TEST(RegExprBudget, LinearSearchesStayLinear) {
    constexpr std::size_t kLen = 2 << 20;
    std::string lines;
    while (lines.size() < kLen)
        lines += "  l_total := l_total + get_amount(p_id); -- " + Letters(40, 'z') + "\r\n";
    const struct {
        const char* name;
        const char* pattern;
        const char* mods;
        std::string text;
        int start;  // 1-based, -1: no match
    } rows[] = {
        {"repeat then a letter it never takes", "q+r", "", std::string(kLen, 'q') + "!r", -1},
        {"words then a suffix, hit at the end", "[a-z]+_id\\b", "", Letters(kLen, '_') + " x_id",
         static_cast<int>(kLen) + 2},
        {"word characters then r, hit at the end", "\\w+r", "", Letters(kLen, 'r') + " xr", static_cast<int>(kLen) + 2},
        {"required literal only before every start", "a(a*)\\1b", "i", "b" + std::string(kLen, 'a'), -1},
        {"leading dot-star, hit on the last line", ".*todo", "im-s", lines + "  null; -- ToDo later",
         static_cast<int>(lines.size()) + 1},
        {"leading dot-star, no hit", ".*commit;", "im-s", lines, -1},
        {"line start then blanks", "^\\s*procedure\\s+\\w+", "im-s", lines + "  PROCEDURE p_x",
         static_cast<int>(lines.size()) + 1},
    };
    ForEachRow(rows, [](TRegExpr& re, const auto& r) {
        bool found = false;
        ASSERT_EQ(ExecCode(re, &found), 0);
        EXPECT_EQ(re.MatchStart(0), r.start);
        EXPECT_EQ(found, r.start > 0);
        EXPECT_LE(re.LastSteps(), 4 * r.text.size());
    });
}

// Patterns without back-references never give up: the linear matcher answers them,
// on long lines too.
TEST(RegExprBudget, WithoutBackReferencesEverySearchAnswers) {
    constexpr std::size_t kLen = 1 << 20;
    std::string columns, values, literal = "'";
    for (int i = 0; columns.size() < kLen; ++i)
        columns += "col_" + std::to_string(i) + ", ";
    columns += "last_col;";
    values = "insert into t VALUES (";
    for (int i = 0; values.size() < kLen; ++i)
        values += "'v" + std::to_string(i) + "' , ";
    values += " 'end')";
    while (literal.size() < kLen)
        literal += "it''s ";
    literal += "'";
    std::string abs;
    for (std::size_t i = 0; i < kLen / 2; ++i)
        abs += "ab";
    const std::string run(kLen, 'a');
    const std::string lead = std::string(kLen / 8, 'a') + "!b@";
    const struct {
        const char* name;
        const char* pattern;
        const char* mods;
        std::string text;
        int start;  // 1-based, -1: no match
        int length;
    } rows[] = {
        {"repeated group over a long line", "(ab)+c", "", abs + "c", 1, static_cast<int>(kLen) + 1},
        {"column list", "(\\w+,\\s*)+\\w+;", "", columns, 1, static_cast<int>(columns.size())},
        {"insert values", "values\\s*\\((\\s*'[^']*'\\s*,)*\\s*'[^']*'\\s*\\)", "i", values, 15,
         static_cast<int>(values.size()) - 14},
        {"long literal", "'([^']|'')*'", "", literal, 1, static_cast<int>(literal.size())},
        {"leading group", "(\\w+)@", "", lead, static_cast<int>(lead.size()) - 1, 2},
        {"leading group then a digit", "([a-z]+)[0-9]", "", lead, -1, -1},
        {"counted leading repeat", "[a-z]{1,}[0-9]", "", lead, -1, -1},
        {"lazy leading repeat", "[a-z]+?[0-9]", "", lead, -1, -1},
        {"nested plus", "(a+)+b", "", run, -1, -1},
        {"overlapping alternatives", "(a|aa)*c", "", run, -1, -1},
        {"overlapping alternatives, hit at the end", "(a|aa)*c", "", run + "c", 1, static_cast<int>(kLen) + 1},
    };
    ForEachRow(rows, [](TRegExpr& re, const auto& r) {
        bool found = false;
        ASSERT_EQ(ExecCode(re, &found), 0);
        EXPECT_EQ(found, r.start > 0);
        EXPECT_EQ(re.MatchStart(0), r.start);
        EXPECT_EQ(re.MatchLength(0), r.length);
    });
}

// Every match of a long line, one ExecNext after another: each call costs what it
// reads, not the rest of the line (kept scans), so all of them come back.
TEST(RegExprBudget, AllMatchesOfALongLine) {
    std::string stmts, zebras;
    std::size_t statements = 0;
    for (; stmts.size() < (1 << 20); ++statements)
        stmts += "x := f(" + std::to_string(statements) + ");";
    for (int i = 0; i < 100'000; ++i)
        zebras += i % 1000 == 999 ? "ZEBRA_" : "zebra_";
    const struct {
        const char* name;
        const char* pattern;
        const char* mods;
        const std::string& text;
        std::size_t count;
    } rows[] = {
        {"lazy dot-star to a semicolon", ".*?;", "-s", stmts, statements},
        {"case-insensitive word", "zebra", "i", zebras, 100'000},
        {"case-insensitive word then more", "zebra_", "i", zebras, 100'000},
        {"case-insensitive word leading a match", "zebra\\w", "i", zebras, 100'000},
    };
    ForEachRow(rows, [](TRegExpr& re, const auto& r) {
        std::size_t n = 0;
        for (bool ok = re.Exec(); ok; ok = re.ExecNext())
            ++n;
        EXPECT_EQ(n, r.count);
    });
}

// ---- The DFA in front of the linear matcher ----

// Every match from the offset (1-based) with all slots, under one matcher.
std::vector<int> AllSlots(TRegExpr& re, TRegExpr::EngineKind engine, int offset, bool* allByDfa = nullptr) {
    re.Engine = engine;
    std::vector<int> out;
    if (allByDfa)
        *allByDfa = true;
    for (bool ok = re.ExecFromOffset(offset); ok; ok = re.ExecNext()) {
        if (allByDfa)
            *allByDfa = *allByDfa && re.LastRanDfa();
        for (int slot = 0; slot < 15; ++slot) {
            out.push_back(re.MatchStart(slot));
            out.push_back(re.MatchLength(slot));
        }
    }
    return out;
}

// Where the DFA's view of a position (one character either side) meets the system's
// rules: line breaks and pairs, word edges, stray bytes, offsets inside a character.
TEST(RegExprDfa, AgreesWithThePikeVmAndTheBacktracker) {
    const struct {
        const char* name;
        const char* pattern;
        const char* mods;
        std::string text;
        const char* pair;  // the paired separator
        int offset;
        bool dfa;  // the DFA answers every call
    } rows[] = {
        {"line ends around a pair", "^\\w*$", "m", "ab\r\ncd\n\r\rx\r\n", "\r\n", 1, true},
        {"line ends without a pair", "^\\w*$", "m", "ab\r\ncd\n\r\rx\r\n", "", 1, true},
        {"reversed pair", "^\\w*$", "m", "ab\n\rcd\r\nx", "\n\r", 1, true},
        {"dot and line breaks", "a.*$", "m-s", "a\r\nab\rabc\n", "\r\n", 1, true},
        {"other pair: line tests stay with the Pike VM", "^b.$", "m-s", "xybaxybcxbx", "xy", 1, false},
        {"other pair without line tests", "b\\w", "", "xxbyxbab", "xy", 1, true},
        {"text edges", "\\A\\w+|\\w+\\Z", "", "ab cd", "\r\n", 1, true},
        {"word edges", "\\b\\w+\\b|\\B.\\B", "",
         "  ab-c \xC3\xA9"
         "x_9 ",
         "\r\n", 1, true},
        {"word edge at the offset", "\\bcd", "", "abcd cd", "\r\n", 3, true},
        {"stray bytes", "[^a]+|\\xC3", "",
         "a\xC3"
         "a\xA9\xE2\x82"
         "a\xF0\x9F\x98\x80\xFF"
         "a",
         "\r\n", 1, true},
        {"offset inside a character", ".+", "",
         "\xC3\xA9\xC3\xA9"
         "x",
         "\r\n", 2, true},
        {"case-insensitive groups", "(\xC3\xA9+)(t)?", "i",
         "x\xC3\x89\xC3\xA9"
         "T\xC3\x89",
         "\r\n", 1, true},
        {"empty matches", "x*|\\b", "", "ab xx \xC3\xA9", "\r\n", 1, true},
        {"lazy and greedy", "a.*?b|c.*d", "", "aXbXb cXdXd", "\r\n", 1, true},
        {"end of the text", "\\w$|$", "-m", "ab\r\n", "\r\n", 1, true},
        {"a start that fails at the end before one that matches", "a.*c|b", "", "xa b", "\r\n", 1, true},
        {"a start that fails before one that matches", "\\bget_\\w+\\b", "", "target_get_x get_y", "\r\n", 1, true},
        {"starts inside a failed attempt", "ab+c|b+d", "", "abbbx bbd abbc", "\r\n", 1, true},
        {"a match longer than an attempt's allowance", "'[^']*'", "", "x '" + std::string(300, 'y') + "' 'z'", "\r\n",
         1, true},
        {"a long failed attempt before a later start", "a[^x]*x|b", "", "a" + std::string(300, 'y') + " b", "\r\n", 1,
         true},
        // States that every character but a few bytes keeps: the search jumps to those.
        {"comments to the line's end", "--.*$", "m-s",
         "x -- a" + std::string(5000, 'y') + "\r\n-- b\xC3\xA9-c\r\n--\n -- \xE2\x82\xAC", "\r\n", 1, true},
        {"runs left by one of three bytes", "a[^;\r\n]*;|-", "m-s",
         "a" + std::string(5000, 'b') + "\r\na\xC3\xA9" + std::string(5000, 'c') + ";-a;", "\r\n", 1, true},
        {"a run that no byte leaves", "x.*", "s", "ax\r\n" + std::string(5000, 'z') + "\n\xC3\xA9", "\r\n", 1, true},
        // Greedy loops over "." on long lines: the match ends at the loop's last exit
        // where the rest matches, looked for from the line's end back.
        {"the last exit before the line's end", "select\\s+.*\\s+from", "i-s",
         "x select a from b" + Words(600) + " FROM c;\r\nfrom d select\tz\nfrom", "\r\n", 1, true},
        {"a rest that reads on past the line's end", "select\\s+.*\\s+from", "i-s",
         "select a" + Words(600) + " \r\n\r\n  from x select y" + Words(600) + "from", "\r\n", 1, true},
        {"the rest at the line's end, several line ends", "a.*[bc]$", "m-s",
         "xa" + Words(600) + "b\r\nab\r\n" + Words(300) + "ac\nb", "\r\n", 1, true},
        {"the rest only at the text's end: the line has none", "a.*[bc]$", "-m-s",
         "xa" + Words(600) + "b\r\nab" + Words(300) + "c", "\r\n", 1, true},
        {"a rest that never matches: the lower alternative", "a.*[bc]z|a", "-s", "a" + Words(600) + "\nza", "\r\n", 1,
         true},
        {"word edges around the last exit", "a.*\\bend\\b", "-s",
         "a" + Words(300) + " end " + Words(300) + " bend endx xend_" + Words(10), "\r\n", 1, true},
        {"non-ASCII characters and case around the last exit", "x.*\xC3\xA9[a-c]", "i-s",
         "x" + Words(400) +
             "\xC3\x89"
             "B \xE2\x82\xAC\xC3\xA9\xC3\xA9\xC3\xA9\xE2\x82\xAC" +
             Words(5) +
             "\xC3\xA9\xFF\xA9"
             "C\xC3",
         "\r\n", 1, true},
        {"dot with s: the last exit in the text", "x.*[yz]\\d", "s",
         "x" + Words(400) + "y1\r\n" + Words(400) + "z2\n" + Words(40), "\r\n", 1, true},
        {"a NUL in the line: the text ends there", "a.*[bc]d", "-s",
         "a" + Words(400) + "bd" + Words(400) + std::string(1, '\0') + "cd", "\r\n", 1, true},
        {"rests that each read on to the line's end", "a.*\\w+z|q", "-s", "a" + std::string(3000, 'b') + "\nz q",
         "\r\n", 1, true},
        {"from an offset inside the line", "[a-c].*\\s+[yz]", "-s", Words(800) + " y " + Words(300) + "\n z", "\r\n",
         300, true},
    };
    ForEachRow(rows, [](TRegExpr& re, const auto& r) {
        bool byDfa = false;
        const std::vector<int> dfa = AllSlots(re, TRegExpr::EngineKind::Linear, r.offset, &byDfa);
        EXPECT_EQ(dfa, AllSlots(re, TRegExpr::EngineKind::Pike, r.offset));
        EXPECT_EQ(dfa, AllSlots(re, TRegExpr::EngineKind::Backtrack, r.offset));
        EXPECT_FALSE(dfa.empty());
        EXPECT_EQ(byDfa, r.dfa);
    });
}

// Start and length of every match (and the start of group 1, when asked) under one matcher.
std::vector<int> EveryMatch(TRegExpr::EngineKind engine, const char* mods, const char* pattern, std::string_view text,
                            bool group1) {
    TRegExpr re;
    SetMods(re, mods);
    re.Engine = engine;
    re.AssignExpression(pattern);
    re.AssignInputString(text);
    std::vector<int> found;
    for (bool ok = re.Exec(); ok; ok = re.ExecNext()) {
        found.push_back(re.MatchStart(0));
        found.push_back(re.MatchLength(0));
        if (group1)
            found.push_back(re.MatchStart(1));
    }
    return found;
}

// A stray byte written in a pattern (a byte that begins no character there) is a character
// of its own: it matches the same stray byte of the text, never a byte of a valid character
// (here C3 A4, a-umlaut), whichever matcher runs.
TEST(RegExprMatch, StrayBytesOfThePatternMatchOnlyStrayBytes) {
    const struct {
        const char* name;
        const char* pattern;
        const char* mods;
        std::string text;
        std::vector<int> matches;  // start and length of every match
    } rows[] = {
        {"repeat of a stray lead byte, then a stray continuation byte",
         "\xC3+\xA4",
         "s",  // raw bytes
         "\x01\x9F\x0F\xC3\x84\xC3\xA4"
         "C",
         {}},
        {"alone", "\xC3", "", "x\xC3\xA4\xC3", {4, 1}},
        {"alone, case-insensitive", "\xC3", "i", "x\xC3\xA4\xC3", {4, 1}},
        {"at the end of a literal", "a\xC3", "", "a\xC3\xA4 a\xC3", {5, 2}},
        {"before a group", "\xC3(\xA4)", "", "\xC3\xA4 \xC3\xA4", {}},
        {"two strays joined by x mode", "\xC3 \xA4", "x", "\xC3\xA4", {}},
        {"repeated stray continuation byte", "\xA4+", "", "\xC3\xA4\xA4\xA4", {3, 2}},
        {"stray then a letter, case-insensitive", "\xC3x", "i", "\xC3\xA4x \xC3X", {5, 2}},
        {"back-reference to a stray byte", "(\xC3)\\1", "", "\xC3\xC3\xA4 \xC3\xC3.", {5, 2}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        for (const auto engine : {TRegExpr::EngineKind::Backtrack, TRegExpr::EngineKind::Linear,
                                  TRegExpr::EngineKind::Pike, TRegExpr::EngineKind::Auto}) {
            SCOPED_TRACE(static_cast<int>(engine));
            EXPECT_EQ(EveryMatch(engine, r.mods, r.pattern, r.text, false), r.matches);
        }
    }
}

// A greedy run followed by something its operand never matches is never walked back, a run
// followed by a back-reference stops only where the copy's first byte stands, and a start
// inside the run counted last reuses its end: every match and group stays as it was, from
// every start (a match may begin inside a word that did not match from its start).
TEST(RegExprMatch, RunsFollowedByWhatTheyCannotMatch) {
    const struct {
        const char* name;
        const char* pattern;
        const char* mods;
        const char* text;
        std::vector<int> matches;  // start and length of every match, and the start of group 1
    } rows[] = {
        {"repeated word inside a word", "(\\w+)\\s+\\1", "", "xabc abc", {2, 7, 2}},
        {"repeated word deep inside a word", "(\\w+)\\s+\\1", "", "xyzab abc", {4, 5, 4}},
        {"repeated word, twice", "(\\w+)\\s+\\1", "", "ab  b the the", {2, 4, 2, 7, 7, 7}},
        {"bounded blanks", "(\\w+)\\s{1,2}\\1", "", "ab   b ab  ab", {8, 6, 8}},
        {"non-ASCII words",
         "(\\S+)\\s+\\1",
         "",
         "x\xC3\xA9 \xC3\xA9 a\xC3\xA9\xC3\xA8 \xC3\xA9\xC3\xA8",
         {2, 5, 2, 9, 9, 9}},
        {"one of two marks between", "(\\w+)[.,]\\1", "", "ab.b a,a", {2, 3, 2, 6, 3, 6}},
        {"word before a bracket", "(\\w+)\\s+\\1", "", "ab(b b bc.c c", {4, 3, 4, 11, 3, 11}},
        {"repeated word, case-insensitive", "(\\w+)\\s+\\1", "i", "Abc aBC", {1, 7, 1}},
        {"case-insensitive, inside words", "(\\w+)\\s+\\1", "i", "xyAbc aBC xY Xy", {3, 7, 3, 11, 5, 11}},
        {"case-insensitive, literal between", "(\\w+)-\\1", "i", "xAb-aB q-Q", {2, 5, 2, 8, 3, 8}},
        {"case-insensitive, non-ASCII words",
         "(\\S+)\\s+\\1",
         "i",
         "x\xC3\x89 \xC3\xA9 \xC3\xA9x \xC3\x89X",
         {2, 5, 2, 8, 7, 8}},
        {"repeated word then a word edge", "(\\w+)\\s+\\1\\b", "", "abc abcd bc bc", {10, 5, 10}},
        {"lazy repeated word", "(\\w+?)\\s+\\1", "", "ab b", {2, 3, 2}},
        {"optional blanks: the run walks back", "(\\w+)\\s*\\1", "", "abab x", {1, 4, 1}},
        {"digits are word characters", "(\\w+)(\\d)", "", "ab12 c3", {1, 4, 1, 6, 2, 6}},
        {"one blank in a group", "(\\w+)(\\s)\\1", "", "ab b\tab ab", {2, 3, 2, 6, 5, 6}},
        {"copy right after its group", "(a+)\\1", "", "aaaaa", {1, 4, 1}},
        {"literal between", "(\\w+)-\\1", "", "ab-b xy-xy", {2, 3, 2, 6, 5, 6}},
        {"digits between", "([a-z]+)\\d+\\1", "", "abc12bc x9x", {2, 6, 2, 9, 3, 9}},
        {"comma and blanks between", "(\\w+),\\s*\\1", "", "ab,b  cd,  cd", {2, 3, 2, 7, 7, 7}},
        {"run then blanks", "\\w+\\s+x", "", "ab  x cd y", {1, 5, -1}},
        {"letters then digits", "[a-z]+\\d+", "", "ab12 3 cd4", {1, 4, -1, 8, 3, -1}},
        {"groups of runs", "(\\w+)(\\s+)(\\w+)", "", "ab  cd ef", {1, 6, 1}},
        {"negated class after", "a+[^a]", "", "aaab a", {1, 4, -1}},
        {"decimal numbers", "\\d+\\.\\d+", "", "12.5 3. 4.67", {1, 4, -1, 9, 4, -1}},
        {"negated class run", "[^,]+,", "", "ab,cd,,e", {1, 3, -1, 4, 3, -1}},
        {"repeat after a group", "(\\d+)x+\\d", "", "12xx3 4x", {1, 5, 1}},
        {"lazy run to the end", "\\w+\\s+\\w+?$", "", "ab cd", {1, 5, -1}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        for (const auto engine : {TRegExpr::EngineKind::Backtrack, TRegExpr::EngineKind::Auto}) {
            SCOPED_TRACE(static_cast<int>(engine));
            EXPECT_EQ(EveryMatch(engine, r.mods, r.pattern, r.text, true), r.matches);
        }
    }
}

// A cache too small for the pattern's states is emptied and built again, or hands the
// call to the Pike VM: the answers stay the same.
TEST(RegExprDfa, SmallCacheGivesTheSameMatches) {
    std::mt19937 rng(7);
    std::string ab;
    for (int i = 0; i < 20'000; ++i)
        ab += "ab\n"[rng() % 3];
    const struct {
        const char* name;
        const char* pattern;
        const char* mods;
        const std::string& text;
    } rows[] = {
        // The a nine from the end: 512 states.
        {"many states", "a[ab]{8}\\b", "", ab},
        {"many states with groups", "(a)([ab]{6})(b|$)", "m", ab},
        {"lazy", "b[ab]{3,9}?a", "", ab},
    };
    ForEachRow(rows, [](TRegExpr& re, const auto&) {
        const std::vector<int> pike = AllSlots(re, TRegExpr::EngineKind::Pike, 1);
        ASSERT_FALSE(pike.empty());
        EXPECT_EQ(AllSlots(re, TRegExpr::EngineKind::Linear, 1), pike);
        EXPECT_EQ(re.DfaFlushes(), 0u);
        // Room for a few states only.
        re.DfaCacheBytes = 2048;
        bool byDfa = false;
        EXPECT_EQ(AllSlots(re, TRegExpr::EngineKind::Linear, 1, &byDfa), pike);
        EXPECT_GT(re.DfaFlushes(), 0u);
    });
}

// A search tries each possible start with a DFA anchored there, which needs no reverse
// search; where the starts lie inside what an attempt read, the rest runs unanchored, so
// that the bytes read stay linear in the text.
TEST(RegExprDfa, AnchoredAttemptsStayLinear) {
    const std::string as(200'000, 'a');
    const struct {
        const char* name;
        const char* pattern;
        const char* mods;
        std::string text;
        int matches;
    } rows[] = {
        {"every attempt runs to the end", "a[^x]*[xy]", "", as, 0},
        {"every attempt runs a while", "a[^x]{0,100}[xy]", "", as, 0},
        {"attempts that read past the next start", "a{1,30}b", "", as + "b", 1},
        {"words that fail at their end", "\\w+_id\\b", "", Letters(200'000, '_') + " a_id", 1},
    };
    ForEachRow(rows, [](TRegExpr& re, const auto& r) {
        bool ok = re.Exec();
        EXPECT_TRUE(re.LastRanDfa());
        int matches = 0;
        for (; ok; ok = re.ExecNext())
            ++matches;
        EXPECT_EQ(matches, r.matches);
        EXPECT_LE(re.DfaBytesRead(), 3 * r.text.size());
    });
}

// A greedy loop over "." that leads the search's threads on a long line: its last exit
// where the rest matches is looked for from the line's end back, so the match costs a
// read of the line's end, not of the whole line, and is the one the Pike VM finds.
TEST(RegExprDfa, LoopsOverLongLinesEndAtTheirLastExit) {
    const struct {
        const char* name;
        const char* pattern;
        const char* mods;
        std::string text;
    } rows[] = {
        {"select list to its last from", "select\\s+.*\\s+from", "i-s",
         "x select a from b" + Words(200'000) + " FROM c;\nfrom"},
        {"to the last of four letters", "-.*[wxyz]", "-s", "--" + Words(200'000) + "\r\n"},
        {"with s, over lines", "q.*[wxyz]\\d", "s", "q\n" + Words(100'000) + "\n" + Words(100'000)},
    };
    ForEachRow(rows, [](TRegExpr& re, const auto& r) {
        ASSERT_TRUE(re.Exec());
        EXPECT_TRUE(re.LastRanDfa());
        EXPECT_LT(re.DfaBytesRead(), r.text.size() / 100);
        const int start = re.MatchStart(0), length = re.MatchLength(0);
        re.Engine = TRegExpr::EngineKind::Pike;
        ASSERT_TRUE(re.Exec());
        EXPECT_EQ(start, re.MatchStart(0));
        EXPECT_EQ(length, re.MatchLength(0));
    });
}

// A text ends at its first NUL. The matchers may read on past it until they need the
// cut (a first match near the start of a long text costs no scan of the rest); every
// answer is the one the cut text gives: all matches, and a search from each offset, with
// a fresh engine each time (the cut is kept once made).
TEST(RegExprNul, TextMatchesAsCutAtItsFirstNul) {
    const auto nul = [](std::string s) {
        std::replace(s.begin(), s.end(), '@', '\0');
        return s;
    };
    std::string far;
    while (far.size() < 5000)
        far += "-- ";
    const std::string texts[] = {
        nul("x 'ab' y@'cd' get_z"),                                   // after the match
        nul("x 'ab@cd' get_q ab"),                                    // inside the match
        nul("@'ab' get_x ab"),                                        // at the very start
        nul("ab get@_x 'q'"),                                         // inside a word
        nul("word@ more words\r\n"),                                  // right after a word and a line
        nul("a\r@\nb\r\nc"),                                          // inside a line break pair
        nul("zz @raise_application_error(-20001)"),                   // the literal only after it
        nul("x\xC3@\xA9x \xC3\xA9"),                                  // inside a character
        nul(far + "@'ab' get_y ab raise_application_error(-20002)"),  // jumped over
        nul("'q " + far + "@ab' AB get_"),                            // within a long match
        nul(far + "ab " + far + "@ab"),                               // a literal on both sides, far apart
        nul("y@xb"),                                                  // jumped over, then read back over
        nul("\"abc@def' \"g'"),                                       // passed over by a search for one byte
    };
    const struct {
        const char* pattern;
        const char* mods;
    } patterns[] = {
        {"'[^']*'", ""},
        {"\\bget_\\w+\\b", ""},
        {"raise_application_error\\s*\\(\\s*-20\\d{3}", ""},
        {"\\b(ab|cd|get|word|q)\\b", "i"},
        {"ab", ""},
        {"AB", "i"},
        {"\\w+$", "m"},
        {"\\w*\\Z", "m"},
        {"\\w\\b", ""},
        {"x*", ""},
        {".*", "m-s"},
        {"^\\w+", "m"},
        {"(\\w+)\\s*(b|$)", "m"},
        {"(\\w)\\1", ""},
        {"[^a]+", ""},
        {"\\xA9", ""},
        {"x[^a]*b", ""},
        {"\"[^']*$", ""},
        {"\"[^']*'", ""},
    };
    const TRegExpr::EngineKind engines[] = {TRegExpr::EngineKind::Auto, TRegExpr::EngineKind::Pike,
                                            TRegExpr::EngineKind::Backtrack};
    const auto fresh = [](TRegExpr& re, const auto& p, TRegExpr::EngineKind engine, std::string_view text) {
        SetMods(re, p.mods);
        re.Engine = engine;
        re.AssignExpression(p.pattern);
        re.AssignInputView(text);
    };
    const auto slots = [](TRegExpr& re, bool found) {
        std::vector<int> out{found};
        for (int slot = 0; found && slot < 15; ++slot) {
            out.push_back(re.MatchStart(slot));
            out.push_back(re.MatchLength(slot));
        }
        return out;
    };
    for (const std::string& text : texts)
        for (const auto& p : patterns)
            for (const TRegExpr::EngineKind engine : engines) {
                // The forced matchers cut the text first: the long texts only by default.
                if (engine != TRegExpr::EngineKind::Auto && text.size() > 100)
                    continue;
                SCOPED_TRACE(std::string(p.pattern) + " on " + text.substr(0, 40) + " engine " +
                             std::to_string(static_cast<int>(engine)));
                const std::string cut = text.substr(0, text.find('\0'));
                TRegExpr expected, re;
                fresh(expected, p, engine, cut);
                fresh(re, p, engine, text);
                EXPECT_EQ(AllSlots(re, engine, 1), AllSlots(expected, engine, 1));
                EXPECT_EQ(re.InputString(), cut);
                EXPECT_EQ(re.InputString().data(), text.data());
                // Offsets near the start, around the NUL and at the end.
                const int at = static_cast<int>(cut.size()) + 1, end = static_cast<int>(text.size()) + 1;
                std::vector<int> offsets;
                for (int offset = 1; offset <= end; ++offset)
                    if (offset <= 24 || std::abs(offset - at) <= 6 || end - offset <= 3)
                        offsets.push_back(offset);
                for (const int offset : offsets) {
                    SCOPED_TRACE(offset);
                    TRegExpr one;
                    fresh(one, p, engine, text);
                    const bool found = one.ExecFromOffset(offset);
                    EXPECT_EQ(slots(one, found), slots(expected, expected.ExecFromOffset(offset)));
                    if (found) {
                        const bool next = one.ExecNext();
                        EXPECT_EQ(slots(one, next), slots(expected, expected.ExecNext()));
                    }
                }
            }
}

// The backtracker reads a growing start of the text and keeps an answer only where it did
// not depend on where that start ended: every read at its end (a run, a literal, a copy,
// a line or word test, a pair of a line break, an alternative chosen by two bytes, a start
// needing two bytes) must send it on to a longer one. From every offset, with starts of
// every small size, all matches and groups are those of the whole text at once.
TEST(RegExprNul, BackReferencesOverGrowingStartsOfTheText) {
    const auto nul = [](std::string s) {
        std::replace(s.begin(), s.end(), '@', '\0');
        return s;
    };
    const std::string texts[] = {
        "say hello hello world, x x",
        "ab ab\r\nab abc\r\ncd cd",
        "x\xC3\xA9 \xC3\xA9y \xE2\x82\xAC\xE2\x82\xAC",
        "aaaa bbbb aaaa aaa",
        "end end",
        "one,one;two,two,",
        nul("ab ab@cd cd"),
        nul("abc abc @abc abc"),
        "if x if x then THEN then",
        "q#!q #!#!q!!##",
        "ab ab#!ab ab#!x",
        ",,,,,x x 1 1 ,cdcd",
        "aak3 bbkc aa#!bb#!c",
    };
    const struct {
        const char* pattern;
        const char* mods;
        const char* pair;
    } patterns[] = {
        {"(\\w+)\\s+\\1", "", nullptr},
        {"(\\w+)\\s+\\1\\b", "", nullptr},
        {"(\\w+) \\1$", "m", nullptr},
        {"(\\w+) \\1\\Z", "-m", nullptr},
        {"^(\\w)\\1", "m", nullptr},
        {"(.)\\1", "s", nullptr},
        {"(.)\\1", "-s", "#!"},
        {"(\\S+)\\s+\\1", "", nullptr},
        {"(\\w+)\\s+\\1", "i", nullptr},
        {"([^,;]*)[,;]\\1", "", nullptr},
        {"(a*)\\1", "", nullptr},
        {"(\\w+) (then|x)\\s+\\1|(th|x)\\3", "i", nullptr},
        {"(\\w)\\1\\1?", "", nullptr},
        {"(\\w+?)\\1", "", nullptr},
        {"(\\w)\\W*\\1$", "m", "#!"},
        {"(\\w+)\\s\\1$", "m", "#!"},
        {"(\\w)\\1.", "-s", "#!"},
        {"(\\d\\s)\\1", "", nullptr},
        {"(ab|cd|ef)\\1", "", nullptr},
        {"(x)\\1|(c)$|c\\w|y", "", nullptr},
        {"(\\w)\\1(k0|k1|k2|k3|k4|k5|k6|k7|k8|k9|ka|kb|kc|kd|ke|kf|)", "", nullptr},
        {"\\A(\\w+) \\1", "", nullptr},
    };
    for (const std::string& text : texts)
        for (const auto& p : patterns) {
            SCOPED_TRACE(std::string(p.pattern) + " on " + text);
            const auto engine = [&](std::size_t prefix) {
                auto re = std::make_unique<TRegExpr>();
                SetMods(*re, p.mods);
                if (p.pair)
                    re->AssignLinePairedSeparator(p.pair);
                re->BacktrackPrefixBytes = prefix;
                re->AssignExpression(p.pattern);
                re->AssignInputView(text);
                return re;
            };
            for (int offset = 1; offset <= static_cast<int>(text.size()) + 1; ++offset) {
                const auto whole = engine(std::size_t{1} << 40);
                const std::vector<int> expected = AllSlots(*whole, TRegExpr::EngineKind::Auto, offset);
                for (const std::size_t prefix : {1, 2, 3, 5, 8}) {
                    SCOPED_TRACE("offset " + std::to_string(offset) + " prefix " + std::to_string(prefix));
                    const auto re = engine(prefix);
                    EXPECT_EQ(AllSlots(*re, TRegExpr::EngineKind::Auto, offset), expected);
                }
            }
        }
}

// A start of the text allows fewer steps than the whole: a search that runs out of them
// there goes on over the whole text and answers; one that runs out there gives up.
TEST(RegExprBudget, AGiveUpOverAStartOfTheTextIsTriedOnTheWhole) {
    std::string text = "x";
    for (int i = 0; i < 40; ++i)
        text += " word" + std::to_string(i);
    text += " last last";
    TRegExpr re;
    re.AttemptStepBase = 0;
    re.AttemptStepsPerByte = 4;
    re.BacktrackPrefixBytes = 2;
    re.AssignExpression("(\\w+)\\s+\\1");
    re.AssignInputString(text);
    bool found = false;
    ASSERT_EQ(ExecCode(re, &found), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(re.MatchStart(0), static_cast<int>(text.size()) - 8);

    re.AttemptStepsPerByte = 0;
    re.AssignInputString(text);
    EXPECT_EQ(ExecCode(re), TRegExpr::kErrStepLimit);
    EXPECT_EQ(re.MatchStart(0), -1);
}

// ---- Where matches may start ----

TEST(RegExprStarts, LeadingDotStarFromAnOffsetInsideALine) {
    TRegExpr re;
    SetMods(re, "m-s");
    re.AssignExpression(".*b");
    re.AssignInputString("xxbyyb\r\nzb");
    std::vector<std::pair<int, int>> got;
    for (bool ok = re.ExecFromOffset(4); ok; ok = re.ExecNext())
        got.emplace_back(re.MatchStart(0), re.MatchLength(0));
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{4, 3}, {9, 2}}));
    const std::string dump = re.DumpProgram();
    EXPECT_NE(dump.find("starts: line"), std::string::npos) << dump;

    // A back-reference may repeat what the leading group took: every start is tried.
    re.AssignExpression("(.*)x\\1");
    re.AssignInputString("ab x b");
    ASSERT_TRUE(re.Exec());
    EXPECT_EQ(re.MatchStart(0), 3);
    EXPECT_EQ(re.DumpProgram().find("starts:"), std::string::npos);

    // With s on a leading ".*" can only start at the offset.
    TRegExpr all;
    all.AssignExpression("(.*)c");
    all.AssignInputString("ab\r\nac");
    ASSERT_TRUE(all.ExecFromOffset(2));
    EXPECT_EQ(all.MatchStart(0), 2);
    EXPECT_EQ(all.MatchLength(0), 5);
    EXPECT_NE(all.DumpProgram().find("starts: offset"), std::string::npos);
}

TEST(RegExprStarts, RequiredLiteralRefusesTheTextBeforeTheMatcher) {
    const struct {
        const char* name;
        const char* pattern;
        const char* mods;
        const char* text;
        bool found;
    } rows[] = {
        {"case-insensitive literal absent", ".*commit;", "im-s", "  COMMIT ; -- no", false},
        {"case-insensitive literal present", ".*commit;", "im-s", "  Commit;", true},
        {"non-ASCII literal in the other case", "\\w+\xC3\x89T\xC3\x89", "i", "l'\xC3\xA9t\xC3\xA9 pass\xC3\xA9",
         false},
        {"non-ASCII literal found", "\\w+\xC3\x89T\xC3\x89", "i",
         "ann\xC3\xA9"
         "e pr\xC3\xA9t\xC3\xA9",
         true},
        {"non-ASCII literal after a word", "\\w+\xC3\x89T\xC3\x89", "i", "ab\xC3\xA9t\xC3\xA9", true},
        {"exact literal absent", "(a|b)+zz", "", "abab z z", false},
    };
    ForEachRow(rows, [](TRegExpr& re, const auto& r) {
        EXPECT_EQ(re.Exec(), r.found);
        // A text without the literal never reaches the matcher.
        if (!r.found && std::string_view(r.name).find("absent") != std::string_view::npos) {
            EXPECT_EQ(re.LastSteps(), 0u);
        }
    });
}

// The starts that can reach the required literal begin at a character: a stray byte of
// the pattern found inside a character of the text starts nothing there.
TEST(RegExprStarts, ReachOfTheLiteralStartsAtACharacter) {
    const struct {
        const char* name;
        const char* pattern;
        const char* mods;
        std::string text;
        std::vector<int> starts;  // 1-based, of every match
    } rows[] = {
        {"stray byte alone", "\xA9zz", "", "\xC3\xA9zz \xA9zz", {6}},
        {"stray byte after a word", "\\w*\xA9zz", "", "a\xC3\xA9zz \xA9zz b\xA9zz", {7, 11}},
        {"stray byte at a line start", "^\xA9zz", "m", "\xC3\xA9zz\r\n\xA9zz", {7}},
    };
    ForEachRow(rows, [](TRegExpr& re, const auto& r) {
        for (const auto engine :
             {TRegExpr::EngineKind::Linear, TRegExpr::EngineKind::Pike, TRegExpr::EngineKind::Backtrack}) {
            re.Engine = engine;
            std::vector<int> got;
            for (bool ok = re.Exec(); ok; ok = re.ExecNext())
                got.push_back(re.MatchStart(0));
            EXPECT_EQ(got, r.starts) << static_cast<int>(engine);
        }
    });
}

// ---- Case folding ----

// Every simple case mapping pair folds in a case-insensitive pattern: a character
// matches its upper case, and a character without one matches its lower case.
TEST(RegExprCase, EverySimpleMappingFolds) {
    int pairs = 0;
    for (char32_t c = 0x80; c < 0x20000; ++c) {
        const char32_t up = utf8::ToUpper(c), low = utf8::ToLower(c);
        const char32_t other = up != c ? up : low;
        if (other == c)
            continue;
        ++pairs;
        std::string pattern, text = "x";
        utf8::Append(pattern, c);
        utf8::Append(text, other);
        TRegExpr re;
        re.SetModifierFlag(1, true);
        re.AssignExpression(pattern);
        re.AssignInputString(text);
        if (!re.Exec())
            ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c) << " does not match U+"
                          << static_cast<unsigned>(other);
    }
    EXPECT_GT(pairs, 2000);
    // The pairs a table derived from full mappings lost, in both directions.
    const struct {
        const char* name;
        const char* pattern;
        const char* mods;
        const char* text;
    } rows[] = {
        {"alpha with ypogegrammeni to its capital", "\xE1\xBE\xB3", "i", "\xE1\xBE\xBC"},
        {"capital alpha with prosgegrammeni to small", "\xE1\xBE\xBC", "i", "\xE1\xBE\xB3"},
        {"capital I with dot to i", "\xC4\xB0", "i", "i"},
    };
    ForEachRow(rows, [](TRegExpr& re, const auto&) { EXPECT_TRUE(re.Exec()); });
}

// The byte search for a required literal finds exactly what a plain search finds, from
// every offset, over texts long enough for its memchr path: needles whose rare byte is
// everywhere (its memmem fallback), nowhere, or at the text's edges.
TEST(RegExprScan, FindBytesAgreesWithPlainSearch) {
    std::string code;
    while (code.size() < 9000)
        code += "  v_total := v_total || get_name(p_id); -- a|b\r\n";
    const struct {
        std::string text;
        std::vector<std::string> needles;
    } rows[] = {
        {code, {"||", ":=", "|b\r", "get_", "\n ", "-- a|b\r\n  v", "|||", "zz", "); -"}},
        {std::string(6000, '|') + "||x" + std::string(6000, '|'), {"||x", "|x", "x|", "|||", "x"}},
        {std::string(5000, 'a') + "ab" + std::string(3000, 'b'), {"ab", "ba", "aab", "abb", "bbb"}},
        {"||" + std::string(5000, ' ') + "||", {"||", "| ", " |", "  ||"}},
    };
    for (const auto& r : rows)
        for (const std::string& n : r.needles) {
            SCOPED_TRACE(n);
            const std::string_view hay(r.text);
            for (std::size_t from = 0; from <= hay.size(); from += from < 64 || hay.size() - from < 64 ? 1 : 97)
                ASSERT_EQ(regexpr::FindBytes(hay, from, n), hay.find(n, from)) << from;
        }
}

// Short stretches (a line) are searched thirty-two then sixteen positions a step: every
// length around the steps, needles whose rarest byte is the first, the last or one between.
TEST(RegExprScan, FindBytesInShortStretches) {
    const std::string line = "  insert into t_x (a, b) values (l_a, 12);  -- zq|x zz";
    const std::vector<std::string> needles = {"  insert",       "zz",  "z",  "values (",        "q|", ");", " -",
                                              "t_x (a, b) val", "zzz", "  ", "12);  -- zq|x zz"};
    for (std::size_t len = 0; len <= line.size(); ++len) {
        const std::string own = line.substr(0, len);  // its own buffer: no read beyond it goes unseen
        const std::string_view hay(own);
        for (const std::string& n : needles)
            for (std::size_t from = 0; from <= len + 1; ++from)
                ASSERT_EQ(regexpr::FindBytes(hay, from, n), hay.find(n, from)) << len << " " << n << " " << from;
    }
}

// Case-insensitive needles are found many positions a step by their first character and
// a rarer one: the same positions as a comparison at every byte, in short and long texts,
// with letters outside ASCII in the needle and around it.
TEST(RegExprScan, FindFoldedAgreesWithEveryPosition) {
    std::string code;
    while (code.size() < 5000)
        code +=
            "  PROCEDURE p_x; procedure\tq; Proc\xC3\xA9"
            "dure r; pr\xC3\x89"
            "c\r\n";
    const std::vector<std::string> texts = {code, code.substr(0, 70), "pRoCeDuRe", "", std::string(300, 'p') + "proc"};
    const std::vector<std::string> needles = {"procedure",
                                              "PROC",
                                              "p",
                                              "pr\xC3\xA9"
                                              "c",
                                              "\xC3\xA9"
                                              "dure",
                                              "q;",
                                              "e r; pr",
                                              "pp"};
    for (const std::string& text : texts)
        for (const std::string& word : needles) {
            SCOPED_TRACE(word);
            regexpr::FoldedText needle;
            for (char32_t c : utf8::ToCodePoints(word))
                needle.emplace_back(c, regexpr::InvertCase(c));
            const std::string_view hay(text);
            const auto plain = [&](std::size_t from) {
                std::size_t end;
                for (std::size_t at = from; at < hay.size(); ++at)
                    if (regexpr::MatchFolded(hay, at, needle, end))
                        return at;
                return std::string_view::npos;
            };
            for (std::size_t from = 0; from <= hay.size() + 1; from += from < 80 || hay.size() - from < 80 ? 1 : 61)
                ASSERT_EQ(regexpr::FindFolded(hay, from, needle), plain(from)) << text.size() << " " << from;
        }
}

}  // namespace
