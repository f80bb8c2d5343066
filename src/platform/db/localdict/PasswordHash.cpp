#include "platform/db/localdict/PasswordHash.h"

#include "platform/sys/Sys.h"

#include <array>
#include <random>
#include <string.h>
#include <vector>

#include "platform/db/Secret.h"

namespace db::localdict {
namespace {

using Digest = std::array<std::uint8_t, 32>;

constexpr std::uint32_t kK[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// The buffers below hold the password mixed with a constant; they are cleared before
// their memory is given back.
void Clear(void* data, std::size_t size) { sys::SecureZero(data, size); }

Digest Sha256(const std::uint8_t* data, std::size_t len) {
    std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::vector<std::uint8_t> msg(data, data + len);
    msg.push_back(0x80);
    while (msg.size() % 64 != 56)
        msg.push_back(0);
    const std::uint64_t bits = static_cast<std::uint64_t>(len) * 8;
    for (int i = 7; i >= 0; --i)
        msg.push_back(static_cast<std::uint8_t>(bits >> (i * 8)));
    for (std::size_t off = 0; off < msg.size(); off += 64) {
        std::uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = static_cast<std::uint32_t>(msg[off + 4 * i]) << 24 | static_cast<std::uint32_t>(msg[off + 4 * i + 1]) << 16 |
                   static_cast<std::uint32_t>(msg[off + 4 * i + 2]) << 8 | msg[off + 4 * i + 3];
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t t1 = hh + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kK[i] + w[i];
            const std::uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += hh;
    }
    Clear(msg.data(), msg.size());
    Digest out;
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 4; ++k)
            out[static_cast<std::size_t>(4 * i + k)] = static_cast<std::uint8_t>(h[i] >> (24 - 8 * k));
    return out;
}

Digest Hmac(std::string_view key, const std::uint8_t* data, std::size_t len) {
    std::array<std::uint8_t, 64> k{};
    if (key.size() > 64) {
        Digest d = Sha256(reinterpret_cast<const std::uint8_t*>(key.data()), key.size());
        std::copy(d.begin(), d.end(), k.begin());
        Clear(d.data(), d.size());
    } else {
        std::copy(key.begin(), key.end(), k.begin());
    }
    std::vector<std::uint8_t> inner(64), outer(64);
    for (int i = 0; i < 64; ++i) {
        inner[static_cast<std::size_t>(i)] = k[static_cast<std::size_t>(i)] ^ 0x36;
        outer[static_cast<std::size_t>(i)] = k[static_cast<std::size_t>(i)] ^ 0x5c;
    }
    inner.insert(inner.end(), data, data + len);
    const Digest ih = Sha256(inner.data(), inner.size());
    outer.insert(outer.end(), ih.begin(), ih.end());
    const Digest result = Sha256(outer.data(), outer.size());
    Clear(k.data(), k.size());
    Clear(inner.data(), inner.size());
    Clear(outer.data(), outer.size());
    return result;
}

std::string Hex(const std::uint8_t* data, std::size_t len) {
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < len; ++i) {
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 15];
    }
    return out;
}

std::vector<std::uint8_t> Unhex(const std::string& hex) {
    std::vector<std::uint8_t> out;
    auto val = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(val(hex[i]) * 16 + val(hex[i + 1])));
    return out;
}

std::string Pbkdf2(std::string_view password, const std::vector<std::uint8_t>& salt, int iterations) {
    std::vector<std::uint8_t> block(salt);
    block.insert(block.end(), {0, 0, 0, 1});
    Digest u = Hmac(password, block.data(), block.size());
    Digest t = u;
    for (int i = 1; i < iterations; ++i) {
        u = Hmac(password, u.data(), u.size());
        for (std::size_t k = 0; k < t.size(); ++k)
            t[k] ^= u[k];
    }
    return Hex(t.data(), t.size());
}

}  // namespace

std::string Sha256Hex(std::string_view data) {
    const Digest d = Sha256(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    return Hex(d.data(), d.size());
}

PasswordHash HashPassword(std::string_view password, int iterations) {
    std::random_device rd;
    std::vector<std::uint8_t> salt(16);
    for (auto& b : salt)
        b = static_cast<std::uint8_t>(rd());
    return PasswordHash{Hex(salt.data(), salt.size()), iterations, Pbkdf2(password, salt, iterations)};
}

bool VerifyPassword(std::string_view password, const PasswordHash& stored) {
    if (stored.iterations < 1 || stored.hashHex.empty())
        return false;
    std::string computed = Pbkdf2(password, Unhex(stored.saltHex), stored.iterations);
    unsigned diff = computed.size() ^ stored.hashHex.size();
    for (std::size_t i = 0; i < computed.size() && i < stored.hashHex.size(); ++i)
        diff |= static_cast<unsigned>(computed[i] ^ stored.hashHex[i]);
    WipeString(computed);
    return diff == 0;
}

}  // namespace db::localdict
