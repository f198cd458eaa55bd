// The game services' link to an online board server (swish-boards): sign
// up, post a score with its run's replay, read a board. Requests run one at
// a time on a worker thread, so a slow or absent server never stalls a
// frame; answers wait until Poll, which the services call on the main
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct LeaderboardRow;

struct RemoteAccount {
    std::string server;  // the server that issued it
    std::string playerId;
    std::string name;
    std::string token;  // the secret the server gave once; never logged
    bool valid() const { return !playerId.empty() && !token.empty(); }
};

struct RemoteAnswer {
    enum class Status {
        Ok,
        Refused,      // the server answered no (a 4xx other than 429): asking again will not help
        Unreachable,  // no answer, a 5xx or a 429: ask again later
    };
    Status status = Status::Unreachable;
    int httpStatus = 0;
    std::string error;  // the server's error code or the transport's fault
    bool ok() const { return status == Status::Ok; }
};

struct RemoteBoard {
    std::string board;
    int64_t count = 0;
    std::vector<LeaderboardRow> top;
    std::vector<LeaderboardRow> around;  // the player's window (empty: no score there)
};

class RemoteBoards {
public:
    // baseUrl: "http://host:port" (https when the library has TLS).
    explicit RemoteBoards(std::string baseUrl);
    ~RemoteBoards();
    RemoteBoards(const RemoteBoards&) = delete;
    RemoteBoards& operator=(const RemoteBoards&) = delete;

    const std::string& url() const { return url_; }

    void SignUp(const std::string& name, std::function<void(RemoteAnswer, RemoteAccount)> done);
    // outcome: the server's word ("new best", "not better", "already posted").
    void Post(const RemoteAccount& account, const std::string& board, int64_t score, std::vector<uint8_t> replay,
              std::function<void(RemoteAnswer, std::string outcome)> done);
    void Read(const std::string& board, int top, const std::string& aroundPlayer, int reach,
              std::function<void(RemoteAnswer, RemoteBoard)> done);

    // Delivers the answers that have arrived, in request order.
    void Poll();
    // Requests sent and not yet delivered.
    int pending() const;
    // Waits (up to `seconds`) until every request has an answer; for tests
    // and the end of a headless run.
    bool WaitIdle(double seconds);

private:
    struct Impl;
    std::string url_;
    std::unique_ptr<Impl> impl_;
};

// The account file kept next to the save store: readable by the user alone,
// since the token in it is the player's password for the boards. Loading
// gives an empty account when the file is missing, unreadable, or was
// issued by another server than `serverUrl`.
bool SaveRemoteAccount(const std::string& path, const RemoteAccount& account, std::string* why);
RemoteAccount LoadRemoteAccount(const std::string& path, const std::string& serverUrl);
inline constexpr const char* kRemoteAccountFileName = "boards-account.json";

}  // namespace eng
