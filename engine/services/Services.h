// The services module: local stand-ins for a phone's platform services, the
// ad network and the game services (sign-in, leaderboards, the remote boards),
// and the full-screen overlays that show them over a suspended game.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/UI.h"

// How a full-screen overlay of the platform (an advert, the leaderboard
// screen) suspends the game below it, as a phone suspends an app.
namespace eng {

// Sends the suspension edges: focus loss then pause when a full-screen
// overlay (an advert, the leaderboard screen) opens, focus then resume when
// the last one closes. Call once at the start of every app frame; returns
// whether this frame is a suspended one.
class OverlaySuspension {
public:
    bool Update(World& world, bool overlayUp);
    bool suspended() const { return suspended_; }

private:
    bool suspended_ = false;
};

}  // namespace eng

// Advertising: an SDK-shaped interface (initialise, load, show, banners, and
// the listener callbacks the game's advert manager implements), and the
// local ad network that stands in for a real service.
//
// Time. The local network runs on its own clock of real (unscaled) seconds.
// It is a world system: every world frame advances it in BeginFrame (after
// input and the UI's pointer routing, so a click on the overlay's close
// button is answered in the same frame). A full-screen advert suspends the
// game below it, as a phone suspends an app, so the app runs its frames as
//
//     const bool suspended = suspension.Update(world, ads);  // focus/pause edges
//     if (suspended) RunSuspendedFrame(world, realDt);       // overlay only
//     else world.Tick(realDt);                               // a game frame
//
// RunSuspendedFrame advances unscaled time, input, the UI and the network
// but no game frame, so the overlay's countdown and buttons keep working
// while the game gets no Update, no physics, no timers and no input. The
// alternative, pausing through the time scale, was rejected: the game's
// Loading screen resets the time scale to 1, and a paused world still runs
// Update and passes input to the game.
//
// Callbacks are never made from inside a request: every answer, even an
// immediate refusal, arrives on a later Tick, on the main thread. A listener
// that is an engine Object (a component) is dropped once it is destroyed.
namespace eng {

enum class AdFormat { Interstitial, Rewarded, Banner };
const char* ToString(AdFormat f);

enum class AdInitError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class AdLoadError { Unknown, NotInitialized, InternalError, InvalidArgument, NoFill, Timeout };
enum class AdShowError {
    Unknown,
    NotInitialized,
    NotReady,
    InvalidArgument,
    AlreadyShowing,
    VideoPlayerError,
    NoConnection,
    InternalError
};
enum class AdShowCompletionState { Skipped, Completed, Unknown };
// Upper-case identifiers, e.g. "NO_FILL", as the game logs them.
const char* ToString(AdInitError e);
const char* ToString(AdLoadError e);
const char* ToString(AdShowError e);
const char* ToString(AdShowCompletionState s);

enum class BannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

// ---------------------------------------------------------------- listeners
class AdInitializationListener {
public:
    virtual ~AdInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(AdInitError error, const std::string& message) = 0;
};

class AdLoadListener {
public:
    virtual ~AdLoadListener() = default;
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdFailedToLoad(const std::string& placementId, AdLoadError error, const std::string& message) = 0;
};

class AdShowListener {
public:
    virtual ~AdShowListener() = default;
    virtual void OnAdShowFailure(const std::string& placementId, AdShowError error, const std::string& message) = 0;
    virtual void OnAdShowStart(const std::string& placementId) = 0;
    virtual void OnAdShowClick(const std::string& placementId) = 0;
    virtual void OnAdShowComplete(const std::string& placementId, AdShowCompletionState state) = 0;
};

// Banner loads answer through these two callbacks instead of a listener.
struct BannerLoadOptions {
    std::function<void()> loadCallback = nullptr;
    std::function<void(const std::string& message)> errorCallback = nullptr;
    // When set, the callbacks are dropped once this object is destroyed.
    Object* owner = nullptr;
};

// ---------------------------------------------------------------- interface
class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    // Starts initialisation; the answer comes later through the listener.
    // Only the first call does anything.
    virtual void Initialize(const std::string& gameId, bool testMode, AdInitializationListener* listener) = 0;
    virtual bool isInitialized() const = 0;

