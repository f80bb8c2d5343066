// Tested by tests/platform/crypto/crypto_test.cpp
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The few cryptographic services the program needs, all from libsodium: nothing of
// the kind is written here by hand.
namespace crypto {

// Prepares the library once per process (safe from any thread, any number of times).
// Throws std::runtime_error when it cannot be prepared.
void EnsureReady();

// Overwrites memory that held a secret, in a way the compiler does not drop.
void Wipe(void* data, std::size_t size) noexcept;

// The first hexDigits lower-case hex digits (1 .. 128) of the text's BLAKE2b hash,
// computed at the smallest output length that holds them (at least 16 bytes).
std::string HashHex(std::string_view data, std::size_t hexDigits);

}  // namespace crypto
