// Where the boards live: players (a name and the hash of their token) and
// each player's best per board with the replay that proved it. Two
// backends: SQLite (one file) and PostgreSQL (shared by several servers).
// Every method may be called from many threads at once; every value reaches
// the database as a bound parameter.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/Credentials.h"

namespace boards {

struct PlayerRecord {
    std::string id;
    std::string name;
    Digest tokenHash{};
};

struct BoardRow {
    int64_t rank = 0;  // 1-based; equal scores share a rank
    std::string playerId;
    std::string name;
    int64_t score = 0;
};

struct PostRequest {
    std::string board;
    std::string playerId;
    int64_t score = 0;
    std::string replay;  // the bytes that were verified
    Digest replayHash{};
};

enum class PostOutcome {
    NewBest,        // the score is the player's best now, with its replay
    NotBetter,      // kept the earlier, higher (or equal) best
    AlreadyPosted,  // this player posted this very replay before
    ReplayTaken,    // another player posted this replay first
};

struct PostResult {
    PostOutcome outcome = PostOutcome::NotBetter;
    int64_t best = 0;  // the player's best on the board afterwards
};

// A database fault (not a refusal): the request fails with 503.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class BoardStore {
public:
    virtual ~BoardStore() = default;

    // False when the id is taken (draw another).
    virtual bool CreatePlayer(const PlayerRecord& player) = 0;
    virtual std::optional<PlayerRecord> FindPlayer(const std::string& id) = 0;

    // Records a verified score in one transaction: the replay is marked as
    // seen, and the score replaces the player's best only when higher.
    virtual PostResult Post(const PostRequest& post) = 0;

    virtual std::vector<BoardRow> Top(const std::string& board, int count) = 0;
    // The player's row with up to `reach` rows above and below it; empty
    // when the player has no score on the board.
    virtual std::vector<BoardRow> Around(const std::string& board, const std::string& playerId, int reach) = 0;
    virtual int64_t Count(const std::string& board) = 0;
    virtual std::optional<std::string> Replay(const std::string& board, const std::string& playerId) = 0;

    // A round trip to the database.
    virtual bool Healthy() = 0;
    virtual std::string Kind() const = 0;  // "sqlite" or "postgresql"
};

// "sqlite:PATH" or "postgresql://..." (also "postgres://"); throws
// StoreError naming what is wrong.
std::unique_ptr<BoardStore> OpenBoardStore(const std::string& url, int connections = 8);

std::unique_ptr<BoardStore> OpenSqliteBoardStore(const std::string& path, int connections);
std::unique_ptr<BoardStore> OpenPostgresBoardStore(const std::string& url, int connections);

}  // namespace boards
