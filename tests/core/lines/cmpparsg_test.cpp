/*
 * Tests CmpParsLinePass, which turns one source line with inline markup into text plus styled
 * runs, keeping block-comment depth and a line count between calls. Describe flattens each
 * StyledLine into "<letter flags>text" pieces and checks that the runs cover the text without
 * gaps, so each expectation is a single string. Tables cover the markup tags, masking of control
 * characters, the colour-rule file syntax and its zones, the span limit, and EscapeMarkup, which
 * wraps values so markup, comment openers and hidden markers inside them show literally. PlainPass
 * makes the base code style plain black so that rows show only the effect under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lines/CmpParsG.h"
#include "support/RecordingLineSink.h"
#include "support/TempDir.h"

namespace {

// Blue is 'A' and Black 'N', the same letters the markup and rule tables use; '?' marks a colour
// the map does not know.
char LetterOf(TColor c) {
    switch (c) {
        case LineColour::Red: return 'R';
        case LineColour::Blue: return 'A';
        case LineColour::Black: return 'N';
        case LineColour::Maroon: return 'M';
        case LineColour::Green: return 'G';
        case LineColour::Lime: return 'L';
        case LineColour::Olive: return 'O';
        case LineColour::Cream: return 'C';
        default: return '?';
    }
}

// "<Rb>Except<N> ok": each run as its colour letter, b bold, i italic, then its text.
std::string Describe(const StyledLine& line) {
    // covered holds the end of the previous run. Each run must start exactly there, and the final
    // value must equal the text length, so gaps, overlaps or short coverage fail.
    std::string out;
    std::size_t covered = 0;
    for (const StyledRun& r : line.runs) {
        EXPECT_EQ(r.start, covered) << "runs must cover the line without gaps";
        covered = r.start + r.length;
        out += '<';
        out += LetterOf(r.format.colour);
        if (r.format.bold)
            out += 'b';
        if (r.format.italic)
            out += 'i';
        out += '>';
        out += line.text.substr(r.start, r.length);
    }
    EXPECT_EQ(covered, line.text.size());
    return out;
}

// A pass whose base style is plain black, so that rows show only what they test.
CmpParsLinePass PlainPass(std::string_view rulesText = "") {
    CmpParsLinePass pass;
    ColourRules rules = ParseColourRules(rulesText);
    // base[0] styles ordinary code text; by default it is black italic, as the default-style test
    // shows.
    rules.base[0] = {LineColour::Black, false, false};
    pass.SetRules(std::move(rules));
    return pass;
}

struct Row {
    const char* name;
    std::string line;
    std::string expected;
};

}  // namespace

TEST(CmpParsLinePass, MarkupTable) {
    const std::vector<Row> rows = {
        {"upper-case letter is bold", "<^R>Except^>", "<Rb>Except"},
        {"lower-case letter is not bold", "a <^r>red^> b", "<N>a <R>red<N> b"},
        {"green italic", "<^gi>x^>", "<Gi>x"},
        {"B is no colour letter", "<^B>x^>", "<Nb>x"},
        {"upper-case I is italic too", "<^RI>x^>", "<Rbi>x"},
        {"black italic", "<^ni>x^>", "<Ni>x"},
        {"every colour letter", "<^a>a^><^m>m^><^l>l^><^o>o^><^c>c^><^z>z^>", "<A>a<M>m<L>l<O>o<C>c<N>z"},
        {"two spans", "<^R>a^> <^A>b^>", "<Rb>a<N> <Ab>b"},
        {"unclosed tag stays in the text", "<^R>abc", "<N><^R>abc"},
        {"close before the tag ends markup", "a^>b<^R>c^>", "<N>a^>b<^R>c^>"},
        {"tag without its >", "x <^R", "<N>x <^R"},
        {"inner tag does not widen the outer span", "<^R>a<^g>b^>c^>d", "<Rb>a<G>bc<N>d"},
        {"empty span", "a<^R>^>b", "<N>ab"},
        {"TAB, CR, LF, VT and NUL are masked", std::string("a\tb\rc\nd\ve") + '\0' + "f", "<N>a?b?c?d?e?f"},
        {"line and paragraph separators are masked", "a\u2028b\u2029c", "<N>a?b?c"},
        {"the view's frame markers are masked", "a\uFDD0b\uFDD1c", "<N>a?b?c"},
        {"a byte that is no UTF-8", "a\xFFz", "<N>a\uFFFDz"},
        {"hidden marker, first only", "abc<#-#>def<#-#>", "<N>abc<C><#-#><N>def<#-#>"},
        {"line comment", "x := 1; -- note", "<N>x := 1; <Gbi>-- note"},
        {"markup wins over the comment", "x -- <^R>y^> z", "<N>x <Gbi>-- <Rb>y<Gbi> z"},
        {"hidden marker keeps the comment style", "x -- a<#-#>", "<N>x <Gbi>-- a<Cbi><#-#>"},
        {"multi-byte text before a span", "é <^A>x^>", "<N>é <Ab>x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CmpParsLinePass pass = PlainPass();
        EXPECT_EQ(Describe(pass.Process(row.line)), row.expected);
    }
}

// Without PlainPass, block-comment text is green bold italic and code before a line comment uses
// the black italic base.
TEST(CmpParsLinePass, DefaultBaseStyleIsBlackItalicAlsoBeforeALineComment) {
    CmpParsLinePass pass;
    EXPECT_EQ(Describe(pass.Process("/* open")), "<Gbi>/* open");
    EXPECT_EQ(Describe(pass.Process("still -- inside */")), "<Gbi>still -- inside */");
    // Text before a line comment takes the base style, not what the line before ended with.
    EXPECT_EQ(Describe(pass.Process("abc -- d")), "<Ni>abc <Gbi>-- d");
}

