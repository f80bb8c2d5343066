/*
 * Implements the OraNum values declared in OraNumber.h. It parses Oracle number text into one of
 * three kinds: a 64-bit Int, a Big string of up to 38 digits, or a Real double. It also turns Big
 * values into SQLite BLOB bytes and back, and it compares, does arithmetic and prints numbers,
 * with or without a format model. Whole-number arithmetic first tries an int64 fast path (AddFits,
 * MulFits), then falls back to schoolbook arithmetic on decimal digit strings. FromMagnitude then
 * reclassifies the result through ParseOraNum, so a result that fits int64 returns to Int and one
 * over 38 digits becomes Real. A Real operand switches an operation to long double arithmetic,
 * rounded back through FromReal.
 */
#include "platform/db/localdict/OraNumber.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/text/Ascii.h"

namespace db::localdict {
namespace {

// These are the only blanks ParseOraNum trims; a vertical tab or form feed around the text makes
// the parse fail.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// As snprintf with "%.*e", "%.*g" or "%.*f" writes the value, but with a decimal point
// whatever the locale; buf holds 64 characters, ended by NUL.
void Print(char (&buf)[64], double value, std::chars_format format, int precision) {
    // The last byte is held back so the terminator always has room, even when to_chars finds the
    // buffer too small and returns its end.
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, value, format, precision);
    *r.ptr = '\0';
}

// Magnitude digits of a whole number (no sign, no leading zeros; "0" for zero).
std::string MagnitudeDigits(const OraNum& v) {
    // Big text is an optional '-' then digits without leading zeros, so dropping the sign leaves
    // the magnitude.
    if (v.kind == OraNum::Kind::Big)
        return v.big[0] == '-' ? v.big.substr(1) : v.big;
    // The negation is done in unsigned arithmetic so INT64_MIN works: -9223372036854775808 gives
    // 9223372036854775808, which int64 negation would overflow.
    const std::uint64_t m = v.i < 0 ? 0 - static_cast<std::uint64_t>(v.i) : static_cast<std::uint64_t>(v.i);
    return std::to_string(m);
}

bool Negative(const OraNum& v) {
    switch (v.kind) {
        case OraNum::Kind::Int: return v.i < 0;
        case OraNum::Kind::Big: return v.big[0] == '-';
        case OraNum::Kind::Real: return v.d < 0;
    }
    return false;
}

// Used for comparisons and arithmetic that involve a Real; a 38-digit Big value can lose its low
// digits in the strtold conversion.
long double AsLongDouble(const OraNum& v) {
    switch (v.kind) {
        case OraNum::Kind::Int: return static_cast<long double>(v.i);
        case OraNum::Kind::Big: return std::strtold(v.big.c_str(), nullptr);
        case OraNum::Kind::Real: return v.d;
    }
    return 0;
}

}  // namespace

// Padding to a fixed width of 38 digits is what makes bytewise order numeric for positive values;
// for example, "-0042" becomes '-', 36 zeros, "42", then the mark, 40 bytes in all.
std::string EncodeBigNumber(std::string_view signedDigits) {
    const bool negative = !signedDigits.empty() && signedDigits[0] == '-';
    std::string_view digits = signedDigits.substr(negative ? 1 : 0);
    while (digits.size() > 1 && digits[0] == '0')
        digits.remove_prefix(1);
    std::string out = negative ? "-" : "";
    out.append(kMaxNumberDigits - std::min(digits.size(), kMaxNumberDigits), '0');
    out.append(digits);
    out += kBigNumberMark;
    return out;
}

// Accepts only the exact encoded width with the mark last and digits in between; an encoded
// negative zero decodes to "0" without a sign.
bool DecodeBigNumber(std::string_view text, std::string& signedDigits) {
    const bool negative = !text.empty() && text[0] == '-';
    if (text.size() != kMaxNumberDigits + 1 + (negative ? 1 : 0) || text.back() != kBigNumberMark)
        return false;
    std::string_view digits = text.substr(negative ? 1 : 0, kMaxNumberDigits);
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    while (digits.size() > 1 && digits[0] == '0')
        digits.remove_prefix(1);
    signedDigits = (negative && digits != "0" ? "-" : "") + std::string(digits);
    return true;
}

OraNum FromInt(std::int64_t value) {
    OraNum n;
    n.i = value;
    return n;
}

// An integral double whose magnitude is below 9.2e18 (just under 2^63) becomes an Int, so the cast
// cannot overflow: 3.0 gives Int 3, 3.5 stays Real and 1e19 stays Real.
OraNum FromReal(double value) {
    OraNum n;
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.2e18) {
        n.i = static_cast<std::int64_t>(value);
        return n;
    }
    n.kind = OraNum::Kind::Real;
    n.d = value;
    return n;
}