    // Loads one advert for a full-screen placement (interstitial or rewarded).
    virtual void Load(const std::string& placementId, AdLoadListener* listener) = 0;
    // Shows the loaded advert of a placement; a show uses up the advert (load
    // again for the next one).
    virtual void Show(const std::string& placementId, AdShowListener* listener) = 0;

    virtual void SetBannerPosition(BannerPosition position) = 0;
    virtual void LoadBanner(const std::string& placementId, BannerLoadOptions options) = 0;
    // Shows the banner; asked before its load has finished, it appears once loaded.
    virtual void ShowBanner(const std::string& placementId) = 0;
    // Hides the banner; with destroy = false it stays loaded for a later show.
    virtual void HideBanner(bool destroy = false) = 0;
};

// ---------------------------------------------------------------- local network
// Outcomes forced on the next calls, in order, ahead of the random ones.
struct ForcedInit {
    bool succeed = false;
    AdInitError error = AdInitError::InternalError;
    std::string message = "forced initialisation failure";
};
struct ForcedLoad {
    bool fill = false;  // true: the load succeeds
    AdLoadError error = AdLoadError::NoFill;
    std::string message = "forced load failure";
    float latency = -1;  // seconds; < 0: drawn from the settings' range
};
struct ForcedShow {
    bool fail = true;  // false: the show plays normally
    AdShowError error = AdShowError::VideoPlayerError;
    std::string message = "forced show failure";
};

struct AdPlacement {
    std::string id;
    AdFormat format;
};

struct AdNetworkSettings {
    // Initialisation answers after this many seconds, with this outcome.
    float initDelay = 0.5f;
    bool initSucceeds = true;
    // false: initialisation never answers (a network that hangs).
    bool initAnswers = true;
    // A load answers after a latency drawn uniformly in this range, seconds.
    float loadLatencyMin = 0.5f;
    float loadLatencyMax = 2.0f;
    // Chance that a load finds an advert (else it fails with NO_FILL).
    float fillRate = 0.9f;
    // Chance that a show of a loaded advert fails to start.
    float showFailureRate = 0;
    // Full-screen timing, seconds from the show. An interstitial can be
    // closed after interstitialCloseAfter and closes itself at
    // interstitialLength. A rewarded advert earns its reward at
    // rewardedCloseAfter: closing it then, or its own end at rewardedLength,
    // reports Completed; closing it earlier (the skip button) reports Skipped.
    float interstitialCloseAfter = 5;
    float interstitialLength = 10;
    float rewardedCloseAfter = 15;
    float rewardedLength = 20;
    bool rewardedSkippable = true;
    // The placements the network knows, as configured with the service.
    std::vector<AdPlacement> placements = {
        {"Interstitial_Android", AdFormat::Interstitial},
        {"Rewarded_Android", AdFormat::Rewarded},
        {"Banner_Android", AdFormat::Banner},
    };
    // Seed of the network's own generator (fill and latency draws), so that a
    // run under --seed is repeatable without touching the game's Random.
    uint64_t seed = 1;
    // Forced outcomes, consumed front first; banner loads share forcedLoads.
    std::deque<ForcedInit> forcedInits;
    std::deque<ForcedLoad> forcedLoads;
    std::deque<ForcedShow> forcedShows;
};

// What an overlay draws, refreshed after every Tick and state change.
struct AdViewState {
    bool fullScreen = false;
    AdFormat format = AdFormat::Interstitial;
    std::string placementId;
    float elapsed = 0;       // seconds since the show began
    float closeAfter = 0;    // seconds: from then a close reports Completed
    float length = 0;        // seconds: the advert closes itself then
    bool closable = false;   // the close button works now
    bool skippable = false;  // a close now reports Skipped
    bool testMode = false;
    bool bannerVisible = false;
    BannerPosition bannerPosition = BannerPosition::BottomCenter;
    std::string bannerPlacementId;
};

