// The main menu (set-up order, best lines, sound switch, back key), the
// dialogs and play panels, the reset button and the first-game hint.
#include "engine/store/Store.h"
#include "game/classic/ClassicPrefs.h"
#include "game/frontend/ExitUI.h"
#include "game/frontend/FirstGameShow.h"
#include "game/frontend/GameExitUI.h"
#include "game/frontend/MainSceneManager.h"
#include "game/frontend/MainUI.h"
#include "game/frontend/PlayUI.h"
#include "game/frontend/ResetAllData.h"
#include "game/pools/PoolsManager.h"
#include "game/services/DataManager.h"
#include "game/shared/GamePlayDatas.h"
#include "game/shared/GamePublicObjects.h"
#include "tests/game/frontend_fixture.h"

namespace fronttest {
namespace {

// Builds small scenes by hand in a stepped World and checks what the front-end components leave
// behind in active flags, label texts, log lines, the save store and the scene name. The fixtures
// wire component fields between BeginBatch and EndBatch, so the references are in place when the
// set-up runs. Tests then act through button clicks, queued keys or direct handler calls. A scene
// change goes through the Loading scene, so the target is read only after about a second of
// frames. The record, the sound flag and the target scene name are reached through statics, which
// outlive single objects.
Button* MakeButton(World& w, const std::string& name) {
    GameObject* g = w.CreateGameObject(name);
    g->AddComponent<RectTransform>();
    g->AddComponent<Image>();
    return g->AddComponent<Button>();
}

// ---------------------------------------------------------------- menu
class Menu : public FrontFixture {
protected:
    DataManager* data = nullptr;
    MainUI* menu = nullptr;
    GameObject* quit = nullptr;

