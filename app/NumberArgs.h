// Strict reading of the numbers on the command line: the whole word must be
// the number, NaN and infinities are refused, and a value out of its type's
// range is an error rather than a silent clamp or wrap.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// A whole number in min..max; nullopt with *error set otherwise.
std::optional<uint64_t> ReadUnsigned(const std::string& word, uint64_t min, uint64_t max, std::string* error);
// A finite number > 0; nullopt with *error set otherwise.
std::optional<double> ReadPositiveFinite(const std::string& word, std::string* error);

}  // namespace app
