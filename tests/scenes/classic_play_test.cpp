// The classic scenes as the app runs them: every scene loads with its pieces
// wired, and real throws through the real courts are judged by the real
// balls.
#include "game/services/DataManager.h"
#include "game/services/PlayerSettings.h"
#include "tests/scenes/classic_scene_fixture.h"

namespace classicscene {
namespace {

// ---------------------------------------------------------------- loading
struct SceneCase {
    const char* scene;
    bool help;  // the help panel shows at the start (fresh preferences)
};
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.scene; }

class ClassicScenes : public ClassicRun, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(ClassicScenes, LoadWithTheirPiecesWired) {
    const SceneCase& c = GetParam();
    Load(c.scene);
    EXPECT_EQ(run.world.activeSceneName(), c.scene);
    EXPECT_EQ(run.Count("Error"), 0);
    ASSERT_TRUE(run.world.Find("ring"));
    EXPECT_EQ(run.world.FindWithTag("ring"), run.world.Find("ring"));
    if (std::string(c.scene) == "Menu") {
        EXPECT_TRUE(run.world.FindObjectOfType<MenuController>());
        EXPECT_TRUE(run.world.FindObjectOfType<AutoThrow>());
        EXPECT_FALSE(GameController::data);
        return;
    }
    ASSERT_TRUE(gc());
    ASSERT_TRUE(shooter());
    EXPECT_EQ(shooter()->trajectoryPoints.size(), 60u);
    EXPECT_EQ(gc()->gameState, GameController::State::StartUp);
    EXPECT_FLOAT_EQ(run.world.time().timeScale, 1.5f);
    EXPECT_EQ(run.PanelShown("StartPanel"), c.help);
    EXPECT_FALSE(run.PanelShown("PausePanel"));
    EXPECT_FALSE(run.PanelShown("CompletePanel"));
    // The camera starts with its left edge on the pivot.
    Camera& cam = run.camera();
    EXPECT_NEAR(cam.WorldToViewportPoint({T::kLeftPivotX, 0, 0}).x, 0, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Classic, ClassicScenes,
                         ::testing::Values(SceneCase{"Menu", false}, SceneCase{"gameArcade", true},
                                           SceneCase{"gameTimeAttack", true}, SceneCase{"gameDistance", true}),
                         [](const auto& info) { return std::string(info.param.scene); });

// ---------------------------------------------------------------- Arcade
TEST_F(ClassicRun, ArcadeLobScoresAndTheNextBallComes) {
    Load("gameArcade");
    StartRun();
    EXPECT_FALSE(run.PanelShown("StartPanel"));
    auto* arcade = run.world.FindObjectOfType<ControllerArcade>();
    ASSERT_TRUE(arcade);
    Outcomes o;
    GameObject* first = shooter()->currentBall.get();
    const float distance = first->GetComponent<Ball>()->distance;
    Throw(LobDrag());
    ASSERT_TRUE(AwaitOutcome(o, 0));
    EXPECT_EQ(o.goals, 1);
    EXPECT_EQ(o.fails, 0);
    // A basket pays at least the distance, truncated.
    EXPECT_GE(arcade->score, static_cast<int>(distance));
    ASSERT_TRUE(run.RunUntil([&] { return shooter()->currentBall.get() != first; }, 2));
    EXPECT_FALSE(shooter()->isBallThrown);
    // The scored ball fades out and goes back to the store.
    EXPECT_TRUE(run.RunUntil([&] { return !first->activeSelf(); }, 5));
    EXPECT_EQ(o.goals, 1);
}

TEST_F(ClassicRun, ArcadeShortThrowIsAMissThatCostsABall) {
    Load("gameArcade");
    StartRun();
    auto* arcade = run.world.FindObjectOfType<ControllerArcade>();
    Outcomes o;
    Throw(LobDrag() * 0.6f);
    ASSERT_TRUE(AwaitOutcome(o, 0));
    EXPECT_EQ(o.fails, 1);
    EXPECT_EQ(o.goals, 0);
    EXPECT_EQ(arcade->currentBallsCount, arcade->startBallsCount - 1);
}

TEST_F(ClassicRun, ArcadeScoresFromAcrossTheSpawnArea) {
    Load("gameArcade");
    StartRun();
    Outcomes o;
    int scored = 0;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(run.RunUntil([&] { return shooter()->currentBall && !shooter()->isBallThrown; }, 3));
        run.RunFor(0.8);  // the zoom for the new ball
        const int before = o.goals + o.fails;
        Throw(LobDrag(50 + 3 * i));
        ASSERT_TRUE(AwaitOutcome(o, before));
        scored = o.goals;
    }
    // Solved lobs from anywhere in the box at 50..65 degrees all go in.
    EXPECT_EQ(scored, 6);
}

// ---------------------------------------------------------------- Time Attack
TEST_F(ClassicRun, TimeAttackBasketAddsScoreAndAFreshBallFollows) {
    Load("gameTimeAttack");
    StartRun();
    auto* ta = run.world.FindObjectOfType<ControllerTimeAttack>();
    ASSERT_TRUE(ta);
    Outcomes o;
    GameObject* first = shooter()->currentBall.get();
    Throw(LobDrag());
    ASSERT_TRUE(AwaitOutcome(o, 0));
    EXPECT_EQ(o.goals, 1);
    EXPECT_GT(ta->score, 0);
    EXPECT_TRUE(shooter()->currentBall.get() != first);
}

// ---------------------------------------------------------------- Distance
TEST_F(ClassicRun, DistanceBasketMovesTheShooterBackAndAMissEndsARunAtOne) {
    Load("gameDistance");
    StartRun();
    auto* dist = run.world.FindObjectOfType<ControllerDistance>();
    ASSERT_TRUE(dist);
    ASSERT_EQ(dist->distance, 1);
    EXPECT_NEAR(shooter()->currentBall->transform()->position().x, 0, 1e-4f);
    Outcomes o;
    Throw(LobDrag());
    ASSERT_TRUE(AwaitOutcome(o, 0));
    ASSERT_EQ(o.goals, 1);
    const int expected = o.clear ? 3 : 11;  // +2 clean, +10 off the rim
    EXPECT_EQ(dist->distance, expected);
    ASSERT_TRUE(run.RunUntil([&] { return shooter()->currentBall && !shooter()->isBallThrown; }, 3));
    EXPECT_NEAR(shooter()->currentBall->transform()->position().x, 2.5f * static_cast<float>(expected), 1e-3f);

    // From there, a run of misses brings the player back to 0: the run ends.
    for (int i = 0; i < expected; ++i) {
        ASSERT_TRUE(run.RunUntil([&] { return shooter()->currentBall && !shooter()->isBallThrown; }, 3)) << i;
        run.RunFor(0.8);
        const int before = o.goals + o.fails;
        Throw(LobDrag() * 0.5f);
        ASSERT_TRUE(AwaitOutcome(o, before)) << i;
    }
    EXPECT_EQ(dist->distance, 0);
    EXPECT_EQ(gc()->gameState, GameController::State::Complete);
    EXPECT_TRUE(run.RunUntil([&] { return run.PanelShown("CompletePanel"); }, 1));
}

TEST_F(ClassicRun, DistanceLadderScoresFarBack) {
    Load("gameDistance");
    StartRun();
    auto* dist = run.world.FindObjectOfType<ControllerDistance>();
    Outcomes o;
    // Jump the ladder to 40 steps (x = 100): the rules place the next ball there.
    dist->UpdateDistance(39);
    ASSERT_TRUE(run.RunUntil([&] { return shooter()->currentBall->transform()->position().x > 99; }, 3));
    ASSERT_TRUE(run.RunUntil([&] { return !AdaptiveCamera::needResize; }, 3));
    run.RunFor(0.5);
    EXPECT_NEAR(shooter()->currentBall->transform()->position().x, 100, 1e-3f);
    const int before = dist->distance;
    Throw(LobDrag(50));
    ASSERT_TRUE(AwaitOutcome(o, 0));
    EXPECT_EQ(o.goals, 1);
    EXPECT_GT(dist->distance, before);
}

// ---------------------------------------------------------------- help panel preference
TEST_F(ClassicRun, HiddenHelpStartsTheRunAtOnceUntilThePreferencesAreCleared) {
    run.world.System<ClassicPreferences>().SetInt(ClassicPrefs::kArcadeHideHelp, 1);
    Load("gameArcade");
    EXPECT_FALSE(run.PanelShown("StartPanel"));
    EXPECT_EQ(gc()->gameState, GameController::State::InGame);
    ASSERT_TRUE(shooter()->currentBall);
    // A run started that way pauses like any other.
    ASSERT_TRUE(run.TapButton("PauseButton"));
    EXPECT_TRUE(run.PanelShown("PausePanel"));
    ASSERT_TRUE(run.TapButton("ResetButton"));
    run.Frame();
    EXPECT_FALSE(run.world.System<ClassicPreferences>().HasKey(ClassicPrefs::kArcadeHideHelp));
    EXPECT_TRUE(run.PanelShown("StartPanel"));
    EXPECT_EQ(gc()->gameState, GameController::State::StartUp);
}

// ---------------------------------------------------------------- pause
TEST_F(ClassicRun, PauseButtonStopsTheGameAndEscapeResumesIt) {
    Load("gameArcade");
    StartRun();
    ASSERT_TRUE(run.TapButton("PauseButton"));
    EXPECT_EQ(gc()->gameState, GameController::State::Paused);
    EXPECT_TRUE(run.PanelShown("PausePanel"));
    EXPECT_FLOAT_EQ(run.world.time().timeScale, 0);
    run.world.System<Input>().Queue(InputEvent::KeyDown(KeyCode::Escape));
    run.Frame();
    EXPECT_EQ(gc()->gameState, GameController::State::InGame);
    EXPECT_FALSE(run.PanelShown("PausePanel"));
}

TEST_F(ClassicRun, AFocusLossInPlayPausesAndOnlyInPlay) {
    Load("gameArcade");
    auto focusLost = [&] {
        run.world.System<Input>().Queue(InputEvent::FocusLost());
        run.Frame();
    };
    focusLost();  // before the run starts: nothing to pause
    EXPECT_EQ(gc()->gameState, GameController::State::StartUp);
    StartRun();
    focusLost();
    EXPECT_EQ(gc()->gameState, GameController::State::Paused);
    EXPECT_FLOAT_EQ(run.world.time().timeScale, 0);
    focusLost();  // a second loss does not toggle it back
    EXPECT_EQ(gc()->gameState, GameController::State::Paused);
}

// Quick taps on the pause and resume buttons: a second tap lands where the
// resume button was after the panel closed under it. A tap is not a drag and
// never spends a ball.
TEST_F(ClassicRun, PauseResumeTapsSpendNoBall) {
    Load("gameArcade");
    StartRun();
    auto* arcade = run.world.FindObjectOfType<ControllerArcade>();
    ASSERT_TRUE(arcade);
    Input& in = run.world.System<Input>();
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(run.TapButton("PauseButton"));
        const auto resume = run.world.System<UiSystem>().ButtonCentreViewport("ResumeButton");
        ASSERT_TRUE(resume) << "round " << i;
        ASSERT_TRUE(run.TapButton("ResumeButton"));
        const Vector2 px = in.ViewportToScreen(*resume);
        run.Queue(InputEvent::MouseDown(px));
        run.Frame();
        run.Queue(InputEvent::MouseUp(px));
        run.Frame();
    }
    run.RunFor(4);
    EXPECT_EQ(arcade->currentBallsCount, arcade->startBallsCount);
    EXPECT_FALSE(shooter()->isBallThrown);
    EXPECT_EQ(gc()->gameState, GameController::State::InGame);
}