    // The menu's objects in one batch, as a scene load makes them; the
    // record's stored values are written before the set-up loads them.
    void Build(bool bIsSound = true, int64_t bestScore = 0, int64_t bestMeter = 0) {
        auto& store = world.System<SaveStoreService>().store();
        store.SetBool("bIsSound", bIsSound);
        // A zero is written as a real entry, so the FreshInstall row tests stored zeros and not
        // absent keys.
        store.SetInt64("lBestScore", bestScore);
        store.SetInt64("lBestMeter", bestMeter);
        // Starts as the opposite of the stored value, so a matching b_Sound after the set-up
        // proves that it was written: with bIsSound false it starts true and has to become false.
        GamePlayDatas::b_Sound = !bIsSound;  // left over from a previous scene
        // Component fields are still empty when AddComponent returns. The batch holds the set-up
        // back until they are filled, and it has run by the time EndBatch returns, so callers can
        // check results without a tick.
        world.BeginBatch();
        MakeHolder();
        data = world.CreateGameObject("DataManager")->AddComponent<DataManager>();
        GameObject* shared = world.CreateGameObject("Shared");
        shared->AddComponent<PoolsManager>();
        // The set-up test reads this red back as colBallNomalColor, so the material has to be
        // assigned before the batch ends.
        shared->AddComponent<GamePublicObjects>()->matBallNomal = Material::Create(ShaderKind::Lit, Colors::red);
        quit = world.CreateGameObject("ExitUI");
        auto* exitUi = quit->AddComponent<ExitUI>();
        exitUi->btnYes = MakeButton(world, "btnQuitYes");
        exitUi->btnNo = MakeButton(world, "btnQuitNo");
        exitUi->btnYes->transform()->SetParent(quit->transform());
        exitUi->btnNo->transform()->SetParent(quit->transform());
        GameObject* panel = world.CreateGameObject("MainUI");
        menu = panel->AddComponent<MainUI>();
        menu->btnArcade = MakeButton(world, "btnArcade");
        menu->btnDistance = MakeButton(world, "btnDistance");
        menu->btnAudio = MakeButton(world, "btnAudio");
        menu->btnGoogle = MakeButton(world, "btnGoogle");
        menu->sprAudioOn = world.CreateGameObject("sprAudioOn");
        menu->sprAudioOff = world.CreateGameObject("sprAudioOff");
        menu->ExitUI = quit;
        menu->objBestScore = world.CreateGameObject("objBestScore");
        menu->objBestMeters = world.CreateGameObject("objBestMeters");
        menu->txtBestScore = menu->objBestScore->AddComponent<Label>();
        menu->txtBestMeters = menu->objBestMeters->AddComponent<Label>();
        // A marker text: a label that still reads "untouched" was never written to, which hiding
        // its object alone would not show.
        menu->txtBestScore->text = "untouched";
        menu->txtBestMeters->text = "untouched";
        menu->btnClassic = MakeButton(world, "btnClassic");
        menu->objBestClassic = world.CreateGameObject("objBestClassic");
        menu->txtBestClassic = menu->objBestClassic->AddComponent<Label>();
        menu->txtBestClassic->text = "untouched";
        panel->AddComponent<MainSceneManager>();
        world.EndBatch();
    }
    // Holds only when exactly one icon is active and it is the right one; both shown or both
    // hidden fails for either argument.
    bool IconsSay(bool on) const {
        return menu->sprAudioOn->activeSelf() == on && menu->sprAudioOff->activeSelf() == !on;
    }
};

// With the sound stored as off, a copy made before the load would pick up the record's default,
// which is on, and both b_Sound and the icons would show the wrong state.
TEST_F(Menu, SetUpLoadsTheRecordBeforeTheSoundSwitchIsCopiedAndShown) {
    Build(/*bIsSound=*/false);
    EXPECT_FALSE(data->bIsFirstInGame) << "the record was loaded";
    EXPECT_FALSE(data->bIsSound);
    EXPECT_FALSE(GamePlayDatas::b_Sound) << "copied after the load, not the default";
    EXPECT_TRUE(IconsSay(false));
    EXPECT_EQ(GamePublicObjects::_instance->colBallNomalColor, Colors::red);
    EXPECT_EQ(CountLines("MainSceneManager"), 0) << "every step found its object";
}

// The round trip on, off, on compares the icons, the record's flag and the static flag after each
// click, so one of them falling out of step is noticed.
TEST_F(Menu, SoundButtonTwiceRestoresBothIconsAndBothFlags) {
    Build(true);
    ASSERT_TRUE(IconsSay(true));
    ASSERT_TRUE(GamePlayDatas::b_Sound);
    menu->btnAudio->onClick.Invoke();
    EXPECT_TRUE(IconsSay(false));
    EXPECT_FALSE(data->bIsSound);
    EXPECT_FALSE(GamePlayDatas::b_Sound);
    EXPECT_TRUE(data->bIsMusic) << "the music switch is not touched";
    menu->btnAudio->onClick.Invoke();
    EXPECT_TRUE(IconsSay(true));
    EXPECT_TRUE(data->bIsSound);
    EXPECT_TRUE(GamePlayDatas::b_Sound);
}

// Score and metres are judged independently, so each has its own shown flag and text: 4521 with 0
// shows the score line and hides the metres line.
struct BestCase {
    const char* name;
    int64_t score, meter;
    bool scoreShown, meterShown;
    const char* scoreText;
    const char* meterText;
};
// GoogleTest finds PrintTo by argument-dependent lookup and prints the case name on a failure
// instead of the struct's raw bytes.
void PrintTo(const BestCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds GetParam to a fixture that already derives from testing::Test;
// TestWithParam would bring in a second Test base.
class BestLines : public Menu, public ::testing::WithParamInterface<BestCase> {};

// A value of 1 or more shows its line; 0 or less hides the object and leaves the label's text
// alone.
TEST_P(BestLines, ShownFromOneWithPlainDigits) {
    const BestCase& c = GetParam();
    Build(true, c.score, c.meter);
    EXPECT_EQ(menu->objBestScore->activeSelf(), c.scoreShown);
    EXPECT_EQ(menu->objBestMeters->activeSelf(), c.meterShown);
    EXPECT_EQ(menu->txtBestScore->text, c.scoreText);
    EXPECT_EQ(menu->txtBestMeters->text, c.meterText);
}

// The large values catch a cut to 32 bits: 4294967297 is 2^32 + 1 and would turn into "Best 1m",
// still shown and looking plausible, while 5000000000 would turn into 705032704.
INSTANTIATE_TEST_SUITE_P(Values, BestLines,
                         ::testing::Values(BestCase{"FreshInstall", 0, 0, false, false, "untouched", "untouched"},
                                           BestCase{"One", 1, 1, true, true, "Best 1", "Best 1m"},
                                           BestCase{"ScoreOnly", 4521, 0, true, false, "Best 4521", "untouched"},
                                           BestCase{"NoGrouping", 1234567, 100000, true, true, "Best 1234567",
                                                    "Best 100000m"},
                                           BestCase{"Beyond32Bits", 5000000000LL, 4294967297LL, true, true,
                                                    "Best 5000000000", "Best 4294967297m"},
                                           BestCase{"NegativeHides", -3, -1, false, false, "untouched", "untouched"}),
                         [](const ::testing::TestParamInfo<BestCase>& i) { return std::string(i.param.name); });

// The classic bests come from the classic modes' own preferences.
struct ClassicBestCase {
    const char* name;
    int arcade, timeAttack, distance;  // < 0: never stored
    bool shown;
    const char* text;
};
void PrintTo(const ClassicBestCase& c, std::ostream* os) { *os << c.name; }

class ClassicBestLines : public Menu, public ::testing::WithParamInterface<ClassicBestCase> {};

// Bests below 1 are left out and the rest are joined by line breaks without blank lines: 120, 45
// and 7 give three lines, while 0, 45 and no distance give just "Time Attack 45". Only the
// distance carries the "m".
TEST_P(ClassicBestLines, ListTheBestsOfAtLeastOneInModeOrder) {
    const ClassicBestCase& c = GetParam();
    auto& prefs = world.System<ClassicPreferences>();
    // A negative number leaves its key out of the preferences, while 0 is stored, so NeverPlayed
    // and AllZero reach the same hidden line from different contents.
    for (auto [key, value] : {std::pair{ClassicPrefs::kArcadeBestScore, c.arcade},
                              std::pair{ClassicPrefs::kTimeAttackBestScore, c.timeAttack},
                              std::pair{ClassicPrefs::kDistanceBestScore, c.distance}})
        if (value >= 0) prefs.SetInt(key, value);
    // The preferences have to be filled before this call, because the menu reads them during its
    // set-up and nothing later in the test refreshes the label.
    Build();
    EXPECT_EQ(menu->objBestClassic->activeSelf(), c.shown);
    EXPECT_EQ(menu->txtBestClassic->text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Values, ClassicBestLines,
                         ::testing::Values(ClassicBestCase{"NeverPlayed", -1, -1, -1, false, "untouched"},
                                           ClassicBestCase{"AllZero", 0, 0, 0, false, "untouched"},
                                           ClassicBestCase{"TimeAttackOnly", 0, 45, -1, true, "Time Attack 45"},
                                           ClassicBestCase{"DistanceOfOne", -1, -1, 1, true, "Distance 1m"},
                                           ClassicBestCase{"All", 120, 45, 7, true,
                                                           "Arcade 120\nTime Attack 45\nDistance 7m"},
                                           ClassicBestCase{"NegativeSkipped", -5, 3, 0, true, "Time Attack 3"}),
                         [](const ::testing::TestParamInfo<ClassicBestCase>& i) { return std::string(i.param.name); });

// Neither holding the key for ten frames nor pressing it three more times may toggle the dialog or
// enable it again.
TEST_F(Menu, BackKeyHeldShowsTheQuitDialogOnceAndKeepsIt) {
    Build();
    world.Tick(0.01f);
    ASSERT_FALSE(quit->activeSelf()) << "hidden at creation";
    int enables = 0;
    // Counts activations, because activeSelf alone cannot tell a dialog that stayed visible from
    // one that was hidden and shown again between two checks.
    struct Count : Component {
        int* n = nullptr;
        void OnEnable() override { ++*n; }
    };
    // The dialog must be inactive here: n is set only after AddComponent returns, and an OnEnable
    // running inside that call would write through a null pointer.
    quit->AddComponent<Count>()->n = &enables;
    Key(KeyCode::Escape, true);
    Frames(10);
    EXPECT_TRUE(quit->activeSelf());
    Key(KeyCode::Escape, false);
    Frames(2);
    EXPECT_TRUE(quit->activeSelf()) << "releasing the key does not hide it";
    for (int i = 0; i < 3; ++i) {  // pressed again and again
        Key(KeyCode::Escape, true);
        Frames(2);
        Key(KeyCode::Escape, false);
        Frames(2);
    }
    EXPECT_TRUE(quit->activeSelf());
    EXPECT_EQ(enables, 1);
}

TEST_F(Menu, QuitDialogNoHidesAndYesAsksTheAppToQuit) {
    Build();
    world.Tick(0.01f);
    Key(KeyCode::Escape, true);
    Frames(2);
    Key(KeyCode::Escape, false);
    Frames(2);
    auto* exitUi = quit->GetComponent<ExitUI>();
    exitUi->btnNo->onClick.Invoke();
    EXPECT_FALSE(quit->activeSelf());
    EXPECT_FALSE(world.quitRequested());
    quit->SetActive(true);  // shown a second time: handlers are not attached again
    // Attaching on each showing would make this 2, and one click would then run the Yes handler
    // twice.
    EXPECT_EQ(exitUi->btnYes->onClick.listenerCount(), 1);
    exitUi->btnYes->onClick.Invoke();
    EXPECT_TRUE(world.quitRequested());
}

// Clicks from inside a frame, as the UI delivers them (a load asked outside
// a frame would happen at once, under the caller's feet).
struct ClickInFrame : Component {
    // A Ref tests false once its object is destroyed, which is why Update checks each one before
    // clicking.
    std::vector<Ref<Button>> buttons;
    void Update() override {
        for (auto& b : buttons)
            if (b) b->onClick.Invoke();
        // Makes the clicks one-shot; without it the component would click again in each later
        // frame and keep asking for loads.
        buttons.clear();
    }
};

struct ModeButtonCase {
    const char* scene;
    // A pointer to the member, not to a button, since the table of cases exists before a test has
    // built its menu; the test resolves it with menu->*c.button.
    Ref<Button> MainUI::*button;
};
void PrintTo(const ModeButtonCase& c, std::ostream* os) { *os << c.scene; }

class ModeButtons : public Menu, public ::testing::WithParamInterface<ModeButtonCase> {};

// A click stores the target in STR_LOADSCENE and asks for Loading, which is active after one tick.
// The loading screen then moves on to the stored target within the following second.
TEST_P(ModeButtons, WriteTheirTargetAndLoadTheLoadingScreen) {
    const ModeButtonCase& c = GetParam();
    // The target only has to exist under its name, so its builder creates nothing.
    world.RegisterScene(c.scene, [](World&) {});
    Build();
    world.Tick(0.01f);
    world.CreateGameObject("Clicker")->AddComponent<ClickInFrame>()->buttons = {menu->*c.button};
    world.Tick(0.01f);
    EXPECT_EQ(SceneGlobal::STR_LOADSCENE, c.scene);
    EXPECT_EQ(world.activeSceneName(), "Loading");
    Run(1.0f);
    EXPECT_EQ(world.activeSceneName(), c.scene);
}

// The scene names double as test names, so they must be unique and made of letters, digits or
// underscores. btnClassic leads to "Menu", which is a different scene from the "Main" that the
// leave-game dialog returns to.
INSTANTIATE_TEST_SUITE_P(Menu, ModeButtons,
                         ::testing::Values(ModeButtonCase{"PlayArcade", &MainUI::btnArcade},
                                           ModeButtonCase{"Distance", &MainUI::btnDistance},
                                           ModeButtonCase{"Menu", &MainUI::btnClassic}),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST_F(Menu, BothModeButtonsInOneFrameMakeOneSceneChange) {
    world.RegisterScene("PlayArcade", [](World&) {});
    world.RegisterScene("Distance", [](World&) {});
    Build();
    world.Tick(0.01f);
    // Both clicks fall into one Update, Distance first. The second overwrites the target while the
    // load of Loading is still pending, so there is one load and it ends in PlayArcade.
    world.CreateGameObject("Clicker")->AddComponent<ClickInFrame>()->buttons = {menu->btnDistance, menu->btnArcade};
    Run(1.0f);
    EXPECT_EQ(CountLoads("Loading"), 1);
    EXPECT_EQ(world.activeSceneName(), "PlayArcade") << "the last target written";
}

TEST_F(Menu, LeaderboardButtonDoesNothingWhileNotSignedIn) {
    Build();
    world.Tick(0.01f);
    const size_t before = lines.size();
    menu->btnGoogle->onClick.Invoke();
    Frames(5);
    EXPECT_EQ(lines.size(), before) << "no message";
    // Build creates its objects without loading a scene, so the name is empty from the start and a
    // load caused by the click would fill it.
    EXPECT_TRUE(world.activeSceneName().empty());
    EXPECT_EQ(loads.size(), 0u);
}

// Reset asks first; No changes nothing; Yes restores the record's defaults,
// writes the line and saves at once (the store has them before any focus loss).
TEST_F(Menu, ResetAsksFirstAndOnlyYesRestoresTheDefaults) {
    // Sound, bests, first-game flag and music are all moved away from their defaults first, so the
    // checks after Yes can pass only if the reset wrote each of them.
    Build(false, 50, 7);
    data->bFirstGame = false;
    data->bIsMusic = false;
    GameObject* confirm = world.CreateGameObject("ResetUI");
    world.BeginBatch();
    auto* reset = world.CreateGameObject("btnReset")->AddComponent<ResetAllData>();
    // Has to be assigned inside the batch, because the set-up hides the confirmation through this
    // reference.
    reset->objConfirm = confirm;
    world.EndBatch();
    EXPECT_FALSE(confirm->activeSelf()) << "the confirmation starts hidden";
    auto& store = world.System<SaveStoreService>().store();
    // Marks where the log stood, so lines from the set-up count neither against No nor towards the
    // single line expected from Yes.
    const size_t before = lines.size();

    reset->OnClick();
    EXPECT_TRUE(confirm->activeSelf());
    reset->OnNo();
    EXPECT_FALSE(confirm->activeSelf());
    EXPECT_EQ(lines.size(), before);
    EXPECT_EQ(data->lBestScore, 50);
    EXPECT_FALSE(data->bFirstGame);

    reset->OnClick();
    reset->OnYes();
    EXPECT_FALSE(confirm->activeSelf());
    EXPECT_EQ(std::count(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end(), "game: ResetallData"), 1);
    EXPECT_EQ(data->lBestScore, 0);
    EXPECT_EQ(data->lBestMeter, 0);
    EXPECT_TRUE(data->bFirstGame) << "the first-game hint comes back";
    EXPECT_TRUE(data->bIsSound);
    EXPECT_TRUE(data->bIsMusic);
    EXPECT_TRUE(GamePlayDatas::b_Sound);
    // The fallbacks are deliberately wrong answers: an absent key yields -1 or false and fails, so
    // the defaults must really have been written to the store.
    EXPECT_EQ(store.GetInt64("lBestScore").value_or(-1), 0);
    EXPECT_EQ(store.GetInt64("lBestMeter").value_or(-1), 0);
    EXPECT_EQ(store.GetBool("bFirstGame").value_or(false), true);
}

// ---------------------------------------------------------------- leave-game dialog
class LeaveGame : public FrontFixture {
protected:
    GameExitUI* dialog = nullptr;
    PlayUI* panel = nullptr;
    void Build() {
        // Asked outside a frame, so the load is done before the next line and the objects below
        // are created in the new scene.
        world.LoadScene("Target");
        world.BeginBatch();
        MakeHolder();
        GameObject* d = world.CreateGameObject("GameExitUI");
        dialog = d->AddComponent<GameExitUI>();
        dialog->btnYes = MakeButton(world, "btnYes");
        dialog->btnNo = MakeButton(world, "btnNo");
        panel = world.CreateGameObject("PlayUI")->AddComponent<PlayUI>();
        panel->btnGameExitUI = MakeButton(world, "btnGameExitUI");
        // Panel and dialog work on the same object: the panel's exit button activates it and the
        // dialog's No deactivates it.
        panel->objGameExitUI = d;
        world.EndBatch();
        world.Tick(0.01f);
    }
    bool Shown() const { return dialog->gameObject()->activeSelf(); }
};

TEST_F(LeaveGame, HiddenAtCreationOpenedByTheExitButtonHiddenByNo) {
    Build();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(PlayUI::_instance.get(), panel);
    panel->btnGameExitUI->onClick.Invoke();
    EXPECT_TRUE(Shown());
    panel->btnGameExitUI->onClick.Invoke();
    EXPECT_TRUE(Shown()) << "showing a visible dialog changes nothing";
    dialog->btnNo->onClick.Invoke();
    EXPECT_FALSE(Shown());
    // Gives a load wrongly asked for by No time to happen before the scene name is read.
    Frames(20);
    EXPECT_EQ(world.activeSceneName(), "Target") << "the run goes on";
}

// Unlike in the main menu, Escape opens nothing here. The check sits inside the loop because a
// toggling dialog would be hidden again after an even number of presses.
TEST_F(LeaveGame, BackKeyInPlayDoesNothing) {
    Build();
    for (int i = 0; i < 4; ++i) {
        Key(KeyCode::Escape, true);
        Frames(2);
        Key(KeyCode::Escape, false);
        Frames(2);
        EXPECT_FALSE(Shown()) << "press " << i;
    }
    EXPECT_EQ(CountLoads("Loading"), 0);
}

TEST_F(LeaveGame, YesAfterReopeningChangesSceneOnceToTheMenu) {
    Build();
    panel->OnOpenGameExitUI();
    dialog->OnNo();
    panel->OnOpenGameExitUI();  // second show: handlers were attached once
    EXPECT_EQ(dialog->btnYes->onClick.listenerCount(), 1);
    // Clicked outside a frame, so the scene may already have been replaced on return; from here on
    // only static and world state is read, not the dialog or the panel.
    dialog->btnYes->onClick.Invoke();
    EXPECT_EQ(SceneGlobal::STR_LOADSCENE, "Main");
    Run(1.0f);
    EXPECT_EQ(CountLoads("Loading"), 1);
    EXPECT_EQ(world.activeSceneName(), "Main");
}

// DistancePlayUI keeps an _instance of its own, but needs only its own exit button and a reference
// to the dialog object to share the dialog with PlayUI.
TEST_F(LeaveGame, DistancePanelOpensTheSameDialog) {
    Build();
    world.BeginBatch();
    auto* dist = world.CreateGameObject("DistancePlayUI")->AddComponent<DistancePlayUI>();
    dist->btnGameExitUI = MakeButton(world, "btnGameExitUI2");
    dist->objGameExitUI = dialog->gameObject();
    world.EndBatch();
    EXPECT_EQ(DistancePlayUI::_instance.get(), dist);
    dist->btnGameExitUI->onClick.Invoke();
    EXPECT_TRUE(Shown());
}

// ---------------------------------------------------------------- first-game hint
class Hint : public FrontFixture {
protected:
    // One play scene's worth: the record (already loaded) and the hint with its finger.
    FirstGameShow* Scene() {
        // Replaces the previous scene, so a hint returned by an earlier call must not be used
        // after this.
        world.LoadScene("Target");
        world.BeginBatch();
        // The record survives loads: a copy is made only for the first scene.
        if (!DataManager::_instance) world.CreateGameObject("DataManager")->AddComponent<DataManager>();
        GameObject* hint = world.CreateGameObject("FirstGameShow");
        auto* show = hint->AddComponent<FirstGameShow>();
        GameObject* finger = world.CreateGameObject("Finger", hint->transform());
        show->recttranFinger = finger->AddComponent<RectTransform>();
        world.EndBatch();
        // Runs for each scene, even when the record already exists. The second games below depend
        // on it leaving a cleared bFirstGame cleared.
        DataManager::_instance->InitAllData();
        return show;
    }
};

TEST_F(Hint, FreshStoreShowsItOnceThenNeverInAnyLaterGame) {
    FirstGameShow* show = Scene();
    EXPECT_FALSE(show->gameObject()->activeSelf()) << "hidden at creation";
    show->InitAll();
    // This run and the next bracket the 0.3 s delay: still hidden at 0.29 s, visible at 0.31 s.
    Run(0.29f);
    EXPECT_FALSE(show->gameObject()->activeSelf());
    Run(0.02f);
    ASSERT_TRUE(show->gameObject()->activeSelf()) << "0.3 s after the set-up";
    EXPECT_FALSE(DataManager::_instance->bFirstGame) << "cleared when it starts";
    // Three restart passes from (200, -70) to (-90, 110), 0.5 s each.
    Run(0.25f);
    // A quarter of a second is half a pass, so the finger is midway: x = (200 - 90) / 2 = 55 and y
    // = (-70 + 110) / 2 = 20.
    EXPECT_NEAR(show->recttranFinger->anchoredPosition.x, 55, 3);
    EXPECT_NEAR(show->recttranFinger->anchoredPosition.y, 20, 2);
    Run(0.5f);
    // One whole pass later the finger is at the midpoint again; had it stopped at the end of the
    // first pass, x would be -90.
    EXPECT_NEAR(show->recttranFinger->anchoredPosition.x, 55, 3) << "second pass started again from the start";
    // 0.25 + 0.5 + 0.7 = 1.45 s, and the next run makes it 1.55 s, so the two checks lie on either
    // side of 3 x 0.5 = 1.5 s.
    Run(0.70f);
    EXPECT_TRUE(show->gameObject()->activeSelf()) << "still on its third pass at 1.45 s";
    Run(0.1f);
    EXPECT_FALSE(show->gameObject()->activeSelf()) << "hidden after 1.5 s";

    // The next game, whichever mode, with the same record: nothing.
    FirstGameShow* next = Scene();
    next->InitAll();
    Run(2.0f);
    EXPECT_FALSE(next->gameObject()->activeSelf());
}

TEST_F(Hint, LeavingDuringTheHintStillCountsAsShown) {
    FirstGameShow* show = Scene();
    show->InitAll();
    // Stops about 0.2 s into the hint, which would otherwise stay until 0.3 + 1.5 = 1.8 s.
    Run(0.5f);
    ASSERT_TRUE(show->gameObject()->activeSelf());
    world.LoadScene("Main");  // left mid-hint
    world.Tick(0.01f);
    ASSERT_TRUE(DataManager::_instance);
    EXPECT_FALSE(DataManager::_instance->bFirstGame);
    world.SendApplicationQuit();
    // Compared as an optional, so a key that was never saved fails too; falling back to false
    // would hide that.
    EXPECT_EQ(world.System<SaveStoreService>().store().GetBool("bFirstGame"), std::optional<bool>(false))
        << "saved as shown";
    FirstGameShow* next = Scene();
    next->InitAll();
    // One second lies between 0.3 s and 1.8 s, so a hint that started wrongly would be visible at
    // the check.
    Run(1.0f);
    EXPECT_FALSE(next->gameObject()->activeSelf());
}

}  // namespace
}  // namespace fronttest