class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    virtual void Present(const AdViewState& state) = 0;
};

class LocalAdNetwork final : public AdNetwork, public WorldSystem {
public:
    enum class InitState { NotInitialized, Initializing, Initialized, Failed };

    explicit LocalAdNetwork(World& world, AdNetworkSettings settings = {});
    ~LocalAdNetwork() override;

    // Changeable at any time; takes effect on the next request. Reseed after
    // changing the seed.
    AdNetworkSettings& settings() { return settings_; }
    void Reseed(uint64_t seed);

    void Initialize(const std::string& gameId, bool testMode, AdInitializationListener* listener) override;
    bool isInitialized() const override { return initState_ == InitState::Initialized; }
    void Load(const std::string& placementId, AdLoadListener* listener) override;
    void Show(const std::string& placementId, AdShowListener* listener) override;
    void SetBannerPosition(BannerPosition position) override;
    void LoadBanner(const std::string& placementId, BannerLoadOptions options) override;
    void ShowBanner(const std::string& placementId) override;
    void HideBanner(bool destroy = false) override;

    // Advances the network's clock by real seconds: due answers are delivered
    // and a full-screen advert runs on (closing itself at its end). Called by
    // BeginFrame with the frame's unscaled delta; tests may call it directly.
    void Tick(float realSeconds);
    void BeginFrame() override { Tick(world_.time().unscaledDeltaTime); }
    int Order() const override { return -40; }  // after Input (-100) and the UI (-50)
    double now() const { return now_; }

    InitState initState() const { return initState_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    bool IsLoaded(const std::string& placementId) const;
    bool IsFullScreenShowing() const { return showing_.active; }
    AdViewState viewState() const;

    // What the overlay's buttons call. CloseFullScreen returns false when the
    // advert cannot be closed yet (an interstitial before its close time).
    bool CloseFullScreen();
    void ClickFullScreen();
    // Ends the advert at once, reporting Unknown (the app quitting under it).
    void AbortFullScreen();

    // At most one presenter (the overlay); nullptr detaches.
    void SetPresenter(AdPresenter* presenter);

private:
    struct Pending {
        double due;
        uint64_t serial;
        std::function<void()> fire;
    };
    struct Showing {
        bool active = false;
        std::string placementId;
        AdFormat format = AdFormat::Interstitial;
        std::function<AdShowListener*()> listener;
        double elapsed = 0;  // seconds
    };
    struct PlacementState {
        bool loaded = false;
    };
    const AdPlacement* FindPlacement(const std::string& id) const;
    void After(double seconds, std::function<void()> fire);
    float DrawLatency();
    float Uniform();
    void Finish(AdShowCompletionState state);
    void Present();

    World& world_;
    AdNetworkSettings settings_;
    uint64_t rng_ = 1;
    double now_ = 0;
    uint64_t serial_ = 0;
    std::vector<Pending> pending_;
    InitState initState_ = InitState::NotInitialized;
    std::string gameId_;
    bool testMode_ = false;
    std::map<std::string, PlacementState> placements_;
    Showing showing_;
    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    std::string bannerId_;
    bool bannerLoaded_ = false;
    bool bannerShowRequested_ = false;
    AdPresenter* presenter_ = nullptr;
};

// The world's advertising SDK (the local network, made on first use).
AdNetwork& GetAdNetwork(World& world);

// A frame of the app while a full-screen advert is up: unscaled time
// advances, scripted input, input, UI pointer routing and the ad network run
// (so the overlay's buttons work and `tap NAME` reaches them); no fixed step,
// no Update, no invokes, tweens or LateUpdate run, so the game is frozen.
void RunSuspendedFrame(World& world, float realSeconds);

// The same for full-screen adverts alone.
class AdSuspension : public OverlaySuspension {
public:
    bool Update(World& world, const LocalAdNetwork& ads) {
        return OverlaySuspension::Update(world, ads.IsFullScreenShowing());
    }
};

}  // namespace eng