// ---------------------------------------------------------------- settings under the pause
// The settings every mode shares, opened from each classic pause: the game
// stays paused under them, the back key and Done return to the pause, and
// the aim row is the classic "inverseAim" preference and the shooter at once.
class ClassicPauseSettings : public ClassicRun, public ::testing::WithParamInterface<const char*> {
protected:
    void Escape() {
        run.world.System<Input>().Queue(InputEvent::KeyDown(KeyCode::Escape));
        run.Frame();
        run.world.System<Input>().Queue(InputEvent::KeyUp(KeyCode::Escape));
        run.Frame();
    }
    bool StillPaused() {
        return gc()->gameState == GameController::State::Paused && run.PanelShown("PausePanel") &&
               run.world.time().timeScale == 0;
    }
    int StoredAim() {
        return run.world.System<ClassicPreferences>().GetInt(ClassicPrefs::kInverseAim,
                                                             ClassicPrefs::kInverseAimDefault);
    }
    std::string AimRow() {
        GameObject* row = run.world.Find("btnSetAim");
        return row ? row->transform()->Find("Text")->gameObject()->GetComponent<Label>()->text : "";
    }
};

TEST_P(ClassicPauseSettings, OpenOverThePauseAndTheAimRowFlipsTheStoredAimAndTheShooter) {
    Load(GetParam());
    StartRun();
    Escape();
    ASSERT_TRUE(StillPaused());
    ASSERT_TRUE(run.TapButton("SettingsButton"));
    ASSERT_TRUE(run.PanelShown("SettingsUI"));
    EXPECT_TRUE(StillPaused());
    EXPECT_EQ(AimRow(), "AIM: DRAG TOWARD");

    ASSERT_TRUE(run.TapButton("btnSetAim"));
    EXPECT_EQ(StoredAim(), 1);
    EXPECT_TRUE(shooter()->inverseAim);
    EXPECT_EQ(AimRow(), "AIM: PULL BACK");
    EXPECT_TRUE(StillPaused());

    Escape();  // closes the settings only
    EXPECT_FALSE(run.PanelShown("SettingsUI"));
    EXPECT_TRUE(StillPaused());
    // SWITCH AIM flips this run's aim alone; the row shows what the next throw does.
    ASSERT_TRUE(run.TapButton("AimButton"));
    ASSERT_TRUE(run.TapButton("SettingsButton"));
    EXPECT_EQ(AimRow(), "AIM: DRAG TOWARD");
    ASSERT_TRUE(run.TapButton("btnSetAim"));
    EXPECT_EQ(StoredAim(), 1);
    EXPECT_TRUE(shooter()->inverseAim);
    ASSERT_TRUE(run.TapButton("btnSetDone"));
    EXPECT_FALSE(run.PanelShown("SettingsUI"));
    EXPECT_TRUE(StillPaused());

    ASSERT_TRUE(run.TapButton("ResumeButton"));
    EXPECT_EQ(gc()->gameState, GameController::State::InGame);
    EXPECT_FALSE(run.PanelShown("PausePanel"));
    EXPECT_FLOAT_EQ(run.world.time().timeScale, GameController::kPlayTimeScale);
    // Pulled back, away from the rim, the lob goes in.
    Outcomes o;
    Throw(-LobDrag());
    ASSERT_TRUE(AwaitOutcome(o, 0));
    EXPECT_EQ(o.goals, 1);
}