std::string BigNumberLiteral(std::string_view signedDigits) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "X'";
    // Each encoded byte becomes two uppercase hex digits; the mark '#' (0x23), for example,
    // becomes "23".
    for (unsigned char c : EncodeBigNumber(signedDigits)) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out + "'";
}

bool ParseOraNum(std::string_view text, OraNum& out) {
    std::size_t b = 0, e = text.size();
    while (b < e && Blank(text[b]))
        ++b;
    while (e > b && Blank(text[e - 1]))
        --e;
    const std::string_view t = text.substr(b, e - b);
    std::size_t p = 0;
    // The sign is noted before it is skipped, so "-12" and "+12" differ only here.
    const bool negative = p < t.size() && t[p] == '-';
    if (p < t.size() && (t[p] == '-' || t[p] == '+'))
        ++p;
    const std::size_t digitsStart = p;
    while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p])))
        ++p;
    const std::size_t intDigits = p - digitsStart;
    bool whole = true;
    std::size_t fracDigits = 0;
    if (p < t.size() && t[p] == '.') {
        whole = false;
        ++p;
        while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p]))) {
            ++p;
            ++fracDigits;
        }
    }
    // A bare sign or a lone "." is refused, while ".5" and "5." both pass.
    if (intDigits + fracDigits == 0)
        return false;
    if (p < t.size() && (t[p] == 'e' || t[p] == 'E')) {
        whole = false;
        ++p;
        if (p < t.size() && (t[p] == '-' || t[p] == '+'))
            ++p;
        const std::size_t expStart = p;
        while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p])))
            ++p;
        if (p == expStart)
            return false;
    }
    if (p != t.size())
        return false;
    // Only text without a point or exponent takes the exact path. "1.0" and "1E3" go through the
    // double parse and come back as Int through FromReal.
    if (whole) {
        std::size_t first = digitsStart;
        // Leading zeros are stripped, but the last digit is kept, so "000" becomes "0".
        while (first + 1 < p && t[first] == '0')
            ++first;
        const std::string digits(t.substr(first, p - first));
        // Whole texts longer than 38 digits fall through to the double parse below and become
        // Real.
        if (digits.size() <= kMaxNumberDigits) {
            // Dropping the sign of "-0" keeps zero from ever carrying a minus.
            const std::string signedDigits = (negative && digits != "0" ? "-" : "") + digits;
            errno = 0;
            char* end = nullptr;
            const long long v = std::strtoll(signedDigits.c_str(), &end, 10);
            // strtoll reports ERANGE beyond int64, and then the digits are kept as Big;
            // "9223372036854775808", for example, is Big.
            if (errno == 0 && end && *end == '\0') {
                out = FromInt(v);
            } else {
                out = OraNum{};
                out.kind = OraNum::Kind::Big;
                out.big = signedDigits;
            }
            return true;
        }
    }
    double v = 0;
    // The double must be read from the whole trimmed text; an infinite or NaN result is refused.
    if (ascii::ReadDouble(t, v) != t.size() || !std::isfinite(v))
        return false;
    out = FromReal(v);
    return true;
}

