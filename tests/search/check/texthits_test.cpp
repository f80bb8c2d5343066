/*
 * Checks the one-pass text check against a line-by-line reference built from the same pieces.
 * IsLineLocal decides from an expression's text alone whether every match stays within one line,
 * and through an optional out-parameter whether a match may hold a blank or a tab. ByLines
 * rebuilds the expected answer by splitting the text into lines, marking its comment blocks and
 * judging each line's accepted matches. FirstHitInText and FirstHitByLines must then give the same
 * hit line and lines-checked count for each whole-word and comment setting. LinesAtMost is tested
 * on the byte length of a text's longest line.
 */
#include "search/check/TextHits.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/regex/RegExpr.h"
#include "core/state/RecSel.h"
#include "search/check/LineCheck.h"
#include "search/load/CommentBlocks.h"
#include "search/load/MemoText.h"

namespace {

// Any construct the table cannot show to be bound to one line gives false: negated and POSIX
// classes, \s \D \W, escapes for line breaks, anchors, word boundaries, backreferences,
// lookarounds, inline modifiers, braces that hold no count, and unbalanced syntax.
TEST(IsLineLocal, WhatKeepsEveryMatchWithinALine) {
    const struct {
        const char* pattern;
        bool local;
    } rows[] = {
        {"end", true},
        {"gc_max_storage_varchar2_len", true},
        {"dbms_[a-z]+[.]create", true},
        {"[a-z]+[(][0-9]+[)]", true},
        {"raise_application_error\\(", true},
        {"(?:ab|cd){2,3}x?y*z+?", true},
        {"\\d\\w\\S\\t\\.\\ \\-", true},
        {"[\\d\\w_.\\]\\t-]", true},
        {"[+--]", true},
        {"[]a]", true},
        {"[A-z]", true},
        {"ab\xC3\xA9[\xC3\xA0-\xC3\xBF]", true},
        {".", false},  // the search lets "." match a line break
        {"a^", false},
        {"b$", false},
        {"[^a]", false},
        {"[\t-z]", false},    // a range over LF and CR
        {"[\x0B-z]", false},  // over CR
        {"[a\n]", false},
        {"[[:alpha:]]", false},
        {"a\\sb", false},
        {"a\\Db", false},
        {"a\\Wb", false},
        {"a\\nb", false},
        {"a\\x0a", false},
        {"\\bend\\b", false},
        {"(a)\\1", false},
        {"(?=a)", false},
        {"(?i)a", false},
        {"a{x}", false},
        {"a\nb", false},
        {"(a", false},
        {"a)", false},
        {"a\\", false},
        {"[a", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.pattern);
        EXPECT_EQ(IsLineLocal(r.pattern), r.local);
    }
}

TEST(IsLineLocal, WhetherAMatchMayHoldABlankOrATab) {
    const struct {
        const char* pattern;
        bool blanks;
    } rows[] = {
        {"end", false},     {"[a-z]+\\S\\w\\d", false},
        {"end if", true},   {"a\\tb", true},
        {"a\tb", true},     {"a\\ b", true},
        {"[ ;]", true},     {"[!-~]", false},
        {"[\x0E-!]", true}, {"[\\t]", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.pattern);
        // Starts from the opposite answer, so the check proves IsLineLocal writes the
        // out-parameter instead of leaving it as it was.
        bool blanks = !r.blanks;
        EXPECT_TRUE(IsLineLocal(r.pattern, &blanks));
        EXPECT_EQ(blanks, r.blanks);
    }
}

// The line check's answer for a whole text: its lines one by one, each judged by its
// accepted matches against the text's comment blocks, as the memo check does.
TextHit ByLines(TRegExpr& re, const std::string& text, bool whole, bool comments) {
    Rec_Sel rec;
    // Memo1 feeds FrmLstCmnt, which builds the comment blocks that PlaceOfLine later reads for
    // each line.
    rec.Memo1 = SplitMemoText(text);
    FrmLstCmnt(rec);
    const std::vector<std::string> lines = SplitMemoText(text);  // before tabs were expanded
    TextHit hit;
    hit.decided = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bool gaveUp = false;
        const std::vector<std::size_t> m = AcceptedMatches(re, lines[i], whole, gaveUp);
        const int line = static_cast<int>(i) + 1;
        // With comments counting, any accepted match decides the line; otherwise the line hits
        // only if HasCodeMatch finds one of its matches outside the comment blocks at that line's
        // place.
        if (!m.empty() && (comments || HasCodeMatch(lines[i], m, PlaceOfLine(rec, line)))) {
            hit.line = line;
            break;
        }
    }
    // linesChecked is kept only when whole words or code-only matching is asked. It is the hit
    // line, or the count of all lines when nothing hits, for example 3 for a three-line text with
    // no hit; otherwise it stays at TextHit's default.
    if (whole || !comments)
        hit.linesChecked = hit.line > 0 ? hit.line : static_cast<int>(lines.size());
    return hit;
}

// The one-pass answer, or nothing decided when the expression misses the whole text.
TextHit InOnePass(TRegExpr& re, const std::string& text, bool whole, bool comments) {
    re.AssignInputString(text);
    if (!re.Exec())
        return {true, 0, (whole || !comments) ? static_cast<int>(SplitMemoText(text).size()) : 0};
    return FirstHitInText(re, whole, comments);
}

