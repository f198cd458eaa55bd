// Token buckets by key (an address, a player): each key may make `burst`
// requests at once and `perSecond` a second after that. The table is
// bounded: when full, buckets that have refilled (keys gone quiet) are
// dropped, and a key that finds no room is refused rather than growing it.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace boards {

struct RateSettings {
    double perSecond = 10;
    double burst = 20;
    size_t maxKeys = 100000;
};

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    explicit RateLimiter(RateSettings settings) : settings_(settings) {}

    // True when the key may go ahead now (and spends one token).
    bool Allow(const std::string& key, Clock::time_point now = Clock::now());
    // Seconds until the key has a token again.
    double RetryAfter(const std::string& key, Clock::time_point now = Clock::now()) const;

private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    double Refilled(const Bucket& b, Clock::time_point now) const;
    void Prune(Clock::time_point now);

    RateSettings settings_;
    mutable std::mutex mu_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace boards
