/*
 * Provides sign-in, score reports and leaderboards from a local SQLite table, with an optional
 * server on top. Requests need a finished sign-in; their answers are queued with a due time and
 * delivered by Tick, or by polling the server. A score passes the checks, then a proof where its
 * board asks for one, and then lands in the table, after which the rivals are moved around the
 * player's best. With a server connected, a score that carries a replay is posted as well, and the
 * screen shows the server's boards once they have all been read, the local ones until then.
 */
#include "engine/services/Services.h"

#include <future>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <random>
#include <system_error>
#include <utility>

#include "engine/core/Core.h"
#include "engine/store/detail/SaveStoreImpl.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

constexpr const char* kTag = "games";
// Frame times arrive as floats; a deadline this close counts as reached.
constexpr double kTimeSlack = 1e-5;
// Marks the file as ours ("SWLB"), so that a database of another program at
// our path is not mistaken for the boards.
constexpr int kApplicationId = 0x53574c42;

}  // namespace

const char* ToString(SignInStatus s) {
    switch (s) {
        case SignInStatus::Success: return "SUCCESS";
        case SignInStatus::InternalError: return "INTERNAL_ERROR";
        case SignInStatus::Canceled: return "CANCELED";
    }
    return "?";
}

// ---------------------------------------------------------------- the file
// One table: each player's best per board. `seq` orders equal scores (the
// earlier one ranks first) without depending on the wall clock.
struct LocalGamesPlatform::Store {
    sqlite3* db = nullptr;
    std::string path;  // empty: in memory
    // Set by OpenStore once a file is open and cleared when it falls back to memory; Open itself
    // changes neither this nor the path.
    bool durable = false;