// Resuming with the settings still up (the pause button behind them is
// covered, but the focus can come and go) leaves nothing over the court.
TEST_P(ClassicPauseSettings, ResumeClosesTheSettingsAndTheyOpenOnlyUnderThePause) {
    Load(GetParam());
    StartRun();
    gc()->openSettings();
    EXPECT_FALSE(run.PanelShown("SettingsUI")) << "the settings opened over a running game";
    Escape();
    ASSERT_TRUE(run.TapButton("SettingsButton"));
    gc()->togglePause();
    EXPECT_FALSE(run.PanelShown("SettingsUI"));
    EXPECT_EQ(gc()->gameState, GameController::State::InGame);
}

// The effects row is the classic sound too: the master volume follows at
// once, and the record and the classic preference agree.
TEST_P(ClassicPauseSettings, TheEffectsRowSilencesTheClassicSoundAtOnce) {
    Load(GetParam());
    StartRun();
    ASSERT_FLOAT_EQ(AudioListener::volume(run.world), 1);
    Escape();
    ASSERT_TRUE(run.TapButton("SettingsButton"));
    ASSERT_TRUE(run.TapButton("btnSetSound"));
    EXPECT_FLOAT_EQ(AudioListener::volume(run.world), 0);
    EXPECT_EQ(run.world.System<ClassicPreferences>().GetInt(ClassicPrefs::kSound, -1), 0);
    ASSERT_TRUE(DataManager::_instance);
    EXPECT_FALSE(DataManager::_instance->bIsSound);
    ASSERT_TRUE(run.TapButton("btnSetSound"));
    EXPECT_FLOAT_EQ(AudioListener::volume(run.world), 1);
    EXPECT_EQ(run.world.System<ClassicPreferences>().GetInt(ClassicPrefs::kSound, -1), 1);
}