// What the local ad network shows: a full-screen card for interstitial and
// rewarded adverts (title, countdown, close or skip button, a "learn more"
// button) and a banner strip, drawn with the engine's UI over everything.
//
// The buttons are ordinary UI buttons with fixed object names, so scripted
// input reaches them (`tap btnAdClose`):
//   "AdOverlay"       the canvas root, survives scene loads
//   "AdFullScreen"    the full-screen panel (listed among the active panels)
//   "AdCountdown"     its countdown label
//   "btnAdClose"      close (or skip, on a rewarded advert before its reward)
//   "btnAdLearnMore"  the advert's click-through
//   "AdBanner"        the banner strip
// The overlay holds no state of its own: the network presents its view
// state after every change and every tick, also while the game is suspended.
namespace eng {

class AdOverlay : public Component, public AdPresenter {
public:
    // Builds the overlay on a new object that survives scene loads and
    // attaches it to the world's local ad network (made if missing).
    static AdOverlay* Create(World& world, int sortingOrder = 1000);

    void Present(const AdViewState& state) override;
    void OnDestroy() override;

    Label* countdown() const { return countdown_.get(); }
    Button* closeButton() const { return close_.get(); }

private:
    LocalAdNetwork* network_ = nullptr;
    Ref<GameObject> fullScreen_;
    Ref<GameObject> banner_;
    Ref<RectTransform> bannerRect_;
    Ref<Label> title_;
    Ref<Label> countdown_;
    Ref<Label> closeLabel_;
    Ref<Button> close_;
};

}  // namespace eng

// The game services' link to an online board server (swish-boards): sign
// up, post a score with its run's replay, read a board. Requests run one at
// a time on a worker thread, so a slow or absent server never stalls a
// frame; answers wait until Poll, which the services call on the main
// thread.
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

// The local game services' leaderboard screen: a full-screen card listing
// every board side by side (rank, name, score), the player's row
// highlighted, drawn with the engine's UI above every scene.
//
// The close button is an ordinary UI button with a fixed object name, so
// scripted input reaches it (`tap btnLeaderboardClose`):
//   "LeaderboardOverlay"   the canvas root, survives scene loads
//   "LeaderboardScreen"    the full-screen panel (listed among the active panels)
//   "btnLeaderboardClose"  closes the screen
//   "LeaderboardColumn<i>" one board; its rows are "Row<n>" with the labels
//                          "Rank", "Name" and "Score", the player's row "PlayerRow",
//                          an online board's rows around the player "WindowRow<n>"
//   "LeaderboardOffline"   the "offline" mark, up while the boards are the local ones
// The overlay holds no state of its own: the provider presents its view
// state whenever it opens, closes or a report lands while it is up.
namespace eng {

class LeaderboardOverlay : public Component, public LeaderboardPresenter {
public:
    // Builds the overlay on a new object that survives scene loads and
    // attaches it to the world's local game services (made if missing).
    static LeaderboardOverlay* Create(World& world, int sortingOrder = 900);

    void Present(const LeaderboardViewState& state) override;
    void OnDestroy() override;

    Button* closeButton() const { return close_.get(); }
    GameObject* screen() const { return screen_.get(); }
    // The columns as last presented (empty while closed).
    GameObject* column(int i) const;

private:
    void Rebuild(const LeaderboardViewState& state);

    LocalGamesPlatform* games_ = nullptr;
    Ref<GameObject> screen_;
    Ref<GameObject> card_;
    Ref<GameObject> content_;
    Ref<Label> subtitle_;
    Ref<GameObject> offline_;
    Ref<Button> close_;
};

// A score as the screen shows it: plain digits ("1240"), metres with "m" ("45m").
std::string FormatBoardScore(int64_t score, ScoreFormat format);

}  // namespace eng
