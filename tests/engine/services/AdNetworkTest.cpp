/*
 * Drives a local ad network through initialisation, loads, shows and banners on a clock stepped by
 * hand, and compares its callbacks and their arrival times with expected lines. Outcomes queued in
 * the settings fix what a request will give; without them, results are drawn from a seeded
 * generator. A request never answers from inside its own call, so a tick, even one of zero length,
 * must follow before the recorder is read. The last tests put an overlay and a suspension switch
 * around the same network, to check that the game gets no updates under a full-screen advert.
 */
#include "engine/services/Services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "GameProbe.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"

namespace eng {
namespace {

constexpr const char* kInterstitial = "Interstitial_Android";
constexpr const char* kRewarded = "Rewarded_Android";
constexpr const char* kBanner = "Banner_Android";

// Records every callback as one line with the network time it arrived at.
struct Recorder : AdInitializationListener, AdLoadListener, AdShowListener {
    // Must be set before the first callback, because Add reads its clock.
    LocalAdNetwork* net = nullptr;
    std::vector<std::string> calls;
    void Add(std::string s) {
        std::ostringstream o;
        // Three fixed decimals hide the small error of summing float steps, so 80 steps of 0.01
        // read as 0.800 and whole lines can be compared.
        o.precision(3);
        o << std::fixed << net->now() << " " << s;
        calls.push_back(o.str());
    }
    void OnInitializationComplete() override { Add("init complete"); }
    void OnInitializationFailed(AdInitError e, const std::string& m) override {
        Add(std::string("init failed ") + ToString(e) + " " + m);
    }
    void OnAdLoaded(const std::string& id) override { Add("loaded " + id); }
    void OnAdFailedToLoad(const std::string& id, AdLoadError e, const std::string& m) override {
        Add("load failed " + id + " " + ToString(e) + " " + m);
    }
    void OnAdShowFailure(const std::string& id, AdShowError e, const std::string& m) override {
        Add("show failed " + id + " " + ToString(e) + " " + m);
    }
    void OnAdShowStart(const std::string& id) override { Add("show start " + id); }
    void OnAdShowClick(const std::string& id) override { Add("click " + id); }
    void OnAdShowComplete(const std::string& id, AdShowCompletionState s) override {
        Add("show complete " + id + " " + ToString(s));
    }
    std::string last() const { return calls.empty() ? "" : calls.back(); }
};

class AdNetworkTest : public ::testing::Test {
protected:
    World world;
    // Built from world, so world has to stay declared before it.
    LocalAdNetwork& ads = world.AddSystem<LocalAdNetwork>(world);
    Recorder rec;

    void SetUp() override { rec.net = &ads; }
    // Advances in 10 ms steps (times in the recorder then read to 0.01 s).
    void Run(double seconds) {
        // Rounding keeps a product just below a whole number from losing a step. Only the network
        // is ticked here, so no component of the world gets an update.
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 100)); i < n; ++i) ads.Tick(0.01f);
    }
    // Leaves the clock at 0.5 s with an empty record, which is why expected lines in later tests
    // start at 0.500. The ASSERT ends only this helper, not the test that called it.
    void InitOk() {
        ads.settings().initDelay = 0.5f;
        ads.Initialize("1234567", true, &rec);
        Run(0.5);
        ASSERT_TRUE(ads.isInitialized());
        rec.calls.clear();
    }
    void LoadNow(const char* id) {
        // The queued outcome is taken by the Load that follows, and zero latency lets Tick(0)
        // deliver it without moving the clock.
        ads.settings().forcedLoads.push_back({.fill = true, .latency = 0});
        ads.Load(id, &rec);
        ads.Tick(0);
        ASSERT_TRUE(ads.IsLoaded(id));
        rec.calls.clear();
    }
};

