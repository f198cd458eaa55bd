/*
 * Runs replays through the verifier on worker threads and hands each result back through a future.
 * Submit queues a job under mu_ and wakes one worker; Work takes it, verifies it outside the lock
 * and fulfils its promise. Destruction lets the queue drain first, so jobs already accepted are
 * still worked through.
 */
#include "server/VerifyPool.h"

#include <algorithm>
#include <exception>

namespace boards {

VerifyPool::VerifyPool(const ReplayVerifier& verifier, VerifyPoolSettings settings)
    : verifier_(verifier), settings_(settings) {
    settings_.workers = std::max(1, settings_.workers);
    settings_.queueCapacity = std::max(0, settings_.queueCapacity);
    for (int i = 0; i < settings_.workers; ++i) threads_.emplace_back([this] { Work(); });
}

VerifyPool::~VerifyPool() {
    {
        std::lock_guard lock(mu_);
        // Set under mu_, so a worker between its check and its wait cannot miss the wake-up.
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

std::optional<std::future<ReplayCheck>> VerifyPool::Submit(std::string replay) {
    std::future<ReplayCheck> f;
    {
        std::lock_guard lock(mu_);
        // Idle workers take a job at once, so they count as room.
        const int idle = settings_.workers - busy_.load();
        // With 2 workers, 1 busy and a capacity of 64, the limit is 65 queued jobs.
        if (static_cast<int>(queue_.size()) >= settings_.queueCapacity + std::max(0, idle)) return std::nullopt;
        queue_.push_back(Job{std::move(replay), {}});
        f = queue_.back().done.get_future();
        const int depth = static_cast<int>(queue_.size());
        if (depth > peak_.load()) peak_.store(depth);
    }
    wake_.notify_one();
    return f;
}

int VerifyPool::queued() const {
    std::lock_guard lock(mu_);
    return static_cast<int>(queue_.size());
}

void VerifyPool::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mu_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, nothing left
            job = std::move(queue_.front());
            queue_.pop_front();
            // Raised under the same lock as the pop, so Submit cannot find a job neither queued
            // nor busy.
            ++busy_;
        }
        VerifyLimits limits;
        limits.maxSimulatedSeconds = settings_.maxSimulatedSeconds;
        limits.deadline = std::chrono::steady_clock::now() + settings_.budget;
        ReplayCheck check;
        try {
            check = verifier_.Verify(job.replay, limits);
            if (check.ok && std::chrono::steady_clock::now() > limits.deadline) {
                check.ok = false;
                check.fault = "time budget";
            }
        } catch (const std::exception& e) {
            check.ok = false;
            check.fault = std::string("verifier failed: ") + e.what();
        }
        // Lowered before the result is published, so a caller holding its result no longer finds
        // this worker counted as busy for it.
        --busy_;
        job.done.set_value(std::move(check));
    }
}

}  // namespace boards
