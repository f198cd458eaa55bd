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
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Suspension.h"
#include "engine/scene/Scene.h"

namespace eng {

enum class AdFormat { Interstitial, Rewarded, Banner };
const char* ToString(AdFormat f);

enum class AdInitError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class AdLoadError { Unknown, NotInitialized, InternalError, InvalidArgument, NoFill, Timeout };
enum class AdShowError { Unknown, NotInitialized, NotReady, InvalidArgument, AlreadyShowing, VideoPlayerError, NoConnection, InternalError };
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
    float elapsed = 0;     // seconds since the show began
    float closeAfter = 0;  // seconds: from then a close reports Completed
    float length = 0;      // seconds: the advert closes itself then
    bool closable = false;  // the close button works now
    bool skippable = false; // a close now reports Skipped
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
