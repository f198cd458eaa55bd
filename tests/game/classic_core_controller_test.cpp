// The classic game controller and menu: the run's state machine, pause and
// time scale, the keys, the broadcasts to the mode controller, and the
// preferences (defaults, switches, clearing, surviving a restart of the game).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/store/Store.h"
#include "engine/ui/UI.h"
#include "game/classic/MenuController.h"
#include "tests/game/classic_core_fixture.h"

namespace classictest {
namespace {

using State = GameController::State;

// ---------------------------------------------------------------- state machine
enum class Act { StartPlay, TogglePause, Complete };

// One row of the run table: the acts are applied in order to a freshly loaded court, and the
// remaining fields are what must hold after the last one. States in between are not checked, so a
// new intermediate rule needs its own row, as Paused and Resumed have.
struct StateCase {
    const char* name;
    std::vector<Act> acts;
    State state;
    bool playing;
    float timeScale;
    bool pauseShown;
    bool completeShown;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class ControllerStates : public ClassicFixture, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ControllerStates, FollowTheRunTable) {
    Load();
    // The acts call the controller directly and no frame runs between them, so the table covers
    // only what the calls themselves change. The Resumed row, for instance, goes StartPlay (1.5),
    // pause (0), pause again (back to 1.5).
    for (Act a : GetParam().acts) {
        if (a == Act::StartPlay) controller()->StartPlay();
        if (a == Act::TogglePause) controller()->togglePause();
        if (a == Act::Complete) controller()->Complete();
    }
    const StateCase& c = GetParam();
    EXPECT_EQ(controller()->gameState, c.state);
    EXPECT_EQ(controller()->isPlaying, c.playing);
    EXPECT_FLOAT_EQ(world.time().timeScale, c.timeScale);
    EXPECT_EQ(controller()->pausePanel->activeSelf(), c.pauseShown);
    EXPECT_EQ(controller()->completePanel->activeSelf(), c.completeShown);
}

// The name generator at the end turns each row's name into part of the test's name, so names must
// be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Classic, ControllerStates,
    ::testing::Values(
        StateCase{"Loaded", {}, State::StartUp, false, 1.5f, false, false},
        StateCase{"PauseBeforeStartIsIgnored", {Act::TogglePause}, State::StartUp, false, 1.5f, false, false},
        StateCase{"Started", {Act::StartPlay}, State::InGame, true, 1.5f, false, false},
        StateCase{"Paused", {Act::StartPlay, Act::TogglePause}, State::Paused, false, 0, true, false},
        StateCase{
            "Resumed", {Act::StartPlay, Act::TogglePause, Act::TogglePause}, State::InGame, true, 1.5f, false, false},
        StateCase{"Completed", {Act::StartPlay, Act::Complete}, State::Complete, false, 1.5f, false, true},
        StateCase{"PauseAfterCompleteIsIgnored",
                  {Act::StartPlay, Act::Complete, Act::TogglePause},
                  State::Complete,
                  false,
                  1.5f,
                  false,
                  true},
        // Complete leaves the time scale alone: completed while paused, it stays stopped.
        StateCase{"CompletedWhilePaused",
                  {Act::StartPlay, Act::TogglePause, Act::Complete},
                  State::Complete,
                  false,
                  0,
                  true,
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClassicFixture, EscapePausesOnlyARunInGame) {
    Load();
    KeyDown(KeyCode::Escape);
    KeyUp(KeyCode::Escape);
    EXPECT_EQ(controller()->gameState, State::StartUp);
    controller()->StartPlay();
    KeyDown(KeyCode::Escape);
    EXPECT_EQ(controller()->gameState, State::Paused);
    EXPECT_FLOAT_EQ(world.time().timeScale, 0);
    KeyUp(KeyCode::Escape);
    // This press has to be seen while the time scale is 0, otherwise a paused run could not be
    // resumed from the keyboard. The release before it makes it a new press rather than a held
    // key.
    KeyDown(KeyCode::Escape);
    EXPECT_EQ(controller()->gameState, State::InGame);
}

// The count comes from BuildCourt, which adds one to builds each time the scene is built: one for
// Load plus one for each of the three held frames gives 4. The held key therefore has to outlive
// the reloads it causes.
TEST_F(ClassicFixture, HoldingRReloadsTheSceneEveryFrame) {
    Load();
    ASSERT_EQ(builds, 1);
    // Queued directly because the KeyDown helper also runs a frame, which would add a fourth
    // reload to the three counted below.
    input->Queue(InputEvent::KeyDown(KeyCode::R));
    Frames(3);
    EXPECT_EQ(builds, 4);
    input->Queue(InputEvent::KeyUp(KeyCode::R));
    Frames(3);
    EXPECT_EQ(builds, 4);
    EXPECT_EQ(controller()->gameState, State::StartUp);
}

TEST_F(ClassicFixture, LoadMenuRestoresThePlaySpeedWhenLeavingAPausedRun) {
    std::string loaded;
    world.RegisterScene("Menu", [&](World& w) { loaded = w.activeSceneName(); });
    Load();
    controller()->StartPlay();
    controller()->togglePause();
    controller()->loadMenu();
    EXPECT_EQ(loaded, "Menu");
    EXPECT_FLOAT_EQ(world.time().timeScale, 1.5f);
}

// ---------------------------------------------------------------- broadcasts
// Stands in for a mode controller below the game controller.
class ModeListener : public Component {
public:
    // Static because the listeners are made inside the scene builder, where the test holds no
    // pointer to them. ResetStatics does not touch these two members, so each test sets them
    // before Load.
    static inline std::vector<std::string> calls;
    static inline bool startAtOnce = false;  // a hidden help panel starts the run at once
    ModeListener() {
        // The controller's broadcast finds its receivers by this string, so renaming it on one
        // side alone would silence the call.
        RegisterInvoke("ShowStartPanel", [this] {
            calls.push_back("show");
            // Runs in the middle of the controller's broadcast, so GameController::data must
            // already be set by the time the broadcast goes out.
            if (startAtOnce) GameController::data->StartPlay();
        });
        RegisterInvoke("HideStartPanel", [] { calls.push_back("hide"); });
    }
};

TEST_F(ClassicFixture, BroadcastsReachTheModeControllerBelowAtCreationAndAtStart) {
    ModeListener::calls.clear();
    ModeListener::startAtOnce = false;
    // BuildCourt calls extra last, when the controller object already exists and Find can reach
    // it. It must be assigned before Load, since the first broadcast is sent during the load.
    extra = [](World& w) {
        GameObject* gc = w.Find("GameController");
        w.CreateGameObject("Mode", gc->transform())->AddComponent<ModeListener>();
        // Not below the controller: never told.
        w.CreateGameObject("Elsewhere")->AddComponent<ModeListener>();
    };
    Load();
    // Comparing the whole list also covers the listener outside the controller: had it been told
    // too, the list would read show, show.
    EXPECT_EQ(ModeListener::calls, std::vector<std::string>{"show"});
    controller()->StartPlay();
    EXPECT_EQ(ModeListener::calls, (std::vector<std::string>{"show", "hide"}));
}

// A run started from the help-panel broadcast itself must be a run in game:
// pause works in it, and the first ball comes on the next frame.
TEST_F(ClassicFixture, ARunStartedDuringCreationIsInGameAndCanBePaused) {
    ModeListener::calls.clear();
    ModeListener::startAtOnce = true;
    // Here the listener sits on the controller's own object rather than on a child, and the
    // broadcast must reach it there as well.
    extra = [](World& w) { w.Find("GameController")->AddComponent<ModeListener>(); };
    Load();
    // Put back before the checks so that the flag cannot leak into a later test. The run has
    // already started inside Load by now.
    ModeListener::startAtOnce = false;
    // StartPlay ran inside the creation broadcast, so this fails if the controller sets StartUp
    // after sending it.
    EXPECT_EQ(controller()->gameState, State::InGame);
    EXPECT_TRUE(controller()->isPlaying);
    Frame();
    EXPECT_TRUE(shooter()->currentBall);
    controller()->togglePause();
    EXPECT_EQ(controller()->gameState, State::Paused);
}

// ---------------------------------------------------------------- read-out
TEST_F(ClassicFixture, MaxHeightReadOutShowsTheBallsRecordOnlyWithTheSpecialCamera) {
    Load();
    Ball* ball = StartWithBallAt({50, 40, 0});
    ASSERT_TRUE(ball);
    // The switch shows and hides the label's parent, which the court builds inactive, and not the
    // label itself.
    Transform* container = controller()->maxHeightTxt->transform()->parent();
    controller()->switchMaxHeightUI();
    EXPECT_FALSE(container->gameObject()->activeSelf());

    AdaptiveCamera::extraMode = true;
    controller()->switchMaxHeightUI();
    EXPECT_TRUE(container->gameObject()->activeSelf());
    ball->maxHeight = 3.5f;
    // Update is called by hand instead of running a frame, so nothing else can change the ball's
    // record between setting it and reading the text.
    controller()->Update();
    EXPECT_EQ(controller()->maxHeightTxt->text, "3.50 M");
    // The nearest float to 12.345 lies slightly above it, so two decimals round up to 12.35.
    ball->maxHeight = 12.345f;
    controller()->Update();
    EXPECT_EQ(controller()->maxHeightTxt->text, "12.35 M");
}

// ---------------------------------------------------------------- preferences
TEST_F(ClassicFixture, AbsentPreferencesReadTheirDefaults) {
    Load();
    EXPECT_FLOAT_EQ(AudioListener::volume(world), 1);  // "sound" 1
    EXPECT_FALSE(shooter()->inverseAim);               // "inverseAim" 0
    // Reading a default must not store it: after a full load every key is still absent.
    for (const char* key : ClassicPrefs::kAllKeys) EXPECT_FALSE(prefs().HasKey(key)) << key;
    // The same absent key gives 1 or 0 depending on the default its caller passes, so the two
    // constants are not interchangeable.
    EXPECT_EQ(prefs().GetInt(ClassicPrefs::kDistanceBestScore, ClassicPrefs::kDistanceBestScoreStartDefault), 1);
    EXPECT_EQ(prefs().GetInt(ClassicPrefs::kDistanceBestScore, ClassicPrefs::kDistanceBestScoreCompareDefault), 0);
}

TEST_F(ClassicFixture, StoredSoundOffSilencesThePlaySceneAndStoredInverseAimTurnsTheShooter) {
    // Both are stored before Load because the scene picks them up while it is being created.
    prefs().SetInt(ClassicPrefs::kSound, 0);
    prefs().SetInt(ClassicPrefs::kInverseAim, 1);
    Load();
    EXPECT_FLOAT_EQ(AudioListener::volume(world), 0);
    EXPECT_TRUE(shooter()->inverseAim);
}

TEST_F(ClassicFixture, SwitchAimLastsUntilTheReloadAndLeavesThePreference) {
    Load();
    controller()->switchAim();
    EXPECT_TRUE(shooter()->inverseAim);
    EXPECT_FALSE(prefs().HasKey(ClassicPrefs::kInverseAim));
    // Restart builds a new shooter, which reads the untouched preference. The shooter() helper
    // looks it up through the controller on each call, so the next line sees the new one and not a
    // stale pointer.
    controller()->Restart();
    EXPECT_FALSE(shooter()->inverseAim);
}

TEST_F(ClassicFixture, ClearPreferencesForgetsEveryKeyAndReloads) {
    // Only the presence of each key matters in this test, not the value 7.
    for (const char* key : ClassicPrefs::kAllKeys) prefs().SetInt(key, 7);
    Load();
    controller()->StartPlay();
    controller()->ClearPreferences();
    for (const char* key : ClassicPrefs::kAllKeys) EXPECT_FALSE(prefs().HasKey(key)) << key;
    // One build from Load and one from ClearPreferences. The run was started in between so that
    // StartUp below can only come from the reload.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(controller()->gameState, State::StartUp);
}

// ---------------------------------------------------------------- menu
class ClassicMenuFixture : public ClassicFixture {
protected:
    MenuController* menu = nullptr;
    Toggle* sound = nullptr;
    Toggle* aim = nullptr;
    std::vector<std::string> loads;

    void MakeMenu() {
        for (const char* s : {"gameArcade", "gameTimeAttack", "gameDistance"})
            world.RegisterScene(s, [this](World& w) { loads.push_back(w.activeSceneName()); });
        // The menu component is added before its panel and toggles are assigned, so the batch
        // stays open until all the wiring is done.
        world.BeginBatch();
        GameObject* g = world.CreateGameObject("Menu");
        menu = g->AddComponent<MenuController>();
        menu->panelSettings = world.CreateGameObject("PanelSettings");
        menu->panelSettings->SetActive(false);
        sound = world.CreateGameObject("SoundToggle")->AddComponent<Toggle>();
        aim = world.CreateGameObject("AimToggle")->AddComponent<Toggle>();
        aim->SetIsOnWithoutNotify(true);  // the opposite of what the menu must show
        menu->soundToggle = sound;
        menu->inverseAimToggle = aim;
        world.EndBatch();
    }
};

struct SoundCase {
    const char* name;
    int stored;  // -1: absent
    bool shownOn;
    int written;  // by switchSound
};
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class MenuSound : public ClassicMenuFixture, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(MenuSound, ToggleShowsTheStoredValueAndTheSwitchFlipsIt) {
    const SoundCase& c = GetParam();
    if (c.stored >= 0) prefs().SetInt(ClassicPrefs::kSound, c.stored);
    MakeMenu();
    EXPECT_EQ(sound->isOn(), c.shownOn);
    EXPECT_FALSE(aim->isOn());
    menu->switchSound();
    // The fallback of -1 is neither switch value, so a switch that wrote nothing fails here
    // instead of passing as 0. StrayFive shows as off, so its flip writes 1 and the volume becomes
    // 1 at once.
    EXPECT_EQ(prefs().GetInt(ClassicPrefs::kSound, -1), c.written);
    EXPECT_FLOAT_EQ(AudioListener::volume(world), static_cast<float>(c.written));
}

INSTANTIATE_TEST_SUITE_P(Classic, MenuSound,
                         ::testing::Values(SoundCase{"Absent", -1, true, 0}, SoundCase{"On", 1, true, 0},
                                           SoundCase{"Off", 0, false, 1},
                                           // Anything but 1 counts as off.
                                           SoundCase{"StrayFive", 5, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Despite its name, switchShadow flips inverseAim. From absent, which counts as 0, three calls
// give 1, 0, 1, and the last value is what the loaded shooter reads.
TEST_F(ClassicMenuFixture, SwitchShadowFlipsTheStoredAimThatTheNextPlaySceneReads) {
    MakeMenu();
    menu->switchShadow();
    EXPECT_EQ(prefs().GetInt(ClassicPrefs::kInverseAim, -1), 1);
    menu->switchShadow();
    EXPECT_EQ(prefs().GetInt(ClassicPrefs::kInverseAim, -1), 0);
    menu->switchShadow();
    Load();
    EXPECT_TRUE(shooter()->inverseAim);
}

TEST_F(ClassicMenuFixture, ModeButtonsLoadTheirScenesAndSettingsToggleThePanel) {
    MakeMenu();
    menu->switchSettings();
    EXPECT_TRUE(menu->panelSettings->activeSelf());
    menu->switchSettings();
    EXPECT_FALSE(menu->panelSettings->activeSelf());
    menu->StartArcadeMode();
    // Starting a mode leaves the menu's scene, so a new menu is made, and the pointers refreshed,
    // before the next button is tried.
    MakeMenu();
    menu->StartTimeAttackMode();
    MakeMenu();
    menu->StartDistanceMode();
    EXPECT_EQ(loads, (std::vector<std::string>{"gameArcade", "gameTimeAttack", "gameDistance"}));
}

// The preferences live in the save store's file: a best and a switch written
// in one run of the game are there in the next.
TEST(ClassicPreferencesStore, WritesSurviveARestartOfTheGame) {
    // The process id keeps test processes running at the same time out of each other's directory.
    // The removal below clears leftovers from an earlier process with the same id.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("swish_classic_prefs_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        World w;
        w.System<SaveStoreService>().OpenIn(dir.string());
        auto& p = w.System<ClassicPreferences>();
        p.SetInt(ClassicPrefs::kArcadeBestScore, 75);
        p.SetInt(ClassicPrefs::kSound, 0);
        p.SetInt(ClassicPrefs::kDistanceHideHelp, 1);
        // Deleting midway checks two things in the second world: the sound and help keys stay
        // gone, and the best score is the later 123, not the 75 written before.
        p.DeleteAll();
        p.SetInt(ClassicPrefs::kArcadeBestScore, 123);
    }
    {
        // The first world has been destroyed at the end of its block, so whatever this one reads
        // must have come from the directory.
        World w;
        w.System<SaveStoreService>().OpenIn(dir.string());
        auto& p = w.System<ClassicPreferences>();
        EXPECT_EQ(p.GetInt(ClassicPrefs::kArcadeBestScore, 0), 123);
        EXPECT_FALSE(p.HasKey(ClassicPrefs::kSound));
        EXPECT_FALSE(p.HasKey(ClassicPrefs::kDistanceHideHelp));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace classictest
