/*
 * Turns one command-line word into a checked number or an error text. Both readers parse with
 * std::from_chars, which ignores the locale, then test the outcome in a fixed order so that the
 * message fits the fault.
 */
#include "app/NumberArgs.h"

#include <charconv>
#include <cmath>

namespace app {

std::optional<uint64_t> ReadUnsigned(const std::string& word, uint64_t min, uint64_t max, std::string* error) {
    uint64_t v = 0;
    const char* first = word.data();
    const char* last = first + word.size();
    // from_chars takes no sign, so "-1" and "+1" fail here rather than wrap.
    const auto [ptr, ec] = std::from_chars(first, last, v);
    // Also catches a number that parsed but lies outside min..max: with min 1, "0" gets the range
    // message, while "12x" stops short of last and falls through to the next test.
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && ptr == last && (v < min || v > max))) {
        *error = "'" + word + "' is out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")";
        return std::nullopt;
    }
    if (ec != std::errc() || ptr != last || word.empty()) {
        *error = "'" + word + "' is not a whole number";
        return std::nullopt;
    }
    return v;
}

std::optional<double> ReadPositiveFinite(const std::string& word, std::string* error) {
    double v = 0;
    const char* first = word.data();
    const char* last = first + word.size();
    // from_chars refuses a leading plus, so it is stepped over here.
    if (first != last && *first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec == std::errc::result_out_of_range && ptr == last) {
        *error = "'" + word + "' is out of range";
        return std::nullopt;
    }
    if (ec != std::errc() || ptr != last || word.empty()) {
        *error = "'" + word + "' is not a number";
        return std::nullopt;
    }
    // Must come before the sign test: from_chars accepts "nan", and NaN <= 0 is false, so it would
    // pass there.
    if (!std::isfinite(v)) {
        *error = "'" + word + "' is not a finite number";
        return std::nullopt;
    }
    if (v <= 0) {
        *error = "'" + word + "' must be greater than 0";
        return std::nullopt;
    }
    return v;
}

}  // namespace app