// With MaxSpans+1 one-letter spans, the first MaxSpans merge into one red bold run of x characters
// and the extra span stays raw, giving exactly two runs.
TEST(CmpParsLinePass, SpansBeyondTheLimitStayAsText) {
    std::string line;
    for (std::size_t i = 0; i <= CmpParsLinePass::MaxSpans; ++i)
        line += "<^R>x^>";
    CmpParsLinePass pass = PlainPass();
    const StyledLine out = pass.Process(line);
    EXPECT_EQ(out.text, std::string(CmpParsLinePass::MaxSpans, 'x') + "<^R>x^>");
    ASSERT_EQ(out.runs.size(), 2u);
    EXPECT_EQ(out.runs[0].length, CmpParsLinePass::MaxSpans);
    EXPECT_EQ(out.runs[0].format, (LineFormat{LineColour::Red, true, false}));
}

TEST(CmpParsLinePass, BlockCommentsAcrossLines) {
    struct Step {
        const char* line;
        bool comment;
        int depth;
    };
    const std::vector<Step> steps = {
        {"a /* b */ c", true, 0}, {"plain", false, 0},    {"begin /*", true, 1},
        {"inside", true, 1},      {"end */", true, 0},    {"after", false, 0},
        {"stray */", true, -1},   {"again /*", false, 0},  // the depth is never clamped
        {"x", false, 0},
    };
    CmpParsLinePass pass = PlainPass();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.line);
        const StyledLine out = pass.Process(s.line);
        const bool allComment = out.runs.size() == 1 && out.runs[0].format == LineFormat{LineColour::Green, true, true};
        EXPECT_EQ(allComment, s.comment);
        EXPECT_EQ(pass.CommentDepth(), s.depth);
    }
    EXPECT_EQ(pass.LineCount(), static_cast<int>(steps.size()));

    pass.Process("stray */");
    pass.Reset();
    EXPECT_EQ(pass.LineCount(), 0);
    EXPECT_EQ(pass.CommentDepth(), 0);
    EXPECT_EQ(Describe(pass.Process("x /*")), "<Gbi>x /*");
}

TEST(CmpParsLinePass, MarkupInsideACommentLine) {
    CmpParsLinePass pass = PlainPass();
    EXPECT_EQ(Describe(pass.Process("/* <^R>x^> */")), "<Gbi>/* <Rb>x<Gbi> */");
}

