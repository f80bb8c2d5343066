// Tested by tests/search/list/listlines_test.cpp
#pragma once

#include <array>
#include <string>
#include <string_view>

struct Rec_Sel;

// The lines of the result lists as pure functions of the values they show. Widths
// count characters, markup included where a width spans it; filling to a width
// never cuts a longer value. Every value from a hit row passes EscapeMarkup
// after it is filled to its width.

// Blanks on the right (or the left) up to width characters.
std::string PadRight(std::string_view text, int width);
std::string PadLeft(std::string_view text, int width);
// The number of decimal digits of n (1 for 0; a minus sign counts).
int Digits(long long n);
// num / den rounded to the nearest whole number, halves to the even one (den > 0).
long long RoundHalfEven(long long num, long long den);

// The text padded to width; when that leaves more than one blank beyond the
// trimmed text, it is moved right by half of the difference (rounded down).
std::string CentrTxt(std::string_view text, int width);

// "<#1#>" to "<#6#>" of a template replaced by the values in one pass, so a value
// that itself holds a placeholder stays as it is.
std::string FillSlots(std::string_view text, const std::array<std::string, 6>& values);

// Column widths of the code list.
struct CodeListWidths {
    int d = 1;  // digits of the hit numbers
    int W4 = 0, W5 = 0, W6 = 0;
    int WidthOwner = 0;
};
CodeListWidths CodeWidths(const Rec_Sel& rec, int foundCount, std::string_view t4, std::string_view t5,
                          std::string_view t6);

// One row of the code hit table as the list shows it.
struct CodeListRow {
    std::string TIP, NAME, OWNER, NMOB, TIP_S, WRAPPED;
    int LINE = 0;
};
std::string CodeListLine(int n, const CodeListWidths& w, const CodeListRow& row);

// Column titles and widths of the APEX list.
struct ApexListWidths {
    int d = 1;  // digits of the hit numbers
    int f = 1;  // digits of the largest application id
    int W1 = 0, W2 = 0, W3 = 0, W4 = 0, W5 = 0, W6 = 0;
    std::array<std::string, 6> titles;  // T1 .. T6
};
// titles: the six column titles as installed ("GrP1" "02_1" .. "02_6").
ApexListWidths ApexWidths(const Rec_Sel& rec, int foundCount, const std::array<std::string, 6>& titles);
// The column-title line: the template "GrP1" "02" filled.
std::string ApexTitleLine(std::string_view titleTemplate, const ApexListWidths& w);
// The line of the APEX hit held in the record's hit fields.
std::string ApexListLine(int n, const ApexListWidths& w, const Rec_Sel& rec);
