/*
 * Plays the part of an advert service inside the program: a request is checked, its outcome is
 * taken from a forced queue or drawn from a seeded generator, and the answer is queued with a due
 * time. Tick moves the clock on and delivers what is due, so listeners hear back from there and
 * not from inside the request itself. A full-screen advert needs Initialize, its answer, Load, its
 * answer and then Show, in that order. What is on screen is worked out afresh by viewState and
 * pushed to the presenter through Present.
 */
#include "engine/services/Services.h"

#include <algorithm>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"

namespace eng {
namespace {

constexpr const char* kTag = "ads";
// Frame times arrive as floats; a deadline this close counts as reached, so
// that fifty 0.01 s frames do reach 0.5 s.
constexpr double kTimeSlack = 1e-5;

// A listener held safely: an engine Object reads empty once destroyed.
template <class T>
std::function<T*()> Hold(T* p) {
    // A null listener fails this cast too and ends in the plain branch, which hands back null;
    // callers test the result before use.
    if (auto* o = dynamic_cast<Object*>(p)) {
        // The token is shared, so it can still be read after the object has gone. The closure
        // tests it at delivery time, not at request time.
        std::shared_ptr<Object*> token = o->LifeToken();
        return [p, token] { return *token ? p : nullptr; };
    }
    // Nothing tracks a listener that is not an Object: its owner must keep it alive until its last
    // queued answer has fired.
    return [p] { return p; };
}

}  // namespace

const char* ToString(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Banner: return "banner";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new enumerator lacks a case.
    return "?";
}
const char* ToString(AdInitError e) {
    switch (e) {
        case AdInitError::Unknown: return "UNKNOWN";
        case AdInitError::InternalError: return "INTERNAL_ERROR";
        case AdInitError::InvalidArgument: return "INVALID_ARGUMENT";
        case AdInitError::AdBlockerDetected: return "AD_BLOCKER_DETECTED";
    }
    return "?";
}
const char* ToString(AdLoadError e) {
    switch (e) {
        case AdLoadError::Unknown: return "UNKNOWN";
        case AdLoadError::NotInitialized: return "NOT_INITIALIZED";
        case AdLoadError::InternalError: return "INTERNAL_ERROR";
        case AdLoadError::InvalidArgument: return "INVALID_ARGUMENT";
        case AdLoadError::NoFill: return "NO_FILL";
        case AdLoadError::Timeout: return "TIMEOUT";
    }
    return "?";
}
const char* ToString(AdShowError e) {
    switch (e) {
        case AdShowError::Unknown: return "UNKNOWN";
        case AdShowError::NotInitialized: return "NOT_INITIALIZED";
        case AdShowError::NotReady: return "NOT_READY";
        case AdShowError::InvalidArgument: return "INVALID_ARGUMENT";
        case AdShowError::AlreadyShowing: return "ALREADY_SHOWING";
        case AdShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
        case AdShowError::NoConnection: return "NO_CONNECTION";
        case AdShowError::InternalError: return "INTERNAL_ERROR";
    }
    return "?";
}
const char* ToString(AdShowCompletionState s) {
    switch (s) {
        case AdShowCompletionState::Skipped: return "SKIPPED";
        case AdShowCompletionState::Completed: return "COMPLETED";
        case AdShowCompletionState::Unknown: return "UNKNOWN";
    }
    return "?";
}

// ---------------------------------------------------------------- LocalAdNetwork

LocalAdNetwork::LocalAdNetwork(World& world, AdNetworkSettings settings)
    : world_(world), settings_(std::move(settings)) {
    Reseed(settings_.seed);
}

LocalAdNetwork::~LocalAdNetwork() = default;

void LocalAdNetwork::Reseed(uint64_t seed) { rng_ = seed; }

float LocalAdNetwork::Uniform() {
    // The shift leaves 24 bits, which a float holds exactly, so the quotient cannot round up to 1:
    // the largest is 16777215 / 16777216, and 8388608 gives 0.5.
    return static_cast<float>(SplitMix64(rng_) >> 40) / 16777216.0f;  // 0 <= u < 1
}

float LocalAdNetwork::DrawLatency() {
    // Bad settings are bent into a valid range: a negative minimum becomes 0, and a maximum below
    // the minimum becomes the minimum. A range of 0.5 to 0.2 thus gives 0.5 each time, still at
    // the cost of one draw.
    const float lo = std::max(0.0f, settings_.loadLatencyMin);
    const float hi = std::max(lo, settings_.loadLatencyMax);
    return lo + (hi - lo) * Uniform();
}

const AdPlacement* LocalAdNetwork::FindPlacement(const std::string& id) const {
    // The first match wins if an id occurs twice. The pointer leads into settings_.placements and
    // lasts only as long as that container is left unchanged.
    for (const AdPlacement& p : settings_.placements)
        if (p.id == id) return &p;
    return nullptr;
}

void LocalAdNetwork::After(double seconds, std::function<void()> fire) {
    // Due times are on the clock that Tick advances, not the wall clock. The serial number settles
    // the order of answers with equal due times.
    pending_.push_back({now_ + std::max(0.0, seconds), serial_++, std::move(fire)});
}

void LocalAdNetwork::Initialize(const std::string& gameId, bool testMode, AdInitializationListener* listener) {
    // This also holds after a failure: the state is then Failed, so a second attempt is ignored as
    // well, and its listener gets no answer.
    if (initState_ != InitState::NotInitialized) {
        Log::Info(kTag, "initialise called again: ignored");
        return;
    }
    gameId_ = gameId;
    testMode_ = testMode;
    initState_ = InitState::Initializing;
    auto who = Hold(listener);

    ForcedInit outcome{settings_.initSucceeds, AdInitError::InternalError, "the ad service did not initialise"};
    // A forced outcome comes before the other rules, so a forced success applies even with an
    // empty game id.
    if (!settings_.forcedInits.empty()) {
        outcome = settings_.forcedInits.front();
        settings_.forcedInits.pop_front();
    } else if (!settings_.initAnswers) {
        // The state stays Initializing, so later loads and shows are answered with NotInitialized.
        return;  // a network that never answers
    } else if (gameId.empty()) {
        outcome = {false, AdInitError::InvalidArgument, "the game id is empty"};
    }
    After(settings_.initDelay, [this, who, outcome] {
        // The state changes before the listener is told, so a listener may call Load from inside
        // OnInitializationComplete and be accepted.
        initState_ = outcome.succeed ? InitState::Initialized : InitState::Failed;
        Log::Info(kTag, outcome.succeed ? "initialised (game " + gameId_ + (testMode_ ? ", test mode)" : ")")
                                        : std::string("initialisation failed: ") + outcome.message);
        if (AdInitializationListener* l = who()) {
            if (outcome.succeed) l->OnInitializationComplete();
            else l->OnInitializationFailed(outcome.error, outcome.message);
        }
    });
}

void LocalAdNetwork::Load(const std::string& placementId, AdLoadListener* listener) {
    auto who = Hold(listener);
    // This helper captures by reference because it is used only during the call; the closure it
    // queues copies what it needs, since that one runs later.
    auto fail = [&](double delay, AdLoadError e, std::string msg) {
        After(delay, [who, placementId, e, msg] {
            if (AdLoadListener* l = who()) l->OnAdFailedToLoad(placementId, e, msg);
        });
    };
    // Even an immediate refusal goes through the queue with no delay, so the caller is never
    // re-entered from its own request.
    if (initState_ != InitState::Initialized)
        return fail(0, AdLoadError::NotInitialized, "the ad network is not initialised");
    const AdPlacement* p = FindPlacement(placementId);
    if (!p || p->format == AdFormat::Banner)
        return fail(0, AdLoadError::InvalidArgument, "no full-screen placement '" + placementId + "'");

    ForcedLoad outcome;
    // LoadBanner takes from this same queue, so the next accepted load of either kind uses the
    // front entry. Requests refused above leave the queue alone.
    if (!settings_.forcedLoads.empty()) {
        outcome = settings_.forcedLoads.front();
        settings_.forcedLoads.pop_front();
    } else {
        // A draw is below 1, so a fill rate of 1 always fills and a rate of 0 never does.
        outcome.fill = Uniform() < settings_.fillRate;
        outcome.error = AdLoadError::NoFill;
        outcome.message = "no advert available for '" + placementId + "'";
    }
    // A negative latency asks for a drawn one. The draw comes after the fill draw; swapping them
    // would change the results that a given seed produces.
    const float latency = outcome.latency >= 0 ? outcome.latency : DrawLatency();
    if (!outcome.fill) return fail(latency, outcome.error, outcome.message);
    After(latency, [this, who, placementId] {
        // The flag is set at delivery, so a Show made before then answers NotReady. It is a flag
        // and not a count: two loads of one placement still allow one show.
        placements_[placementId].loaded = true;
        if (AdLoadListener* l = who()) l->OnAdLoaded(placementId);
    });
}

void LocalAdNetwork::Show(const std::string& placementId, AdShowListener* listener) {
    auto who = Hold(listener);
    auto fail = [&](AdShowError e, std::string msg) {
        After(0, [who, placementId, e, msg] {
            if (AdShowListener* l = who()) l->OnAdShowFailure(placementId, e, msg);
        });
    };
    if (initState_ != InitState::Initialized)
        return fail(AdShowError::NotInitialized, "the ad network is not initialised");
    const AdPlacement* p = FindPlacement(placementId);
    if (!p || p->format == AdFormat::Banner)
        return fail(AdShowError::InvalidArgument, "no full-screen placement '" + placementId + "'");
    // Tested before the loaded flag is touched, so a show refused because another advert is up
    // does not use up the waiting one.
    if (showing_.active) return fail(AdShowError::AlreadyShowing, "an advert is already showing");
    PlacementState& state = placements_[placementId];
    if (!state.loaded) return fail(AdShowError::NotReady, "no advert loaded for '" + placementId + "'");
    state.loaded = false;  // a show uses the advert up, whatever happens next

    ForcedShow outcome{false, AdShowError::VideoPlayerError, "the advert could not be played"};
    if (!settings_.forcedShows.empty()) {
        outcome = settings_.forcedShows.front();
        settings_.forcedShows.pop_front();
    } else if (settings_.showFailureRate > 0) {
        // The generator is drawn from only when the rate is above 0, so a rate of 0 leaves the
        // sequence for later loads unchanged.
        outcome.fail = Uniform() < settings_.showFailureRate;
    }
    if (outcome.fail) return fail(outcome.error, outcome.message);

    // The listener is kept here because clicks and the closing answer come from later calls that
    // do not receive it.
    showing_ = Showing{true, placementId, p->format, who, 0};
    Log::Info(kTag, std::string("showing ") + ToString(p->format) + " advert '" + placementId + "'");
    // The start message is queued before any closing message can be. Even if the advert closes
    // within the same frame, the lower serial number puts the start first.
    After(0, [who, placementId] {
        if (AdShowListener* l = who()) l->OnAdShowStart(placementId);
    });
    Present();
}

void LocalAdNetwork::Finish(AdShowCompletionState state) {
    if (!showing_.active) return;
    Showing done = std::move(showing_);
    // Cleared before Present, so that the presenter is told the advert has gone; the moved-out
    // copy supplies the id and the listener for the answer.
    showing_ = Showing{};
    Log::Info(kTag, "advert '" + done.placementId + "' closed: " + ToString(state));
    After(0, [who = done.listener, id = done.placementId, state] {
        if (AdShowListener* l = who()) l->OnAdShowComplete(id, state);
    });
    Present();
}

bool LocalAdNetwork::CloseFullScreen() {
    if (!showing_.active) return false;
    // The view never reports skippable and closable together. With a rewarded close time of 5 s
    // and skipping allowed, closing at 3 s gives Skipped and at 5 s Completed; without skipping,
    // closing at 3 s is refused.
    const AdViewState v = viewState();
    if (v.skippable) {
        Finish(AdShowCompletionState::Skipped);
        return true;
    }
    if (!v.closable) return false;
    Finish(AdShowCompletionState::Completed);
    return true;
}

void LocalAdNetwork::ClickFullScreen() {
    if (!showing_.active) return;
    // A click leaves the advert on screen, and repeated clicks are each reported.
    After(0, [who = showing_.listener, id = showing_.placementId] {
        if (AdShowListener* l = who()) l->OnAdShowClick(id);
    });
}

void LocalAdNetwork::AbortFullScreen() { Finish(AdShowCompletionState::Unknown); }

void LocalAdNetwork::SetBannerPosition(BannerPosition position) {
    bannerPosition_ = position;
    Present();
}

void LocalAdNetwork::LoadBanner(const std::string& placementId, BannerLoadOptions options) {
    // With an owner, the callbacks run only while it is alive; without one they run
    // unconditionally, so whatever they capture must last until then.
    std::shared_ptr<Object*> token = options.owner ? options.owner->LifeToken() : nullptr;
    auto alive = [token] { return !token || *token; };
    auto fail = [&](double delay, std::string msg) {
        After(delay, [alive, cb = options.errorCallback, msg] {
            if (alive() && cb) cb(msg);
        });
    };
    if (initState_ != InitState::Initialized) return fail(0, "the ad network is not initialised");
    const AdPlacement* p = FindPlacement(placementId);
    if (!p || p->format != AdFormat::Banner) return fail(0, "no banner placement '" + placementId + "'");

    ForcedLoad outcome;
    if (!settings_.forcedLoads.empty()) {
        outcome = settings_.forcedLoads.front();
        settings_.forcedLoads.pop_front();
    } else {
        outcome.fill = Uniform() < settings_.fillRate;
        outcome.message = "no banner available for '" + placementId + "'";
    }
    const float latency = outcome.latency >= 0 ? outcome.latency : DrawLatency();
    if (!outcome.fill) return fail(latency, outcome.message);
    After(latency, [this, alive, cb = options.loadCallback, placementId] {
        // The banner counts as loaded even if its owner has gone by now; only the callback is
        // dropped.
        bannerId_ = placementId;
        bannerLoaded_ = true;
        Present();
        if (alive() && cb) cb();
    });
}

void LocalAdNetwork::ShowBanner(const std::string& placementId) {
    const AdPlacement* p = FindPlacement(placementId);
    if (initState_ != InitState::Initialized || !p || p->format != AdFormat::Banner) {
        Log::Info(kTag, "banner '" + placementId + "' cannot be shown");
        return;
    }
    bannerId_ = placementId;
    // The request is remembered even when nothing is loaded: the banner becomes visible once a
    // load has been delivered as well.
    bannerShowRequested_ = true;
    Present();
}

void LocalAdNetwork::HideBanner(bool destroy) {
    bannerShowRequested_ = false;
    // A plain hide keeps the banner loaded, so ShowBanner brings it back at once. After a destroy
    // it needs another LoadBanner.
    if (destroy) bannerLoaded_ = false;
    Present();
}

bool LocalAdNetwork::IsLoaded(const std::string& placementId) const {
    auto it = placements_.find(placementId);
    return it != placements_.end() && it->second.loaded;
}

AdViewState LocalAdNetwork::viewState() const {
    AdViewState v;
    v.testMode = testMode_;
    // Banner fields are filled before the early return below because a banner does not depend on a
    // full-screen advert.
    v.bannerVisible = bannerLoaded_ && bannerShowRequested_;
    v.bannerPosition = bannerPosition_;
    v.bannerPlacementId = bannerId_;
    if (!showing_.active) return v;
    const bool rewarded = showing_.format == AdFormat::Rewarded;
    v.fullScreen = true;
    v.format = showing_.format;
    v.placementId = showing_.placementId;
    v.elapsed = static_cast<float>(showing_.elapsed);
    v.closeAfter = rewarded ? settings_.rewardedCloseAfter : settings_.interstitialCloseAfter;
    // An advert lasts at least until it may be closed: with a close time of 5 s and a length of 3
    // s, the length becomes 5 s.
    v.length = std::max(v.closeAfter, rewarded ? settings_.rewardedLength : settings_.interstitialLength);
    v.closable = v.elapsed + kTimeSlack >= v.closeAfter;
    v.skippable = rewarded && settings_.rewardedSkippable && !v.closable;
    return v;
}

void LocalAdNetwork::Tick(float realSeconds) {
    now_ += std::max(0.0f, realSeconds);
    if (showing_.active) {
        showing_.elapsed += std::max(0.0f, realSeconds);
        // This comes before the due answers are collected, and the closing answer has no delay, so
        // a finished advert is reported within this same Tick.
        if (showing_.elapsed + kTimeSlack >= viewState().length) Finish(AdShowCompletionState::Completed);
    }
    // Deliver what is due, in time then request order. Answers scheduled by
    // these callbacks wait for a later Tick, even with no delay.
    std::vector<Pending> due;
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [this](const Pending& p) { return p.due > now_ + kTimeSlack; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    // Due entries leave the queue before any of them fires, because a callback may call After, and
    // growing the vector would invalidate iterators into it.
    pending_.erase(split, pending_.end());
    std::sort(due.begin(), due.end(),
              [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.serial < b.serial; });
    for (Pending& p : due) p.fire();
    // Presented on each Tick, changed or not, so that the countdown on screen moves.
    Present();
}

void LocalAdNetwork::SetPresenter(AdPresenter* presenter) {
    // The pointer is not owned. A presenter must be withdrawn with null before it is destroyed,
    // since the next Tick would call it.
    presenter_ = presenter;
    Present();
}

void LocalAdNetwork::Present() {
    if (presenter_) presenter_->Present(viewState());
}

AdNetwork& GetAdNetwork(World& world) { return world.System<LocalAdNetwork>(); }

// ---------------------------------------------------------------- suspension

void RunSuspendedFrame(World& world, float realSeconds) {
    // Only the unscaled clock moves on. Code that multiplies by deltaTime gets 0 and stands still,
    // while the systems below still have their frame.
    Time& t = world.time();
    t.unscaledDeltaTime = realSeconds;
    t.unscaledTime += realSeconds;
    t.deltaTime = 0;
    // The same order as a game frame's BeginFrame: script, then input, then UI.
    if (auto* s = world.GetSystem<ScriptedInput>()) s->BeginFrame();
    if (auto* in = world.GetSystem<Input>()) in->BeginFrame();
    if (auto* ui = world.GetSystem<UiSystem>()) ui->BeginFrame();
    if (auto* ads = world.GetSystem<LocalAdNetwork>()) ads->BeginFrame();
}

}  // namespace eng
