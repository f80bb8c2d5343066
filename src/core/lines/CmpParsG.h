// Tested by tests/core/lines/cmpparsg_test.cpp
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The coloured line writer without its view: the colour-rule files, the inline
// markup "<^X>" / "<^XI>" ... "^>", the comment rules and the hidden end marker.
// One call of CmpParsLinePass::Process turns one line into its plain text and the
// styled runs that cover it; the Qt adapter (CmpParsGView.h) only applies them.

// Colours as the system writes them: $00BBGGRR.
using TColor = std::uint32_t;

struct LineColour {
    static constexpr TColor Black = 0x000000;
    static constexpr TColor Red = 0x0000FF;
    static constexpr TColor Blue = 0xFF0000;
    static constexpr TColor Maroon = 0x000080;
    static constexpr TColor Green = 0x008000;
    static constexpr TColor Lime = 0x00FF00;
    static constexpr TColor Olive = 0x008080;
    static constexpr TColor Cream = 0xF0FBFF;

    // $00BBGGRR -> 0xRRGGBB.
    static constexpr std::uint32_t ToRgb(TColor c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
};

// R red, A blue, N black, M maroon, G green, L lime, O olive, C cream; any other
// character black. Case-sensitive: callers upper-case where the letter's case
// carries no meaning.
TColor ColourOfLetter(char letter);

struct LineFormat {
    TColor colour = LineColour::Black;
    bool bold = false;
    bool italic = false;
    bool operator==(const LineFormat&) const = default;
};

// A styled piece of a line: byte offsets into the plain text.
struct StyledRun {
    std::size_t start = 0;
    std::size_t length = 0;
    LineFormat format;
    bool operator==(const StyledRun&) const = default;
};

// One processed line: valid UTF-8 without line-breaking characters, and runs that
// cover it from start to end without gaps (none for an empty line).
struct StyledLine {
    std::string text;
    std::vector<StyledRun> runs;
};

// One token rule of a rules file.
struct ColourRule {
    std::string token;  // "<@!@>" in the file stands for "|"
    char colour = 0;    // colour letter; a lower-case letter gives black
    std::string zone;   // "A" anywhere, "R" in code only, "C" in block comments only
    char style = 'N';   // 'Y' bold italic, 'B' bold, 'I' italic, 'N' plain
    std::string match;  // "A" every occurrence, anything else whole words only
};

struct ColourRules {
    // Base styles "[]", "[1]", "[2]", "[3]"; only "[]" is used for writing.
    LineFormat base[4] = {{LineColour::Black, false, true},
                          {LineColour::Green, false, true},
                          {LineColour::Green, false, true},
                          {LineColour::Cream, false, true}};
    std::vector<ColourRule> rules;  // in file order: later rules win where they overlap
};

// Parses the text of a rules file: base-style lines ("[]|[BI]|N") and token rules
// ("token|colour|zone|style|match"); a field a line lacks reads as its last field.
ColourRules ParseColourRules(std::string_view fileText);

// Reads a rules file. False (with the reason in error) when it cannot be read;
// rules are then left empty, so the writer goes on with plain lines.
bool LoadColourRules(const std::string& path, ColourRules& rules, std::string& error);

// Wraps a value (object, file or schema name, Oracle message, search text) so that
// it is shown exactly as it is inside a markup line: its "<^", "^>", comment and
// hidden markers have no effect. The value passes unchanged when it holds none of
// the marker characters. Pad a value to its width before wrapping it: the wrap
// adds invisible characters.
std::string EscapeMarkup(std::string_view value);

// The pure line pass with the state that lives across lines (block-comment depth,
// line counter).
class CmpParsLinePass {
public:
    std::string StrComment = "--";
    std::string StrCommentStart = "/*";
    std::string StrCommentStop = "*/";
    std::string StrHideEndSimb = "<#-#>";

    static constexpr std::size_t MaxSpans = 1800;  // markup spans honoured per line
    static constexpr std::size_t CodeColumnLimit = 400;

    void SetRules(ColourRules rules) { rules_ = std::move(rules); }
    const ColourRules& Rules() const { return rules_; }

    // Forgets the lines written so far: line counter and block-comment depth 0.
    void Reset();
    // Processes the next line.
    StyledLine Process(std::string_view line);

    int LineCount() const { return lineCount_; }
    int CommentDepth() const { return depth_; }

private:
    ColourRules rules_;
    int lineCount_ = 0;
    int depth_ = 0;
};

// The text a markup line shows: tags removed, literal wraps undone, masked
// characters as "?". Comment state is not carried (a fresh pass per call).
std::string MarkupToPlain(std::string_view line);