    ~Store() { Close(); }
    void Close() {
        // The v2 call also accepts a connection with unfinished statements and releases it when
        // the last of them ends.
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    // Opens path (":memory:" for none) and makes the schema; an SQLite code.
    int Open(const std::string& file, std::string* why) {
        // The previous database goes first, and an in-memory one takes its rows with it; this is
        // why OpenStore enters the rivals again.
        Close();
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // A failed open can still leave a handle behind. It supplies the error text and must be
        // closed afterwards.
        if (rc != SQLITE_OK) {
            *why = detail::ErrorText(db, rc);
            Close();
            return rc;
        }
        // Lets a statement wait up to 2000 ms for another connection's lock instead of failing at
        // once.
        sqlite3_busy_timeout(db, 2000);
        // The header is read lazily: this is where a file that is not a database shows.
        const std::string appId = detail::QueryText(db, "PRAGMA application_id", &rc);
        if (rc != SQLITE_OK) return Fail(rc, why);
        // Together with the id this tells four cases apart: no id and no tables is a new file, our
        // id is accepted, and a foreign id or tables without an id are refused. Both refusals
        // answer SQLITE_NOTADB, the code SQLite itself uses for a file that is no database.
        const std::string tables = detail::QueryText(db, "SELECT count(*) FROM sqlite_master", &rc);
        if (rc != SQLITE_OK) return Fail(rc, why);
        if (appId != "0" && appId != std::to_string(kApplicationId)) {
            *why = "the file belongs to another program";
            Close();
            return SQLITE_NOTADB;
        }
        if (appId == "0" && tables != "0") {
            *why = "the file holds tables of another program";
            Close();
            return SQLITE_NOTADB;
        }
        if (file != ":memory:") {
            // A change of mode may answer BUSY without waiting: asked only
            // when needed, retried within the busy timeout.
            std::string mode = detail::QueryText(db, "PRAGMA journal_mode", &rc);
            for (int waited = 0; rc == SQLITE_OK && mode != "wal"; waited += 10) {
                mode = detail::QueryText(db, "PRAGMA journal_mode=WAL", &rc);
                // The mask strips the extended part of the code, so every kind of BUSY is retried.
                // Success also leaves here, even if the mode did not become WAL: the file is then
                // used in the mode it has.
                if ((rc & 0xff) != SQLITE_BUSY || waited >= 2000) break;
                sqlite3_sleep(10);
                // Cleared so that the loop condition allows another try. On the last try the BUSY
                // code is kept and reported below.
                rc = SQLITE_OK;
            }
            if (rc != SQLITE_OK) return Fail(rc, why);
            // In WAL mode this syncs the log at each commit, so a score reported as stored
            // survives a power cut.
            if ((rc = detail::Exec(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return Fail(rc, why);
        }
        // Table and id in one transaction: a file is never left with our
        // table but without our id (which would read as another program's).
        const std::string schema =
            "CREATE TABLE IF NOT EXISTS board_scores("
            " board TEXT NOT NULL, player TEXT NOT NULL, name TEXT NOT NULL,"
            " score INTEGER NOT NULL, seq INTEGER NOT NULL, PRIMARY KEY(board, player));"
            "PRAGMA application_id=" +
            std::to_string(kApplicationId) + ";";
        // Runs on every open; on an existing file of ours the table is left alone and the same id
        // is written again.
        const StoreResult made = detail::WriteTransaction(db, [&] { return detail::Exec(db, schema.c_str()); });
        if (!made) {
            *why = made.message;
            Close();
            return SQLITE_CANTOPEN;
        }
        return SQLITE_OK;
    }
    int Fail(int rc, std::string* why) {
        *why = detail::ErrorText(db, rc);
        // Closed after the text is read, since the message belongs to the connection.
        Close();
        return rc;
    }

    // Keeps the higher of the stored and the reported score; the name is
    // always the latest. Every value is a bound parameter.
    bool Submit(const std::string& board, const std::string& player, const std::string& name, int64_t score,
                bool onlyIfAbsent, std::string* why) {
        // A new seq is one above the highest in the table. With 500 stored at seq 3, a report of
        // 400 or 500 keeps both values, while 700 is stored with a new seq and ranks behind an
        // earlier 700. The update expressions all read the old row, so their order does not
        // matter. The onlyIfAbsent form leaves an existing row untouched, name included.
        const char* sql =
            onlyIfAbsent
                ? "INSERT OR IGNORE INTO board_scores(board, player, name, score, seq)"
                  " VALUES(?1, ?2, ?3, ?4, (SELECT COALESCE(MAX(seq), 0) + 1 FROM board_scores))"
                : "INSERT INTO board_scores(board, player, name, score, seq)"
                  " VALUES(?1, ?2, ?3, ?4, (SELECT COALESCE(MAX(seq), 0) + 1 FROM board_scores))"
                  " ON CONFLICT(board, player) DO UPDATE SET name = excluded.name,"
                  " seq = CASE WHEN excluded.score > board_scores.score THEN excluded.seq ELSE board_scores.seq END,"
                  " score = MAX(board_scores.score, excluded.score)";
        StoreResult r = detail::WriteTransaction(db, [&]() -> int {
            detail::Statement st(db, sql);
            if (!st.ok()) return st.prepareCode();
            st.BindText(1, board);
            st.BindText(2, player);
            st.BindText(3, name);
            st.BindInt64(4, score);
            const int rc = st.Step();
            // A finished statement answers SQLITE_DONE, which the transaction would not take for
            // success, so it is mapped to SQLITE_OK.
            return rc == SQLITE_DONE ? SQLITE_OK : rc;
        });
        if (!r.ok && why) *why = r.message;
        return r.ok;
    }

    // Moves a rival's score; its place among equal scores stays.
    void SetScore(const std::string& board, const std::string& player, int64_t score) {
        // Unlike Submit this may lower a score. A player missing from the board is no error: the
        // update then matches no row.
        detail::WriteTransaction(db, [&]() -> int {
            detail::Statement st(db, "UPDATE board_scores SET score = ?3 WHERE board = ?1 AND player = ?2");
            if (!st.ok()) return st.prepareCode();
            st.BindText(1, board);
            st.BindText(2, player);
            st.BindInt64(3, score);
            const int rc = st.Step();
            return rc == SQLITE_DONE ? SQLITE_OK : rc;
        });
    }

    std::vector<LeaderboardRow> Rows(const std::string& board, const std::string& me, int limit) const {
        std::vector<LeaderboardRow> rows;
        // No connection is left when even the in-memory database could not be opened; the board
        // then reads as empty.
        if (!db) return rows;
        // The rank is the number of higher scores plus one, so equal scores share a rank and the
        // next one skips: 900, 700, 700, 400 rank 1, 2, 2, 4. The order within a tie comes from
        // seq, then from the player id, which keeps the listing stable.
        detail::Statement st(db,
                             "SELECT player, name, score,"
                             " (SELECT COUNT(*) FROM board_scores b WHERE b.board = a.board AND b.score > a.score) + 1"
                             " FROM board_scores a WHERE board = ?1 ORDER BY score DESC, seq ASC, player ASC LIMIT ?2");
        if (!st.ok()) return rows;
        st.BindText(1, board);
        // SQLite reads a negative limit as no limit, so 0 or less returns the whole board.
        st.BindInt64(2, limit > 0 ? limit : -1);
        while (st.Step() == SQLITE_ROW) {
            LeaderboardRow r;
            r.playerId = st.ColumnText(0);
            r.name = st.ColumnText(1);
            r.score = sqlite3_column_int64(st.get(), 2);
            r.rank = sqlite3_column_int(st.get(), 3);
            r.isPlayer = r.playerId == me;
            rows.push_back(std::move(r));
        }
        return rows;
    }

    std::optional<LeaderboardRow> Row(const std::string& board, const std::string& player) const {
        if (!db) return std::nullopt;
        detail::Statement st(db,
                             "SELECT name, score,"
                             " (SELECT COUNT(*) FROM board_scores b WHERE b.board = a.board AND b.score > a.score) + 1"
                             " FROM board_scores a WHERE board = ?1 AND player = ?2");
        if (!st.ok()) return std::nullopt;
        st.BindText(1, board);
        st.BindText(2, player);
        if (st.Step() != SQLITE_ROW) return std::nullopt;
        LeaderboardRow r;
        r.playerId = player;
        r.name = st.ColumnText(0);
        r.score = sqlite3_column_int64(st.get(), 1);
        r.rank = sqlite3_column_int(st.get(), 2);
        // Set without a comparison because the callers, PlayerScore and SpreadRivals, ask for the
        // player's own row.
        r.isPlayer = true;
        return r;
    }
};

// ---------------------------------------------------------------- provider

LocalGamesPlatform::LocalGamesPlatform(World& world, GamesPlatformSettings settings)
    : world_(world), settings_(std::move(settings)), store_(std::make_unique<Store>()) {
    Reseed(settings_.seed);
    std::string why;
    // The boards start in memory, so the provider can be used before OpenStore has been called, or
    // without it.
    if (store_->Open(":memory:", &why) != SQLITE_OK) Log::Warning(kTag, "cannot make the boards in memory: " + why);
    for (const RivalEntry& r : settings_.rivals) store_->Submit(r.boardId, r.playerId, r.name, r.score, true, nullptr);
}

LocalGamesPlatform::~LocalGamesPlatform() = default;

void LocalGamesPlatform::Reseed(uint64_t seed) { rng_ = seed; }

float LocalGamesPlatform::Uniform() {
    // Takes 24 bits, which a float holds exactly, over 2^24: a value of 4194304 gives 0.25, and
    // the result stays below 1.
    return static_cast<float>(SplitMix64(rng_) >> 40) / 16777216.0f;  // 0 <= u < 1
}

LocalGamesPlatform::Store& LocalGamesPlatform::UsedStore() const {
    // A path set for later is opened by the first call that needs the boards.
    if (!deferredPath_.empty()) {
        auto* self = const_cast<LocalGamesPlatform*>(this);  // opening is not a change the caller sees
        // Emptied before the open, because OpenStore presents, and presenting reads the boards
        // through here again. The value is moved to a local since OpenStore clears the member
        // while still using its argument.
        const std::string path = std::exchange(self->deferredPath_, std::string());
        self->OpenStore(path);
    }
    return *store_;
}

BoardStoreStatus LocalGamesPlatform::OpenStore(const std::string& path) {
    // Opening a path explicitly cancels one that was still waiting for first use.
    deferredPath_.clear();
    std::error_code ec;
    // An error here is not examined: a missing directory shows up as a failure of the open that
    // follows.
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);
    BoardStoreStatus status = BoardStoreStatus::Opened;
    std::string why;
    int rc = store_->Open(path, &why);
    // Only a file that is present and judged corrupt is moved away. One that cannot be opened for
    // another reason, such as a lock, stays where it is.
    if (rc != SQLITE_OK && detail::IsCorruptCode(rc) && fs::exists(path, ec)) {
        std::string moveError;
        const std::string aside = detail::MoveAside(path, &moveError);
        if (!aside.empty()) {
            Log::Warning(kTag, "leaderboards file " + path + " is unreadable (" + why + "): kept as " + aside);
            // With the old file out of the way this makes a new, empty one. Should that fail too,
            // the memory branch below replaces the status.
            rc = store_->Open(path, &why);
            status = BoardStoreStatus::RecoveredCorrupt;
        } else {
            why += "; it cannot be moved aside: " + moveError;
        }
    }
    if (rc != SQLITE_OK) {
        Log::Warning(kTag, "leaderboards kept in memory only: cannot open " + path + ": " + why);
        std::string memWhy;
        // Reports keep working after a failed open, but only for this run; the empty path and the
        // cleared flag tell callers so.
        store_->Open(":memory:", &memWhy);
        store_->path.clear();
        store_->durable = false;
        status = BoardStoreStatus::MemoryOnly;
    } else {
        store_->path = path;
        store_->durable = true;
    }
    // Entered after every open, since the database may be new. Rows that exist already are kept,
    // so reopening does not reset a rival.
    for (const RivalEntry& r : settings_.rivals) store_->Submit(r.boardId, r.playerId, r.name, r.score, true, nullptr);
    // Needs the rivals' rows from the line above. A board on which the player has no score yet is
    // left as it is.
    for (const LeaderboardDef& b : settings_.boards) SpreadRivals(b.id);
    if (status == BoardStoreStatus::Opened) Log::Info(kTag, "leaderboards in " + path);
    Present();
    return status;
}

// Opens a waiting path first, so the answer is the file really in use, or empty when the boards
// are in memory.
const std::string& LocalGamesPlatform::storePath() const { return UsedStore().path; }

void LocalGamesPlatform::After(double seconds, std::function<void()> fire) {
    pending_.push_back({now_ + std::max(0.0, seconds), serial_++, std::move(fire)});
}

void LocalGamesPlatform::Authenticate(std::function<void(SignInStatus)> callback) {
    if (state_ == SignInState::SignedIn) {
        // Answered through the queue even when already signed in, so callers can rely on the
        // callback coming after this call has returned.
        After(0, [callback] {
            if (callback) callback(SignInStatus::Success);
        });
        return;
    }
    // Queued before the state is tested, so everyone who asks during one sign-in gets its single
    // answer.
    signInWaiters_.push_back(std::move(callback));
    if (state_ == SignInState::SigningIn) return;  // answered with the sign-in under way
    state_ = SignInState::SigningIn;

    ForcedSignIn outcome{SignInStatus::Success, -1};
    if (!settings_.forcedSignIns.empty()) {
        outcome = settings_.forcedSignIns.front();
        settings_.forcedSignIns.pop_front();
    } else if (!settings_.signInAnswers) {
        // The state stays SigningIn and the waiters stay queued, so later calls join them
        // unanswered.
        return;  // a service that never answers
    } else if (settings_.signInFailureRate > 0 && Uniform() < settings_.signInFailureRate) {
        outcome.status = SignInStatus::InternalError;
    }
    float latency = outcome.latency;
    // A negative latency asks for a drawn one; the range is repaired first, so a maximum below the
    // minimum counts as the minimum.
    if (latency < 0) {
        const float lo = std::max(0.0f, settings_.signInLatencyMin);
        const float hi = std::max(lo, settings_.signInLatencyMax);
        latency = lo + (hi - lo) * Uniform();
    }
    After(latency, [this, status = outcome.status] { FinishSignIn(status); });
}

void LocalGamesPlatform::FinishSignIn(SignInStatus status) {
    // Set before any waiter runs, so that a callback can report a score straight away.
    state_ = status == SignInStatus::Success ? SignInState::SignedIn : SignInState::SignedOut;
    Log::Info(kTag, status == SignInStatus::Success ? "signed in as " + settings_.playerName
                                                    : std::string("sign-in failed: ") + ToString(status));
    // Starts the server account early, with nobody waiting on it, so that the first score need not
    // wait for a sign-up.
    if (status == SignInStatus::Success && remote_) WithAccount(nullptr);
    std::vector<std::function<void(SignInStatus)>> waiters;
    // The list is emptied before the calls: a callback that asks to sign in again joins a fresh
    // list instead of growing the one being walked.
    waiters.swap(signInWaiters_);
    for (auto& w : waiters)
        if (w) w(status);
}

void LocalGamesPlatform::SignOut() {
    // A sign-in under way is not cancelled by this; its answer still decides the state.
    if (state_ == SignInState::SignedIn) state_ = SignInState::SignedOut;
    if (showing_) CloseLeaderboardUI();
}

const LeaderboardDef* LocalGamesPlatform::FindBoard(const std::string& id) const {
    for (const LeaderboardDef& b : settings_.boards)
        if (b.id == id) return &b;
    return nullptr;
}

void LocalGamesPlatform::ReportScore(int64_t score, const std::string& leaderboardId,
                                     std::function<void(bool)> callback) {
    Report(score, leaderboardId, std::nullopt, std::move(callback));
}

void LocalGamesPlatform::RequireProof(std::vector<std::string> boards, ScoreProver prover) {
    proofBoards_ = std::move(boards);
    prover_ = std::move(prover);
}

void LocalGamesPlatform::ReplayProofAnswers(std::vector<ProofAnswer> answers) {
    replayedAnswers_ = std::move(answers);
    // Answers are used from the start again. Once set, even an empty list replaces the prover, and
    // reports to the proof boards are then refused.
    nextReplayedAnswer_ = 0;
}

void LocalGamesPlatform::Report(int64_t score, const std::string& leaderboardId,
                                std::optional<std::vector<uint8_t>> replay, std::function<void(bool)> callback) {
    auto answer = [this, callback](double delay, bool ok) {
        After(delay, [callback, ok] {
            if (callback) callback(ok);
        });
    };
    // This refusal and the next come before the forced queue, so a refused report does not use up
    // a forced outcome.
    if (!IsAuthenticated()) {
        Log::Info(kTag, "score for '" + leaderboardId + "' refused: not signed in");
        return answer(0, false);
    }
    if (!FindBoard(leaderboardId)) {
        Log::Warning(kTag, "score for unknown board '" + leaderboardId + "' refused");
        return answer(0, false);
    }
    // The outcome is settled now and only carried out later, so random draws and forced entries
    // follow the order of the requests, not of their answers.
    bool accept = true;
    if (!settings_.forcedReports.empty()) {
        accept = settings_.forcedReports.front().accept;
        settings_.forcedReports.pop_front();
    } else if (settings_.reportFailureRate > 0) {
        accept = !(Uniform() < settings_.reportFailureRate);
    }
    // The score lands when the service answers, as it would online.
    auto land = [this, score, leaderboardId, accept, callback] {
        bool ok = accept;
        if (ok) {
            // A report the service accepted still fails if the database cannot store it.
            ok = SubmitLocal(score, leaderboardId);
        } else {
            Log::Info(kTag, "score for '" + leaderboardId + "' failed by the service");
        }
        if (ok) Log::Info(kTag, "score " + std::to_string(score) + " reported to '" + leaderboardId + "'");
        if (showing_) Present();
        if (callback) callback(ok);
    };
    // A proof is needed only for a listed board, and only while there is something to give the
    // verdict, a prover or recorded answers.
    const bool needsProof = (prover_ || replayedAnswers_) &&
                            std::find(proofBoards_.begin(), proofBoards_.end(), leaderboardId) != proofBoards_.end();
    if (!needsProof) return After(settings_.reportLatency, land);
    // A report without a replay goes to the prover too (which refuses it), so
    // that every verdict takes the same time.
    const std::string what = "score " + std::to_string(score) + " for '" + leaderboardId + "' rejected: ";
    std::shared_future<std::string> verdict;
    if (replayedAnswers_) {
        // Recorded answers are matched by position and must name the same board. A mismatch, or a
        // list that has run out, counts as a refusal.
        const bool taken = nextReplayedAnswer_ < replayedAnswers_->size() &&
                           (*replayedAnswers_)[nextReplayedAnswer_].leaderboardId == leaderboardId &&
                           (*replayedAnswers_)[nextReplayedAnswer_].taken;
        // Moves on even after a mismatch, so each report that needs a proof uses up one place.
        ++nextReplayedAnswer_;
        // The verdict is known already, but it is put in a future so that both ways share the code
        // below.
        std::promise<std::string> answered;
        answered.set_value(taken ? "" : "refused when the session was played");
        verdict = answered.get_future().share();
    } else {
        // The prover runs on a thread of its own with copies of its arguments, so it must not
        // touch state shared with the game without a lock. The future is shared because a
        // std::function needs captures that can be copied.
        verdict = std::async(std::launch::async, prover_, leaderboardId, score, replay.value_or(std::vector<uint8_t>{}))
                      .share();
    }
    After(settings_.proofLatency, [this, verdict, what, land, callback, leaderboardId] {
        // Blocks if the prover needs longer than the proof latency has allowed. An empty text
        // means the proof was accepted.
        const std::string why = verdict.get();
        // Kept for refusals as well, in the order the verdicts are delivered.
        proofAnswers_.push_back({leaderboardId, why.empty()});
        if (!why.empty()) {
            Log::Warning(kTag, what + why);
            if (callback) callback(false);
            return;
        }
        // The report latency starts after the verdict: with 1 s for the proof and 0.5 s for the
        // report, the score lands no sooner than 1.5 s after the request.
        After(settings_.reportLatency, land);
    });
}

bool LocalGamesPlatform::SubmitLocal(int64_t score, const std::string& leaderboardId) {
    std::string why;
    if (!UsedStore().Submit(leaderboardId, settings_.playerId, settings_.playerName, score, false, &why)) {
        Log::Warning(kTag, "score for '" + leaderboardId + "' not stored: " + why);
        return false;
    }
    // Comes after the write because the rivals are placed by the stored best, which a lower new
    // score does not change.
    SpreadRivals(leaderboardId);
    return true;
}

void LocalGamesPlatform::SpreadRivals(const std::string& boardId) {
    if (!settings_.rivalsFollowPlayer) return;
    // Reads the store directly because OpenStore calls this in the middle of opening; the other
    // caller has gone through UsedStore already.
    const std::optional<LeaderboardRow> mine = store_->Row(boardId, settings_.playerId);
    // Multiples of a score of 0 or less would give no sensible field, so the rivals keep their
    // places.
    if (!mine || mine->score <= 0) return;
    size_t i = 0;
    for (const RivalEntry& r : settings_.rivals) {
        if (r.boardId != boardId) continue;
        // If the table had four entries ending in 0.5, the fifth rival would get 0.3, the sixth
        // 0.1, and from the seventh on the floor of 0.05 would hold.
        constexpr size_t kSpread = std::size(kRivalSpread);
        // Past the table, every further rival stands another 20 % lower.
        const double factor = i < kSpread ? kRivalSpread[i]
                                          : std::max(0.05, kRivalSpread[kSpread - 1] - 0.2 * double(i + 1 - kSpread));
        // Rounded to the nearest whole number and never below 1: a best of 1000 at factor 0.3
        // gives 300, and a best of 3 at 0.05 gives 1 instead of 0.
        store_->SetScore(boardId, r.playerId, std::max<int64_t>(1, std::llround(double(mine->score) * factor)));
        // Counts this board's rivals alone, so their order in the settings decides who stands
        // where.
        ++i;
    }
}

std::vector<LeaderboardRow> LocalGamesPlatform::Scores(const std::string& leaderboardId, int limit) const {
    return UsedStore().Rows(leaderboardId, settings_.playerId, limit);
}

std::optional<LeaderboardRow> LocalGamesPlatform::PlayerScore(const std::string& leaderboardId) const {
    return UsedStore().Row(leaderboardId, settings_.playerId);
}

void LocalGamesPlatform::ShowLeaderboardUI(const std::string& leaderboardId) {
    if (!IsAuthenticated()) {
        Log::Info(kTag, "leaderboard screen refused: not signed in");
        return;
    }
    // An empty id is valid and asks for all boards on one screen.
    if (!leaderboardId.empty() && !FindBoard(leaderboardId)) {
        Log::Warning(kTag, "leaderboard screen: unknown board '" + leaderboardId + "'");
        return;
    }
    // The same screen asked for twice changes nothing, while another board replaces the one shown.
    if (showing_ && showingBoard_ == leaderboardId) return;
    showing_ = true;
    showingBoard_ = leaderboardId;
    Log::Info(kTag, "leaderboard screen opened");
    // Shows what is at hand at once; the server's answers refresh the screen as they arrive.
    Present();
    if (remote_) ReadRemoteBoards();
}

void LocalGamesPlatform::CloseLeaderboardUI() {
    if (!showing_) return;
    showing_ = false;
    showingBoard_.clear();
    Log::Info(kTag, "leaderboard screen closed");
    Present();
}

LeaderboardViewState LocalGamesPlatform::viewState() const {
    // The server's boards are used only if the last server answer arrived; when any needed board
    // is still missing, the local view below takes over.
    if (showing_ && online_) {
        if (std::optional<LeaderboardViewState> remote = RemoteViewState()) return *remote;
    }
    LeaderboardViewState v;
    v.showing = showing_;
    v.playerName = settings_.playerName;
    v.offline = true;
    if (!showing_) return v;
    for (const LeaderboardDef& b : settings_.boards) {
        if (!showingBoard_.empty() && b.id != showingBoard_) continue;
        v.boards.push_back(LocalView(b));
    }
    return v;
}

LeaderboardView LocalGamesPlatform::LocalView(const LeaderboardDef& b) const {
    LeaderboardView view;
    view.board = b;
    // At least 1, because a limit of 0 would mean the whole board to Rows.
    view.top = Scores(b.id, std::max(1, settings_.screenRows));
    const bool listed = std::any_of(view.top.begin(), view.top.end(),
                                    [](const LeaderboardRow& r) { return r.isPlayer; });
    // The player's own row is added only when it is not among the top rows, so it does not appear
    // twice. It stays empty without a score.
    if (!listed) view.player = PlayerScore(b.id);
    return view;
}

void LocalGamesPlatform::Tick(float realSeconds) {
    now_ += std::max(0.0f, realSeconds);
    // The server's answers are taken up before the local ones that are due in this Tick.
    if (remote_) remote_->Poll();
    // Deliver what is due, in time then request order. Answers scheduled by
    // these callbacks wait for a later Tick, even with no delay.
    std::vector<Pending> due;
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [this](const Pending& p) { return p.due > now_ + kTimeSlack; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    // Removed before the callbacks run, since these may queue more and so move the vector's
    // storage.
    pending_.erase(split, pending_.end());
    std::sort(due.begin(), due.end(),
              [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.serial < b.serial; });
    for (Pending& p : due) p.fire();
}

void LocalGamesPlatform::SetPresenter(LeaderboardPresenter* presenter) {
    presenter_ = presenter;
    Present();
}

void LocalGamesPlatform::Present() {
    if (presenter_) presenter_->Present(viewState());
}

// ---------------------------------------------------------------- online

void LocalGamesPlatform::ConnectRemote(const std::string& url, const std::string& accountPath) {
    remote_ = std::make_unique<RemoteBoards>(url);
    accountPath_ = accountPath;
    account_ = LoadRemoteAccount(accountPath, url);
    // Not online until a first answer has come, so the screen starts with the local boards. What
    // was learned from an earlier server is dropped with it.
    online_ = false;
    remoteBoards_.clear();
    localOnly_.clear();
    Log::Info(kTag, "boards on " + url + (account_.valid() ? " as " + account_.name : std::string(", no account yet")));
}

void LocalGamesPlatform::SettleRemote(double seconds) {
    if (!remote_) return;
    // Measured on the wall clock and not on Tick's, since this waits inside one call.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // An answer may ask again (a sign-up, then the post that waited for it).
    while (remote_->pending() > 0) {
        // Worked out anew each round, so follow-up requests share the one time limit and do not
        // extend it.
        const double left = std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            Log::Info(kTag, "the server's answers did not come before the end");
            return;
        }
        remote_->WaitIdle(left);
        remote_->Poll();
    }
}

void LocalGamesPlatform::WithAccount(std::function<void(bool)> then) {
    if (account_.valid()) {
        if (then) then(true);
        return;
    }
    // A null callback only asks for the account to be made and leaves nothing to call.
    if (then) accountWaiters_.push_back(std::move(then));
    // One sign-up serves all who wait; without this, two early scores would make two accounts.
    if (signingUp_) return;
    signingUp_ = true;
    // A name of the player's own would come from a profile; until then one
    // made up, since every local account is "You".
    // Drawn from the system, not the provider's seeded generator: players who
    // start with the same seed would all get one name.
    std::random_device entropy;
    // The remainder is 0 to 8999, so the number runs from 1000 to 9999 and always has four digits.
    const std::string name = "Shooter " + std::to_string(1000 + entropy() % 9000);
    remote_->SignUp(name, [this](RemoteAnswer a, RemoteAccount account) {
        signingUp_ = false;
        // A refusal is still an answer, so it counts as online; only an unreachable server does
        // not.
        online_ = a.status != RemoteAnswer::Status::Unreachable;
        if (a.ok()) {
            account.server = remote_->url();
            account_ = account;
            std::string why;
            // A failed save costs nothing now, as the account in memory is used for the rest of
            // the run.
            if (!SaveRemoteAccount(accountPath_, account_, &why))
                Log::Warning(kTag, "boards account not kept (" + why + "): a new one is made next time");
            Log::Info(kTag, "boards account made for " + account_.name);
        } else {
            Log::Warning(kTag, "boards sign-up failed: " + a.error);
        }
        std::vector<std::function<void(bool)>> waiters;
        // Swapped out first, because a waiter may ask for an account again and add to the member
        // list.
        waiters.swap(accountWaiters_);
        for (auto& w : waiters) w(a.ok());
    });
}

void LocalGamesPlatform::ReportScore(int64_t score, const std::string& leaderboardId, std::vector<uint8_t> replay,
                                     std::function<void(bool)> callback) {
    // Any one of these sends the score down the local path; Report then answers a missing sign-in
    // or an unknown board with its own refusal.
    if (!remote_ || replay.empty() || !IsAuthenticated() || !FindBoard(leaderboardId) ||
        localOnly_.count(leaderboardId)) {
        if (remote_ && replay.empty())
            Log::Info(kTag, "score for '" + leaderboardId + "' has no replay: local board only");
        // The local boards prove what they take themselves (RequireProof).
        return Report(score, leaderboardId, std::move(replay), std::move(callback));
    }
    // Shared so that copying the closures does not copy the replay's bytes. They are moved out
    // once, when the post is made.
    auto shared = std::make_shared<std::vector<uint8_t>>(std::move(replay));
    WithAccount([this, score, leaderboardId, shared, callback](bool haveAccount) {
        // Kept on the local board whatever the server says, so that the
        // offline screen shows it too.
        SubmitLocal(score, leaderboardId);
        if (!haveAccount) {
            // The caller is told about the server: the answer is false here even though the local
            // board has the score.
            if (callback) callback(false);
            return;
        }
        remote_->Post(account_, leaderboardId, score, std::move(*shared),
                      [this, score, leaderboardId, callback](RemoteAnswer a, std::string outcome) {
                          online_ = a.status != RemoteAnswer::Status::Unreachable;
                          if (a.ok()) {
                              Log::Info(kTag, "score " + std::to_string(score) + " posted to '" + leaderboardId +
                                                  "' on the server: " + outcome);
                              // The copy read earlier lacks this score. Until the board is read
                              // again, RemoteViewState finds it missing and the local boards are
                              // shown.
                              remoteBoards_.erase(leaderboardId);
                          } else if (a.httpStatus == 404) {
                              // Later reports for this board skip the server, until ConnectRemote
                              // clears the list.
                              localOnly_.insert(leaderboardId);
                              Log::Info(kTag, "'" + leaderboardId + "' is not on the server: a local board");
                          } else if (a.status == RemoteAnswer::Status::Refused) {
                              Log::Warning(kTag, "score for '" + leaderboardId + "' refused by the server: " + a.error);
                          } else {
                              Log::Info(kTag, "score for '" + leaderboardId +
                                                  "' waits: the server cannot be reached (" + a.error + ")");
                          }
                          if (showing_) ReadRemoteBoards();
                          if (callback) callback(a.ok());
                      });
    });
}

void LocalGamesPlatform::ReadRemoteBoards() {
    // Room on the card for five rows at the top and the player's window of three.
    constexpr int kTopRows = 5, kReach = 1;
    for (const LeaderboardDef& b : settings_.boards) {
        if (!showingBoard_.empty() && b.id != showingBoard_) continue;
        if (localOnly_.count(b.id)) continue;
        // The id is copied into the closure, since the answer arrives after the loop has moved on.
        remote_->Read(b.id, kTopRows, account_.playerId, kReach, [this, id = b.id](RemoteAnswer a, RemoteBoard board) {
            online_ = a.status != RemoteAnswer::Status::Unreachable;
            if (a.ok()) {
                // The key is looked up before the assignment moves the board's contents away, so
                // reading it from the same object works.
                remoteBoards_[board.board] = std::move(board);
            } else if (a.httpStatus == 404) {
                // A board the server does not keep stays a local one.
                localOnly_.insert(id);
            } else {
                Log::Info(kTag, "the server's boards cannot be read (" + a.error + "): showing the local ones");
            }
            // The screen may have been closed while the answer was on its way; the boards are kept
            // all the same for the next opening.
            if (showing_) Present();
        });
    }
}

std::optional<LeaderboardViewState> LocalGamesPlatform::RemoteViewState() const {
    LeaderboardViewState v;
    v.showing = true;
    v.offline = false;
    v.playerName = account_.valid() ? account_.name : settings_.playerName;
    for (const LeaderboardDef& b : settings_.boards) {
        if (!showingBoard_.empty() && b.id != showingBoard_) continue;
        // A board the server does not keep is filled in from the local table, so it does not hold
        // up the rest.
        if (localOnly_.count(b.id)) {
            v.boards.push_back(LocalView(b));
            continue;
        }
        const auto it = remoteBoards_.find(b.id);
        if (it == remoteBoards_.end()) return std::nullopt;  // not every board read yet
        LeaderboardView view;
        view.board = b;
        view.top = it->second.top;
        for (const LeaderboardRow& r : it->second.around) {
            // Rows already in the top list are left out: with ranks 1 to 5 on top and 5, 6, 7
            // around the player, the window holds 6 and 7.
            const bool inTop = std::any_of(view.top.begin(), view.top.end(),
                                           [&](const LeaderboardRow& t) { return t.playerId == r.playerId; });
            if (!inTop) view.window.push_back(r);
        }
        v.boards.push_back(std::move(view));
    }
    return v;
}

GamesPlatform& GetGamesPlatform(World& world) { return world.System<LocalGamesPlatform>(); }

}  // namespace eng
