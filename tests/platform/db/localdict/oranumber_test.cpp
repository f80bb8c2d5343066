/*
 * Tests the exact decimal numbers of the local dictionary, which go past 64 bits and past what a
 * double holds. Text is read with ParseOraNum and printed back in Oracle's style with
 * FormatOraNum; two numbers are ordered with CompareOraNum. Big numbers are encoded into a
 * fixed-width text and decoded back, and TO_CHAR number models are applied with FormatNumberModel.
 * Parsed chains reading and printing, so each row states the text that comes out, or "<no number>"
 * when reading fails.
 */
#include <gtest/gtest.h>

#include "platform/db/localdict/OraNumber.h"

using namespace db::localdict;

namespace {
// n is printed only when ParseOraNum succeeds; otherwise its contents are never looked at.
std::string Parsed(const std::string& text) {
    OraNum n;
    return ParseOraNum(text, n) ? FormatOraNum(n) : "<no number>";
}
}  // namespace

// Leading zeros and blanks are dropped, -0 prints as 0, a number below one prints without its
// leading 0, and a whole decimal loses its .0. Hex, nan and inf are refused, although strtod
// accepts all three. An exponent is expanded into digits.
TEST(OraNumber, ParsesAndPrintsEveryDigit) {
    const struct {
        const char* name;
        const char* in;
        const char* out;
    } rows[] = {
        {"15 digits", "123456789012345", "123456789012345"},
        {"16 digits", "1234567890123456", "1234567890123456"},
        {"17 digits", "31864501427630611", "31864501427630611"},
        {"19 digits", "9223372036854775807", "9223372036854775807"},
        {"20 digits", "12345678901234567890", "12345678901234567890"},
        {"38 digits", "99999999999999999999999999999999999999", "99999999999999999999999999999999999999"},
        {"negative 38 digits", "-12345678901234567890123456789012345678", "-12345678901234567890123456789012345678"},
        {"lowest 64-bit", "-9223372036854775808", "-9223372036854775808"},
        {"leading zeros and blanks", "  -000120 ", "-120"},
        {"negative zero", "-0", "0"},
        {"plus sign", "+5", "5"},
        {"decimal", "1.25", "1.25"},
        {"below one", "0.5", ".5"},
        {"whole decimal", "3.0", "3"},
        {"exponent", "1.5E3", "1500"},
        {"hex", "0x10", "<no number>"},
        {"nan", "nan", "<no number>"},
        {"inf", "inf", "<no number>"},
        {"sign alone", "-", "<no number>"},
        {"point alone", ".", "<no number>"},
        {"empty", "", "<no number>"},
        {"two points", "1.2.3", "<no number>"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Parsed(r.in), r.out);
    }
    // FormatOraNumber prints a double in Oracle's style: 1e20 in full digits rather than in
    // exponent form, and 1/3 cut to 15 significant digits.
    EXPECT_EQ(FormatOraNumber(1e20), "100000000000000000000");
    EXPECT_EQ(FormatOraNumber(-0.25), "-.25");
    EXPECT_EQ(FormatOraNumber(0.00001), ".00001");
    EXPECT_EQ(FormatOraNumber(-1.5e-7), "-.00000015");
    EXPECT_EQ(FormatOraNumber(1.0 / 3), ".333333333333333");
    EXPECT_EQ(FormatOraNumber(2.5), "2.5");
}

// Each pair is compared both ways, so the result must flip sign when the arguments swap; 0 and -0
// must compare equal.
TEST(OraNumber, ComparesExactly) {
    const struct {
        const char* a;
        const char* b;
        int expected;
    } rows[] = {
        {"31864501427630611", "31864501427630612", -1},
        {"12345678901234567891", "12345678901234567890", 1},
        {"-12345678901234567891", "-12345678901234567890", -1},
        {"-12345678901234567890", "5", -1},
        {"99999999999999999999", "9223372036854775807", 1},
        {"0", "-0", 0},
        {"1.5", "2", -1},
        {"12345678901234567890", "1.5", 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.a) + " vs " + r.b);
        OraNum a, b;
        ASSERT_TRUE(ParseOraNum(r.a, a));
        ASSERT_TRUE(ParseOraNum(r.b, b));
        EXPECT_EQ(CompareOraNum(a, b), r.expected);
        EXPECT_EQ(CompareOraNum(b, a), -r.expected);
    }
}

