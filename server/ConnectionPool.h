// A fixed number of database connections shared by the request threads:
// a thread borrows one for a call and gives it back; a broken one is
// dropped and made again on the next borrow.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace boards {

template <class Conn>
class ConnectionPool {
public:
    using Factory = std::function<std::unique_ptr<Conn>()>;
    ConnectionPool(int size, Factory make) : make_(std::move(make)), free_(size > 0 ? size : 1) {}

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Conn> c) : pool_(&pool), conn_(std::move(c)) {}
        Lease(Lease&& o) noexcept
            : pool_(std::exchange(o.pool_, nullptr)), conn_(std::move(o.conn_)), broken_(o.broken_) {}
        Lease(const Lease&) = delete;
        ~Lease() {
            if (pool_) pool_->GiveBack(std::move(conn_), broken_);
        }
        Conn& operator*() { return *conn_; }
        Conn* operator->() { return conn_.get(); }
        void MarkBroken() { broken_ = true; }

    private:
        ConnectionPool* pool_;
        std::unique_ptr<Conn> conn_;
        bool broken_ = false;
    };

    // Waits for a free slot; makes the connection when the slot has none.
    // Throws what the factory throws (the slot is given back).
    Lease Borrow() {
        std::unique_ptr<Conn> c;
        {
            std::unique_lock lock(mu_);
            freed_.wait(lock, [this] { return free_ > 0; });
            --free_;
            if (!idle_.empty()) {
                c = std::move(idle_.back());
                idle_.pop_back();
            }
        }
        if (!c) {
            try {
                c = make_();
            } catch (...) {
                GiveBack(nullptr, true);
                throw;
            }
        }
        return Lease(*this, std::move(c));
    }

private:
    void GiveBack(std::unique_ptr<Conn> c, bool broken) {
        {
            std::lock_guard lock(mu_);
            if (c && !broken) idle_.push_back(std::move(c));
            ++free_;
        }
        freed_.notify_one();
    }

    Factory make_;
    std::mutex mu_;
    std::condition_variable freed_;
    int free_;
    std::vector<std::unique_ptr<Conn>> idle_;
};

}  // namespace boards
