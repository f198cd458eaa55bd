// The advert manager driven by the local ad network's injected outcomes.
#include <gtest/gtest.h>

#include "engine/services/Services.h"
#include "game/services/ADSManager.h"

using namespace eng;

namespace {

// Runs ADSManager against the local ad network on a hand-stepped clock and judges it by its ready
// flags and the log lines tagged "game". SetUp fixes the network's timing, Make starts the manager
// and Run advances both. A forced outcome has to be queued before the request it should answer.
// Most tests share one time line: initialisation answered at 0.5 s, loads asked at 1.5 s and
// answered at 2.0 s, so Run(2.5f) leaves both units ready.
struct AdsFixture : ::testing::Test {
    World w;
    LocalAdNetwork* net = nullptr;
    std::vector<std::string> lines;
    int sink = 0;

    void SetUp() override {
        net = &w.System<LocalAdNetwork>();
        net->settings().initDelay = 0.5f;
        // Equal bounds leave no random spread, so load times can be added up by hand.
        net->settings().loadLatencyMin = net->settings().loadLatencyMax = 0.5f;
        net->settings().fillRate = 1.0f;
        sink = Log::AddSink([this](const LogLine& l) {
            if (l.tag == "game") lines.push_back(l.text);
        });
    }
    // The sink captures this fixture; left registered, a later log line would write into a
    // destroyed vector.
    void TearDown() override { Log::RemoveSink(sink); }