// Reduced motion, set under the pause, halves the super ball's flames from
// the next frame of play; the classic scenes have no camera punch or flash.
TEST_F(ClassicRun, ReducedMotionThinsTheSuperBallFlames) {
    Load("gameArcade");
    StartRun();
    auto* arcade = run.world.FindObjectOfType<ControllerArcade>();
    ASSERT_TRUE(arcade && arcade->superBallEffect);
    arcade->bonusSuperBallActive = true;
    run.Frame();
    auto* flames = arcade->superBallEffect->GetComponent<ParticleSystem>();
    ASSERT_TRUE(flames && arcade->superBallEffect->activeSelf());
    const float full = flames->rateOverTime;
    ASSERT_GT(full, 0);
    ASSERT_TRUE(run.TapButton("PauseButton"));
    ASSERT_TRUE(run.TapButton("SettingsButton"));
    ASSERT_TRUE(run.TapButton("btnSetMotion"));
    ASSERT_TRUE(run.TapButton("btnSetDone"));
    ASSERT_TRUE(run.TapButton("ResumeButton"));
    run.Frame();
    EXPECT_FLOAT_EQ(flames->rateOverTime, full * 0.5f);
    run.world.System<PlayerSettings>().SetReducedMotion(false);
    run.Frame();
    EXPECT_FLOAT_EQ(flames->rateOverTime, full);
}

