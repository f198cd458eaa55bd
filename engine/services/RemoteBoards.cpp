/*
 * Talks to the leaderboard server over HTTP without blocking the caller, and keeps the player's
 * account in a local file. SignUp, Post and Read queue a job; a single worker thread runs the jobs
 * in order, parses each reply and queues a closure holding the result. Poll runs those closures,
 * so callbacks arrive on the thread that calls Poll and not before it is called. The queues, the
 * counter and the stop flag are shared under one mutex.
 */
#include "engine/services/Services.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace eng {
namespace {

using nlohmann::json;

constexpr time_t kConnectSeconds = 3;
// A post waits while the server re-simulates the run.
constexpr time_t kReadSeconds = 30;

// Sorts a reply into outcomes: 2xx is Ok, 5xx and 429 are Unreachable, and other codes such as 404
// are Refused. Without any reply only the error text is set and the status keeps its initial
// value.
RemoteAnswer Answer(const httplib::Result& r) {
    RemoteAnswer a;
    if (!r) {
        a.error = httplib::to_string(r.error());
        return a;
    }
    a.httpStatus = r->status;
    if (r->status >= 200 && r->status < 300) {
        a.status = RemoteAnswer::Status::Ok;
        return a;
    }
    // With exceptions turned off, a body that is not JSON parses to a discarded value, which fails
    // is_object and falls back to text such as "HTTP 502".
    const json body = json::parse(r->body, nullptr, false);
    a.error = body.is_object() && body.contains("error") && body["error"].is_string()
                  ? body["error"].get<std::string>() + ": " + body.value("message", "")
                  : "HTTP " + std::to_string(r->status);
    a.status = r->status >= 500 || r->status == 429 ? RemoteAnswer::Status::Unreachable : RemoteAnswer::Status::Refused;
    return a;
}

std::vector<LeaderboardRow> Rows(const json& list, const std::string& me) {
    std::vector<LeaderboardRow> rows;
    if (!list.is_array()) return rows;
    for (const json& e : list) {
        if (!e.is_object()) continue;
        LeaderboardRow r;
        r.rank = e.value("rank", 0);
        r.playerId = e.value("player", "");
        r.name = e.value("name", "");
        r.score = e.value("score", int64_t{0});
        // An entry without a player id reads as an empty string, so an empty me must be ruled out
        // first or such rows would all be marked as the player's.
        r.isPlayer = !me.empty() && r.playerId == me;
        rows.push_back(std::move(r));
    }
    return rows;
}

}  // namespace

struct RemoteBoards::Impl {
    explicit Impl(const std::string& url) : client(url) {
        client.set_connection_timeout(kConnectSeconds, 0);
        client.set_tcp_nodelay(true);
        client.set_read_timeout(kReadSeconds, 0);
        client.set_write_timeout(kReadSeconds, 0);
        // Started last, when the client is configured and every member exists, because the thread
        // uses them at once.
        worker = std::thread([this] { Work(); });
    }
    // Jobs still queued are dropped, and so are answers not yet polled; their callbacks do not
    // run. A request already in flight is finished first, so join can wait as long as its timeouts
    // allow.
    ~Impl() {
        {
            std::lock_guard lock(mu);
            stopping = true;
        }
        wake.notify_all();
        worker.join();
    }

    void Send(std::function<std::function<void()>(httplib::Client&)> job) {
        {
            std::lock_guard lock(mu);
            jobs.push_back(std::move(job));
            ++outstanding;
        }
        // The worker and WaitIdle sleep on the same condition variable, so notify_one could wake
        // the wrong one and leave the job lying.
        wake.notify_all();
    }

