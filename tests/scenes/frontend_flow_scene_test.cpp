// The front end through the real scenes, driven by scripted taps and keys
// as a player (or a tool) drives the swish program.
#include <cstdio>

#include "engine/audio/Audio.h"
#include "engine/render/Render.h"
#include "engine/store/Store.h"
#include "game/frontend/FirstGameShow.h"
#include "game/frontend/MainUI.h"
#include "game/playui/FaildUI.h"
#include "game/services/ADSManager.h"
#include "game/services/DataManager.h"
#include "game/shared/GamePlayDatas.h"
#include "tests/scenes/frontend_scene_fixture.h"

namespace frontscene {
namespace {

// Taps a button now (a one-line script) and runs until the tap is answered.
void TapNow(GameRun& g, const std::string& name) {
    // Script times are absolute, so the tap is dated from the current clock. It falls 0.01 s
    // ahead, inside the 0.1 s run that follows. Each call therefore moves the clock on by 0.1 s,
    // which the timings of the callers include.
    g.Script(At(g.now() + 0.01, "tap " + name));
    g.RunFor(0.1);
}

// From the menu to a play scene, through the loading screen.
void EnterMode(GameRun& g, const std::string& button, const std::string& scene) {
    // The tap takes 0.1 s and the wait another second, so the play scene has been up for part of
    // that time on return. The assertion at the end leaves just this helper when it fails; the
    // calling test carries on.
    TapNow(g, button);
    g.RunFor(1.0);
    ASSERT_EQ(g.scene(), scene);
}

// ---------------------------------------------------------------- start-up
TEST(FrontEndScenes, BareStartReachesTheMenu) {
    TempStore store;
    GameRun g(store.str());
    g.Start();
    g.RunUntil(0.5);
    // The list keeps the order of the loads, so this also proves that the start scene came first
    // and that nothing was loaded twice.
    EXPECT_EQ(g.scenes, (std::vector<std::string>{"Start", "Main"}));
    for (const char* b : {"btnArcade", "btnDistance", "btnAudio", "btnGoogle"}) EXPECT_TRUE(g.ButtonReachable(b)) << b;
    EXPECT_TRUE(g.panels().empty()) << "no dialog up";
    ASSERT_TRUE(SceneGlobal::_instance);
    EXPECT_EQ(SceneGlobal::_instance->gameObject()->sceneName(), "DontDestroyOnLoad");
    ASSERT_TRUE(DataManager::_instance);
    EXPECT_FALSE(DataManager::_instance->bIsFirstInGame) << "the menu loaded the record";
    EXPECT_EQ(g.Count("null reference"), 0);
}

// ---------------------------------------------------------------- mode buttons
struct ModeCase {
    // Name of the button to tap in the menu, and below it the scene the tap must end in. The scene
    // also serves as the suffix of the generated test name.
    const char* button;
    const char* scene;
};
// GoogleTest finds this overload through the argument's namespace and prints the button name in
// failure messages; without it the parameter would be printed as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.button; }

class ModeButton : public ::testing::TestWithParam<ModeCase> {};

// Taps at 0.5 s and samples twice: at 0.6 s the loading screen must still be up, at 1.5 s the mode
// itself.
TEST_P(ModeButton, GoesThroughTheLoadingScreenToItsMode) {
    TempStore store;
    GameRun g(store.str(), 3, 0.0f);
    // The skip returns from the function it stands in, so it has to be in the test body and before
    // any step that needs the scene.
    if (!g.world.HasScene(GetParam().scene)) GTEST_SKIP() << GetParam().scene << " is not in this build yet";
    g.Start();
    g.Script(At(0.5, std::string("tap ") + GetParam().button));
    g.RunUntil(0.6);
    ASSERT_EQ(g.scene(), "Loading");
    GameObject* caption = g.world.Find("lblLoading");
    ASSERT_NE(caption, nullptr);
    // rfind with position 0 is a prefix test: it gives 0 when the text begins with "Loading" and
    // npos otherwise, so whatever follows the word does not matter.
    EXPECT_EQ(caption->GetComponent<Label>()->text.rfind("Loading", 0), 0u);
    g.RunUntil(1.5);
    EXPECT_EQ(g.scene(), GetParam().scene);
    EXPECT_EQ(g.Loads("Loading"), 1);
    // The requested scene name is still held after the arrival; it is not cleared by the loading
    // screen.
    EXPECT_EQ(SceneGlobal::STR_LOADSCENE, GetParam().scene);
}

// The last argument builds the test names. GoogleTest wants them unique within the suite and made
// of letters, digits or underscores, which these scene names satisfy.
INSTANTIATE_TEST_SUITE_P(Menu, ModeButton,
                         ::testing::Values(ModeCase{"btnArcade", "PlayArcade"}, ModeCase{"btnDistance", "Distance"},
                                           ModeCase{"btnClassic", "Menu"}),
                         [](const ::testing::TestParamInfo<ModeCase>& i) { return std::string(i.param.scene); });

// ---------------------------------------------------------------- leave-game dialog
class LeaveGame : public ::testing::TestWithParam<ModeCase> {};

// Runs one visit through both answers of the dialog: No must leave the same run in place, Yes must
// go back through the loading screen. The load counts at the end tell the two apart.
TEST_P(LeaveGame, ExitButtonOpensTheDialogNoResumesYesReturnsToTheMenu) {
    TempStore store;
    GameRun g(store.str(), 4, 0.0f);
    if (!g.world.HasScene(GetParam().scene)) GTEST_SKIP() << GetParam().scene << " is not in this build yet";
    g.Start();
    g.RunUntil(0.4);
    EnterMode(g, GetParam().button, GetParam().scene);
    // Base for the script times below. The entry into the mode has already used up more than a
    // second, so fixed times such as 0.5 would lie in the past.
    const double t = g.now();
    g.Script(At(t + 0.1, "key escape down") + At(t + 0.2, "key escape up") + At(t + 0.3, "key escape down") +
             At(t + 0.4, "key escape up"));
    g.RunFor(0.5);
    EXPECT_FALSE(g.PanelShown("GameExitUI")) << "the back key does nothing in play";
    TapNow(g, "btnGameExitUI");
    EXPECT_TRUE(g.PanelShown("GameExitUI"));
    TapNow(g, "btnNo");
    EXPECT_FALSE(g.PanelShown("GameExitUI"));
    // A full second is enough for a scene change to complete, as the entry above shows, so a
    // change wrongly started by No would be visible by now.
    g.RunFor(1.0);
    EXPECT_EQ(g.scene(), GetParam().scene) << "the run goes on";
    TapNow(g, "btnGameExitUI");
    EXPECT_TRUE(g.PanelShown("GameExitUI"));
    TapNow(g, "btnYes");
    EXPECT_EQ(g.scene(), "Loading");
    g.RunFor(1.0);
    EXPECT_EQ(g.scene(), "Main");
    // One loading screen on the way in and one on the way out. The mode's own count stays at 1,
    // which shows that No did not reload it.
    EXPECT_EQ(g.Loads("Loading"), 2);
    EXPECT_EQ(g.Loads(GetParam().scene), 1);
    EXPECT_EQ(g.Count("Showing InterstitialAd"), 0) << "none loaded";
}

INSTANTIATE_TEST_SUITE_P(Modes, LeaveGame,
                         ::testing::Values(ModeCase{"btnArcade", "PlayArcade"}, ModeCase{"btnDistance", "Distance"}),
                         [](const ::testing::TestParamInfo<ModeCase>& i) { return std::string(i.param.scene); });

// ---------------------------------------------------------------- end panel
// The panel is shown by hand, as the run's end shows it (the placeholder
// Distance scene has no run to end; PlayArcade's own tests end real runs).
void ShowEndPanel(GameRun& g) {
    // The panel is hidden at this point, yet its instance must already be set. It is read again at
    // each call, so after a retry the helper reaches the panel of the newly loaded scene.
    ASSERT_TRUE(FaildUI::instance);
    FaildUI::instance->ShowEndScore();
    FaildUI::instance->gameObject()->SetActive(true);
    g.RunFor(0.1);
    ASSERT_TRUE(g.PanelShown("FaildUI"));
}

class EndPanel : public ::testing::TestWithParam<ModeCase> {};

// Goes in, retries, then exits, with the end panel raised by hand before each of the two choices.
// The counts add up over the whole run, so each expected value includes the earlier steps.
TEST_P(EndPanel, RetryReloadsTheModeAndExitReturnsToTheMenu) {
    const std::string mode = GetParam().scene;
    TempStore store;
    GameRun g(store.str(), 5, 0.0f);
    if (!g.world.HasScene(mode)) GTEST_SKIP() << mode << " is not in this build yet";
    g.Start();
    g.RunUntil(0.4);
    EnterMode(g, GetParam().button, mode);
    ShowEndPanel(g);
    TapNow(g, "btnRetry");
    EXPECT_EQ(g.scene(), "Loading");
    g.RunFor(1.0);
    EXPECT_EQ(g.scene(), mode);
    // The first entry and the retry make 2 loads.
    EXPECT_EQ(g.Loads(mode), 2);
    EXPECT_FALSE(g.PanelShown("FaildUI")) << "a fresh scene: the panel starts hidden";
    ShowEndPanel(g);
    TapNow(g, "btnExit");
    g.RunFor(1.0);
    EXPECT_EQ(g.scene(), "Main");
    // Entry, retry and exit each pass through the loading screen: 3 in all.
    EXPECT_EQ(g.Loads("Loading"), 3);
}

INSTANTIATE_TEST_SUITE_P(Modes, EndPanel,
                         ::testing::Values(ModeCase{"btnArcade", "PlayArcade"}, ModeCase{"btnDistance", "Distance"}),
                         [](const ::testing::TestParamInfo<ModeCase>& i) { return std::string(i.param.scene); });

// ---------------------------------------------------------------- interstitial chance
// Leaves of all three kinds (dialog Yes, Retry, Exit), each with an
// interstitial loaded. An advert that starts suspends the game until its
// close button is tapped; the change of scene goes ahead under it.
int LeavesWithAdverts(GameRun& g, int rounds) {
    // Expects to begin in the menu with an interstitial ready, and ends each round in the menu
    // again, so rounds can follow one another. Returns how many of the rounds x 3 leaves showed an
    // advert.
    int shown = 0;
    auto leave = [&](const std::string& button) {
        // Each leave must start with an advert ready. Otherwise a leave without one would be
        // counted as a leave where chance decided against it, and the share would come out too
        // low.
        EXPECT_TRUE(ADSManager::_instance && ADSManager::_instance->GetInterstitialADReady());
        // The log count covers the whole run, so the difference across the tap tells whether this
        // particular leave showed an advert.
        const int before = g.Count("Showing InterstitialAd");
        TapNow(g, button);
        if (g.Count("Showing InterstitialAd") > before) {
            ++shown;
            EXPECT_TRUE(g.ads->IsFullScreenShowing());
            // Game time is suspended but the run's clock goes on, so the wait is still made with
            // RunFor before the close button is tapped.
            g.RunFor(5.1);
            TapNow(g, "btnAdClose");
            EXPECT_FALSE(g.ads->IsFullScreenShowing());
        }
        g.RunFor(2.5);  // through the loading screen; the next advert loads meanwhile
    };
    // A round enters the mode twice. The first visit ends with Yes; the second is retried, which
    // stays in the mode, and then ends with Exit.
    for (int i = 0; i < rounds; ++i) {
        TapNow(g, "btnDistance");
        g.RunFor(1.0);
        TapNow(g, "btnGameExitUI");
        leave("btnYes");
        EXPECT_EQ(g.scene(), "Main");
        TapNow(g, "btnDistance");
        g.RunFor(1.0);
        ShowEndPanel(g);
        leave("btnRetry");
        EXPECT_EQ(g.scene(), "Distance");
        ShowEndPanel(g);
        leave("btnExit");
        EXPECT_EQ(g.scene(), "Main");
    }
    return shown;
}

// 60 leaves: binomial(60, 0.3) has mean 18 and standard deviation 3.5.
TEST(FrontEndScenes, InterstitialShowsInAboutThirtyPercentOfLeaves) {
    TempStore store;
    GameRun g(store.str(), 11, 1.0f);
    g.Start();
    g.RunUntil(3.0);  // advert service initialised and both units loaded
    // 20 rounds of three leaves give the 60 trials that the figures above are based on.
    const int shown = LeavesWithAdverts(g, 20);
    // The accepted range is 7 to 29, about three standard deviations (11 / 3.5) to either side of
    // the mean. The fixed seed argument keeps the result the same from run to run.
    EXPECT_GE(shown, 18 - 11);
    EXPECT_LE(shown, 18 + 11);
    // Compares the tally of the leaves with the whole log: an advert shown at any other moment
    // would make the log count larger.
    EXPECT_EQ(g.Count("Showing InterstitialAd"), shown);
}

TEST(FrontEndScenes, NoInterstitialWhenNoneIsLoaded) {
    TempStore store;
    GameRun g(store.str(), 12, 0.0f);
    g.Start();
    g.RunUntil(3.0);
    // Stops here if an advert is loaded after all, since the zero count at the end would then
    // prove nothing about this case.
    ASSERT_FALSE(ADSManager::_instance->GetInterstitialADReady());
    for (int i = 0; i < 5; ++i) {
        TapNow(g, "btnDistance");
        g.RunFor(1.0);
        TapNow(g, "btnGameExitUI");
        TapNow(g, "btnYes");
        g.RunFor(1.0);
        ASSERT_EQ(g.scene(), "Main");
    }
    EXPECT_EQ(g.Count("Showing InterstitialAd"), 0);
    // One load per pass confirms that all five leaves really started from a play scene.
    EXPECT_EQ(g.Loads("Distance"), 5);
}

// ---------------------------------------------------------------- sound switch
TEST(FrontEndScenes, SoundButtonTwiceRestoresBothIconsAndBothFlags) {
    TempStore store;
    GameRun g(store.str());
    g.Start();
    // Both taps are scripted in advance; the readings at 0.45, 0.7 and 1.2 s fall before, between
    // and after them.
    g.Script(At(0.5, "tap btnAudio") + At(1.0, "tap btnAudio"));
    g.RunUntil(0.45);
    MainUI* menu = MainUI::_instance.get();
    ASSERT_NE(menu, nullptr);
    // Reads the two objects afresh at each call. As a pair they must always be opposite: (true,
    // false) for sound on, (false, true) for off.
    auto icons = [&] { return std::make_pair(menu->sprAudioOn->activeSelf(), menu->sprAudioOff->activeSelf()); };
    EXPECT_EQ(icons(), std::make_pair(true, false));
    g.RunUntil(0.7);
    EXPECT_EQ(icons(), std::make_pair(false, true));
    // The switch has to change the saved record and the play state together, so both flags are
    // checked after each tap.
    EXPECT_FALSE(DataManager::_instance->bIsSound);
    EXPECT_FALSE(GamePlayDatas::b_Sound);
    g.RunUntil(1.2);
    EXPECT_EQ(icons(), std::make_pair(true, false));
    EXPECT_TRUE(DataManager::_instance->bIsSound);
    EXPECT_TRUE(GamePlayDatas::b_Sound);
}

// ---------------------------------------------------------------- quitting
TEST(FrontEndScenes, QuitDialogYesEndsTheRunAndTheRecordIsSaved) {
    TempStore store;
    {
        // The inner block destroys the run before the save file is opened, so the check below
        // reads what was written to disk and not what is still in memory.
        GameRun g(store.str());
        g.Start();
        // Sound is on in a fresh store, so switching it off first puts a value in the record that
        // differs from the default and can be recognised later.
        g.Script(At(0.5, "tap btnAudio") + At(1.0, "key escape down") + At(1.1, "key escape up") +
                 At(1.5, "tap btnQuitYes"));
        // Ten seconds is just an upper limit. The tap at 1.5 s must end the loop long before,
        // which the clock check below confirms.
        g.RunUntil(10);
        EXPECT_TRUE(g.world.quitRequested());
        EXPECT_LT(g.now(), 1.7) << "the loop ends right after the tap";
        g.Quit();
    }
    SaveStore s;
    s.Open(store.str() + "/" + kSaveFileName);
    // Comparing with an optional tells a stored false from a missing key, which would give an
    // empty optional.
    EXPECT_EQ(s.GetBool("bIsSound"), std::optional<bool>(false));
}

// ---------------------------------------------------------------- bad input
TEST(FrontEndBadInput, TwoButtonsTappedInOneFrameMakeOneSceneChange) {
    TempStore store;
    GameRun g(store.str());
    g.Start();
    // All three taps carry the same time, so they are due in the same frame. The scene change
    // asked for by the first must win, with no second load and no dialog from the others.
    g.Script(At(0.5, "tap btnDistance") + At(0.5, "tap btnAudio") + At(0.5, "tap btnGoogle"));
    g.RunUntil(2.0);
    EXPECT_EQ(g.Loads("Loading"), 1);
    EXPECT_EQ(g.scene(), "Distance");
    EXPECT_TRUE(g.panels().empty());
}

TEST(FrontEndBadInput, TapsWhileLoadingChangeNothing) {
    TempStore store;
    GameRun g(store.str());
    g.Start();
    // The first tap starts the load. The next two name menu buttons, and the last is a press at a
    // screen position, so it needs no button of that name to exist.
    g.Script(At(0.5, "tap btnDistance") + At(0.56, "tap btnDistance") + At(0.6, "tap btnArcade") +
             At(0.7, "press 0.75 0.55") + At(0.75, "release 0.75 0.55"));
    g.RunUntil(2.0);
    EXPECT_EQ(g.Loads("Loading"), 1);
    EXPECT_EQ(g.Loads("Distance"), 1);
    EXPECT_EQ(g.scene(), "Distance");
}

TEST(FrontEndBadInput, BackKeyHammeredInTheMenuLeavesOneDialogThatStillCloses) {
    TempStore store;
    GameRun g(store.str());
    g.Start();
    std::string script;
    // Six presses 0.1 s apart, each held for 0.05 s: the first goes down at 0.5 s and the last
    // comes up at 1.05 s, well before the press that follows at 1.3 s.
    for (int i = 0; i < 6; ++i) script += At(0.5 + 0.1 * i, "key escape down") + At(0.55 + 0.1 * i, "key escape up");
    script += At(1.3, "press 0.8 0.55") + At(1.35, "release 0.8 0.55");  // on btnArcade, behind the dialog
    g.Script(script);
    g.RunUntil(1.5);
    // Comparing the whole list shows both that the dialog is up and that the repeated key has not
    // stacked a second one.
    EXPECT_EQ(g.panels(), std::vector<std::string>{"ExitUI"});
    EXPECT_FALSE(g.ButtonReachable("btnArcade")) << "the dialog covers the menu";
    EXPECT_EQ(g.scene(), "Main");
    TapNow(g, "btnQuitNo");
    EXPECT_TRUE(g.panels().empty());
    EXPECT_FALSE(g.world.quitRequested());
    TapNow(g, "btnDistance");
    g.RunFor(1.0);
    EXPECT_EQ(g.scene(), "Distance");
    // A single loading screen, the one from the last tap: the press behind the dialog was not kept
    // and carried out later.
    EXPECT_EQ(g.Loads("Loading"), 1);
}

TEST(FrontEndBadInput, BackKeyDuringLoadingDoesNothing) {
    TempStore store;
    GameRun g(store.str());
    g.Start();
    // The key goes down at 0.6 s and up at 0.75 s; the check at 0.7 s confirms that the loading
    // screen is showing while it is held.
    g.Script(At(0.5, "tap btnDistance") + At(0.6, "key escape down") + At(0.75, "key escape up"));
    g.RunUntil(0.7);
    ASSERT_EQ(g.scene(), "Loading");
    g.RunUntil(2.0);
    EXPECT_EQ(g.scene(), "Distance");
    EXPECT_TRUE(g.panels().empty()) << "no dialog opened by a key pressed while loading";
    EXPECT_EQ(g.Loads("Loading"), 1);
}

TEST(FrontEndBadInput, UnknownTargetLogsOnceAndStaysInTheMenu) {
    TempStore store;
    GameRun g(store.str());
    g.Start();
    g.RunUntil(0.5);
    // Asks for the scene from inside a frame update, as game code would. The flag limits it to one
    // request; without it the request would repeat each frame and the single log line expected
    // below could not be checked.
    struct Ask : Component {
        bool done = false;
        void Update() override {
            if (!done) SceneGlobal::LoadViaLoading("Nowhere");
            done = true;
        }
    };
    // Log lines before this index belong to the start-up and are left out of the count.
    const size_t before = g.lines.size();
    g.world.CreateGameObject("Asker")->AddComponent<Ask>();
    g.RunFor(1.5);
    EXPECT_EQ(g.scene(), "Main");
    EXPECT_EQ(g.Loads("Loading"), 0);
    int mentions = 0;
    // The comparison adds 1 for each line that contains the name, so a line that mentions it twice
    // still counts once.
    for (size_t i = before; i < g.lines.size(); ++i) mentions += g.lines[i].find("Nowhere") != std::string::npos;
    EXPECT_EQ(mentions, 1);
    EXPECT_TRUE(g.panels().empty());
    EXPECT_TRUE(g.ButtonReachable("btnArcade"));
}

// ---------------------------------------------------------------- first-game hint
TEST(FrontEndScenes, FirstGameHintOncePerFreshStore) {
    TempStore store;
    // Enters the arcade mode from the menu and reports whether the hint is up shortly afterwards.
    // The caller must be in the menu; the run is a parameter because two different runs use it.
    auto hintShownIn = [&](GameRun& g) {
        EnterMode(g, "btnArcade", "PlayArcade");
        g.RunFor(0.3);  // 0.3 s after the set-up; three passes of 0.5 s
        return FirstGameShow::instance && FirstGameShow::instance->gameObject()->activeSelf();
    };
    {
        GameRun g(store.str());
        if (!g.world.HasScene("PlayArcade")) GTEST_SKIP() << "PlayArcade is not in this build yet";
        g.Start();
        g.RunUntil(0.4);
        EXPECT_TRUE(hintShownIn(g)) << "first game of a fresh store";
        TapNow(g, "btnGameExitUI");
        TapNow(g, "btnYes");
        g.RunFor(1.0);
        ASSERT_EQ(g.scene(), "Main");
        // The first game must have marked the hint as seen in the running program, without a
        // restart.
        EXPECT_FALSE(hintShownIn(g)) << "second game, same run";
        g.Quit();
    }
    // Opens the same store after the first run has quit and been destroyed, so the hint can stay
    // away only if the mark was saved.
    GameRun again(store.str());
    again.Start();
    again.RunUntil(0.4);
    EXPECT_FALSE(hintShownIn(again)) << "after a restart";
}

// ---------------------------------------------------------------- music
// Each scene's tune follows the record's music switch each time the scene
// starts, whatever the play state held from the scene before.
class SceneMusic : public ::testing::TestWithParam<const char*> {};

TEST_P(SceneMusic, FollowsTheRecordsSwitchAtEveryStart) {
    TempStore store;
    GameRun g(store.str());
    g.Start();
    g.RunUntil(0.5);
    ASSERT_EQ(g.scene(), "Main");
    // Covers both directions of the switch, on after off and off after on, within one run.
    for (bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        DataManager::_instance->bIsMusic = on;  // as the settings switch leaves it
        // Set to the opposite on purpose: a scene that trusted the old play state instead of the
        // record would then give the wrong answer in each pass.
        GamePlayDatas::b_Music = !on;
        // Loaded directly, without the loading screen. For "Main" this starts the scene that is
        // already there anew.
        g.world.LoadScene(GetParam());
        g.RunFor(0.3);
        ASSERT_EQ(g.scene(), GetParam());
        GameObject* music = g.world.Find("Music");
        ASSERT_TRUE(music);
        EXPECT_EQ(music->GetComponent<AudioSource>()->isPlaying(), on);
        EXPECT_EQ(GamePlayDatas::b_Music, on);
    }
}

INSTANTIATE_TEST_SUITE_P(FrontEndScenes, SceneMusic, ::testing::Values("Main", "PlayArcade", "Distance"),
                         [](const auto& info) { return std::string(info.param); });

// ---------------------------------------------------------------- banner
// The banner shows on the menu, clear of every button at every screen shape,
// is gone for the whole of a run and comes back with the menu.
struct BannerCase {
    int width, height;
};
void PrintTo(const BannerCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class MenuBanner : public ::testing::TestWithParam<BannerCase> {};

// Strict comparisons, so rectangles that merely share an edge do not overlap: one ending at x =
// 0.5 and one starting at 0.5 give false.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

TEST_P(MenuBanner, ShowsOnTheMenuClearOfItsButtonsAndNeverOverPlay) {
    TempStore store;
    GameRun g(store.str(), 5, 1.0f);
    // The size is set before the start, so the menu is laid out for this shape from its first
    // frame.
    g.world.screen() = Screen{GetParam().width, GetParam().height};
    g.Start();
    auto banner = [&] { return g.world.System<LocalAdNetwork>().viewState().bannerVisible; };
    g.RunUntil(4.0);  // the network starts, the manager asks a second later, the banner loads within 2 s
    ASSERT_EQ(g.scene(), "Main");
    ASSERT_TRUE(banner());
    GameObject* strip = g.world.Find("AdBanner");
    ASSERT_TRUE(strip && strip->activeInHierarchy());
    const Rect r = strip->GetComponent<RectTransform>()->GetViewportRect();
    EXPECT_GE(r.x, 0);
    EXPECT_LE(r.xMax(), 1);
    EXPECT_NEAR(r.y, 0, 1e-4) << "at the bottom";
    const auto buttons = g.world.System<UiSystem>().ActiveButtons();
    // Guards the loop below, which would pass without checking anything if no buttons were
    // reported.
    EXPECT_GE(buttons.size(), 4u);
    for (const ButtonInfo& b : buttons) EXPECT_FALSE(Overlap(r, b.viewport)) << b.name;

    TapNow(g, "btnArcade");
    ASSERT_EQ(g.scene(), "Loading");
    // Checked as early as the loading screen: the banner must go when the menu is left, not when
    // play begins.
    EXPECT_FALSE(banner()) << "gone with the menu";
    g.RunFor(1.0);
    ASSERT_EQ(g.scene(), "PlayArcade");
    g.RunFor(2.0);
    EXPECT_FALSE(banner()) << "not during play";
    TapNow(g, "btnGameExitUI");
    TapNow(g, "btnYes");
    g.RunFor(1.0);
    ASSERT_EQ(g.scene(), "Main");
    EXPECT_TRUE(banner()) << "back with the menu";
}

// The manager's own first request, answered while the run has already
// begun, is taken down at once.
TEST(FrontEndScenes, BannerThatLoadsDuringPlayIsTakenDown) {
    TempStore store;
    GameRun g(store.str(), 5, 1.0f);
    g.Start();
    // Leaves the menu before the manager has made its first request, so the answer arrives during
    // the arcade run.
    g.RunUntil(0.3);
    EnterMode(g, "btnArcade", "PlayArcade");
    // 300 steps of 1/60 s make 5 s of play. Checking after each step catches a banner that is up
    // for a single frame, which one look at the end would miss.
    for (int i = 0; i < 5 * 60; ++i) {
        g.RunFor(1.0 / 60);
        ASSERT_FALSE(g.world.System<LocalAdNetwork>().viewState().bannerVisible) << g.now();
    }
    // Without this the test would also pass if no banner had ever been requested.
    EXPECT_GE(g.Count("Showing Banner"), 1) << "the manager did ask";
}

// The classic scenes have no banner place of their own: the banner goes
// with the main menu, also when the manager's first request is answered
// while the player is already in a classic court.
TEST(FrontEndScenes, BannerIsNeverOverTheClassicModes) {
    // At 4.0 s the banner is already up and must be removed on leaving; at 0.3 s it has not been
    // requested yet and must not appear later.
    for (double leaveAt : {4.0, 0.3}) {
        SCOPED_TRACE(leaveAt);
        TempStore store;
        GameRun g(store.str(), 5, 1.0f);
        g.Start();
        g.RunUntil(leaveAt);
        ASSERT_EQ(g.scene(), "Main");
        const auto banner = [&] { return g.world.System<LocalAdNetwork>().viewState().bannerVisible; };
        if (leaveAt > 1) {
            ASSERT_TRUE(banner());
        }
        // The classic mode takes two steps: the menu button leads to a menu scene of its own, and
        // a button there leads to the court. The helper checks the scene after each.
        EnterMode(g, "btnClassic", "Menu");
        EnterMode(g, "ArcadeButton", "gameArcade");
        for (int i = 0; i < 4 * 60; ++i) {
            g.RunFor(1.0 / 60);
            ASSERT_FALSE(banner()) << g.now();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MenuBanner,
                         ::testing::Values(BannerCase{1280, 720}, BannerCase{720, 1280}, BannerCase{800, 600},
                                           BannerCase{2560, 1080}),
                         [](const auto& info) {
                             // Gives names such as "1280x720"; the letter between the numbers
                             // keeps them valid as test names.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// ---------------------------------------------------------------- arena lights
// The menu court's arena lights: light-beam meshes, blended, standing
// between the wall and the court and reaching down to the floor.
TEST(FrontEndScenes, MenuCourtHasArenaLightsBetweenTheWallAndTheCourt) {
    TempStore store;
    GameRun g(store.str());
    g.Start();
    g.RunUntil(0.3);
    ASSERT_EQ(g.scene(), "Main");
    const float wallZ = g.world.Find("Wall")->transform()->position().z;
    // The position is the centre of the box, so half its height is added to reach the surface.
    const float floorTop = g.world.Find("floor")->transform()->position().y + 1;  // a box 2 high
    int beams = 0;
    for (MeshRenderer* mr : g.world.FindObjectsOfType<MeshRenderer>()) {
        // The search returns the renderers of the whole scene, so the beams are picked out by
        // object name.
        if (mr->gameObject()->name() != "ArenaLight") continue;
        ++beams;
        EXPECT_TRUE(mr->sharedMaterial && mr->sharedMaterial->transparent());
        const Vector3 p = mr->transform()->position();
        // Depth grows away from the viewer: the wall has the larger z, and a beam must lie between
        // it and the 1.5 checked next.
        EXPECT_LT(p.z, wallZ);
        EXPECT_GT(p.z, 1.5f) << "behind the hoop and the ball's plane";
        const float foot = p.y + mr->mesh->boundsMin().y;  // a fan of a few degrees barely shortens it
        EXPECT_NEAR(foot, floorTop, 0.5f);
    }
    // Also keeps the test from passing when the loop has found no beam at all.
    EXPECT_GE(beams, 4);
}

}  // namespace
}  // namespace frontscene
