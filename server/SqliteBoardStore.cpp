// The boards in one SQLite file: WAL, so that reads go on beside a write,
// and synchronous FULL, so that an accepted score survives a power cut.
// One server process owns the file; its writes take turns on a mutex
// rather than spinning on SQLite's busy handler.
#include <sqlite3.h>

#include <chrono>
#include <mutex>

#include "server/BoardStore.h"
#include "server/ConnectionPool.h"
#include "server/StoreRanks.h"

namespace boards {
namespace {

// One SQLite connection, with failures to open, prepare or step turned into StoreError. It is
// opened with NOMUTEX, so SQLite does no locking of its own for it and only one thread may use it
// at a time; the store keeps to that by borrowing it from the pool for each piece of work.
class Db {
public:
    explicit Db(const std::string& path) {
        const int rc = sqlite3_open_v2(path.c_str(), &db_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            // SQLite usually hands back a handle even when opening fails, and the message belongs
            // to it, so the text is copied before the close. Without a handle only the code can be
            // described.
            const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            sqlite3_close_v2(db_);
            throw StoreError("cannot open " + path + ": " + why);
        }
        // Set before the first statement, so that a lock held by another connection is waited for,
        // up to 10000 ms, instead of failing at once.
        sqlite3_busy_timeout(db_, 10000);
        std::string mode;
        Query("PRAGMA journal_mode=WAL", {}, [&](sqlite3_stmt* st) { mode = Text(st, 0); });
        if (mode != "wal") throw StoreError(path + ": the file cannot use a write-ahead log (mode " + mode + ")");
        // Unlike WAL, which is recorded in the file, this setting and the next belong to the
        // connection, so each Db has to make them. Without foreign_keys the REFERENCES clause in
        // the schema is not enforced.
        Exec("PRAGMA synchronous=FULL");
        Exec("PRAGMA foreign_keys=ON");
    }
    ~Db() { sqlite3_close_v2(db_); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // For SQL without arguments; the text may hold several statements, as kSchema does.
    void Exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string why = err ? err : "?";
            // SQLite allocated the message, so it is freed here, after the copy and before the
            // throw.
            sqlite3_free(err);
            throw StoreError(why);
        }
    }

    // A value to bind, holding its own copy of the text. The implicit constructors let a call mix
    // strings and numbers in one braced list.
    struct Arg {
        enum { Text, Int, Blob } kind;
        std::string text;
        int64_t number = 0;
        Arg(const std::string& s) : kind(Text), text(s) {}  // NOLINT: terse call sites
        Arg(const char* s) : kind(Text), text(s) {}         // NOLINT
        Arg(int64_t n) : kind(Int), number(n) {}            // NOLINT
        Arg(int n) : kind(Int), number(n) {}                // NOLINT
        // A std::string converts to Text by default, so raw bytes must be marked by this call to
        // be bound as a blob.
        static Arg Bytes(const std::string& b) {
            Arg a(b);
            a.kind = Blob;
            return a;
        }
    };

    // Runs one statement with bound arguments; `row` sees each result row.
    template <class RowFn>
    void Query(const char* sql, std::initializer_list<Arg> args, RowFn row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) throw StoreError(sqlite3_errmsg(db_));
        int i = 1;
        for (const Arg& a : args) {
            // SQLite counts parameters from 1, so the first argument fills ?1. TRANSIENT makes
            // SQLite take its own copy of the bytes.
            if (a.kind == Arg::Int) sqlite3_bind_int64(st, i, a.number);
            else if (a.kind == Arg::Blob) sqlite3_bind_blob64(st, i, a.text.data(), a.text.size(), SQLITE_TRANSIENT);
            else sqlite3_bind_text64(st, i, a.text.data(), a.text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            ++i;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
        // Finalized before the check, so a failed step does not leak the statement. The connection
        // still describes that failure afterwards.
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) throw StoreError(sqlite3_errmsg(db_));
    }
    void Run(const char* sql, std::initializer_list<Arg> args) {
        Query(sql, args, [](sqlite3_stmt*) {});
    }
    // Counts the rows touched by the latest INSERT, UPDATE or DELETE on this connection, so read
    // it before the connection goes back to the pool.
    int changes() const { return sqlite3_changes(db_); }

    // SQL NULL becomes an empty string. The text is fetched before its length because fetching may
    // convert the value, and the explicit length keeps embedded zero bytes.
    static std::string Text(sqlite3_stmt* st, int col) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, col))) : std::string();
    }
    // SQLite returns a null pointer for a zero-length blob as well as for NULL; both come out
    // empty.
    static std::string Bytes(sqlite3_stmt* st, int col) {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, col))) : std::string();
    }

private:
    sqlite3* db_ = nullptr;
};

