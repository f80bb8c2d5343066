// Tested by tests/platform/db/translate_test.cpp
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Salted password hashes for the local dictionary's accounts: PBKDF2 with HMAC-SHA-256.
namespace db::localdict {

std::string Sha256Hex(std::string_view data);

struct PasswordHash {
    std::string saltHex;
    int iterations = 0;
    std::string hashHex;
};

PasswordHash HashPassword(std::string_view password, int iterations = 20000);
// Compares in constant time.
bool VerifyPassword(std::string_view password, const PasswordHash& stored);

}  // namespace db::localdict
