// The boards' HTTP API (JSON; replays travel as raw bytes):
//
//   POST /v1/players                      {"name"}  -> 201 {"id","name","token"}
//   POST /v1/boards/BOARD/scores?player=ID&score=N   (Authorization: Bearer TOKEN,
//        body: the run's replay)          -> 200 {"outcome","best","rank"}
//   GET  /v1/boards/BOARD?top=N&around=ID&reach=K  -> {"board","title","count","top","around"}
//   GET  /v1/boards/BOARD/replays/ID      -> the replay of that player's best
//   GET  /v1/boards, /v1/health, /v1/version
//
// Errors are {"error": CODE, "message": TEXT} with 400 (malformed), 401
// (unknown player or wrong token), 404, 409 (the replay was posted by
// another player), 413 (body or replay too large), 422 (the replay does not
// verify to the claim on this board), 429 (rate limit, with Retry-After)
// and 503 (verification queue full or the database failing).
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "server/BoardStore.h"
#include "server/RateLimiter.h"
#include "server/VerifyPool.h"

namespace boards {

struct ServerSettings {
    std::string host = "127.0.0.1";
    int port = 0;                    // 0: any free port (see BoardsServer::port)
    size_t maxBodyBytes = 2u << 20;  // a post's body is its replay
    int httpThreads = 96;            // a kept-alive client holds one
    int maxTop = 100;
    int maxReach = 25;
    RateSettings perAddress{50, 100};  // every request
    RateSettings signUps{0.2, 5};      // new players, per address
    RateSettings perPlayer{1, 10};     // posts
    bool logRequests = true;
};

class BoardsServer {
public:
    BoardsServer(BoardStore& store, VerifyPool& verify, ServerSettings settings, std::string gameBuild);
    ~BoardsServer();

    // Binds the listening socket; false (and why) when it cannot.
    bool Bind(std::string* why);
    int port() const { return port_; }
    // Serves until Stop; call after Bind.
    void Run();
    // True once Run is accepting connections. A Stop before that is lost
    // (the listener would then run on), so stop a server that is running.
    bool running() const;
    void Stop();

    int64_t accepted() const { return accepted_.load(); }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
    std::atomic<int64_t> accepted_{0};
};

}  // namespace boards