void ExpectSame(const std::string& pattern, const std::string& text, const std::string& trace) {
    TRegExpr re;
    re.SetModifierFlag(1, true);
    re.AssignExpression(pattern);
    // All four whole-word and comment settings must agree on both the hit line and the
    // lines-checked count, and the first mismatch stops the test.
    for (const bool whole : {false, true})
        for (const bool comments : {false, true}) {
            const TextHit want = ByLines(re, text, whole, comments);
            const TextHit got = InOnePass(re, text, whole, comments);
            ASSERT_TRUE(got.decided) << trace;
            ASSERT_EQ(got.line, want.line) << trace << " whole " << whole << " comments " << comments;
            ASSERT_EQ(got.linesChecked, want.linesChecked) << trace << " whole " << whole << " comments " << comments;
        }
}

TEST(FirstHitInText, AgreesWithTheLineCheck) {
    std::string capped;  // 256 accepted matches in a comment, then one in code, on one line
    // The 256 matches all sit in block comments on the first line, so both checks must reach the
    // same answer for the match in code that follows them.
    for (int i = 0; i < 256; ++i)
        capped += "/* x */";
    capped += " x\nx\n";
    const struct {
        const char* name;
        std::string text;
        const char* pattern;
    } rows[] = {
        {"code after a block", "a /* x\nx */ x\n-- x\nx", "x"},
        {"CR LF and lone CR", "-- x\r\n/* x */\rx x\r\ny", "x"},
        {"a block to the end", "a\n/* x\n\nx", "x"},
        {"dashes inside a block", "/* -- */ x\n", "x"},
        {"a line comment ends with its line", "y -- x\rx", "x"},
        {"whole words", "xx x_\n_x -- x\nax x", "x"},
        {"a class", "end_if(1) /* f(2) */ g(3)\n", "[a-z]+[(][0-9]+[)]"},
        {"case-insensitive", "-- SELECT\nSelect", "select"},
        {"at most 256 per line", capped, "x"},
        {"no match in code", "-- x\n/* x\nx */", "x"},
        {"delimiters that share a character", "/*/ x */ x\n*/* x\n", "x"},
        {"no line break at the end", "a\nb x", "x"},
    };
    for (const auto& r : rows)
        ExpectSame(r.pattern, r.text, r.name);
}

TEST(FirstHitInText, AgreesWithTheLineCheckOnRandomTexts) {
    // A fixed seed keeps the 3000 texts the same on every run. The pieces mix whole and partial
    // comment delimiters, word characters, each of the three line breaks and a tab, with up to 39
    // pieces per text.
    std::mt19937 gen(7);
    const char* pieces[] = {"/*", "*/", "--", "x", "xx", "x_", " ", "/", "*", "-", "\n", "\r\n", "\r", "\t"};
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        for (int k = static_cast<int>(gen() % 40); k > 0; --k)
            text += pieces[gen() % 14];
        ExpectSame(n % 2 ? "x" : "x+", text, std::to_string(n) + ": " + text);
    }
}

// Expressions that may reach past a line (or match empty) run line by line: the same
// answer as the line check wherever it judges lines.
TEST(FirstHitByLines, AgreesWithTheLineCheckOnRandomTexts) {
    std::mt19937 gen(9);
    const char* pieces[] = {"/*", "*/", "--", "x", "xx", "x_", " ", "/", "*", "-", "\n", "\r\n", "\r", "\t"};
    const char* patterns[] = {"x\\s*x", "^x", "x$", "\\bx", "x.?", "-*", "[^a]x"};
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        for (int k = static_cast<int>(gen() % 40); k > 0; --k)
            text += pieces[gen() % 14];
        const char* pattern = patterns[n % 7];
        TRegExpr re;
        re.SetModifierFlag(1, true);
        re.AssignExpression(pattern);
        // FirstHitByLines reads the CrLfText form of the text, while ByLines reads the text as
        // written.
        const std::string crLf = CrLfText(text);
        // The setting without whole words where comments count is not compared here.
        for (const auto& [whole, comments] : {std::pair{true, true}, {true, false}, {false, false}}) {
            const TextHit want = ByLines(re, text, whole, comments);
            const TextHit got = FirstHitByLines(re, crLf, whole, comments);
            ASSERT_TRUE(got.decided);
            ASSERT_EQ(got.line, want.line) << n << " " << pattern << " whole " << whole << ": " << text;
            ASSERT_EQ(got.linesChecked, want.linesChecked) << n << " " << pattern << ": " << text;
        }
    }
}

TEST(FirstHitInText, EmptyMatchesAreLeftToTheLineCheck) {
    TRegExpr re;
    re.AssignExpression("x*");
    re.AssignInputString("a\r\nx");
    ASSERT_TRUE(re.Exec());
    // x* matches the empty string at the text's start, so the one-pass check leaves the answer
    // undecided.
    EXPECT_FALSE(FirstHitInText(re, true, false).decided);
}

TEST(LinesAtMost, LongestLineInBytes) {
    const std::string l1024(1024, 'a');
    const struct {
        const char* name;
        std::string text;
        bool fits;
    } rows[] = {
        {"empty", "", true},
        {"exactly the limit", l1024 + "\n" + l1024, true},
        {"one byte over", "b\r\n" + l1024 + "a\r\n", false},
        {"over at the end", "b\n" + l1024 + "a", false},
        {"CR LF counts as no byte", l1024 + "\r\n" + l1024 + "\r", true},
        {"short lines", std::string(5000, '\n'), true},
        {"lone CR breaks lines", l1024 + "\r" + l1024, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Line breaks count as no byte, so a 1024-byte line fits a limit of 1024, while the
        // 1025-byte line in the one-byte-over rows does not.
        EXPECT_EQ(LinesAtMost(r.text, 1024), r.fits);
    }
}

}  // namespace
