/*
 * Checks crypto::HashHex against reference BLAKE2b digests cut to a requested count of hex digits,
 * including its refusal of counts out of range, and checks that crypto::Wipe zeroes a buffer and
 * accepts a null pointer.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/crypto/Crypto.h"

// Reference digests from another BLAKE2b implementation (Python's hashlib).
TEST(Crypto, HashHexIsBlake2b) {
    // Each 16-byte row asks for 31 digits and expects exactly 31 back, so an odd count is not
    // rounded up to whole bytes; the 64-byte row asks for all 128.
    const struct {
        const char* name;
        std::string text;
        std::size_t digits;
        const char* hex;
    } rows[] = {
        {"empty, 16 bytes", "", 31, "cae66941d9efbd404e4d88758ea6767"},
        {"abc, 16 bytes", "abc", 31, "cf4ab791c62b8d2b2109c9027528781"},
        {"UTF-8, 16 bytes", "\xC3\x84rger", 31, "b7077516764725acdb292f8c2f2ac76"},
        {"abc, 64 bytes", "abc", 128,
         "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5de4533cc9518d38aa8dbf"
         "1925ab92386edd4009923"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(crypto::HashHex(r.text, r.digits), r.hex);
    }
    EXPECT_THROW(crypto::HashHex("x", 0), std::invalid_argument);
    EXPECT_THROW(crypto::HashHex("x", 129), std::invalid_argument);
}

TEST(Crypto, WipeZeroesTheBytes) {
    char buffer[] = "secret";
    // sizeof buffer counts the terminating NUL, so subtracting 1 wipes just the six letters and
    // the expected string is six zero bytes.
    crypto::Wipe(buffer, sizeof buffer - 1);
    EXPECT_EQ(std::string(buffer, sizeof buffer - 1), std::string(6, '\0'));
    crypto::Wipe(nullptr, 3);  // nothing to do, no crash
}
