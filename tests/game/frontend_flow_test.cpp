// Scene flow: the scene-to-load holder, the loading screen's caption and
// timing, the interstitial chance and the refusal of unknown scene names.
#include "engine/services/Services.h"
#include "game/services/ADSManager.h"
#include "tests/game/frontend_fixture.h"

namespace fronttest {
namespace {

// ---------------------------------------------------------------- caption
struct CaptionCase {
    // Becomes the last part of the test's name, so it has to be unique and free of spaces, unlike
    // the captions themselves.
    const char* name;
    const char* current;
    const char* next;
};
void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }

class CaptionCycle : public ::testing::TestWithParam<CaptionCase> {};

// The caption is matched as a whole against the four known texts. Any other text comes back
// unchanged, so four dots do not wrap and a different case or a trailing space stops the cycle.
TEST_P(CaptionCycle, AdvancesOneStepOrStays) {
    EXPECT_EQ(LoadingScene::NextCaption(GetParam().current), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(Texts, CaptionCycle,
                         ::testing::Values(CaptionCase{"NoDot", "Loading", "Loading."},
                                           CaptionCase{"OneDot", "Loading.", "Loading.."},
                                           CaptionCase{"TwoDots", "Loading..", "Loading..."},
                                           CaptionCase{"ThreeDotsWrap", "Loading...", "Loading"},
                                           CaptionCase{"FourDotsStay", "Loading....", "Loading...."},
                                           CaptionCase{"LowerCaseStays", "loading", "loading"},
                                           CaptionCase{"EmptyStays", "", ""},
                                           CaptionCase{"TrailingSpaceStays", "Loading ", "Loading "}),
                         [](const ::testing::TestParamInfo<CaptionCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- loading screen
using LoadingScreen = FrontFixture;

// With the initial caption "Loading": "Loading." at once, "Loading.." at
// 0.3 s, the target load asked at 0.5 s and done a frame later, so
// "Loading..." (due at 0.6 s) never shows.
TEST_F(LoadingScreen, CaptionStepsAndTargetLoadsHalfASecondIn) {
    world.LoadScene("Main");
    MakeHolder();
    // The name has to be written first, because the loading screen reads it from this static when
    // it decides where to go.
    SceneGlobal::STR_LOADSCENE = "Target";
    SceneGlobal::_instance->LoadLoadScene();
    ASSERT_EQ(world.activeSceneName(), "Loading");
    ASSERT_NE(caption, nullptr);
    std::vector<std::string> seen;
    double targetAt = -1;
    const double start = world.time().time;
    // Gives up after 100 frames, or 1 s, so a load that does not happen fails the checks below and
    // does not hang the test.
    for (int i = 0; i < 100 && targetAt < 0; ++i) {
        world.Tick(0.01f);
        // The scene is checked before the caption is read: once Target is active the label has
        // gone with the loading scene and its pointer must not be used.
        if (world.activeSceneName() == "Target") targetAt = world.time().time - start;
        else if (seen.empty() || seen.back() != caption->text) seen.push_back(caption->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Loading.", "Loading.."}));
    EXPECT_GT(targetAt, 0.5 - 1e-6);
    // Leaves about four frames of 0.01 s for the wait to be noticed and the load to be carried
    // out.
    EXPECT_LT(targetAt, 0.54);
    EXPECT_EQ(CountLoads("Target"), 1);
}

TEST_F(LoadingScreen, TimeScaleLeftAtZeroIsResetSoTheChangeCompletes) {
    world.LoadScene("Main");
    MakeHolder();
    // At scale 0 the scaled clock stands still, so the half-second wait on the loading screen
    // would not end unless the request sets the scale back to 1.
    world.time().timeScale = 0;  // a play scene paused and left
    EXPECT_TRUE(SceneGlobal::LoadViaLoading("Target"));
    Run(1.0f);
    EXPECT_EQ(world.time().timeScale, 1.0f);
    EXPECT_EQ(world.activeSceneName(), "Target");
}

TEST_F(LoadingScreen, OpenedWithNoUsableNameGoesToTheMenu) {
    // Written straight into the static, past the check in LoadViaLoading, so the loading screen
    // has to deal with the bad name itself: it logs one line and falls back to Main.
    SceneGlobal::STR_LOADSCENE = "NoSuchScene";
    world.LoadScene("Loading");
    Run(1.0f);
    EXPECT_EQ(world.activeSceneName(), "Main");
    EXPECT_EQ(CountLines("LoadingScene: no scene named 'NoSuchScene'"), 1);
}

// ---------------------------------------------------------------- holder
using Holder = FrontFixture;

TEST_F(Holder, FirstCopyRegistersAndSurvivesLaterCopiesStayIdle) {
    world.LoadScene("Main");
    SceneGlobal* first = MakeHolder();
    world.Tick(0.01f);
    ASSERT_EQ(SceneGlobal::_instance.get(), first);

    // Back in "Main" with a holder in it: a second copy, idle, not destroyed.
    EXPECT_TRUE(SceneGlobal::LoadViaLoading("Main"));
    Run(1.0f);
    ASSERT_EQ(world.activeSceneName(), "Main");
    // A Ref turns false when its object is destroyed, so it can still be asked after the scene
    // change below, where a raw pointer could not.
    Ref<SceneGlobal> second(MakeHolder());
    Frames(3);
    EXPECT_EQ(SceneGlobal::_instance.get(), first);
    EXPECT_TRUE(second) << "a later copy does not destroy itself";
    // The first holder has moved out of the scene it was made in, which is why it outlives scene
    // loads; the second stays in Main and goes with it.
    EXPECT_NE(second->gameObject()->sceneName(), first->gameObject()->sceneName());

    // Scene changes keep working, and the second copy goes with its scene.
    EXPECT_TRUE(SceneGlobal::LoadViaLoading("Target"));
    Run(1.0f);
    EXPECT_EQ(world.activeSceneName(), "Target");
    EXPECT_FALSE(second);
    EXPECT_EQ(SceneGlobal::_instance.get(), first);
    EXPECT_EQ(SceneGlobal::STR_LOADSCENE, "Target");
}

TEST_F(Holder, UnknownNameIsRefusedWithOneLineAndNoSceneChange) {
    world.LoadScene("Main");
    MakeHolder();
    // Counting from here leaves out the lines already logged by the setup.
    const size_t before = lines.size();
    EXPECT_FALSE(SceneGlobal::LoadViaLoading("PlayArcad"));
    Run(1.0f);
    EXPECT_EQ(world.activeSceneName(), "Main");
    EXPECT_EQ(CountLoads("Loading"), 0);
    ASSERT_EQ(lines.size() - before, 1u);
    EXPECT_NE(lines.back().find("PlayArcad"), std::string::npos);
}

// The holder carries out the change, so without one the request returns false and logs the reason.
TEST_F(Holder, WithoutAHolderNothingLoads) {
    world.LoadScene("Main");
    EXPECT_FALSE(SceneGlobal::LoadViaLoading("Target"));
    Run(0.5f);
    EXPECT_EQ(world.activeSceneName(), "Main");
    EXPECT_EQ(CountLines("no holder is registered"), 1);
}

TEST_F(Holder, TwoRequestsInOneFrameMakeOneSceneChange) {
    world.LoadScene("Main");
    MakeHolder();
    world.Tick(0.01f);
    // Makes both requests within a single Update, like two buttons pressed in the same frame. The
    // flag is needed because Update comes round again each frame until the scene is gone.
    struct Both : Component {
        void Update() override {
            if (done) return;
            done = true;
            SceneGlobal::LoadViaLoading("Target");
            SceneGlobal::LoadViaLoading("Main");
        }
        bool done = false;
    };
    world.CreateGameObject("Clicker")->AddComponent<Both>();
    Run(1.0f);
    // The second request only overwrites the name; it does not open the loading screen again. The
    // name is read half a second later, so the first target is not loaded at all.
    EXPECT_EQ(CountLoads("Loading"), 1);
    EXPECT_EQ(world.activeSceneName(), "Main") << "the last name written wins";
    EXPECT_EQ(CountLoads("Target"), 0);
}

// ---------------------------------------------------------------- interstitial chance
class Interstitial : public FrontFixture {
protected:
    LocalAdNetwork* net = nullptr;
    ADSManager* ads = nullptr;
    // The network is set up before the manager is created, because the manager starts it with
    // these settings. A fill rate of 1 answers each load with an advert, 0 with none. Equal least
    // and greatest latencies make the timing exact: 0.1 + 1 + 0.1 s, well inside the 2 s run.
    void MakeAds(float fillRate) {
        net = &world.System<LocalAdNetwork>();
        net->settings().initDelay = 0.1f;
        net->settings().loadLatencyMin = net->settings().loadLatencyMax = 0.1f;
        net->settings().fillRate = fillRate;
        ads = world.CreateGameObject("ADSManager")->AddComponent<ADSManager>();
        Run(2.0f);  // initialised, loads asked 1 s later and answered
    }
    // One leave: the chance, then the advert (if any) runs out by itself and
    // the next one loads.
    bool Leave() {
        const bool shown = SceneGlobal::InterstitialChance();
        // The returned value and the network's own state must agree, whether or not an advert came
        // up.
        EXPECT_EQ(shown, net->IsFullScreenShowing());
        if (shown) {
            net->AbortFullScreen();
            // Enough for the next advert, which takes 0.1 s to load. Without this wait the next
            // leave might find none ready and the share would drop.
            Run(0.5f);
        }
        return shown;
    }
};

// 400 leaves, each with an interstitial ready: binomial(400, 0.3) has mean
// 120 and standard deviation 9.2; four deviations either side.
TEST_F(Interstitial, ShowsInAboutThirtyPercentOfLeaves) {
    MakeAds(1.0f);
    ASSERT_TRUE(ads->GetInterstitialADReady());
    for (uint64_t seed : {1u, 77u}) {
        Random::Seed(seed);
        int shown = 0;
        for (int i = 0; i < 400; ++i) {
            ASSERT_TRUE(ads->GetInterstitialADReady());
            shown += Leave() ? 1 : 0;
        }
        // Four deviations are 4 × 9.2, about 37, so any count from 84 to 156 passes.
        EXPECT_GT(shown, 120 - 37) << "seed " << seed;
        EXPECT_LT(shown, 120 + 37) << "seed " << seed;
    }
}

TEST_F(Interstitial, NeverWhenNoneIsLoaded) {
    MakeAds(0.0f);
    ASSERT_FALSE(ads->GetInterstitialADReady());
    Random::Seed(5);
    // With an advert ready about three leaves in ten would show one, so 200 refusals in a row
    // cannot be put down to the draw.
    for (int i = 0; i < 200; ++i) EXPECT_FALSE(Leave());
    EXPECT_EQ(CountLines("Showing InterstitialAd"), 0);
}

TEST_F(Interstitial, NeverWithoutAnAdvertManager) {
    Random::Seed(5);
    // One false could come from the draw alone, with a chance of 0.7. A hundred in a row would
    // have a chance of 0.7^100, so the missing manager must be the cause.
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(SceneGlobal::InterstitialChance());
}

}  // namespace
}  // namespace fronttest