INSTANTIATE_TEST_SUITE_P(Classic, ClassicPauseSettings,
                         ::testing::Values("gameArcade", "gameTimeAttack", "gameDistance"),
                         [](const auto& info) { return std::string(info.param); });

// The aim set under the pause is the next program run's: a fresh run on the
// same data folder, with no quit in between, starts pulled back.
TEST(ClassicSettingsRuns, TheAimSetUnderThePauseOutlivesTheRun) {
    TempStore store;
    {
        playscene::PlayRun run{store.str(), 20261222, true};
        run.world.LoadScene("gameArcade");
        run.RunFor(0.2);
        ASSERT_TRUE(run.TapButton("StartButton"));
        run.RunFor(0.5);
        ASSERT_TRUE(run.TapButton("PauseButton"));
        ASSERT_TRUE(run.TapButton("SettingsButton"));
        ASSERT_TRUE(run.TapButton("btnSetAim"));
    }
    playscene::PlayRun run{store.str(), 20261222, true};
    run.world.LoadScene("gameArcade");
    run.RunFor(0.2);
    ASSERT_TRUE(GameController::data && GameController::data->shooter);
    EXPECT_TRUE(GameController::data->shooter->inverseAim);
}

// ---------------------------------------------------------------- menu
TEST_F(ClassicRun, MenuDemonstrationBallDropsThroughTheRimAgainAndAgain) {
    Load("Menu");
    GameObject* ball = run.world.FindObjectOfType<AutoThrow>()->gameObject();
    const Vector3 ring = run.world.Find("ring")->transform()->position();
    int through = 0;
    float lastY = ball->transform()->position().y;
    for (int i = 0; i < 60 * 20; ++i) {
        run.Frame();
        const Vector3 p = ball->transform()->position();
        // Crossing the rim's plane downwards inside the opening.
        if (lastY >= ring.y && p.y < ring.y && std::fabs(p.x - ring.x) < T::kRingRadius - T::kBallRadius) ++through;
        lastY = p.y;
    }
    // The first throw 4 s after the start, then one 4 s after each basket
    // (and its flight): throws at about 4, 9.4 and 14.8 s, every one in.
    EXPECT_EQ(through, 3);
}

