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

// A whole number beyond 64 bits as SQLite holds it: SQLite would turn its digits into a
// rounded double, so it is kept as a BLOB of the sign, the digits padded with zeros to 38,
// then '#'. No text is a BLOB, so no text is ever read as a number; the program's SQL
// has no BLOBs of its own. Positive values of this form compare and sort in numeric
// order, above every 64-bit integer. Negative ones sort in the wrong order, which the
// translator refuses (see TranslateContext::negativeBigColumn).
constexpr char kBigNumberMark = '#';
// signedDigits: optional '-' and 1 to 38 digits. The BLOB's bytes.
std::string EncodeBigNumber(std::string_view signedDigits);
// The signed digits (no leading zeros) of an encoded value's bytes; false for any other.
bool DecodeBigNumber(std::string_view bytes, std::string& signedDigits);
// The SQL literal of an encoded value (X'..').
std::string BigNumberLiteral(std::string_view signedDigits);

// Parses an Oracle number text (blanks around it allowed: "  -0012 ", "1.5E3", ".5").
// False for anything else (hex, "nan", "inf", an empty text).
bool ParseOraNum(std::string_view text, OraNum& out);

OraNum FromInt(std::int64_t value);
OraNum FromReal(double value);

// -1, 0 or 1; whole numbers compare digit by digit.
int CompareOraNum(const OraNum& a, const OraNum& b);

// Oracle's arithmetic: whole numbers exactly up to 38 digits (beyond, and with any
// fraction, as doubles). Division by zero is false.
OraNum AddOraNum(const OraNum& a, const OraNum& b);
OraNum SubOraNum(const OraNum& a, const OraNum& b);
OraNum MulOraNum(const OraNum& a, const OraNum& b);
OraNum NegOraNum(const OraNum& a);
bool DivOraNum(const OraNum& a, const OraNum& b, OraNum& out);
bool IsZero(const OraNum& a);

// The number as Oracle prints it without a format model.
std::string FormatOraNum(const OraNum& value);

// Numbers as Oracle prints them: no ".0", no leading zero before the point (".5").
std::string FormatOraNumber(double value);

// Formats with a number format model (the common subset: 9 0 . D , G FM); a value that
// does not fit gives '#' in the model's width. False when the model is no number
// model (a date model, for example).
bool FormatNumberModel(const OraNum& value, std::string model, std::string& out);

}  // namespace db::localdict
