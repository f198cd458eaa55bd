/*
 * Turns random bytes and SHA-256 digests into hex text, reads digests back, and vets display
 * names. RandomHex and ToHex write two lower-case digits per byte; FromHex reverses ToHex and
 * takes upper case as well. The functions share no state between calls. A failing kernel or
 * OpenSSL call throws, while bad input is reported through the return value.
 */
#include "server/Credentials.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace boards {
namespace {

constexpr char kHex[] = "0123456789abcdef";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

std::string RandomHex(size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    size_t got = 0;
    while (got < bytes) {
        // getrandom may hand back fewer bytes than asked, so the loop asks for the rest from where
        // it stopped; a call interrupted by a signal is repeated.
        const ssize_t n = getrandom(buf.data() + got, bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("getrandom failed");
        }
        got += static_cast<size_t>(n);
    }
    std::string out;
    out.reserve(bytes * 2);
    for (unsigned char b : buf) {
        // High half first: the byte 0x3f gives '3', then 'f'.
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
    }
    return out;
}

Digest Sha256(std::string_view data) {
    Digest d{};
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), d.data(), &len, EVP_sha256(), nullptr) != 1 || len != d.size())
        throw std::runtime_error("SHA-256 failed");
    return d;
}

std::string ToHex(const Digest& d) {
    std::string out;
    out.reserve(d.size() * 2);
    for (uint8_t b : d) {
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
    }
    return out;
}

// Pairs digits high half first, so "3f" becomes 3 * 16 + 15 = 63. A bad digit ends the loop with
// the earlier bytes of `out` already overwritten.
bool FromHex(std::string_view hex, Digest* out) {
    if (hex.size() != out->size() * 2) return false;
    for (size_t i = 0; i < out->size(); ++i) {
        const int hi = HexValue(hex[2 * i]), lo = HexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        (*out)[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return true;
}

bool SameDigest(const Digest& a, const Digest& b) { return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0; }

std::string CheckDisplayName(std::string_view name) {
    // Lengths count bytes. This test comes first because front() and back() need a name that is
    // not empty.
    if (name.size() < 3 || name.size() > 20) return "a name has 3 to 20 characters";
    if (!IsAlnum(name.front())) return "a name starts with a letter or a digit";
    if (name.back() == ' ') return "a name does not end with a space";
    char prev = 0;
    for (char c : name) {
        if (!IsAlnum(c) && c != ' ' && c != '-' && c != '_' && c != '.')
            return "a name holds letters, digits, spaces, '-', '_' and '.' only";
        if (c == ' ' && prev == ' ') return "a name has no two spaces in a row";
        prev = c;
    }
    return {};
}

}  // namespace boards