// Rolls back unless committed.
class Transaction {
public:
    // IMMEDIATE takes the write lock at the start, so what Post reads cannot be changed by another
    // writer before Post acts on it.
    explicit Transaction(Db& db) : db_(db) { db_.Exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
        if (!done_) {
            // An exception leaving a destructor would end the process, so a failed rollback is
            // swallowed.
            try {
                db_.Exec("ROLLBACK");
            } catch (...) {
            }
        }
    }
    void Commit() {
        db_.Exec("COMMIT");
        // Reached only when COMMIT succeeded; if it throws, the destructor still rolls back.
        done_ = true;
    }

private:
    Db& db_;
    bool done_ = false;
};

// Each statement can be run again on an existing file. A board holds one row per player, its best,
// while replays_seen keeps the hash of each recorded replay, including those that set no best. The
// bests_rank index has the order Rows sorts by: score downwards, then seq, so among equal scores
// the earlier one leads.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS players("
    " id TEXT PRIMARY KEY, name TEXT NOT NULL, token_hash TEXT NOT NULL, created INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS bests("
    " board TEXT NOT NULL, player TEXT NOT NULL REFERENCES players(id), score INTEGER NOT NULL,"
    " seq INTEGER NOT NULL, replay BLOB NOT NULL, replay_hash TEXT NOT NULL, posted INTEGER NOT NULL,"
    " PRIMARY KEY(board, player));"
    "CREATE INDEX IF NOT EXISTS bests_rank ON bests(board, score DESC, seq);"
    "CREATE TABLE IF NOT EXISTS replays_seen(hash TEXT PRIMARY KEY, player TEXT NOT NULL, board TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS counters(name TEXT PRIMARY KEY, value INTEGER NOT NULL);"
    "INSERT OR IGNORE INTO counters(name, value) VALUES('seq', 0);";

// Wall-clock time, since the stored values must still make sense after a restart, which
// steady_clock's would not.
int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Reads just borrow a connection; writes take writeMu_ first and borrow second. Keep that order: a
// thread that held the last connection while waiting for the mutex would block a mutex holder that
// is waiting for a connection.
class SqliteBoardStore final : public BoardStore {
public:
    // The factory captures path by value because the pool keeps it after the constructor's
    // argument is gone. One connection is enough to run the schema, as the tables live in the
    // file.
    SqliteBoardStore(const std::string& path, int connections)
        : pool_(connections, [path] { return std::make_unique<Db>(path); }) {
        auto db = pool_.Borrow();
        db->Exec(kSchema);
    }

    bool CreatePlayer(const PlayerRecord& p) override {
        std::lock_guard write(writeMu_);
        auto db = pool_.Borrow();
        db->Run("INSERT OR IGNORE INTO players(id, name, token_hash, created) VALUES(?1, ?2, ?3, ?4)",
                {p.id, p.name, ToHex(p.tokenHash), UnixNow()});
        // OR IGNORE turns an id that is already taken into 0 changed rows instead of an exception,
        // so the caller gets false.
        return db->changes() == 1;
    }

    std::optional<PlayerRecord> FindPlayer(const std::string& id) override {
        auto db = pool_.Borrow();
        std::optional<PlayerRecord> found;
        db->Query("SELECT name, token_hash FROM players WHERE id = ?1", {id}, [&](sqlite3_stmt* st) {
            PlayerRecord p;
            p.id = id;
            p.name = Db::Text(st, 0);
            // A stored hash that does not decode makes the player count as not found.
            if (FromHex(Db::Text(st, 1), &p.tokenHash)) found = p;
        });
        return found;
    }

    // Decides and records one post in a single transaction: first whether the replay was seen
    // before, then whether the score beats the player's best. If a step throws, the hash and the
    // score are both undone.
    PostResult Post(const PostRequest& post) override {
        std::lock_guard write(writeMu_);
        auto db = pool_.Borrow();
        Transaction tx(*db);
        const std::string hash = ToHex(post.replayHash);
        PostResult result;
        std::optional<int64_t> best;
        db->Query("SELECT score FROM bests WHERE board = ?1 AND player = ?2", {post.board, post.playerId},
                  [&](sqlite3_stmt* st) { best = sqlite3_column_int64(st, 0); });
        std::optional<std::string> owner;
        db->Query("SELECT player FROM replays_seen WHERE hash = ?1", {hash},
                  [&](sqlite3_stmt* st) { owner = Db::Text(st, 0); });
        if (owner) {
            result.outcome = *owner == post.playerId ? PostOutcome::AlreadyPosted : PostOutcome::ReplayTaken;
            result.best = best.value_or(0);
            // Leaving without Commit rolls back, which loses nothing as only reads have run so
            // far.
            return result;
        }
        // Stored even when the score turns out no better, so another player cannot post the same
        // replay later.
        db->Run("INSERT INTO replays_seen(hash, player, board) VALUES(?1, ?2, ?3)", {hash, post.playerId, post.board});
        // An equal score is not better: with a best of 57, posting 57 keeps the old row and its
        // earlier seq, while 58 replaces it.
        if (best && *best >= post.score) {
            result.outcome = PostOutcome::NotBetter;
            result.best = *best;
        } else {
            int64_t seq = 0;
            // RETURNING gives the raised value in the same statement. Seq orders equal scores: 57
            // with seq 4 stands above 57 with seq 9.
            db->Query("UPDATE counters SET value = value + 1 WHERE name = 'seq' RETURNING value", {},
                      [&](sqlite3_stmt* st) { seq = sqlite3_column_int64(st, 0); });
            db->Run(
                "INSERT INTO bests(board, player, score, seq, replay, replay_hash, posted)"
                " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)"
                " ON CONFLICT(board, player) DO UPDATE SET score = excluded.score, seq = excluded.seq,"
                " replay = excluded.replay, replay_hash = excluded.replay_hash, posted = excluded.posted",
                {post.board, post.playerId, post.score, seq, Db::Arg::Bytes(post.replay), hash, UnixNow()});
            result.outcome = PostOutcome::NewBest;
            result.best = post.score;
        }
        // Comes before the return, so a failed commit throws and the caller is not told of a new
        // best.
        tx.Commit();
        return result;
    }

