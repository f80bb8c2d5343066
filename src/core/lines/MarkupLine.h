// Tested by tests/core/lines/markupline_test.cpp
#pragma once

#include <string>
#include <string_view>

// The inks of the coloured-line markup "<^X>" ... "^>": an upper-case colour letter is
// bold, a lower-case one plain, a following "i" italic (CmpParsG.h reads them).
enum class Ink {
    BlueBold,     // <^A>: the time stamp, a count
    Blue,         // <^a>
    BlueItalic,   // <^ai>: the connecting words between values
    RedBold,      // <^R>: what went wrong, a search's headline
    Red,          // <^r>: the value the line is about
    BlackBold,    // <^B>: a name (a step, a handler, an object)
    BlackItalic,  // <^ni>
    GreenBold,    // <^G>: what is well
    Green,        // <^g>: a note beside a hit
    GreenItalic,  // <^gi>
    Olive,        // <^o>
};

// One line for a LineSink, built from typed pieces so that no caller writes markup by
// hand: the program's own words go in as they are, every value from outside (a name,
// a path, a message, a search text) is escaped so its characters show as themselves.
class MarkupLine {
public:
    // The program's own text, unstyled or in an ink.
    MarkupLine& Text(std::string_view text);
    MarkupLine& Text(Ink ink, std::string_view text);
    // A value from outside, unstyled or in an ink.
    MarkupLine& Value(std::string_view value);
    MarkupLine& Value(Ink ink, std::string_view value);
    // A run in an ink holding several pieces: Begin(ink), the pieces, End().
    MarkupLine& Begin(Ink ink);
    MarkupLine& End();
    // The time stamp that opens a log line: the time in blue bold and two blanks, which
    // most lines write inside the ink ("<^A>time  ^>") and some after it ("<^A>time^>  ").
    enum class Gap { Inked, After };
    MarkupLine& Stamp(std::string_view time, Gap gap = Gap::Inked);

    const std::string& Str() const { return line_; }
    operator const std::string&() const { return line_; }

private:
    std::string line_;
};