TEST_F(AdNetworkTest, InitialisationFailureRefusesEveryLaterRequest) {
    ads.settings().forcedInits.push_back({false, AdInitError::InvalidArgument, "bad game id"});
    ads.settings().initDelay = 0.8f;
    ads.Initialize("1234567", false, &rec);
    Run(0.79);
    EXPECT_TRUE(rec.calls.empty()) << "no answer before the delay";
    Run(0.01);
    ASSERT_EQ(rec.calls, std::vector<std::string>{"0.800 init failed INVALID_ARGUMENT bad game id"});
    EXPECT_EQ(ads.initState(), LocalAdNetwork::InitState::Failed);

    ads.Initialize("1234567", false, &rec);  // no second attempt
    ads.Load(kRewarded, &rec);
    ads.Show(kInterstitial, &rec);
    std::string bannerError;
    // The banner answers through its own callback and not through the recorder, so the expected
    // list below holds only the load and the show.
    ads.LoadBanner(kBanner, {.errorCallback = [&](const std::string& m) { bannerError = m; }});
    EXPECT_EQ(rec.calls.size(), 1u) << "answers never come from inside a request";
    Run(5);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{
                             "0.800 init failed INVALID_ARGUMENT bad game id",
                             // Requested at 0.8 s, answered on the next tick.
                             "0.810 load failed Rewarded_Android NOT_INITIALIZED the ad network is not initialised",
                             "0.810 show failed Interstitial_Android NOT_INITIALIZED the ad network is not initialised",
                         }));
    EXPECT_FALSE(bannerError.empty());
}

TEST_F(AdNetworkTest, InitialisationThatNeverAnswersLeavesLoadsRefused) {
    ads.settings().initAnswers = false;
    ads.Initialize("1234567", false, &rec);
    Run(60);
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(ads.initState(), LocalAdNetwork::InitState::Initializing);
    // While initialisation is still open a load is refused like one after a failure; it is not
    // held back until an answer comes.
    ads.Load(kInterstitial, &rec);
    Run(3);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_NE(rec.last().find("NOT_INITIALIZED"), std::string::npos);
}

TEST_F(AdNetworkTest, LoadAnswersAfterItsLatencyWithSuccessOrItsFailure) {
    InitOk();
    // Queued outcomes go to loads in request order, but answers arrive by latency. The second
    // request answers first, at 0.5 + 0.7 = 1.2 s, and the first at 0.5 + 1.3 = 1.8 s.
    ads.settings().forcedLoads.push_back({.fill = true, .latency = 1.3f});
    ads.settings().forcedLoads.push_back(
        {.fill = false, .error = AdLoadError::NoFill, .message = "nothing to show", .latency = 0.7f});
    ads.Load(kRewarded, &rec);
    ads.Load(kInterstitial, &rec);
    Run(0.69);
    EXPECT_TRUE(rec.calls.empty());
    Run(0.01);
    EXPECT_EQ(rec.last(), "1.200 load failed Interstitial_Android NO_FILL nothing to show");
    Run(0.59);
    EXPECT_FALSE(ads.IsLoaded(kRewarded));
    Run(0.01);
    EXPECT_EQ(rec.last(), "1.800 loaded Rewarded_Android");
    EXPECT_TRUE(ads.IsLoaded(kRewarded));
    EXPECT_FALSE(ads.IsLoaded(kInterstitial));

    // An unknown placement is refused on the next tick, without a latency of its own.
    ads.Load("Nope", &rec);
    Run(0.01);
    EXPECT_NE(rec.last().find("load failed Nope INVALID_ARGUMENT"), std::string::npos);
}