    ADSManager* Make(bool banner = false) {
        GameObject* g = w.CreateGameObject("ADSManager");
        // Kept inactive until bIsBanner is set, because the manager's set-up reads it to choose
        // the banner id.
        g->SetActive(false);
        auto* m = g->AddComponent<ADSManager>();
        m->bIsBanner = banner;
        g->SetActive(true);
        return m;
    }
    // Game frames; the network's clock advances with each of them.
    void Run(float seconds) {
        const float dt = 1.0f / 60;
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) w.Tick(dt);
    }
    int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
    bool Logged(const std::string& prefix) const {
        // rfind from position 0 matches only at the start of a line, so "Loading" covers any unit.
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
};

TEST_F(AdsFixture, InitialisesThenLoadsBothUnitsOneSecondLater) {
    ADSManager* m = Make();
    EXPECT_EQ(m->_gameId, m->_androidGameId);
    EXPECT_EQ(m->_adRewardedUnitId, "Rewarded_Android");
    EXPECT_TRUE(m->_adBannerUnitId.empty()) << "no banner id without bIsBanner";
    Run(1.2f);  // init answered at 0.5 s, loads asked at 1.5 s
    EXPECT_FALSE(Logged("Loading"));
    // Now at 1.7 s: the loads are asked for, but their answers are due at 2.0 s.
    Run(0.5f);
    EXPECT_EQ(Count("Loading InterstitialAd: Interstitial_Android"), 1);
    EXPECT_EQ(Count("Loading RewardedAd: Rewarded_Android"), 1);
    EXPECT_FALSE(m->GetRewardedAdReady());
    Run(0.6f);
    EXPECT_EQ(Count("Ad Loaded: Rewarded_Android"), 1);
    EXPECT_TRUE(m->GetRewardedAdReady());
    EXPECT_TRUE(m->GetInterstitialADReady());
    EXPECT_FALSE(Logged("Loading BannerAd"));
}

TEST_F(AdsFixture, InitialisationFailureLoadsNothingEver) {
    net->settings().forcedInits.push_back(ForcedInit{false, AdInitError::InternalError, "no service"});
    ADSManager* m = Make();
    // Long enough to expose both a late first load and a ten-second retry.
    Run(30);
    EXPECT_EQ(Count("Ads initialization failed: INTERNAL_ERROR - no service"), 1);
    EXPECT_FALSE(Logged("Loading"));
    EXPECT_FALSE(m->GetRewardedAdReady());
    EXPECT_FALSE(m->GetInterstitialADReady());
}

TEST_F(AdsFixture, FailedLoadIsRetriedTenSecondsLater) {
    // The single forced result goes to the first request, the interstitial's; the rewarded load
    // follows the normal settings.
    net->settings().forcedLoads.push_back(ForcedLoad{false, AdLoadError::NoFill, "none", 0.5f});  // interstitial
    ADSManager* m = Make();
    Run(2.2f);  // loads asked at 1.5, answered at 2.0
    EXPECT_EQ(Count("Ad LoadFailed: Interstitial_Android"), 1);
    EXPECT_FALSE(m->GetInterstitialADReady());
    EXPECT_TRUE(m->GetRewardedAdReady());
    // Reaches 11.2 s, short of the retry at 2.0 + 10 = 12.0 s; the next run reaches 12.7 s, past
    // its answer at 12.5 s.
    Run(9.0f);
    EXPECT_EQ(Count("Loading InterstitialAd: Interstitial_Android"), 1) << "not before 10 s";
    Run(1.5f);
    EXPECT_EQ(Count("Loading InterstitialAd: Interstitial_Android"), 2);
    EXPECT_TRUE(m->GetInterstitialADReady());
}

TEST_F(AdsFixture, RewardedShowCompletedOrSkippedReloadsAndKeepsTheFlag) {
    ADSManager* m = Make();
    Run(2.5f);
    ASSERT_TRUE(m->GetRewardedAdReady());
    m->ShowRewardedAd();
    EXPECT_EQ(Count("Showing RewardedAd: Rewarded_Android"), 1);
    Run(0.2f);
    ASSERT_TRUE(net->IsFullScreenShowing());
    // Closing after 15 s counts as completed, while closing about 1 s into the second show counts
    // as a skip.
    Run(15.0f);
    EXPECT_TRUE(net->CloseFullScreen());
    Run(0.2f);
    EXPECT_EQ(Count("Rewarded ad completed"), 1);
    EXPECT_EQ(Count("Loading RewardedAd: Rewarded_Android"), 2);
    // Only 0.2 s after the close, the 0.5 s reload cannot have answered yet, so the flag is the
    // old one.
    EXPECT_TRUE(m->GetRewardedAdReady()) << "a show does not clear the ready flag";
    Run(1.0f);
    m->ShowRewardedAd();
    Run(1.0f);
    net->CloseFullScreen();  // skip
    Run(0.2f);
    EXPECT_EQ(Count("Rewarded ad completed"), 1) << "a skip logs no completion";
    EXPECT_EQ(Count("Loading RewardedAd: Rewarded_Android"), 3);
}

TEST_F(AdsFixture, ShowFailureLogsAndReloads) {
    ADSManager* m = Make();
    Run(2.5f);
    net->settings().forcedShows.push_back(ForcedShow{true, AdShowError::VideoPlayerError, "broken"});
    m->ShowInterstitialAd();
    Run(0.1f);
    EXPECT_EQ(Count("Error showing Ad Unit Interstitial_Android: VIDEO_PLAYER_ERROR - broken"), 1);
    EXPECT_EQ(Count("Loading InterstitialAd: Interstitial_Android"), 2);
    EXPECT_FALSE(net->IsFullScreenShowing());
}

TEST_F(AdsFixture, BannerLoadsAndShowsWhenEnabled) {
    ADSManager* m = Make(/*banner=*/true);
    EXPECT_EQ(m->_adBannerUnitId, "Banner_Android");
    Run(2.5f);
    EXPECT_EQ(Count("Loading BannerAd: Banner_Android"), 1);
    EXPECT_EQ(Count("Showing Banner: Banner_Android"), 1);
    EXPECT_EQ(Count("Banner loaded"), 1);
    EXPECT_TRUE(net->viewState().bannerVisible);
}

TEST_F(AdsFixture, SecondManagerDestroysItselfAndLeavesTheFirstAlone) {
    ADSManager* first = Make();
    Run(2.5f);
    GameObject* g = w.CreateGameObject("ADSManager (copy)");
    // Turns false when the object is destroyed, whereas the raw pointer would dangle.
    Ref<GameObject> copy(g);
    g->AddComponent<ADSManager>();
    Run(0.1f);
    EXPECT_FALSE(copy);
    EXPECT_EQ(ADSManager::_instance.get(), first);
    EXPECT_EQ(Count("Loading RewardedAd: Rewarded_Android"), 1);
}

TEST_F(AdsFixture, RemoveAdsMarksTheRewardedAdReady) {
    // The network never answers, so no load can set the flag and only RemoveADS explains the
    // change.
    net->settings().initAnswers = false;
    ADSManager* m = Make();
    Run(5);
    EXPECT_FALSE(m->GetRewardedAdReady());
    m->RemoveADS();
    EXPECT_TRUE(m->GetRewardedAdReady());
}

}  // namespace