// The encoded form of a number beyond 64 bits: round trip, and positive values in numeric
// order as bytes (SQLite compares BLOBs so). As a text it is no number.
TEST(OraNumber, EncodedBigNumbers) {
    // The numbers are in ascending order, all past 64 bits and up to 38 digits.
    const char* kAscending[] = {"9223372036854775808",           "12345678901234567890",
                                "12345678901234567891",          "9999999999999999999999999999",
                                "10000000000000000000000000000", "99999999999999999999999999999999999999"};
    // previous starts empty, so the first encoded value is greater than it.
    std::string previous;
    for (const char* digits : kAscending) {
        SCOPED_TRACE(digits);
        const std::string encoded = EncodeBigNumber(digits);
        // An encoded positive value is its digits padded with zeros to 38, plus a trailing '#': 39
        // bytes. Equal widths are what make byte order match numeric order.
        EXPECT_EQ(encoded.size(), 39u);
        EXPECT_GT(encoded, previous);
        previous = encoded;
        std::string back;
        ASSERT_TRUE(DecodeBigNumber(encoded, back));
        EXPECT_EQ(back, digits);
        // The trailing '#' keeps an encoded value from being read as a plain number text, with or
        // without a leading minus.
        EXPECT_EQ(Parsed(encoded), "<no number>");
        ASSERT_TRUE(DecodeBigNumber("-" + encoded, back));
        EXPECT_EQ(back, std::string("-") + digits);
        EXPECT_EQ(Parsed("-" + encoded), "<no number>");
    }
    // Leading zeros of the input are dropped before padding, and a minus sign is put in front of
    // the padded digits.
    EXPECT_EQ(EncodeBigNumber("-00012345678901234567890"), "-00000000000000000012345678901234567890#");
    std::string out;
    // Each of these must be refused: digits with no '#', one digit short of 38, 39 digits with no
    // '#', a non-digit before the '#', a plus sign, and an empty text.
    for (const char* notEncoded :
         {"12345678901234567890", "0000000000000000001234567890123456789#", "000000000000000000123456789012345678901",
          "0000000000000000001234567890123456789x#", "+00000000000000000012345678901234567890#", ""}) {
        SCOPED_TRACE(notEncoded);
        EXPECT_FALSE(DecodeBigNumber(notEncoded, out));
    }
}

// A number model reserves one place for the sign, so '9,999' on 1234 gives ' 1,234'. A 0 forces
// leading zeros ('099' gives ' 005'), FM drops the padding, and a value too wide for the model
// gives one '#' per place plus one for the sign. YYYY and a model with two points are no number
// models.
TEST(OraNumber, FormatModels) {
    const struct {
        const char* value;
        const char* model;
        const char* out;  // nullptr: no number model
    } rows[] = {
        {"31864501427630611", "FM99999999999999999999", "31864501427630611"},
        {"12345678901234567890", "FM999999999999999999999", "12345678901234567890"},
        {"-12345678901234567890", "FM999999999999999999999", "-12345678901234567890"},
        {"1234", "9,999", " 1,234"},
        {"5", "099", " 005"},
        {"0", "999", "   0"},
        {"0.5", "90.99", "  0.50"},
        {"0.5", "FM999.99", ".50"},
        {"12345", "999", "####"},
        {"12", "YYYY", nullptr},
        {"12", "9.9.9", nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.value) + " " + r.model);
        OraNum n;
        ASSERT_TRUE(ParseOraNum(r.value, n));
        std::string out;
        // ok is false exactly when the model is no number model, which the rows mark with a null
        // out.
        const bool ok = FormatNumberModel(n, r.model, out);
        EXPECT_EQ(ok, r.out != nullptr);
        if (r.out) {
            EXPECT_EQ(out, r.out);
        }
    }
}
