/*
 * Refills buckets lazily: nothing runs on a timer, and a bucket's tokens are worked out from its
 * last timestamp when asked for. Allow stores the result under the mutex, while RetryAfter only
 * computes it.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace boards {

double RateLimiter::Refilled(const Bucket& b, Clock::time_point now) const {
    // A time point earlier than b.at gives negative seconds, which count as 0 below, so tokens are
    // not taken back.
    const double secs = std::chrono::duration<double>(now - b.at).count();
    return std::min(settings_.burst, b.tokens + std::max(0.0, secs) * settings_.perSecond);
}

void RateLimiter::Prune(Clock::time_point now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        // A full bucket equals a new one, so dropping it changes nothing for its key.
        if (Refilled(it->second, now) >= settings_.burst) it = buckets_.erase(it);
        else ++it;
    }
}

bool RateLimiter::Allow(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(mu_);
    auto it = buckets_.find(key);
    if (it == buckets_.end()) {
        if (buckets_.size() >= settings_.maxKeys) Prune(now);
        if (buckets_.size() >= settings_.maxKeys) return false;
        it = buckets_.emplace(key, Bucket{settings_.burst, now}).first;
    }
    Bucket& b = it->second;
    b.tokens = Refilled(b, now);
    b.at = now;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

double RateLimiter::RetryAfter(const std::string& key, Clock::time_point now) const {
    std::lock_guard lock(mu_);
    auto it = buckets_.find(key);
    if (it == buckets_.end()) return 0;
    const double tokens = Refilled(it->second, now);
    if (tokens >= 1 || settings_.perSecond <= 0) return 0;
    // With 0.25 tokens and 10 a second this is 0.75 / 10 = 0.075 s.
    return (1 - tokens) / settings_.perSecond;
}

}  // namespace boards
