// Game services: an SDK-shaped interface (sign the player in, report a score
// to a leaderboard, open the leaderboard screen) and the local provider that
// stands in for an online service.
//
// The local provider keeps one local player account and the boards in an
// SQLite file of its own (leaderboards.db next to the save store), so a best
// posted in one run is on the board in the next. As an online service does,
// a board keeps each player's best only: a lower report is accepted and
// changes nothing. A few rival entries are written once, so a fresh board is
// not empty.
//
// Time. The provider runs on its own clock of real (unscaled) seconds, as a
// world system advanced in BeginFrame (after input and the UI). Callbacks are
// never made from inside a request: every answer, even an immediate refusal,
// arrives on a later Tick, on the main thread. Callers that may be destroyed
// before an answer (components) capture an eng::Ref and check it.
//
// The leaderboard screen is a full-screen overlay drawn by the game's UI
// (LeaderboardOverlay). Like a platform screen opened over an app, it
// suspends the game below it: the app runs its frames as
//
//     const bool up = boards.Update(world, games);  // focus/pause edges
//     if (up) { RunSuspendedFrame(world, dt); games.BeginFrame(); }
//     else world.Tick(dt);
//
// so the game gets no Update and no input while the board is up, and the
// overlay's close button (`tap btnLeaderboardClose`) still works.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/RemoteBoards.h"
#include "engine/platform/Suspension.h"
#include "engine/scene/Scene.h"

namespace eng {

enum class SignInStatus { Success, InternalError, Canceled };
// Upper-case identifiers, e.g. "INTERNAL_ERROR".
const char* ToString(SignInStatus s);

// ---------------------------------------------------------------- interface
class GamesPlatform {
public:
    virtual ~GamesPlatform() = default;

    // Signs the local player in; the answer comes later through the callback.
    // Asked while signed in, it answers Success. Asked while a sign-in is in
    // progress, the caller gets the outcome of that sign-in.
    virtual void Authenticate(std::function<void(SignInStatus)> callback) = 0;
    virtual bool IsAuthenticated() const = 0;

    // Reports a score to a board; the callback gets whether the service took
    // it (false: not signed in, an unknown board, or the service failed). A
    // taken score lower than the player's best leaves the board as it was.
    virtual void ReportScore(int64_t score, const std::string& leaderboardId,
                             std::function<void(bool success)> callback) = 0;
    // The same with the replay of the run that made the score, for a service
    // that takes only scores it can prove by re-simulating their run.
    virtual void ReportScore(int64_t score, const std::string& leaderboardId, std::vector<uint8_t> replay,
                             std::function<void(bool success)> callback) {
        (void)replay;
        ReportScore(score, leaderboardId, std::move(callback));
    }

