/*
 * Wraps libsodium. EnsureReady prepares the library once, HashHex calls it before hashing, and
 * Wipe clears buffers that held secrets.
 */
#include "platform/crypto/Crypto.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace crypto {

void EnsureReady() {
    // sodium_init is idempotent and thread-safe; a static keeps the check to one call.
    static const int status = sodium_init();
    // The status is kept, so after a failed start every later call throws again.
    if (status < 0)
        throw std::runtime_error("The cryptography library cannot be initialised");
}

void Wipe(void* data, std::size_t size) noexcept {
    if (data && size)
        sodium_memzero(data, size);
}

std::string HashHex(std::string_view data, std::size_t hexDigits) {
    if (hexDigits == 0 || hexDigits > 2 * crypto_generichash_BYTES_MAX)
        throw std::invalid_argument("HashHex: digit count out of range");
    EnsureReady();
    // Uses half the digit count rounded up, but at least the library minimum: 7 digits hash to 16
    // bytes and 40 digits to 20 bytes. BLAKE2b output depends on its length, so the 7-digit and
    // 40-digit results are unrelated.
    const std::size_t bytes = std::max<std::size_t>(crypto_generichash_BYTES_MIN, (hexDigits + 1) / 2);
    std::vector<unsigned char> hash(bytes);
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                       nullptr, 0);
    // The extra byte takes the terminating null that sodium_bin2hex writes.
    std::string hex(2 * bytes + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), hash.data(), hash.size());
    hex.resize(hexDigits);
    return hex;
}

}  // namespace crypto