// Drawn outcomes follow the settings and the seed: latencies inside the
// range, about the fill rate, the same series for the same seed.
TEST_F(AdNetworkTest, DrawnLoadsFollowTheSettingsAndRepeatUnderTheSameSeed) {
    // Each call builds its own world and network, so two series can agree only through the seed.
    auto series = [](uint64_t seed) {
        World w;
        LocalAdNetwork& net = w.AddSystem<LocalAdNetwork>(w);
        net.settings().seed = seed;
        net.Reseed(seed);
        Recorder r;
        r.net = &net;
        net.Initialize("1", false, &r);
        // One second covers the initialisation delay, so the first load is requested at 1.0 s.
        net.Tick(1);
        r.calls.clear();
        std::vector<std::string> out;
        for (int i = 0; i < 400; ++i) {
            net.Load(kInterstitial, &r);
            // 210 steps are 2.1 s, a little over the longest latency, so a load that never answers
            // ends as "none" instead of looping forever.
            for (int k = 0; k < 210 && r.calls.empty(); ++k) net.Tick(0.01f);
            out.push_back(r.calls.empty() ? "none" : r.calls[0]);
            r.calls.clear();
            net.Tick(0.5f);
        }
        return out;
    };
    const auto a = series(42), b = series(42), c = series(43);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    int filled = 0;
    double prev = 0;
    for (const std::string& line : a) {
        ASSERT_NE(line, "none") << "every load answers within 2 s";
        // stod reads the leading time and stops at the space. With answers at 2.200 and 3.500, the
        // second latency is 1.3 - 0.5 = 0.8 s; the first subtracts the 1.0 s start instead.
        const double at = std::stod(line);
        // Each load was requested 0.5 s after the previous answer.
        const double latency = at - prev - (prev == 0 ? 1.0 : 0.5);
        // Answers land on 0.01 s steps, so each bound gets one step and a little rounding of
        // slack.
        EXPECT_GE(latency, 0.5 - 0.011) << line;
        EXPECT_LE(latency, 2.0 + 0.011) << line;
        prev = at;
        filled += line.find(" loaded ") != std::string::npos;
    }
    // At a fill rate of 0.9, 360 of the 400 loads should succeed; the tolerance accepts about 340
    // to 380.
    EXPECT_NEAR(filled / 400.0, 0.9, 0.05);
}

// ---------------------------------------------------------------- shows

struct ShowCase {
    const char* name;
    const char* placement;
    double closeAt;  // seconds after the show; < 0: never close
    // Not read when closeAt is negative, as no close is tried then.
    bool closeAccepted;
    double endsAt;  // when the completion arrives
    const char* state;
};
// GoogleTest finds this by argument lookup and prints the case's name in failures instead of its
// raw bytes.
void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

// AdNetworkTest already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class AdShow : public AdNetworkTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(AdShow, EndsWithTheRightStateAtTheRightTime) {
    const ShowCase& c = GetParam();
    InitOk();
    LoadNow(c.placement);
    const double t0 = ads.now();
    ads.Show(c.placement, &rec);
    EXPECT_TRUE(ads.IsFullScreenShowing());
    EXPECT_FALSE(ads.IsLoaded(c.placement)) << "a show uses the advert up";
    // The overlay is up at once, but the start callback waits for a tick.
    ads.Tick(0);
    EXPECT_EQ(rec.last(), std::string("0.500 show start ") + c.placement);
    if (c.closeAt >= 0) {
        Run(c.closeAt);
        EXPECT_EQ(ads.CloseFullScreen(), c.closeAccepted);
    }
    while (ads.IsFullScreenShowing() && ads.now() < t0 + 60) ads.Tick(0.01f);
    // Delivers a completion that may still be waiting after the loop, without moving the clock
    // that the next line measures.
    ads.Tick(0);
    EXPECT_NEAR(ads.now() - t0, c.endsAt, 0.011);
    // Cuts off the time up to the first space, since it differs by case and was checked above with
    // a tolerance.
    EXPECT_EQ(rec.last().substr(rec.last().find(' ') + 1), std::string("show complete ") + c.placement + " " + c.state);
    EXPECT_EQ(rec.calls.size(), 2u);
}