// A rule line is token|colour|zone|style|match. Zone A is everywhere; R is code only, ending at a
// line comment and skipping comment lines; C is inside comments but not at column 1. W needs word
// boundaries except for one-character tokens. A later rule overrides an earlier one where they
// overlap, and missing fields repeat the last field given.
TEST(CmpParsLinePass, RulesTable) {
    struct RuleRow {
        const char* name;
        std::string rules;
        std::string line;
        std::string expected;
    };
    const std::vector<RuleRow> rows = {
        {"whole word between delimiters", "SELECT|A|A|B|W", "x SELECT(y", "<N>x <Ab>SELECT<N>(y"},
        {"whole word at line start and end", "SELECT|A|A|B|W", "SELECT", "<Ab>SELECT"},
        {"not inside a word", "SELECT|A|A|B|W", "xSELECT ", "<N>xSELECT "},
        {"every occurrence", "SELECT|A|A|B|A", "xSELECT ", "<N>x<Ab>SELECT<N> "},
        {"one character needs no word test", "=|R|A|N|W", "a=b", "<N>a<R>=<N>b"},
        {"one non-ASCII character needs no word test", "\xC3\xA4|R|A|N|W", "x\xC3\xA4y", "<N>x<R>\xC3\xA4<N>y"},
        {"code zone stops at the line comment", "SELECT|A|R|B|W", "SELECT x -- SELECT",
         "<Ab>SELECT<N> x <Gbi>-- SELECT"},
        {"code zone skips comment lines", "SELECT|A|R|B|W", "/* SELECT */", "<Gbi>/* SELECT */"},
        {"comment zone from column 2", "TODO|R|C|B|A", "/* TODO */", "<Gbi>/* <Rb>TODO<Gbi> */"},
        {"comment zone not at column 1", "TODO|R|C|B|A", "TODO /*", "<Gbi>TODO /*"},
        {"comment zone not in code", "TODO|R|C|B|A", "TODO", "<N>TODO"},
        {"unknown zone never matches", "TODO|R|X|B|A", "TODO", "<N>TODO"},
        {"quoted strings", "'|O|A|N|A", "a 'b c' d 'e", "<N>a <O>'b c'<N> d <O>'<N>e"},
        {"<@!@> stands for |", "<@!@>|R|A|B|A", "a|b", "<N>a<Rb>|<N>b"},
        {"later rule wins", "ABC|R|A|N|A\nB|A|A|N|A", "ABC", "<R>A<A>B<R>C"},
        {"markup wins over rules", "Except|A|A|N|A", "<^R>Except^>", "<Rb>Except"},
        {"empty token never matches", "\nX|R|A|N|A", "X", "<R>X"},
        {"token holding the mask character", "^|R|A|N|A", "a^b^", "<N>a<R>^<N>b<R>^"},
        {"lower-case colour gives black", "abc|r|A|B|A", "abc", "<Nb>abc"},
        {"style letters in any case", "a|R|A|ib|A\nb|R|A|I|A\nc|R|A|x|A", "abc", "<Rbi>a<Ri>b<R>c"},
        {"missing fields read as the last one", "AB|A", "xAB", "<N>x<A>AB"},
        {"rules colour literal values", "ORA-|R|A|B|A", "x " + EscapeMarkup("ORA-00942"), "<N>x <Rb>ORA-<N>00942"},
    };
    for (const RuleRow& row : rows) {
        SCOPED_TRACE(row.name);
        CmpParsLinePass pass = PlainPass(row.rules);
        EXPECT_EQ(Describe(pass.Process(row.line)), row.expected);
    }
}

// The prefix is 398 characters but 399 bytes: K at column 399 is red, and one more blank pushes it
// to column 400, outside the code zone.
TEST(CmpParsLinePass, CodeZoneEndsBeforeColumn400) {
    CmpParsLinePass pass = PlainPass("K|R|R|N|A");
    // Columns count characters: the multi-byte letters before the token do not shift it.
    const std::string before398 = "é" + std::string(397, ' ');
    const StyledLine at399 = pass.Process(before398 + "K");
    EXPECT_EQ(at399.runs.back().format.colour, LineColour::Red);
    const StyledLine at400 = pass.Process(before398 + " K");
    EXPECT_EQ(at400.runs.back().format.colour, LineColour::Black);
}

