// Player credentials: secret tokens drawn from the kernel's generator, kept
// only as their SHA-256, compared in constant time; display names checked.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace boards {

using Digest = std::array<uint8_t, 32>;

// `bytes` random bytes from getrandom(2) as lower-case hex; throws when the
// kernel cannot give them (a token must never come from a weak source).
std::string RandomHex(size_t bytes);

Digest Sha256(std::string_view data);
std::string ToHex(const Digest& d);
// Empty optional-like: false when `hex` is not 64 hex digits.
bool FromHex(std::string_view hex, Digest* out);

// Compares without an early exit, so the time taken says nothing about
// how much of a guessed token was right.
bool SameDigest(const Digest& a, const Digest& b);

// A display name: 3 to 20 characters of ASCII letters, digits, space, '-',
// '_' and '.', starting with a letter or digit, no trailing space and no two
// spaces in a row. Empty when fine, else why not.
std::string CheckDisplayName(std::string_view name);

}  // namespace boards