// The interstitial refuses a close at 4.9 s and runs on to 10 s, accepts one at 5 s, and counts as
// completed either way. The rewarded advert can be closed early, but the state is SKIPPED until
// the reward at 15 s and COMPLETED from then on; left alone it ends at 20 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdShow,
    ::testing::Values(ShowCase{"InterstitialRunsToItsEnd", kInterstitial, -1, false, 10, "COMPLETED"},
                      ShowCase{"InterstitialNotClosableAt4s", kInterstitial, 4.9, false, 10, "COMPLETED"},
                      ShowCase{"InterstitialClosedAfter5s", kInterstitial, 5.0, true, 5, "COMPLETED"},
                      ShowCase{"RewardedSkippedEarly", kRewarded, 3, true, 3, "SKIPPED"},
                      ShowCase{"RewardedSkippedJustBeforeReward", kRewarded, 14.9, true, 14.9, "SKIPPED"},
                      ShowCase{"RewardedClosedAfterReward", kRewarded, 15.0, true, 15, "COMPLETED"},
                      ShowCase{"RewardedRunsToItsEnd", kRewarded, -1, false, 20, "COMPLETED"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdNetworkTest, ShowFailuresLeaveNoOverlayAndTheAdvertUsedUp) {
    InitOk();
    ads.Show(kRewarded, &rec);  // nothing loaded
    ads.Tick(0);
    EXPECT_EQ(rec.last(), "0.500 show failed Rewarded_Android NOT_READY no advert loaded for 'Rewarded_Android'");
    EXPECT_FALSE(ads.IsFullScreenShowing());

    LoadNow(kRewarded);
    // A default entry is enough to make the next show fail. Unlike the refusal further down, this
    // failure uses the advert up.
    ads.settings().forcedShows.push_back({});
    ads.Show(kRewarded, &rec);
    EXPECT_FALSE(ads.IsFullScreenShowing());
    ads.Tick(0);
    EXPECT_EQ(rec.last(), "0.500 show failed Rewarded_Android VIDEO_PLAYER_ERROR forced show failure");
    EXPECT_FALSE(ads.IsLoaded(kRewarded));

    LoadNow(kRewarded);
    LoadNow(kInterstitial);
    ads.Show(kRewarded, &rec);
    ads.Show(kInterstitial, &rec);
    ads.Tick(0);
    EXPECT_EQ(rec.last(), "0.500 show failed Interstitial_Android ALREADY_SHOWING an advert is already showing");
    EXPECT_TRUE(ads.IsLoaded(kInterstitial)) << "a refused show keeps its advert";
    // A click is only reported and leaves the advert showing; the abort ends it, with neither a
    // completed nor a skipped state. Both lines arrive on the same tick, in the order of the
    // calls.
    ads.ClickFullScreen();
    ads.AbortFullScreen();
    ads.Tick(0);
    EXPECT_EQ(rec.calls[rec.calls.size() - 2], "0.500 click Rewarded_Android");
    EXPECT_EQ(rec.last(), "0.500 show complete Rewarded_Android UNKNOWN");
}

// A listener that is a component is dropped when its object is destroyed.
struct ListenerComponent : Component, AdLoadListener {
    // Points at a counter owned by the test, because the component is gone by the time the count
    // is read.
    int* calls = nullptr;
    void OnAdLoaded(const std::string&) override { ++*calls; }
    void OnAdFailedToLoad(const std::string&, AdLoadError, const std::string&) override { ++*calls; }
};

TEST_F(AdNetworkTest, DestroyedComponentListenerIsNotCalled) {
    InitOk();
    int calls = 0;
    GameObject* g = world.CreateGameObject("ADSManager");
    auto* l = g->AddComponent<ListenerComponent>();
    l->calls = &calls;
    ads.settings().forcedLoads.push_back({.fill = true, .latency = 1});
    ads.Load(kInterstitial, l);
    // The object must be gone before the answer is due. Destroy would wait for the end of a world
    // frame, and Run ticks only the network.
    world.DestroyImmediate(g);
    Run(2);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(ads.IsLoaded(kInterstitial));
}

TEST_F(AdNetworkTest, BannerShownBeforeItsLoadAppearsOnceLoadedAndHidesWithoutUnloading) {
    InitOk();
    int loaded = 0;
    ads.SetBannerPosition(BannerPosition::TopCenter);
    ads.settings().forcedLoads.push_back({.fill = true, .latency = 1});
    ads.LoadBanner(kBanner, {.loadCallback = [&] { ++loaded; }});
    // Asked for before the load has finished, the show is remembered and takes effect when the
    // banner arrives at 1 s.
    ads.ShowBanner(kBanner);
    Run(0.99);
    EXPECT_FALSE(ads.viewState().bannerVisible);
    Run(0.01);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(ads.viewState().bannerVisible);
    EXPECT_EQ(ads.viewState().bannerPosition, BannerPosition::TopCenter);
    ads.HideBanner();
    EXPECT_FALSE(ads.viewState().bannerVisible);
    ads.ShowBanner(kBanner);
    EXPECT_TRUE(ads.viewState().bannerVisible) << "still loaded";
    EXPECT_FALSE(ads.IsFullScreenShowing()) << "a banner does not suspend the game";
}

// ---------------------------------------------------------------- overlay and suspension

using test::GameProbe;

class AdOverlayTest : public AdNetworkTest {
protected:
    AdOverlay* overlay = nullptr;
    GameProbe* game = nullptr;
    AdSuspension suspension;
    void SetUp() override {
        // The base set-up gives the recorder its network, so it has to run before any callback.
        AdNetworkTest::SetUp();
        overlay = AdOverlay::Create(world);
        game = world.CreateGameObject("Game")->AddComponent<GameProbe>();
    }
    // The app's frame.
    void Frame(float dt = 0.02f) {
        // A frame is either a suspended one or a full world tick, never both. The suspended one
        // leaves out the game's updates but still moves the advert, its overlay and scripted
        // input.
        if (suspension.Update(world, ads)) RunSuspendedFrame(world, dt);
        else world.Tick(dt);
    }
    void Frames(double seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.02)); i < n; ++i) Frame();
    }
    UiSystem& ui() { return world.System<UiSystem>(); }
    bool HasButton(const std::string& name) { return ui().ButtonCentreViewport(name).has_value(); }
};

