// Tested by tests/platform/db/localdict/oranumber_test.cpp
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Oracle NUMBER values as the local dictionary holds them: whole numbers exactly (in a
// 64-bit integer where they fit, else as their digits, up to 38 of them), other values
// as doubles.
namespace db::localdict {

struct OraNum {
    enum class Kind { Int, Big, Real } kind = Kind::Int;
    std::int64_t i = 0;
    std::string big;  // Kind::Big: optional '-' and digits without leading zeros
    double d = 0;     // Kind::Real
};

constexpr std::size_t kMaxNumberDigits = 38;

// Parses an Oracle number text (blanks around it allowed: "  -0012 ", "1.5E3", ".5").
// False for anything else (hex, "nan", "inf", an empty text).
bool ParseOraNum(std::string_view text, OraNum& out);

OraNum FromInt(std::int64_t value);
OraNum FromReal(double value);

// -1, 0 or 1; whole numbers compare digit by digit.
int CompareOraNum(const OraNum& a, const OraNum& b);

// The number as Oracle prints it without a format model.
std::string FormatOraNum(const OraNum& value);

// Numbers as Oracle prints them: no ".0", no leading zero before the point (".5").
std::string FormatOraNumber(double value);

// Formats with a number format model (the common subset: 9 0 . D , G FM); a value that
// does not fit gives '#' in the model's width. False when the model is no number
// model (a date model, for example).
bool FormatNumberModel(const OraNum& value, std::string model, std::string& out);

}  // namespace db::localdict