    std::vector<BoardRow> Top(const std::string& board, int count) override { return Rows(board, 0, count); }

    std::vector<BoardRow> Around(const std::string& board, const std::string& playerId, int reach) override {
        std::optional<int64_t> position;
        {
            // Given back before Rows borrows: a thread holding two at once
            // deadlocks the pool once every connection is held by one such.
            auto db = pool_.Borrow();
            // Counts the rows ahead of the player's, which is its 0-based position. The comparison
            // must match the ORDER BY in Rows, or the window would miss the player. No row comes
            // back for a player who is not on the board.
            db->Query(
                "SELECT (SELECT COUNT(*) FROM bests o WHERE o.board = b.board AND"
                " (o.score > b.score OR (o.score = b.score AND o.seq < b.seq)))"
                " FROM bests b WHERE b.board = ?1 AND b.player = ?2",
                {board, playerId}, [&](sqlite3_stmt* st) { position = sqlite3_column_int64(st, 0); });
        }
        if (!position) return {};
        // Clamps the window at the top. Position 10 with reach 2 gives from 8 and 5 rows; position
        // 1 gives from 0 and 1 + 2 + 1 = 4 rows, so the rows below are still complete.
        const int64_t from = *position > reach ? *position - reach : 0;
        return Rows(board, from, static_cast<int>(*position - from) + reach + 1);
    }

    int64_t Count(const std::string& board) override {
        auto db = pool_.Borrow();
        int64_t n = 0;
        db->Query("SELECT COUNT(*) FROM bests WHERE board = ?1", {board},
                  [&](sqlite3_stmt* st) { n = sqlite3_column_int64(st, 0); });
        return n;
    }

    std::optional<std::string> Replay(const std::string& board, const std::string& playerId) override {
        auto db = pool_.Borrow();
        std::optional<std::string> replay;
        db->Query("SELECT replay FROM bests WHERE board = ?1 AND player = ?2", {board, playerId},
                  [&](sqlite3_stmt* st) { replay = Db::Bytes(st, 0); });
        return replay;
    }

    // Covers both getting a connection and running a statement on it; an exception from either
    // becomes false.
    bool Healthy() override {
        try {
            auto db = pool_.Borrow();
            db->Run("SELECT 1", {});
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    std::string Kind() const override { return "sqlite"; }

private:
    // Rows from 0-based position `from`, best first.
    std::vector<BoardRow> Rows(const std::string& board, int64_t from, int count) {
        auto db = pool_.Borrow();
        std::vector<BoardRow> rows;
        db->Query(
            "SELECT b.player, p.name, b.score FROM bests b JOIN players p ON p.id = b.player"
            " WHERE b.board = ?1 ORDER BY b.score DESC, b.seq ASC LIMIT ?2 OFFSET ?3",
            {board, static_cast<int64_t>(count), from}, [&](sqlite3_stmt* st) {
                BoardRow r;
                r.playerId = Db::Text(st, 0);
                r.name = Db::Text(st, 1);
                r.score = sqlite3_column_int64(st, 2);
                rows.push_back(std::move(r));
            });
        // An empty page has no first score to rank from.
        if (rows.empty()) return rows;
        // The page may start inside a tie, which its own rows cannot show. For scores 90, 57, 57,
        // 57, 41 and from 2, one row is higher, so both 57s on the page get rank 2 and 41 gets 2 +
        // 2 + 1 = 5.
        int64_t higher = 0;
        db->Query("SELECT COUNT(*) FROM bests WHERE board = ?1 AND score > ?2", {board, rows.front().score},
                  [&](sqlite3_stmt* st) { higher = sqlite3_column_int64(st, 0); });
        AssignRanks(rows, from, higher);
        return rows;
    }

    std::mutex writeMu_;
    ConnectionPool<Db> pool_;
};

}  // namespace

std::unique_ptr<BoardStore> OpenSqliteBoardStore(const std::string& path, int connections) {
    return std::make_unique<SqliteBoardStore>(path, connections);
}

}  // namespace boards