TEST_F(AdOverlayTest, RewardedOverlaySuspendsTheGameAndItsSkipButtonIsTappable) {
    InitOk();
    LoadNow(kRewarded);
    // Lets the game run a few frames first, so the count taken next is a baseline from normal
    // play.
    Frames(0.1);
    const int before = game->updates;
    ads.Show(kRewarded, &rec);
    Frames(2);
    EXPECT_EQ(game->updates, before) << "no game frame under a full-screen advert";
    EXPECT_EQ(game->events, (std::vector<std::string>{"focus lost", "pause"}));
    EXPECT_EQ(ui().ActivePanels(), std::vector<std::string>{"AdFullScreen"});
    // The reward comes at 15 s and 2 s have passed, which leaves 13.
    EXPECT_EQ(overlay->countdown()->text, "Reward in 13");
    ASSERT_TRUE(HasButton("btnAdClose"));

    // A scripted tap, on unscaled time, reaches the skip button.
    auto& script = world.System<ScriptedInput>();
    script.SetTapResolver(ui().MakeTapResolver());
    // Script times are absolute on the world's unscaled clock, so the tap is set 0.05 s from now,
    // inside the 0.2 s of frames run below.
    auto parsed = ScriptedInput::Parse(std::to_string(world.time().unscaledTime + 0.05) + " tap btnAdClose\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    script.SetEvents(parsed.events);
    Frames(0.2);
    EXPECT_FALSE(ads.IsFullScreenShowing());
    EXPECT_NE(rec.last().find("show complete Rewarded_Android SKIPPED"), std::string::npos) << rec.last();
    Frames(0.2);
    EXPECT_EQ(game->events, (std::vector<std::string>{"focus lost", "pause", "focus", "resume"}));
    EXPECT_GT(game->updates, before);
    EXPECT_TRUE(ui().ActivePanels().empty());
}

TEST_F(AdOverlayTest, InterstitialCloseButtonWorksOnlyAfterFiveSecondsAndTheOverlayEndsItself) {
    InitOk();
    LoadNow(kInterstitial);
    ads.Show(kInterstitial, &rec);
    Frames(1);
    EXPECT_EQ(overlay->countdown()->text, "Close in 4");
    EXPECT_FALSE(HasButton("btnAdClose")) << "not tappable before 5 s";
    // Brings the show to 5.1 s, past the point where closing is allowed. 4.9 s remain and the text
    // reads 5, so the countdown rounds up.
    Frames(4.1);
    EXPECT_TRUE(HasButton("btnAdClose"));
    EXPECT_EQ(overlay->countdown()->text, "Ends in 5");
    // Reaches 10.1 s with no tap, past the advert's own end at 10 s.
    Frames(5);
    EXPECT_FALSE(ads.IsFullScreenShowing());
    EXPECT_NE(rec.last().find("COMPLETED"), std::string::npos);
}

}  // namespace
}  // namespace eng
