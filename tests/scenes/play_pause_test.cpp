// The pause of both play scenes, through the real "PlayArcade" and
// "Distance": the back key and a focus loss open it, the game stands still
// under it (no physics step, no scaled time, so no timer by name), the back
// key closes what lies on top first, and a finger held when the game
// stopped throws nothing after it.
#include <functional>
#include <string>

#include "game/arcade/ThrowBall.h"
#include "game/audio/Music.h"
#include "game/distance/DistanceThrowBall.h"
#include "game/playui/UIManager.h"
#include "game/services/PlayerSettings.h"
#include "tests/scenes/arcade_scene_fixture.h"
#include "tests/scenes/distance_scene_fixture.h"

namespace {

using namespace eng;

struct Mode {
    std::string name;
    std::function<std::unique_ptr<playscene::PlayRun>(const std::string&)> make;
    std::function<bool()> ballWaits;  // the thrower has a ball waiting for launch
    std::function<GameObject*()> waitingBall;
};
void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }

Mode Arcade() {
    return {"Arcade", [](const std::string& d) { return std::make_unique<arcadescene::ArcadeRun>(d); },
            [] { return ThrowBall::_instance && ThrowBall::_instance->bCanThrow; },
            [] { return ThrowBall::_instance ? ThrowBall::_instance->objNewBall.get() : nullptr; }};
}
Mode Distance() {
    return {"Distance", [](const std::string& d) { return std::make_unique<distancescene::DistanceRun>(d); },
            [] { return DistanceThrowBall::_instance && DistanceThrowBall::_instance->bCanThrow; },
            [] { return DistanceThrowBall::_instance ? DistanceThrowBall::_instance->objNewBall.get() : nullptr; }};
}

class Pause : public ::testing::TestWithParam<Mode> {
protected:
    playscene::TempStore store;
    std::unique_ptr<playscene::PlayRun> run = GetParam().make(store.str());

    void SetUp() override {
        ASSERT_TRUE(run->RunUntil(GetParam().ballWaits, 8));
        run->RunFor(1.2);
    }
    void Escape() {
        run->world.System<Input>().Queue(InputEvent::KeyDown(KeyCode::Escape));
        run->Frame();
        run->world.System<Input>().Queue(InputEvent::KeyUp(KeyCode::Escape));
        run->Frame();
    }
    bool Paused() { return run->PanelShown("PausePanel"); }
    // A press dragged toward a throw and held; returns where it began.
    Vector2 HoldDrag() {
        const Vector2 press = run->PressPixel();
        run->Queue(InputEvent::MouseDown(press));
        run->Frame();
        run->Queue(InputEvent::MouseMove(run->PixelAt(press, {-6, 9})));
        run->Frame();
        return press;
    }
};

TEST_P(Pause, TheBackKeyStopsTheGameUnderThePanelAndResumesIt) {
    GameObject* ball = GetParam().waitingBall();
    ASSERT_TRUE(ball);
    run->Drag({-6, 9});
    run->RunFor(0.2);  // in flight
    ASSERT_FALSE(GetParam().ballWaits());

    Escape();
    ASSERT_TRUE(Paused());
    EXPECT_FLOAT_EQ(run->world.time().timeScale, 0);
    EXPECT_FALSE(run->PanelShown("PlayUI") || run->PanelShown("DistancePlayUI"));
    const Vector3 at = ball->transform()->position();
    const double scaled = run->world.time().time;
    run->RunFor(2);
    EXPECT_EQ(ball->transform()->position(), at) << "physics stepped under the pause";
    EXPECT_EQ(run->world.time().time, scaled) << "scaled time (the timers by name) ran under the pause";

    Escape();
    EXPECT_FALSE(Paused());
    EXPECT_FLOAT_EQ(run->world.time().timeScale, 1);
    run->RunFor(0.1);
    EXPECT_NE(ball->transform()->position(), at);
}

TEST_P(Pause, AFocusLossPausesAndResumeGoesOn) {
    // An advert taking the focus is not the window losing it.
    run->world.SendApplicationFocus(false);
    run->world.SendApplicationPause(true);
    run->Frame();
    EXPECT_FALSE(Paused());
    run->world.SendApplicationFocus(true);
    run->world.SendApplicationPause(false);
    run->Queue(InputEvent::FocusLost());
    run->Frame();
    ASSERT_TRUE(Paused());
    run->world.SendApplicationFocus(true);  // coming back keeps the panel up
    run->Frame();
    EXPECT_TRUE(Paused());
    ASSERT_TRUE(run->TapButton("btnResume"));
    EXPECT_FALSE(Paused());
    EXPECT_FLOAT_EQ(run->world.time().timeScale, 1);
}

