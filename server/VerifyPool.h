// A fixed set of worker threads that re-simulate replays, behind a bounded
// queue: a post that finds the queue full is turned away at once instead of
// piling up, and each replay gets a time budget from when a worker takes it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "server/ReplayVerifier.h"

namespace boards {

struct VerifyPoolSettings {
    int workers = 2;
    int queueCapacity = 64;  // waiting replays, not counting those being simulated
    std::chrono::milliseconds budget{10000};
    double maxSimulatedSeconds = 3600;
};

class VerifyPool {
public:
    VerifyPool(const ReplayVerifier& verifier, VerifyPoolSettings settings);
    ~VerifyPool();
    VerifyPool(const VerifyPool&) = delete;
    VerifyPool& operator=(const VerifyPool&) = delete;

    // Empty when the queue is full.
    std::optional<std::future<ReplayCheck>> Submit(std::string replay);

    int queued() const;
    int busy() const { return busy_.load(); }
    int peakQueued() const { return peak_.load(); }
    const VerifyPoolSettings& settings() const { return settings_; }

private:
    struct Job {
        std::string replay;
        std::promise<ReplayCheck> done;
    };
    void Work();

    const ReplayVerifier& verifier_;
    VerifyPoolSettings settings_;
    mutable std::mutex mu_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::atomic<int> busy_{0};
    std::atomic<int> peak_{0};
    std::vector<std::thread> threads_;
};

}  // namespace boards