int CompareOraNum(const OraNum& a, const OraNum& b) {
    using K = OraNum::Kind;
    // Two Ints compare directly, any Real compares as long double, and the other pairs (Int with
    // Big, Big with Big) compare by sign and then by magnitude.
    if (a.kind == K::Int && b.kind == K::Int)
        return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
    if (a.kind == K::Real || b.kind == K::Real) {
        const long double x = AsLongDouble(a), y = AsLongDouble(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const bool na = Negative(a), nb = Negative(b);
    if (na != nb)
        return na ? -1 : 1;
    const std::string x = MagnitudeDigits(a), y = MagnitudeDigits(b);
    // Without leading zeros, a longer magnitude is larger. Negatives flip the result: for -100
    // against -99, "100" beats "99", giving 1, which is returned as -1.
    int c = x.size() != y.size() ? (x.size() < y.size() ? -1 : 1) : x.compare(y);
    c = c < 0 ? -1 : c > 0 ? 1 : 0;
    return na ? -c : c;
}

namespace {

// Magnitudes: decimal digits without sign or leading zeros.
int CompareMagnitude(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Works from the least significant digit with a carry and reverses at the end: "999" + "1" builds
// "0001", which is returned as "1000".
std::string AddMagnitude(const std::string& a, const std::string& b) {
    std::string out;
    int carry = 0;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        int d = carry;
        if (i < a.size())
            d += a[a.size() - 1 - i] - '0';
        if (i < b.size())
            d += b[b.size() - 1 - i] - '0';
        out += static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// a - b with a >= b.
std::string SubMagnitude(const std::string& a, const std::string& b) {
    std::string out;
    int borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int d = a[a.size() - 1 - i] - '0' - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        borrow = d < 0;
        out += static_cast<char>('0' + (d + 10) % 10);
    }
    // Trailing zeros of the reversed result are its leading zeros; "1000" - "999" gives "1".
    while (out.size() > 1 && out.back() == '0')
        out.pop_back();
    std::reverse(out.begin(), out.end());
    return out;
}

// Each digit product lands in acc[i + j + 1], and carries then move toward index 0. For "12" ×
// "34", acc goes from [0,3,10,8] to [0,4,0,8], which prints as "408".
std::string MulMagnitude(const std::string& a, const std::string& b) {
    std::vector<int> acc(a.size() + b.size(), 0);
    for (std::size_t i = a.size(); i-- > 0;)
        for (std::size_t j = b.size(); j-- > 0;)
            acc[i + j + 1] += (a[i] - '0') * (b[j] - '0');
    for (std::size_t k = acc.size(); k-- > 1;) {
        acc[k - 1] += acc[k] / 10;
        acc[k] %= 10;
    }
    std::string out;
    for (int d : acc)
        if (!out.empty() || d != 0)
            out += static_cast<char>('0' + d);
    return out.empty() ? "0" : out;
}

// A whole number from its sign and magnitude: beyond 38 digits a double, as Oracle
// keeps 38 significant digits.
OraNum FromMagnitude(bool negative, const std::string& magnitude) {
    const std::string signedDigits = (negative && magnitude != "0" ? "-" : "") + magnitude;
    OraNum out;
    // Above 38 digits the value leaves exact arithmetic as a double; otherwise ParseOraNum picks
    // Int or Big for the digits.
    if (magnitude.size() > kMaxNumberDigits)
        return FromReal(std::strtod(signedDigits.c_str(), nullptr));
    ParseOraNum(signedDigits, out);
    return out;
}

// Int and Big both hold whole numbers; only Real can carry a fraction.
bool Whole(const OraNum& v) { return v.kind != OraNum::Kind::Real; }

using Limits = std::numeric_limits<std::int64_t>;

bool AddFits(std::int64_t a, std::int64_t b, std::int64_t& out) {
    // The bounds are checked before the addition, so signed overflow never happens.
    if ((b > 0 && a > Limits::max() - b) || (b < 0 && a < Limits::min() - b))
        return false;
    out = a + b;
    return true;
}

bool MulFits(std::int64_t a, std::int64_t b, std::int64_t& out) {
    // 3037000499² is 9223372030926249001, just below INT64_MAX. Larger factors go to digit
    // multiplication even when their product would fit.
    constexpr std::int64_t kSafe = 3037000499;  // its square fits
    if ((a > -kSafe && a < kSafe && b > -kSafe && b < kSafe) || a == 0 || b == 0) {
        out = a * b;
        return true;
    }
    return false;  // the digits decide
}

}  // namespace

bool IsZero(const OraNum& a) {
    switch (a.kind) {
        case OraNum::Kind::Int: return a.i == 0;
        case OraNum::Kind::Real: return a.d == 0;
        // Zero always parses as Int, so a Big value is never zero.
        case OraNum::Kind::Big: return false;
    }
    return false;
}

OraNum NegOraNum(const OraNum& a) {
    switch (a.kind) {
        case OraNum::Kind::Int:
            // INT64_MIN has no int64 negation, so its magnitude goes through FromMagnitude and
            // becomes Big.
            if (a.i == std::numeric_limits<std::int64_t>::min())
                return FromMagnitude(false, MagnitudeDigits(a));
            return FromInt(-a.i);
        case OraNum::Kind::Real: return FromReal(-a.d);
        // The result is reclassified, so negating Big 9223372036854775808 gives Int INT64_MIN.
        case OraNum::Kind::Big: return FromMagnitude(!Negative(a), MagnitudeDigits(a));
    }
    return a;
}

OraNum AddOraNum(const OraNum& a, const OraNum& b) {
    if (!Whole(a) || !Whole(b))
        return FromReal(static_cast<double>(AsLongDouble(a) + AsLongDouble(b)));
    std::int64_t sum = 0;
    if (a.kind == OraNum::Kind::Int && b.kind == OraNum::Kind::Int && AddFits(a.i, b.i, sum))
        return FromInt(sum);
    const bool na = Negative(a), nb = Negative(b);
    const std::string x = MagnitudeDigits(a), y = MagnitudeDigits(b);
    if (na == nb)
        return FromMagnitude(na, AddMagnitude(x, y));
    // When the signs differ, the smaller magnitude is subtracted from the larger and the larger
    // one's sign is kept. For -7 + 3, "7" - "3" gives -4; equal magnitudes give "0", whose sign
    // FromMagnitude drops.
    return CompareMagnitude(x, y) >= 0 ? FromMagnitude(na, SubMagnitude(x, y)) : FromMagnitude(nb, SubMagnitude(y, x));
}

OraNum SubOraNum(const OraNum& a, const OraNum& b) { return AddOraNum(a, NegOraNum(b)); }

OraNum MulOraNum(const OraNum& a, const OraNum& b) {
    if (!Whole(a) || !Whole(b))
        return FromReal(static_cast<double>(AsLongDouble(a) * AsLongDouble(b)));
    std::int64_t product = 0;
    if (a.kind == OraNum::Kind::Int && b.kind == OraNum::Kind::Int && MulFits(a.i, b.i, product))
        return FromInt(product);
    // The product is negative exactly when one operand is.
    return FromMagnitude(Negative(a) != Negative(b), MulMagnitude(MagnitudeDigits(a), MagnitudeDigits(b)));
}

bool DivOraNum(const OraNum& a, const OraNum& b, OraNum& out) {
    if (IsZero(b))
        return false;
    if (Whole(a) && Whole(b)) {
        // A whole quotient stays exact: a long division of a's digits by b.
        const std::string x = MagnitudeDigits(a), y = MagnitudeDigits(b);
        // With at most 18 digits the divisor is below 10^18, so rest * 10 + 9 stays below 10^19
        // and fits in unsigned long long.
        if (y.size() <= 18) {
            const unsigned long long divisor = std::stoull(y);
            std::string q;
            unsigned long long rest = 0;
            for (char c : x) {
                const unsigned long long cur = rest * 10 + static_cast<unsigned>(c - '0');  // < 10^19
                q += static_cast<char>('0' + static_cast<int>(cur / divisor));
                rest = cur % divisor;
            }
            // Only an exact quotient stays whole. 12 / 4 builds "03" and returns 3, while 10 / 4
            // leaves rest 2 and falls to the double division (2.5).
            if (rest == 0) {
                const std::size_t nz = q.find_first_not_of('0');
                out = FromMagnitude(Negative(a) != Negative(b), nz == std::string::npos ? "0" : q.substr(nz));
                return true;
            }
        }
    }
    // An inexact quotient, a divisor over 18 digits or a Real operand all end here.
    out = FromReal(static_cast<double>(AsLongDouble(a) / AsLongDouble(b)));
    return true;
}

std::string FormatOraNum(const OraNum& value) {
    switch (value.kind) {
        case OraNum::Kind::Int: return std::to_string(value.i);
        case OraNum::Kind::Big: return value.big;
        case OraNum::Kind::Real: return FormatOraNumber(value.d);
    }
    return {};
}

std::string FormatOraNumber(double value) {
    if (std::isnan(value) || std::isinf(value))
        return value > 0 ? "~" : value < 0 ? "-~" : "NaN";
    // Whole values below 1e15 fit long long exactly and print in full.
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
        return buf;
    }
    if (value == std::floor(value) && std::fabs(value) < 1e38) {
        // A whole number held as a double: its 15 significant digits, then zeros (no
        // exponent form, no digits the double does not really hold).
        char buf[64];
        // 15 significant digits, then zeros. For example, 1.2345678901234567e20 prints as
        // 1.23456789012346e+20, so the mantissa "123456789012346" is padded to 21 digits:
        // "123456789012346000000".
        Print(buf, std::fabs(value), std::chars_format::scientific, 14);
        std::string mantissa;
        const char* p = buf;
        for (; *p && *p != 'e'; ++p)
            if (std::isdigit(static_cast<unsigned char>(*p)))
                mantissa += *p;
        const int exponent = *p ? std::atoi(p + 1) : 0;
        // The exponent is at least 15 here, so the resize only ever adds zeros.
        mantissa.resize(static_cast<std::size_t>(exponent) + 1, '0');
        return (value < 0 ? "-" : "") + mantissa;
    }
    char buf[64];
    if (std::fabs(value) < 1 && std::fabs(value) >= 1e-30) {
        // Small decimals as Oracle prints them: ".00001", not "1e-05".
        Print(buf, std::fabs(value), std::chars_format::scientific, 14);
        std::string digits;
        const char* p = buf;
        for (; *p && *p != 'e'; ++p)
            if (std::isdigit(static_cast<unsigned char>(*p)))
                digits += *p;
        // For 0.00001, the digits "100000000000000" trim to "1", and exponent -5 gives four zeros
        // after the point: ".00001".
        const int exponent = *p ? std::atoi(p + 1) : 0;
        digits.erase(digits.find_last_not_of('0') + 1);
        return (value < 0 ? "-." : ".") + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    // Everything else takes 15 significant digits in general form; 2.5 prints "2.5", and values
    // below 1e-30 keep the exponent form.
    Print(buf, value, std::chars_format::general, 15);
    std::string s = buf;
    if (s.compare(0, 2, "0.") == 0)
        s.erase(0, 1);
    else if (s.compare(0, 3, "-0.") == 0)
        s.erase(1, 1);
    return s;
}

bool FormatNumberModel(const OraNum& value, std::string model, std::string& result) {
    bool fm = false;
    // A leading FM removes the blanks in front of the result (see the end).
    if (model.size() >= 2 && ascii::Upper(model[0]) == 'F' && ascii::Upper(model[1]) == 'M') {
        fm = true;
        model.erase(0, 2);
    }
    // D and G become '.' and ','; any character outside 9 0 . , refuses the whole model.
    for (char& c : model) {
        const char u = ascii::Upper(c);
        if (u == 'D')
            c = '.';
        else if (u == 'G')
            c = ',';
        else if (c != '9' && c != '0' && c != '.' && c != ',')
            return false;
    }
    const std::size_t point = model.find('.');
    if (point != std::string::npos && model.find('.', point + 1) != std::string::npos)
        return false;
    // decimals counts the characters after the point: "999.99" gives 2.
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(model.size() - point - 1);
    const bool negative = Negative(value);
    std::string intPart, frac;
    if (value.kind == OraNum::Kind::Real) {
        if (std::fabs(value.d) >= 1e38) {
            // The width is the model's plus one for the sign slot; any Real of 1e38 or more
            // overflows every model.
            result = std::string(model.size() + 1, '#');
            return true;
        }
        // The fixed form rounds to the model's decimals (3.14159 with two gives "3.14"); the 64
        // extra characters leave room for the integer digits.
        std::vector<char> buf(static_cast<std::size_t>(decimals) + 64);
        const auto printed =
            std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value.d), std::chars_format::fixed, decimals);
        const std::string digits(buf.data(), printed.ptr);
        intPart = digits.substr(0, digits.find('.'));
        frac = decimals ? digits.substr(digits.find('.') + 1) : std::string();
    } else {
        intPart = MagnitudeDigits(value);
        frac.assign(static_cast<std::size_t>(decimals), '0');
    }
    const std::string intModel = model.substr(0, point == std::string::npos ? model.size() : point);
    int intSlots = 0;
    for (char c : intModel)
        if (c == '9' || c == '0')
            ++intSlots;
    // A zero before the point prints as blank unless the integer model has a '0': 0.5 with "99.99"
    // gives "   .50".
    if (intPart == "0" && intModel.find('0') == std::string::npos && decimals)
        intPart.clear();
    // Too many integer digits turns the result into '#': 1234 with "999" gives "####".
    if (static_cast<int>(intPart.size()) > intSlots) {
        result = std::string(model.size() + 1, '#');
        return true;
    }
    std::string out;
    const int pending = static_cast<int>(intPart.size());
    bool started = false;
    int slot = intSlots;
    // Slots are counted from the right, and slot n takes the nth digit from the right. A '0'
    // element or an earlier digit forces zeros, so 42 with "0999" gives "0042".
    for (char c : intModel) {
        if (c == '9' || c == '0') {
            if (slot <= pending) {
                out += intPart[intPart.size() - static_cast<std::size_t>(slot)];
                started = true;
            } else if (c == '0' || started) {
                out += '0';
                started = true;
            } else {
                out += ' ';
            }
            --slot;
        } else if (c == ',') {
            // A group separator before the first digit becomes a blank.
            out += started ? ',' : ' ';
        }
    }
    if (decimals)
        out += '.' + frac;
    std::size_t firstDigit = out.find_first_not_of(' ');
    if (firstDigit == std::string::npos)
        firstDigit = out.size();
    // The sign goes just before the first non-blank character: -42 with "999" gives " -42"; a
    // positive value gets a blank there.
    out = out.substr(0, firstDigit) + (negative ? '-' : ' ') + out.substr(firstDigit);
    if (fm)
        out.erase(0, out.find_first_not_of(' '));
    result = out;
    return true;
}

}  // namespace db::localdict