TEST_P(Pause, LeaveOpensTheLeaveGameDialogWhichTheBackKeyClosesFirst) {
    Escape();
    ASSERT_TRUE(run->TapButton("btnLeave"));
    EXPECT_TRUE(run->PanelShown("GameExitUI"));
    EXPECT_TRUE(Paused());
    Escape();
    EXPECT_FALSE(run->PanelShown("GameExitUI"));
    EXPECT_TRUE(Paused());
    Escape();
    EXPECT_FALSE(Paused());
    // Yes in the dialog still leaves for the menu, through "Loading".
    Escape();
    ASSERT_TRUE(run->TapButton("btnLeave"));
    ASSERT_TRUE(run->TapButton("btnYes"));
    EXPECT_TRUE(run->RunUntil([&] { return run->world.activeSceneName() == "Main"; }, 5));
    EXPECT_FLOAT_EQ(run->world.time().timeScale, 1);
}

TEST_P(Pause, AFingerHeldWhenTheGameStoppedThrowsNothingAfterIt) {
    const Vector2 press = HoldDrag();
    run->Queue(InputEvent::FocusLost());
    run->Frame();
    run->Queue(InputEvent::MouseUp(run->PixelAt(press, {-6, 9})));
    run->Frame();
    ASSERT_TRUE(run->TapButton("btnResume"));
    run->RunFor(0.5);
    EXPECT_TRUE(GetParam().ballWaits()) << "the held press threw after the pause";
}

// The back key cancels no pointer: the press held under the pause is
// dropped all the same, so that a tap after it is a new press and no throw.
TEST_P(Pause, AFingerHeldThroughTheBackKeyIsDroppedAndTheNextTapThrowsNothing) {
    const Vector2 press = HoldDrag();
    Escape();
    ASSERT_TRUE(Paused());
    run->Queue(InputEvent::MouseUp(run->PixelAt(press, {-6, 9})));
    run->Frame();
    Escape();
    ASSERT_FALSE(Paused());
    const Vector2 tap = run->PixelAt(press, {-3, 4});
    run->Queue(InputEvent::MouseDown(tap));
    run->Frame();
    run->Queue(InputEvent::MouseUp(tap));
    run->Frame();
    run->RunFor(0.5);
    EXPECT_TRUE(GetParam().ballWaits()) << "the tap after the pause threw from the press held before it";
}

TEST_P(Pause, NoPauseOverTheEndPanel) {
    GamePlayDatas::bGameOver = true;
    if (UIManager::_instance) UIManager::_instance->ShowFailedUI();
    Escape();
    run->Queue(InputEvent::FocusLost());
    run->Frame();
    EXPECT_FALSE(Paused());
    EXPECT_FLOAT_EQ(run->world.time().timeScale, 1);
}

TEST_P(Pause, SettingsOpenFromThePauseAndThePullBackAimThrowsTheOtherWay) {
    Escape();
    ASSERT_TRUE(run->TapButton("btnPauseSettings"));
    ASSERT_TRUE(run->PanelShown("SettingsUI"));
    ASSERT_TRUE(run->TapButton("btnSetAim"));
    EXPECT_TRUE(run->world.System<PlayerSettings>().bPullBackAim);
    Escape();  // closes the settings, the pause stays
    EXPECT_FALSE(run->PanelShown("SettingsUI"));
    EXPECT_TRUE(Paused());
    Escape();
    ASSERT_FALSE(Paused());

    GameObject* ball = GetParam().waitingBall();
    ASSERT_TRUE(ball);
    Rigidbody* body = ball->GetComponent<Rigidbody>();
    run->pressViewport = {0.55f, 0.7f};  // room below and to the right
    run->Drag({6, -9});                  // pulled back, away from the rim
    run->Frame();
    EXPECT_LT(body->velocity().x, 0) << "the ball flew the way of the drag, not against it";
    EXPECT_GT(body->velocity().y, 0);
}

// The quiet loop of play, under the effects; the music switch in the
// settings under the pause stops it there and then, though the game stands still.
TEST_P(Pause, TheQuietLoopPlaysAndItsSwitchWorksUnderThePause) {
    Music* music = run->world.FindObjectOfType<Music>();
    ASSERT_TRUE(music && music->audioSource);
    EXPECT_TRUE(music->audioSource->isPlaying());
    ASSERT_TRUE(music->audioSource->clip);
    EXPECT_EQ(music->audioSource->clip->name(), "playMusic");
    EXPECT_LT(music->audioSource->volume, 0.5f) << "the loop is not quiet";
    Escape();
    ASSERT_TRUE(run->TapButton("btnPauseSettings"));
    ASSERT_TRUE(run->TapButton("btnSetMusic"));
    run->RunFor(1.5);
    EXPECT_FALSE(music->audioSource->isPlaying());
    ASSERT_TRUE(run->TapButton("btnSetMusic"));
    run->RunFor(0.6);
    EXPECT_TRUE(music->audioSource->isPlaying());
    EXPECT_GT(music->audioSource->volume, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Modes, Pause, ::testing::Values(Arcade(), Distance()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
