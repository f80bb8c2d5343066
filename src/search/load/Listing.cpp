/*
 * Builds the text pieces shared by the code viewer's property listings: padding and cutting
 * measured in UTF-8 characters rather than bytes, the object header, rule lines and labelled
 * property lines. PadRight, PadLeft and CutChars count with utf8::Length or utf8::Decode, so a
 * name holding multibyte characters still lines up with its column. PropertyLine, AddPropertyLines
 * and YesNoLine all pad the label with "." to labelWidth, so every value starts at the same
 * character position.
 */
#include "search/load/Listing.h"

#include "core/state/RecSel.h"
#include "core/util/TextUtil.h"
#include "platform/text/Unicode.h"

std::string PadRight(std::string_view text, std::size_t width, char fill) {
    const std::size_t chars = utf8::Length(text);
    std::string out(text);
    if (chars < width)
        out.append(width - chars, fill);
    return out;
}

std::string PadLeft(std::string_view text, std::size_t width, char fill) {
    // Width counts characters, not bytes: "é" is two bytes but one character, so PadLeft("é", 3)
    // gives two fills and then "é".
    const std::size_t chars = utf8::Length(text);
    return chars < width ? std::string(width - chars, fill) + std::string(text) : std::string(text);
}

std::string CutChars(std::string_view text, std::size_t width) {
    std::size_t pos = 0;
    // Each pass steps pos over one character, by the byte length Decode leaves in len. The loop
    // stops after width characters or at the text's end, so a short text comes back whole.
    for (std::size_t n = 0; n < width && pos < text.size(); ++n) {
        std::size_t len = 1;
        utf8::Decode(text, pos, len);
        pos += len;
    }
    return std::string(text.substr(0, pos));
}

std::string ListingHeader(const Rec_Sel& rec) {
    if (rec.TIP_S == "C")
        return "Object: " + rec.SavedTip + ", Name: " + rec.SavedName + " (" + utf8::Lower(rec.TIP + ": " + rec.NAME) +
               ")";
    return "Object: " + rec.TIP + ", Name: " + rec.NAME;
}

std::string RuleLine(std::size_t width) { return std::string(width, '-'); }

std::string PropertyLine(std::string_view label, std::size_t labelWidth, std::string_view value) {
    return PadRight(label, labelWidth, '.') + " " + std::string(value);
}

void AddPropertyLines(MemoLines& memo, std::string_view label, std::size_t labelWidth,
                      const std::vector<std::string>& pieces) {
    if (pieces.empty())
        return;
    memo.push_back(PropertyLine(label, labelWidth, pieces.front()));
    // Continuation lines start with labelWidth + 1 blanks so that each piece sits under the first
    // one, past the padded label and its one blank. For example, labelWidth 10 gives 11 blanks.
    const std::string indent(labelWidth + 1, ' ');
    for (std::size_t i = 1; i < pieces.size(); ++i)
        memo.push_back(indent + pieces[i]);
}

std::string YesNoLine(std::string_view label, std::size_t labelWidth, bool yes) {
    return PadRight(label, labelWidth, '.') + (yes ? " Yes" : " No");
}

std::string ListingDate(std::string_view mode, const DateTime& value, const UserDateFormats& formats) {
    return DtStrOS(mode, value, formats);
}