    void Work() {
        for (;;) {
            std::function<std::function<void()>(httplib::Client&)> job;
            {
                std::unique_lock lock(mu);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // Runs without the lock, so Send, Poll and pending do not wait on the network.
            std::function<void()> deliver = job(client);
            {
                std::lock_guard lock(mu);
                answers.push_back(std::move(deliver));
            }
            wake.notify_all();
        }
    }

    httplib::Client client;  // used by the worker alone
    mutable std::mutex mu;
    std::condition_variable wake;
    std::deque<std::function<std::function<void()>(httplib::Client&)>> jobs;
    std::deque<std::function<void()>> answers;
    // Jobs sent whose answers Poll has not yet taken: queued, in flight or answered. After three
    // sends and one answer it is still 3, and the next Poll makes it 2.
    int outstanding = 0;
    bool stopping = false;
    std::thread worker;
};

RemoteBoards::RemoteBoards(std::string baseUrl) : url_(std::move(baseUrl)), impl_(std::make_unique<Impl>(url_)) {}
RemoteBoards::~RemoteBoards() = default;

// The server field of the account is not filled here. It has to be set before saving, since
// LoadRemoteAccount rejects an account whose server does not match.
void RemoteBoards::SignUp(const std::string& name, std::function<void(RemoteAnswer, RemoteAccount)> done) {
    impl_->Send([name, done](httplib::Client& c) -> std::function<void()> {
        const auto r = c.Post("/v1/players", json{{"name", name}}.dump(), "application/json");
        RemoteAnswer a = Answer(r);
        RemoteAccount account;
        if (a.ok()) {
            const json body = json::parse(r->body, nullptr, false);
            if (body.is_object()) {
                account.playerId = body.value("id", "");
                account.name = body.value("name", "");
                account.token = body.value("token", "");
            }
            // A success reply that yields no valid account is turned into a failure, so ok()
            // implies a usable account.
            if (!account.valid()) {
                a.status = RemoteAnswer::Status::Unreachable;
                a.error = "the server's answer names no account";
            }
        }
        return [done, a, account] {
            if (done) done(a, account);
        };
    });
}

void RemoteBoards::Post(const RemoteAccount& account, const std::string& board, int64_t score,
                        std::vector<uint8_t> replay, std::function<void(RemoteAnswer, std::string)> done) {
    impl_->Send([account, board, score, replay = std::move(replay), done](httplib::Client& c) -> std::function<void()> {
        const httplib::Headers headers{{"Authorization", "Bearer " + account.token}};
        // Encoding keeps a character such as & in an id from starting a new parameter. Board
        // "run", player "p1" and score 1250 give /v1/boards/run/scores?player=p1&score=1250, with
        // the replay as the raw body.
        const std::string path = "/v1/boards/" + httplib::detail::encode_query_param(board) +
                                 "/scores?player=" + httplib::detail::encode_query_param(account.playerId) +
                                 "&score=" + std::to_string(score);
        const auto r = c.Post(path.c_str(), headers, reinterpret_cast<const char*>(replay.data()), replay.size(),
                              "application/octet-stream");
        const RemoteAnswer a = Answer(r);
        std::string outcome;
        if (a.ok()) {
            const json body = json::parse(r->body, nullptr, false);
            if (body.is_object()) outcome = body.value("outcome", "");
        }
        return [done, a, outcome] {
            if (done) done(a, outcome);
        };
    });
}

// aroundPlayer does two jobs: it asks for the rows near that player and tells Rows which ones to
// mark. If it is empty, reach is not sent and no row is marked.
void RemoteBoards::Read(const std::string& board, int top, const std::string& aroundPlayer, int reach,
                        std::function<void(RemoteAnswer, RemoteBoard)> done) {
    impl_->Send([board, top, aroundPlayer, reach, done](httplib::Client& c) -> std::function<void()> {
        std::string path = "/v1/boards/" + httplib::detail::encode_query_param(board) + "?top=" + std::to_string(top);
        if (!aroundPlayer.empty())
            path += "&around=" + httplib::detail::encode_query_param(aroundPlayer) + "&reach=" + std::to_string(reach);
        const auto r = c.Get(path.c_str());
        RemoteAnswer a = Answer(r);
        RemoteBoard b;
        b.board = board;
        if (a.ok()) {
            const json body = json::parse(r->body, nullptr, false);
            if (!body.is_object()) {
                a.status = RemoteAnswer::Status::Unreachable;
                a.error = "the server's answer is not a board";
            } else {
                b.count = body.value("count", int64_t{0});
                b.top = Rows(body.value("top", json::array()), aroundPlayer);
                b.around = Rows(body.value("around", json::array()), aroundPlayer);
            }
        }
        return [done, a, b] {
            if (done) done(a, b);
        };
    });
}

void RemoteBoards::Poll() {
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard lock(impl_->mu);
        // Taken out under the lock but run after it is released, so a callback may send another
        // request or call pending without deadlocking. The count drops first, so callbacks no
        // longer see their own batch in it.
        ready.swap(impl_->answers);
        impl_->outstanding -= static_cast<int>(ready.size());
    }
    for (auto& deliver : ready) deliver();
}

int RemoteBoards::pending() const {
    std::lock_guard lock(impl_->mu);
    return impl_->outstanding;
}

bool RemoteBoards::WaitIdle(double seconds) {
    std::unique_lock lock(impl_->mu);
    return impl_->wake.wait_for(lock, std::chrono::duration<double>(seconds), [this] {
        // A job in flight is in neither queue and shows only in the counter: with no jobs, one
        // answer and two outstanding, the wait goes on. True means every answer is ready, not
        // delivered; Poll still has to run the callbacks.
        return impl_->jobs.empty() && static_cast<int>(impl_->answers.size()) == impl_->outstanding;
    });
}

bool SaveRemoteAccount(const std::string& path, const RemoteAccount& account, std::string* why) {
    const std::string text = json{
        {"server", account.server},
        {"player", account.playerId},
        {"name", account.name},
        {"token", account.token}}.dump();
    // Written beside, then renamed over: a crash leaves the old file or the new one.
    const std::string tmp = path + ".tmp";
    // Mode 0600 because the file holds the account's token.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (why) *why = "cannot write " + tmp;
        return false;
    }
    // Made by another user's umask or an older build: tighten it anyway.
    ::fchmod(fd, 0600);
    // A short write counts as failure. The fsync comes before the rename so that the final name
    // does not point at data that has not reached the disk.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        if (why) *why = "cannot write " + path;
        return false;
    }
    return true;
}

// Yields an empty account when the file is missing, is not a JSON object or belongs to another
// server. The address is compared as plain text, so even a trailing slash makes a mismatch.
RemoteAccount LoadRemoteAccount(const std::string& path, const std::string& serverUrl) {
    std::ifstream in(path);
    if (!in) return {};
    const json body = json::parse(in, nullptr, false);
    if (!body.is_object()) return {};
    RemoteAccount a;
    a.server = body.value("server", "");
    a.playerId = body.value("player", "");
    a.name = body.value("name", "");
    a.token = body.value("token", "");
    // A token goes to the server that issued it, never to another.
    if (a.server != serverUrl) return {};
    return a;
}

}  // namespace eng
