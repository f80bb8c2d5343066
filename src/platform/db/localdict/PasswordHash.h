// Tested by tests/platform/db/translate_test.cpp
#pragma once

#include <string>
#include <string_view>

// Password hashes of the local dictionary's accounts: Argon2id through libsodium,
// kept in the library's own string form, which carries the limits and the salt.
namespace db::localdict {

// One stored account hash, as the dictionary's password table holds it. Only hashHex
// matters for checking a password: it holds the library's string. saltHex stays
// empty (the salt is inside the string) and iterations records the operations limit
// the hash was made with.
struct PasswordHash {
    std::string saltHex;
    int iterations = 0;
    std::string hashHex;
};

// Work at or above which a new hash takes the library's interactive limits (the demo's
// accounts); below it the smallest limits the library allows, for the test dictionaries
// that are built by the hundred.
inline constexpr int kInteractiveWork = 1000;

// A new hash with a fresh random salt. Throws std::runtime_error when the library
// cannot make one (out of memory).
PasswordHash HashPassword(std::string_view password, int work = 20000);
// Checks a password against a stored hash; false for an empty or malformed one.
bool VerifyPassword(std::string_view password, const PasswordHash& stored);

}  // namespace db::localdict