    // Opens the leaderboard screen: every board when leaderboardId is empty.
    // Does nothing when the player is not signed in.
    virtual void ShowLeaderboardUI(const std::string& leaderboardId = "") = 0;
};

// ---------------------------------------------------------------- boards
enum class ScoreFormat { Number, Metres };

struct LeaderboardDef {
    std::string id;     // as configured with the service
    std::string title;  // shown above the board
    ScoreFormat format = ScoreFormat::Number;
};

struct RivalEntry {
    std::string boardId;
    std::string playerId;
    std::string name;
    int64_t score = 0;
};

struct LeaderboardRow {
    int rank = 0;  // 1-based; equal scores share a rank
    std::string playerId;
    std::string name;
    int64_t score = 0;
    bool isPlayer = false;  // the local player's row
};

// ---------------------------------------------------------------- local provider
// Outcomes forced on the next calls, in order, ahead of the drawn ones.
struct ForcedSignIn {
    SignInStatus status = SignInStatus::InternalError;
    float latency = -1;  // seconds; < 0: drawn from the settings' range
};
struct ForcedReport {
    bool accept = false;  // false: the service fails the report
};

struct GamesPlatformSettings {
    // The local account.
    std::string playerId = "local-player";
    std::string playerName = "You";
    // A sign-in answers after a latency drawn uniformly in this range, seconds.
    float signInLatencyMin = 0.4f;
    float signInLatencyMax = 1.2f;
    // Chance that a sign-in fails (INTERNAL_ERROR).
    float signInFailureRate = 0;
    // false: a sign-in never answers (a service that hangs).
    bool signInAnswers = true;
    // A report answers after this many seconds.
    float reportLatency = 0.3f;
    // Seconds from a report to a board that needs a proof (RequireProof) to
    // the verdict on its replay.
    float proofLatency = 5.0f;
    // Chance that the service fails a report.
    float reportFailureRate = 0;
    // The boards the service knows, as the game configures them with it
    // (none until it does: a report to an unknown board is refused).
    std::vector<LeaderboardDef> boards;
    // Written once into a store that has no entry of theirs yet, so that a
    // fresh board is not empty. Listed best first per board; with
    // rivalsFollowPlayer they are spread around the player's best once there
    // is one (see kRivalSpread), so the board is a race at any level of play
    // instead of topping out below a good run.
    std::vector<RivalEntry> rivals;
    bool rivalsFollowPlayer = true;
    // Rows the leaderboard screen lists per board (the player's own row is
    // added below them when it is not among them).
    int screenRows = 7;
    // Seed of the provider's own generator (latency and failure draws), so
    // that a run under --seed is repeatable without touching the game's Random.
    uint64_t seed = 1;
    std::deque<ForcedSignIn> forcedSignIns;
    std::deque<ForcedReport> forcedReports;
};

// What the leaderboard screen draws.
struct LeaderboardView {
    LeaderboardDef board;
    std::vector<LeaderboardRow> top;       // best first, at most screenRows
    std::optional<LeaderboardRow> player;  // the player's row when not in `top`
    // An online board: the rows around the player's that are not in `top`
    // (then `player` is empty).
    std::vector<LeaderboardRow> window;
};
struct LeaderboardViewState {
    bool showing = false;
    std::string playerName;
    std::vector<LeaderboardView> boards;
    bool offline = true;  // the local boards, not the server's
};

// Where the i-th rival of a board (best first) stands against the player's
// best: rival score = max(1, round(best * factor)).
inline constexpr float kRivalSpread[] = {1.6f, 1.25f, 0.9f, 0.65f, 0.4f};

class LeaderboardPresenter {
public:
    virtual ~LeaderboardPresenter() = default;
    virtual void Present(const LeaderboardViewState& state) = 0;
};

enum class BoardStoreStatus {
    Opened,            // the file was read (or made)
    RecoveredCorrupt,  // the old file was moved aside; a fresh one was made
    MemoryOnly,        // nothing can be written: the boards live in memory only
};

class LocalGamesPlatform final : public GamesPlatform, public WorldSystem {
public:
    enum class SignInState { SignedOut, SigningIn, SignedIn };

    // Starts with the boards in memory; OpenStore makes them durable.
    explicit LocalGamesPlatform(World& world, GamesPlatformSettings settings = {});
    ~LocalGamesPlatform() override;

    // Changeable at any time; takes effect on the next request. Reseed after
    // changing the seed.
    GamesPlatformSettings& settings() { return settings_; }
    void Reseed(uint64_t seed);

    // Opens (or creates) the boards' file; what the boards held in memory is
    // replaced by the file's. A file that is not a database is moved aside
    // (kept) and a fresh one made; one that cannot be written leaves the
    // boards in memory. Every outcome is logged once.
    BoardStoreStatus OpenStore(const std::string& path);
    // OpenStore, put off until the boards are first read or written (a
    // score, the screen): making the file costs milliseconds that the
    // start-up need not pay.
    void OpenStoreOnFirstUse(const std::string& path) { deferredPath_ = path; }
    const std::string& storePath() const;

    void Authenticate(std::function<void(SignInStatus)> callback) override;
    bool IsAuthenticated() const override { return state_ == SignInState::SignedIn; }
    void ReportScore(int64_t score, const std::string& leaderboardId,
                     std::function<void(bool success)> callback) override;
    void ShowLeaderboardUI(const std::string& leaderboardId = "") override;

    // Advances the provider's clock by real seconds and delivers due answers.
    // Called by BeginFrame with the frame's unscaled delta; tests may call it.
    void Tick(float realSeconds);
    void BeginFrame() override { Tick(world_.time().unscaledDeltaTime); }
    int Order() const override { return -39; }  // after Input, the UI and the ad network
    double now() const { return now_; }

    // Checks a score posted to a board against its replay; empty when it is
    // proven, else why not. Runs on a worker thread.
    using ScoreProver =
        std::function<std::string(const std::string& leaderboardId, int64_t score, const std::vector<uint8_t>& replay)>;
    // From now on these boards take a score only with a replay the prover
    // accepts (it refuses a report without one); the others as before. The
    // prover runs on a worker thread, so no frame waits for it; its verdict
    // is delivered proofLatency seconds of this provider's clock after the
    // report (waiting then for a late worker), so a session gets its answers
    // in the same frames however fast the machine verifies, and a replay of
    // the session gets them there too.
    void RequireProof(std::vector<std::string> boards, ScoreProver prover);
    struct ProofAnswer {
        std::string leaderboardId;
        bool taken = false;
    };
    // The verdicts delivered so far, in order: what a replay of the session
    // is given (ReplayProofAnswers) instead of proving again.
    const std::vector<ProofAnswer>& proofAnswers() const { return proofAnswers_; }
    // A replay's world: the verdicts on its reports come from this list, in
    // order (none left: refused), at the same delay, and no prover runs.
    void ReplayProofAnswers(std::vector<ProofAnswer> answers);