TEST_F(ClassicRun, MenuButtonsLeadToTheModesAndBack) {
    Load("Menu");
    ASSERT_TRUE(run.TapButton("SettingsButton"));
    EXPECT_TRUE(run.PanelShown("PanelSettings"));
    ASSERT_TRUE(run.TapButton("CloseSettingsButton"));
    EXPECT_FALSE(run.PanelShown("PanelSettings"));
    ASSERT_TRUE(run.TapButton("DistanceButton"));
    run.Frame();
    EXPECT_EQ(run.world.activeSceneName(), "gameDistance");
    ASSERT_TRUE(run.TapButton("StartButton"));
    ASSERT_TRUE(run.TapButton("PauseButton"));
    ASSERT_TRUE(run.TapButton("MenuButton"));
    run.Frame();
    EXPECT_EQ(run.world.activeSceneName(), "Menu");
    EXPECT_FLOAT_EQ(run.world.time().timeScale, 1.5f);
}

// The dot count is process-wide and Distance leaves it short (distance + 7):
// the Arcade run after it must still draw its own count, and the 60-dot aim
// bonus whole.
TEST_F(ClassicRun, ArcadeAfterDistanceDrawsItsOwnAimingDots) {
    Load("Menu");
    ASSERT_TRUE(run.TapButton("DistanceButton"));
    run.Frame();
    ASSERT_TRUE(run.TapButton("StartButton"));
    ASSERT_TRUE(run.TapButton("PauseButton"));
    ASSERT_TRUE(run.TapButton("MenuButton"));
    run.Frame();
    ASSERT_EQ(Shooter::aimDotsNum, 8) << "distance 1 + 7, as the Distance run left it";
    ASSERT_TRUE(run.TapButton("ArcadeButton"));
    run.Frame();
    ASSERT_EQ(run.world.activeSceneName(), "gameArcade");
    EXPECT_EQ(shooter()->trajectoryPoints.size(), 60u);
    StartRun();

    auto drawn = [&] {
        int n = 0;
        for (const auto& dot : shooter()->trajectoryPoints) n += dot && dot->activeSelf() ? 1 : 0;
        return n;
    };
    Input& in = run.world.System<Input>();
    const Vector2 press = in.ViewportToScreen({0.6f, 0.5f});
    run.Queue(InputEvent::MouseDown(press));
    run.Frame();
    run.Queue(InputEvent::MouseMove(press + Vector2(-80, -60)));
    run.Frame();
    EXPECT_EQ(drawn(), 30) << "the Arcade count at level 0";
    Shooter::aimDotsNum = 60;  // the aim bonus
    run.Frame();
    EXPECT_EQ(drawn(), 60);
}

// ---------------------------------------------------------------- layout
// The max-height read-out shows over the running HUD while the special
// camera films: at every screen shape it stays on screen and clear of every
// other HUD item, whose captions it would hide.
struct HudCase {
    const char* scene;
    int width, height;
};
void PrintTo(const HudCase& c, std::ostream* os) { *os << c.scene << " " << c.width << "x" << c.height; }

class ClassicHud : public ClassicRun, public ::testing::WithParamInterface<HudCase> {};

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

TEST_P(ClassicHud, MaxHeightReadoutOverlapsNothing) {
    const HudCase& c = GetParam();
    run.world.screen() = Screen{c.width, c.height};
    Load(c.scene);
    ASSERT_TRUE(gc() && gc()->maxHeightTxt);
    GameObject* readout = gc()->maxHeightTxt->transform()->parent()->gameObject();
    ASSERT_EQ(readout->name(), "MaxHeight");
    readout->SetActive(true);
    run.Frame();
    const Rect r = readout->GetComponent<RectTransform>()->GetViewportRect();
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.xMax(), 1);
    EXPECT_LE(r.yMax(), 1);
    Transform* hud = readout->transform()->parent();
    int others = 0;
    for (int i = 0; i < hud->childCount(); ++i) {
        GameObject* item = hud->GetChild(i)->gameObject();
        auto* rt = item->GetComponent<RectTransform>();
        if (item == readout || !item->activeInHierarchy() || !rt) continue;
        ++others;
        EXPECT_FALSE(Overlap(r, rt->GetViewportRect())) << item->name();
    }
    EXPECT_GE(others, 2);
}

