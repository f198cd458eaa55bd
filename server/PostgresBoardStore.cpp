// The boards in PostgreSQL, for several server processes behind one load
// balancer: no state lives in a process, each post is one transaction,
// and the database alone decides which of two racing posts comes first.
#include <pqxx/pqxx>

#include <chrono>

#include "server/BoardStore.h"
#include "server/ConnectionPool.h"
#include "server/StoreRanks.h"

namespace boards {
namespace {

// Held while the schema is made, so that servers starting together do not
// race on CREATE ... IF NOT EXISTS.
constexpr int64_t kSchemaLock = 0x5357424f415244;  // "SWBOARD"

// A player has at most one row per board in bests. replays_seen is kept apart from it so that a
// replay stays claimed by its hash after a better run has replaced it in bests. seq settles ties
// between equal scores, lower first, and the bests_rank index follows the order Rows sorts by.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS players("
    " id TEXT PRIMARY KEY, name TEXT NOT NULL, token_hash TEXT NOT NULL, created BIGINT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS bests("
    " board TEXT NOT NULL, player TEXT NOT NULL REFERENCES players(id), score BIGINT NOT NULL,"
    " seq BIGINT NOT NULL, replay BYTEA NOT NULL, replay_hash TEXT NOT NULL, posted BIGINT NOT NULL,"
    " PRIMARY KEY(board, player));"
    "CREATE INDEX IF NOT EXISTS bests_rank ON bests(board, score DESC, seq);"
    "CREATE TABLE IF NOT EXISTS replays_seen(hash TEXT PRIMARY KEY, player TEXT NOT NULL, board TEXT NOT NULL);"
    "CREATE SEQUENCE IF NOT EXISTS bests_seq;";

// Whole seconds, used for the created and posted columns. Ranking does not depend on them: ties
// are settled by seq.
int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class PostgresBoardStore final : public BoardStore {
public:
    // The factory holds its own copy of url because the pool calls it again on later borrows,
    // after this constructor has returned. Making the schema opens the first connection, so an
    // unreachable database throws StoreError from here.
    PostgresBoardStore(const std::string& url, int connections)
        : pool_(connections, [url] { return std::make_unique<pqxx::connection>(url); }) {
        Call([](pqxx::connection& c) {
            pqxx::work w(c);
            // The lock lasts until the transaction ends, so the commit below both publishes the
            // tables and lets the next waiting server in.
            w.exec_params("SELECT pg_advisory_xact_lock($1)", kSchemaLock);
            w.exec(kSchema);
            w.commit();
            return 0;
        });
    }

    // An id already in use inserts no row: affected_rows is then 0, the caller gets false and the
    // existing player is untouched.
    bool CreatePlayer(const PlayerRecord& p) override {
        return Call([&](pqxx::connection& c) {
            pqxx::work w(c);
            const pqxx::result r = w.exec_params(
                "INSERT INTO players(id, name, token_hash, created) VALUES($1, $2, $3, $4) ON CONFLICT DO NOTHING",
                p.id, p.name, ToHex(p.tokenHash), UnixNow());
            w.commit();
            return r.affected_rows() == 1;
        });
    }

    std::optional<PlayerRecord> FindPlayer(const std::string& id) override {
        return Call([&](pqxx::connection& c) -> std::optional<PlayerRecord> {
            pqxx::read_transaction t(c);
            const pqxx::result r = t.exec_params("SELECT name, token_hash FROM players WHERE id = $1", id);
            if (r.empty()) return std::nullopt;
            PlayerRecord p;
            p.id = id;
            p.name = r[0][0].as<std::string>();
            // A stored hash that is not 64 hex digits makes the player count as unknown.
            if (!FromHex(r[0][1].as<std::string>(), &p.tokenHash)) return std::nullopt;
            return p;
        });
    }

    // One transaction in two steps: claim the replay's hash, then raise the player's best. The
    // result is built inside the lambda because Call may run it a second time, which must start
    // afresh.
    PostResult Post(const PostRequest& post) override {
        return Call([&](pqxx::connection& c) {
            pqxx::work w(c);
            const std::string hash = ToHex(post.replayHash);
            PostResult result;
            // Claims the replay first: of two posts of one replay, the second
            // waits here for the first to commit and then finds it taken.
            const pqxx::result claimed = w.exec_params(
                "INSERT INTO replays_seen(hash, player, board) VALUES($1, $2, $3) ON CONFLICT DO NOTHING", hash,
                post.playerId, post.board);
            // Nothing was inserted, so leaving without a commit loses nothing. A hash is unique
            // across all boards, so the claim may stem from another one; `best` is still read for
            // the board of this post, and is 0 when the player has no score there.
            if (claimed.affected_rows() == 0) {
                const pqxx::result owner = w.exec_params("SELECT player FROM replays_seen WHERE hash = $1", hash);
                const pqxx::result best = w.exec_params("SELECT score FROM bests WHERE board = $1 AND player = $2",
                                                        post.board, post.playerId);
                result.outcome = !owner.empty() && owner[0][0].as<std::string>() == post.playerId
                                     ? PostOutcome::AlreadyPosted
                                     : PostOutcome::ReplayTaken;
                result.best = best.empty() ? 0 : best[0][0].as<int64_t>();
                return result;
            }
            // Replaces the best only when higher; the row lock taken by the
            // upsert orders two posts of one player.
            const pqxx::result up = w.exec_params(
                "INSERT INTO bests(board, player, score, seq, replay, replay_hash, posted)"
                " VALUES($1, $2, $3, nextval('bests_seq'), $4, $5, $6)"
                " ON CONFLICT(board, player) DO UPDATE SET score = excluded.score, seq = excluded.seq,"
                " replay = excluded.replay, replay_hash = excluded.replay_hash, posted = excluded.posted"
                " WHERE bests.score < excluded.score RETURNING score",
                post.board, post.playerId, post.score, pqxx::binarystring(post.replay), hash, UnixNow());
            // RETURNING gives a row only for an insert or for an update that passed the WHERE.
            // With a best of 500, a post of 500 fails 500 < 500 and comes back empty, so the old
            // row keeps its seq and its place among ties. A post of 501 rewrites the row with a
            // new seq, behind players already at 501.
            if (up.empty()) {
                const pqxx::result best = w.exec_params("SELECT score FROM bests WHERE board = $1 AND player = $2",
                                                        post.board, post.playerId);
                result.outcome = PostOutcome::NotBetter;
                result.best = best.empty() ? 0 : best[0][0].as<int64_t>();
            } else {
                result.outcome = PostOutcome::NewBest;
                result.best = post.score;
            }
            // Commits after NotBetter too: the claim on the replay has to stay, or another player
            // could post the same run later.
            w.commit();
            return result;
        });
    }

    std::vector<BoardRow> Top(const std::string& board, int count) override { return Rows(board, 0, count); }

    std::vector<BoardRow> Around(const std::string& board, const std::string& playerId, int reach) override {
        // Counts the rows ahead of the player in the order Rows uses, so the position is a
        // zero-based offset; the leader has 0.
        const std::optional<int64_t> position = Call([&](pqxx::connection& c) -> std::optional<int64_t> {
            pqxx::read_transaction t(c);
            const pqxx::result r = t.exec_params(
                "SELECT (SELECT COUNT(*) FROM bests o WHERE o.board = b.board AND"
                " (o.score > b.score OR (o.score = b.score AND o.seq < b.seq)))"
                " FROM bests b WHERE b.board = $1 AND b.player = $2",
                board, playerId);
            if (r.empty()) return std::nullopt;
            return r[0][0].as<int64_t>();
        });
        if (!position) return {};
        // The window is cut off at the top, not shifted. With reach 3, position 7 reads from 4 for
        // 3 + 3 + 1 = 7 rows, and position 1 reads from 0 for 1 + 3 + 1 = 5. Near the bottom the
        // query simply finds fewer rows.
        const int64_t from = *position > reach ? *position - reach : 0;
        return Rows(board, from, static_cast<int>(*position - from) + reach + 1);
    }

    int64_t Count(const std::string& board) override {
        return Call([&](pqxx::connection& c) {
            pqxx::read_transaction t(c);
            return t.exec_params("SELECT COUNT(*) FROM bests WHERE board = $1", board)[0][0].as<int64_t>();
        });
    }

    std::optional<std::string> Replay(const std::string& board, const std::string& playerId) override {
        return Call([&](pqxx::connection& c) -> std::optional<std::string> {
            pqxx::read_transaction t(c);
            const pqxx::result r = t.exec_params("SELECT replay FROM bests WHERE board = $1 AND player = $2", board,
                                                 playerId);
            if (r.empty()) return std::nullopt;
            // Copies the raw bytes, zeros included, into a string that outlives the query result.
            return pqxx::binarystring(r[0][0]).str();
        });
    }

    // Call turns database faults into StoreError, so that is the type to catch. The probe borrows
    // from the shared pool and therefore waits while every connection is lent out.
    bool Healthy() override {
        try {
            return Call([](pqxx::connection& c) {
                pqxx::nontransaction n(c);
                n.exec("SELECT 1");
                return true;
            });
        } catch (const StoreError&) {
            return false;
        }
    }
    std::string Kind() const override { return "postgresql"; }

private:
    using Pool = ConnectionPool<pqxx::connection>;

    // Runs `fn` on a borrowed connection. A connection that broke is dropped
    // and the call made once more on a fresh one (nothing was committed);
    // every database fault leaves as StoreError.
    template <class Fn>
    auto Call(Fn fn) -> decltype(fn(std::declval<pqxx::connection&>())) {
        for (int attempt = 0;; ++attempt) {
            try {
                // The lease lives inside the outer try, so its slot is back in the pool before the
                // catch below starts another round; a pool of one would otherwise wait on itself
                // forever. A connection that cannot be opened here gets the same second try.
                Pool::Lease lease = pool_.Borrow();
                try {
                    return fn(*lease);
                } catch (const pqxx::broken_connection&) {
                    // Has to happen before the lease is destroyed, since that is when the pool
                    // decides whether to keep the connection.
                    lease.MarkBroken();
                    throw;
                }
            } catch (const pqxx::broken_connection& e) {
                if (attempt == 0) continue;
                throw StoreError(std::string("database connection lost: ") + e.what());
            } catch (const pqxx::in_doubt_error& e) {
                // Not tried again: the commit may have gone through, and a second run of Post
                // would then find its own replay claimed and answer AlreadyPosted. This catch must
                // stand before pqxx::failure, the base class, which would otherwise take it.
                throw StoreError(std::string("database commit in doubt: ") + e.what());
            } catch (const pqxx::failure& e) {
                throw StoreError(e.what());
            } catch (const std::exception& e) {
                // A StoreError goes on unchanged instead of being wrapped in a new one.
                if (dynamic_cast<const StoreError*>(&e)) throw;
                throw StoreError(e.what());
            }
        }
    }

    // Reads up to `count` rows from the zero-based offset `from`, highest score first and lower
    // seq first among equals. Top and Around both end here, so they agree on order and ranks.
    std::vector<BoardRow> Rows(const std::string& board, int64_t from, int count) {
        return Call([&](pqxx::connection& c) {
            pqxx::read_transaction t(c);
            const pqxx::result r = t.exec_params(
                "SELECT b.player, p.name, b.score FROM bests b JOIN players p ON p.id = b.player"
                " WHERE b.board = $1 ORDER BY b.score DESC, b.seq ASC LIMIT $2 OFFSET $3",
                board, static_cast<int64_t>(count), from);
            std::vector<BoardRow> rows;
            for (const auto& f : r) {
                BoardRow row;
                row.playerId = f[0].as<std::string>();
                row.name = f[1].as<std::string>();
                row.score = f[2].as<int64_t>();
                rows.push_back(std::move(row));
            }
            // An empty page has no front() to compare scores with.
            if (rows.empty()) return rows;
            // A page may begin inside a tie, so its offset alone does not tell how many players
            // scored higher. With scores 90, 80, 80, 70 and `from` 2, the first row has 80 and
            // `higher` is 1, though two rows stand before it.
            const int64_t higher = t.exec_params("SELECT COUNT(*) FROM bests WHERE board = $1 AND score > $2", board,
                                                 rows.front().score)[0][0]
                                       .as<int64_t>();
            AssignRanks(rows, from, higher);
            return rows;
        });
    }

    Pool pool_;
};

}  // namespace

// The pool treats a `connections` below 1 as 1.
std::unique_ptr<BoardStore> OpenPostgresBoardStore(const std::string& url, int connections) {
    return std::make_unique<PostgresBoardStore>(url, connections);
}

}  // namespace boards