// A leading BOM is skipped, and "[]" and "[1]" fill base slots 0 and 1. A token-only line fills
// every field with the token, a blank line yields an empty-token rule, and "BI" is stored as style
// 'Y'.
TEST(ColourRulesFile, ParsesBaseStylesAndRules) {
    const ColourRules r =
        ParseColourRules("\xEF\xBB\xBF[]|[B]|a\r\n[1]|[I]\r\nSELECT|A\nSOLO\n\n<@!@>|R|A|BI|A\n[x]|[B]|R\n");
    EXPECT_EQ(r.base[0], (LineFormat{LineColour::Blue, true, false}));
    EXPECT_EQ(r.base[1], (LineFormat{LineColour::Black, false, true}));  // colour field missing: "[I]" again
    EXPECT_EQ(r.base[2], (LineFormat{LineColour::Green, false, true}));  // untouched default
    ASSERT_EQ(r.rules.size(), 5u);
    EXPECT_EQ(r.rules[0].token, "SELECT");
    EXPECT_EQ(r.rules[0].colour, 'A');
    EXPECT_EQ(r.rules[0].zone, "A");
    EXPECT_EQ(r.rules[0].style, 'N');
    EXPECT_EQ(r.rules[0].match, "A");
    EXPECT_EQ(r.rules[1].token, "SOLO");
    EXPECT_EQ(r.rules[1].zone, "SOLO");
    EXPECT_EQ(r.rules[2].token, "");
    EXPECT_EQ(r.rules[3].token, "|");
    EXPECT_EQ(r.rules[3].style, 'Y');
    EXPECT_EQ(r.rules[4].token, "[x]");  // not a base-style slot
}

// A failed load names the file in error and clears rules already held; a successful load empties
// error.
TEST(ColourRulesFile, MissingFileLeavesNoRules) {
    TempDir dir;
    ColourRules rules = ParseColourRules("X|R|A|N|A");
    std::string error;
    EXPECT_FALSE(LoadColourRules(dir.File("none.txt"), rules, error));
    EXPECT_NE(error.find("none.txt"), std::string::npos);
    EXPECT_TRUE(rules.rules.empty());

    dir.Write("r.txt", "X|R|A|N|A\n");
    EXPECT_TRUE(LoadColourRules(dir.File("r.txt"), rules, error));
    EXPECT_EQ(rules.rules.size(), 1u);
    EXPECT_TRUE(error.empty());
}

// Each escaped value sits in a bold black span before a blue span; it must appear literally in one
// bold run, with depth 0, so comment openers inside were not counted.
TEST(EscapeMarkup, ValuesAreShownLiterally) {
    const std::vector<std::pair<const char*, std::string>> values = {
        {"tags", "<^R>x^>"},
        {"close only", "a^>b"},
        {"open at the end", "x<^"},
        {"block comment start", "/* x"},
        {"block comment stop", "x */"},
        {"line comment", "a -- b"},
        {"hidden marker", "k<#-#>"},
        {"lone characters", "<"},
        {"caret", "^"},
        {"the wrap's own characters", "a\uFDD3<^R>b^>\uFDD2"},
    };
    for (const auto& [name, value] : values) {
        SCOPED_TRACE(name);
        CmpParsLinePass pass = PlainPass();
        const StyledLine out = pass.Process("<^B>" + EscapeMarkup(value) + "^> <^A>t^>");
        std::string shown = value;
        // Both wrap characters are three bytes in UTF-8, and each is shown as U+FFFD.
        for (const char* mark : {"\uFDD3", "\uFDD2"})
            if (auto p = shown.find(mark); p != std::string::npos)
                shown.replace(p, 3, "\uFFFD");
        EXPECT_EQ(Describe(out), "<Nb>" + shown + "<N> <Ab>t");
        EXPECT_EQ(pass.CommentDepth(), 0);
    }
}

// Escaping changes "ORA-00942", but MarkupToPlain restores the original text.
TEST(EscapeMarkup, OrdinaryNamesPassUnchanged) {
    EXPECT_EQ(EscapeMarkup("HR.EMP_DETAILS$1"), "HR.EMP_DETAILS$1");
    EXPECT_EQ(EscapeMarkup(""), "");
    EXPECT_NE(EscapeMarkup("ORA-00942"), "ORA-00942");
    EXPECT_EQ(MarkupToPlain(EscapeMarkup("ORA-00942")), "ORA-00942");
}

// The sink keeps raw markup; Plain drops the tags and unwraps escapes, and Clear empties lines
// while counting calls.
TEST(RecordingLineSink, KeepsMarkupAndShowsPlainText) {
    RecordingLineSink sink;
    LineSink& s = sink;
    s.AddLine("<^R>a^> " + EscapeMarkup("<^x>"));
    EXPECT_EQ(sink.Plain(0), "a <^x>");
    s.Clear();
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(sink.clears, 1);
}