    SignInState signInState() const { return state_; }
    // Signs the player out (the account switched off in the system settings).
    void SignOut();

    // The board as stored, best first (rank order); at most `limit` rows (<= 0: all).
    std::vector<LeaderboardRow> Scores(const std::string& leaderboardId, int limit = 0) const;
    // The local player's row on a board, if the player has a score there.
    std::optional<LeaderboardRow> PlayerScore(const std::string& leaderboardId) const;
    const LeaderboardDef* FindBoard(const std::string& id) const;

    bool IsLeaderboardShowing() const { return showing_; }
    LeaderboardViewState viewState() const;
    // What the overlay's close button calls.
    void CloseLeaderboardUI();

    // At most one presenter (the overlay); nullptr detaches.
    void SetPresenter(LeaderboardPresenter* presenter);

    // ------------------------------------------------------------ online
    // Puts the boards on a server (swish-boards at `url`): scores reported
    // with their replay go there, the screen shows the server's boards. The
    // player's account (made at the first sign-in) is kept in `accountPath`.
    // Until the server answers, and whenever it cannot be reached, the local
    // boards serve as before: a score is kept on them, its report answers
    // false (so the game posts it again later), and the screen marks itself
    // offline.
    void ConnectRemote(const std::string& url, const std::string& accountPath);
    RemoteBoards* remote() const { return remote_.get(); }
    const RemoteAccount& remoteAccount() const { return account_; }
    // The last exchange with the server went through.
    bool online() const { return online_; }
    // Waits (up to `seconds` in all) for the server's answers still owed and
    // delivers them, so that a post in flight when the game quits is either
    // taken or marked pending again before the record's last save.
    void SettleRemote(double seconds);
    void ReportScore(int64_t score, const std::string& leaderboardId, std::vector<uint8_t> replay,
                     std::function<void(bool success)> callback) override;

private:
    struct Store;  // the SQLite file (GamesPlatform.cpp)
    struct Pending {
        double due;
        uint64_t serial;
        std::function<void()> fire;
    };
    void After(double seconds, std::function<void()> fire);
    void Report(int64_t score, const std::string& leaderboardId, std::optional<std::vector<uint8_t>> replay,
                std::function<void(bool)> callback);
    float Uniform();
    void FinishSignIn(SignInStatus status);
    void Present();
    // Spreads the rivals of a board around the player's best there.
    void SpreadRivals(const std::string& boardId);
    bool SubmitLocal(int64_t score, const std::string& leaderboardId);
    // Runs `then` with an account on the server, signing up first if need be.
    void WithAccount(std::function<void(bool)> then);
    void ReadRemoteBoards();
    std::optional<LeaderboardViewState> RemoteViewState() const;

    std::unique_ptr<RemoteBoards> remote_;
    std::string accountPath_;
    RemoteAccount account_;
    bool online_ = false;
    bool signingUp_ = false;
    std::vector<std::function<void(bool)>> accountWaiters_;
    std::map<std::string, RemoteBoard> remoteBoards_;
    std::set<std::string> localOnly_;  // boards the server does not keep
    LeaderboardView LocalView(const LeaderboardDef& board) const;

    World& world_;
    GamesPlatformSettings settings_;
    std::unique_ptr<Store> store_;
    std::string deferredPath_;  // OpenStoreOnFirstUse's, until the boards are first used
    // The store, opened first if that was put off.
    Store& UsedStore() const;
    uint64_t rng_ = 1;
    double now_ = 0;
    uint64_t serial_ = 0;
    std::vector<Pending> pending_;
    SignInState state_ = SignInState::SignedOut;
    std::vector<std::function<void(SignInStatus)>> signInWaiters_;
    bool showing_ = false;
    std::string showingBoard_;  // empty: every board
    LeaderboardPresenter* presenter_ = nullptr;
    std::vector<std::string> proofBoards_;
    ScoreProver prover_;
    std::vector<ProofAnswer> proofAnswers_;
    std::optional<std::vector<ProofAnswer>> replayedAnswers_;
    size_t nextReplayedAnswer_ = 0;
};

// The world's game-services SDK (the local provider, made on first use).
GamesPlatform& GetGamesPlatform(World& world);

// The file name of the boards, next to the save store in the data directory.
inline constexpr const char* kLeaderboardFileName = "leaderboards.db";

// OverlaySuspension for the leaderboard screen alone.
class LeaderboardSuspension : public OverlaySuspension {
public:
    bool Update(World& world, const LocalGamesPlatform& games) {
        return OverlaySuspension::Update(world, games.IsLeaderboardShowing());
    }
};

}  // namespace eng