INSTANTIATE_TEST_SUITE_P(Classic, ClassicHud,
                         ::testing::Values(HudCase{"gameArcade", 1280, 720}, HudCase{"gameArcade", 720, 1280},
                                           HudCase{"gameArcade", 800, 600}, HudCase{"gameArcade", 2560, 1080},
                                           HudCase{"gameTimeAttack", 1280, 720}, HudCase{"gameTimeAttack", 720, 1280},
                                           HudCase{"gameDistance", 1280, 720}, HudCase{"gameDistance", 720, 1280}),
                         [](const auto& info) {
                             return std::string(info.param.scene) + "_" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// ---------------------------------------------------------------- sound
// Each jingle of the classic modes, and the wind of a ball in flight, plays
// on its event when the "sound" preference is on, whatever the play state's
// sound switch held before the scene (the main flow sets it; a classic
// scene alone never passes there); none plays with it off.
struct JingleCase {
    const char* name;
    const char* scene;
    eng::AudioClipPtr SoundController::*clip;
    void (*event)(GameController&);
};
void PrintTo(const JingleCase& c, std::ostream* os) { *os << c.name; }

const JingleCase kJingles[] = {
    {"GameOver", "gameArcade", &SoundController::gameOver, [](GameController& gc) { gc.Complete(); }},
    {"Goal", "gameArcade", &SoundController::goal,
     [](GameController& gc) { gc.GetComponent<ControllerArcade>()->Goal(4, 2, false, false, false); }},
    {"CleanGoal", "gameArcade", &SoundController::goalClear,
     [](GameController& gc) { gc.GetComponent<ControllerArcade>()->Goal(4, 2, false, true, false); }},
    {"SuperBallGoal", "gameArcade", &SoundController::goalClearSpecial,
     [](GameController& gc) { gc.GetComponent<ControllerArcade>()->Goal(4, 2, false, true, true); }},
    {"NewRecord", "gameArcade", &SoundController::newRecord,
     [](GameController& gc) {
         auto* mode = gc.GetComponent<ControllerArcade>();
         mode->lastRecord = 1;
         mode->AddScore(5);
     }},
    {"DistanceGoal", "gameDistance", &SoundController::goal,
     [](GameController& gc) { gc.GetComponent<ControllerDistance>()->Goal(4, 2, false, false, false); }},
    {"WindOfABallInFlight", "gameTimeAttack", &SoundController::ballInWind,
     [](GameController&) { SoundController::data->playBallInWind(); }},
};

class ClassicJingles : public ClassicRun, public ::testing::WithParamInterface<JingleCase> {
protected:
    int Plays(const std::string& clip) {
        int n = 0;
        for (const auto& p : run.world.System<AudioSystem>().silentBackend()->plays()) n += p.clip == clip ? 1 : 0;
        return n;
    }
};

TEST_P(ClassicJingles, PlayOnTheirEventWhenTheSoundPreferenceIsOn) {
    const JingleCase& c = GetParam();
    for (int sound : {1, 0}) {
        SCOPED_TRACE(sound);
        // Through the game's one effects switch: the record holds it, and a
        // classic scene brings the preference in step with the record.
        SoundSwitches::SetEffects(run.world, sound == 1);
        // The play state as a process started straight into a classic scene
        // has it (or the opposite): the scene's start must set it itself.
        GamePlayDatas::b_Sound = sound == 0;
        Load(c.scene);
        ASSERT_TRUE(SoundController::data && (SoundController::data.get()->*c.clip));
        const std::string clip = (SoundController::data.get()->*c.clip)->name();
        const int before = Plays(clip);
        c.event(*gc());
        run.Frame();
        EXPECT_EQ(Plays(clip) - before, sound) << clip;
        EXPECT_EQ(GamePlayDatas::b_Music, sound == 1) << "no classic scene plays the main flow's music against it";
    }
}

INSTANTIATE_TEST_SUITE_P(Classic, ClassicJingles, ::testing::ValuesIn(kJingles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace classicscene
