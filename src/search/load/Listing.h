// Tested by tests/search/load/listing_test.cpp
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"
#include "search/load/MemoText.h"

struct Rec_Sel;
struct UserDateFormats;

// The layout every property listing of the code viewer shares (tables, jobs,
// indexes, constraints, users, sequences): plain text lines in the shown memo.
// Widths are counted in characters.

// The text padded on the right (left) with fill to width characters; a longer text
// is kept whole.
std::string PadRight(std::string_view text, std::size_t width, char fill = ' ');
std::string PadLeft(std::string_view text, std::size_t width, char fill = ' ');
// The first width characters of the text.
std::string CutChars(std::string_view text, std::size_t width);

// "Object: " + TIP + ", Name: " + NAME; for a column hit shown through its parent
// object (TIP_S "C") the hit's own label and name, then the parent in lower case.
std::string ListingHeader(const Rec_Sel& rec);

// A run of "-" of the listing's width.
std::string RuleLine(std::size_t width);

// The label padded with "." to the label width, one blank, the value.
std::string PropertyLine(std::string_view label, std::size_t labelWidth, std::string_view value);
// A value of several pieces: the first on the labelled line, each further one on a
// continuation line (labelWidth + 1 blanks, then the piece). No pieces: no line.
void AddPropertyLines(MemoLines& memo, std::string_view label, std::size_t labelWidth,
                      const std::vector<std::string>& pieces);
// A yes/no property: " Yes" or " No" after the padded label.
std::string YesNoLine(std::string_view label, std::size_t labelWidth, bool yes);

// A date of a listing: mode "00" date and time; mode "90" the same, but empty for
// dates before 01.01.1951 (the dictionary's empty dates).
std::string ListingDate(std::string_view mode, const DateTime& value, const UserDateFormats& formats);

// A column title of a column table: the title padded with "_" to its width.
inline std::string ColumnTitle(std::string_view title, std::size_t width) { return PadRight(title, width, '_'); }
