/*
 * Builds one markup line by appending to a single string. Begin writes an ink's opening tag, End
 * writes "^>", Text appends as given, and Value passes its input through EscapeMarkup first.
 * Nothing checks that Begin and End are paired.
 */
#include "core/lines/MarkupLine.h"

#include "core/lines/CmpParsG.h"

namespace {

std::string_view Tag(Ink ink) {
    switch (ink) {
        case Ink::BlueBold: return "<^A>";
        case Ink::Blue: return "<^a>";
        case Ink::BlueItalic: return "<^ai>";
        case Ink::RedBold: return "<^R>";
        case Ink::Red: return "<^r>";
        case Ink::BlackBold: return "<^B>";
        case Ink::BlackItalic: return "<^ni>";
        case Ink::GreenBold: return "<^G>";
        case Ink::Green: return "<^g>";
        case Ink::GreenItalic: return "<^gi>";
        case Ink::Olive: return "<^o>";
    }
    // An Ink value outside the listed cases gets the black tag "<^N>".
    return "<^N>";
}

}  // namespace

MarkupLine& MarkupLine::Begin(Ink ink) {
    line_ += Tag(ink);
    return *this;
}

MarkupLine& MarkupLine::End() {
    line_ += "^>";
    return *this;
}

// For the time "12:00:00", Inked gives "<^A>12:00:00  ^>" and After gives "<^A>12:00:00^>  ".
MarkupLine& MarkupLine::Stamp(std::string_view time, Gap gap) {
    Begin(Ink::BlueBold).Text(time);
    if (gap == Gap::Inked)
        return Text("  ").End();
    return End().Text("  ");
}

MarkupLine& MarkupLine::Text(std::string_view text) {
    line_ += text;
    return *this;
}

MarkupLine& MarkupLine::Text(Ink ink, std::string_view text) { return Begin(ink).Text(text).End(); }

MarkupLine& MarkupLine::Value(std::string_view value) { return Text(EscapeMarkup(value)); }

MarkupLine& MarkupLine::Value(Ink ink, std::string_view value) { return Begin(ink).Value(value).End(); }
