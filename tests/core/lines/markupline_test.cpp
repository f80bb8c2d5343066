#include <gtest/gtest.h>

#include <string>

#include "core/lines/CmpParsG.h"
#include "core/lines/MarkupLine.h"

namespace {

StyledLine Shown(const MarkupLine& line) {
    CmpParsLinePass pass;
    ColourRules rules;
    rules.base[0] = {LineColour::Black, false, false};
    pass.SetRules(std::move(rules));
    return pass.Process(line.Str());
}

}  // namespace

// Each ink reaches the line writer as the colour, weight and slant its name says.
TEST(MarkupLine, EachInkShowsAsNamed) {
    struct Row {
        Ink ink;
        LineFormat format;
    };
    const Row rows[] = {
        {Ink::BlueBold, {LineColour::Blue, true, false}},     {Ink::Blue, {LineColour::Blue, false, false}},
        {Ink::BlueItalic, {LineColour::Blue, false, true}},   {Ink::RedBold, {LineColour::Red, true, false}},
        {Ink::Red, {LineColour::Red, false, false}},          {Ink::BlackBold, {LineColour::Black, true, false}},
        {Ink::BlackItalic, {LineColour::Black, false, true}}, {Ink::GreenBold, {LineColour::Green, true, false}},
        {Ink::Green, {LineColour::Green, false, false}},      {Ink::GreenItalic, {LineColour::Green, false, true}},
        {Ink::Olive, {LineColour::Olive, false, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.ink));
        const StyledLine out = Shown(MarkupLine().Text("a ").Text(row.ink, "word").Text(" b"));
        EXPECT_EQ(out.text, "a word b");
        ASSERT_EQ(out.runs.size(), 3u);
        EXPECT_EQ(out.runs[1].start, 2u);
        EXPECT_EQ(out.runs[1].length, 4u);
        EXPECT_EQ(out.runs[1].format, row.format);
        EXPECT_EQ(out.runs[0].format, (LineFormat{LineColour::Black, false, false}));
    }
}

// A value shows exactly as it is, whatever markers it holds, and leaves the runs after
// it in their inks; the program's own text is written as it stands.
TEST(MarkupLine, ValuesShowAsThemselves) {
    const std::string values[] = {"EMP^>", "<^R>x^>", "a -- b", "/* c", "p<#-#>q", "plain"};
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        const StyledLine out =
            Shown(MarkupLine().Text(Ink::RedBold, "Error:").Text(" ").Value(Ink::Red, value).Text(Ink::Olive, "!"));
        EXPECT_EQ(out.text, "Error: " + value + "!");
        ASSERT_FALSE(out.runs.empty());
        EXPECT_EQ(out.runs.back().format, (LineFormat{LineColour::Olive, false, false}));
    }
    EXPECT_EQ(MarkupLine().Text(Ink::BlueBold, "12:00").Text("  ").Value("x").Str(), "<^A>12:00^>  x");
    const StyledLine mixed = Shown(MarkupLine().Begin(Ink::RedBold).Text("home ").Value("a^>b").Text(" unused").End());
    EXPECT_EQ(mixed.text, "home a^>b unused");
    ASSERT_EQ(mixed.runs.size(), 1u);
    EXPECT_EQ(mixed.runs[0].format, (LineFormat{LineColour::Red, true, false}));
}

// The two forms of a log line's time stamp, byte for byte: the blanks inside the ink
// (most lines) or after it.
TEST(MarkupLine, StampKeepsBothForms) {
    struct Row {
        const char* name;
        MarkupLine::Gap gap;
        const char* markup;
    };
    const Row rows[] = {
        {"inked", MarkupLine::Gap::Inked, "<^A>12:00:01  ^><^R>Error^>"},
        {"after", MarkupLine::Gap::After, "<^A>12:00:01^>  <^R>Error^>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MarkupLine().Stamp("12:00:01", row.gap).Text(Ink::RedBold, "Error").Str(), row.markup);
    }
    EXPECT_EQ(MarkupLine().Stamp(" 9:00:01").Str(), "<^A> 9:00:01  ^>");
}
