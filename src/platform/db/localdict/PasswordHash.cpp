#include "platform/db/localdict/PasswordHash.h"

#include <sodium.h>

#include <stdexcept>

#include "platform/crypto/Crypto.h"

namespace db::localdict {

PasswordHash HashPassword(std::string_view password, int work) {
    crypto::EnsureReady();
    const bool interactive = work >= kInteractiveWork;
    const unsigned long long ops = interactive ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN;
    const std::size_t mem = interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN;
    char out[crypto_pwhash_STRBYTES] = {};
    // The library draws the salt itself (randombytes_buf) and writes it into the string.
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), ops, mem, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("Cannot hash a password: out of memory");
    return PasswordHash{std::string(), static_cast<int>(ops), std::string(out)};
}

bool VerifyPassword(std::string_view password, const PasswordHash& stored) {
    // The library reads a NUL-terminated string of at most STRBYTES - 1 characters.
    if (stored.hashHex.empty() || stored.hashHex.size() >= crypto_pwhash_STRBYTES ||
        stored.hashHex.find('\0') != std::string::npos)
        return false;
    crypto::EnsureReady();
    return crypto_pwhash_str_verify(stored.hashHex.c_str(), password.data(), password.size()) == 0;
}

}  // namespace db::localdict
