// The thrower's drag-to-force rule, trajectory lines, the three-ball fan and
// the pointer rules (what starts, aims, drops and launches a throw).
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "game/audio/SoundController.h"
#include "tests/game/arcade_throw_fixture.h"

namespace throwtest {
namespace {

constexpr float kG = 9.81f;

// ---------------------------------------------------------------- drag to force
struct ForceCase {
    std::string name;
    float cap;         // GamePlayDatas.fThrowMaxPower, world units
    Vector2 drag;      // pointer movement, world units
    Vector2 expected;  // 1.2 x 1.1 x the drag capped to `cap`, worked by hand
};
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class DragToForce : public ThrowFixture, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(DragToForce, AimStepTurnsTheCappedDragIntoTheImpulse) {
    const ForceCase& c = GetParam();
    thrower->InitThrowBall();
    GamePlayDatas::fThrowMaxPower = c.cap;
    const Vector2 start(60, 40);
    Press(start);
    MoveTo(start + c.drag);
    EXPECT_NEAR(thrower->ThrowForce.x, c.expected.x, 2e-3f);
    EXPECT_NEAR(thrower->ThrowForce.y, c.expected.y, 2e-3f);
    EXPECT_EQ(thrower->ThrowForce.z, 0.0f);

    // The release launches the waiting ball with that impulse (mass 1: Δv = F).
    Rigidbody* body = thrower->NewBallRigidbody.get();
    ASSERT_NE(body, nullptr);
    if (glm::length(c.drag) == 0) {
        Release(start);  // no drag at all is a tap: nothing is thrown
        EXPECT_TRUE(thrower->bCanThrow);
        EXPECT_TRUE(body->isKinematic());
        return;
    }
    Release(start + c.drag);
    Frame();  // the impulse is applied by the next physics step
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
    EXPECT_NEAR(body->velocity().x, c.expected.x, 2e-3f);
    EXPECT_NEAR(body->velocity().y, c.expected.y - kG * Time::kFixedDeltaTime, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, DragToForce,
                         ::testing::Values(
                             // (3, 4) is 5 long: under every cap, 1.32 x (3, 4).
                             ForceCase{"ShortDragCap13", 13, {3, 4}, {3.96f, 5.28f}},
                             // (5, 12) is exactly 13 long: kept as it is.
                             ForceCase{"EqualToCap13", 13, {5, 12}, {6.6f, 15.84f}},
                             // (10, 24) is 26 long: halved to (5, 12).
                             ForceCase{"TwiceTheCap13", 13, {10, 24}, {6.6f, 15.84f}},
                             // (-18, 24) is 30 long: to (-9, 12) under cap 15.
                             ForceCase{"LongDragCap15", 15, {-18, 24}, {-11.88f, 15.84f}},
                             // (-16, 30) is 34 long: to (-8, 15) under cap 17.
                             ForceCase{"LongDragCap17", 17, {-16, 30}, {-10.56f, 19.8f}},
                             // The same drag under cap 13 goes to (-6.1176, 11.4706).
                             ForceCase{"SameDragCap13", 13, {-16, 30}, {-8.0753f, 15.1412f}},
                             // No movement: a zero impulse, no division by a zero length; its release is a tap.
                             ForceCase{"ZeroDrag", 13, {0, 0}, {0, 0}}),
                         [](const ::testing::TestParamInfo<ForceCase>& i) { return i.param.name; });

TEST_F(ThrowFixture, GetForceFromKeepsTheCappedDragAndIgnoresDepth) {
    GamePlayDatas::fThrowMaxPower = 13;
    const Vector2 f = thrower->GetForceFrom(Vector3(1, 1, -10), Vector3(-23, 11, 5));  // (-24, 10): 26 long
    EXPECT_NEAR(thrower->vec2MaxPower.x, -12, 1e-4f);
    EXPECT_NEAR(thrower->vec2MaxPower.y, 5, 1e-4f);
    EXPECT_NEAR(f.x, -13.2f, 1e-4f);
    EXPECT_NEAR(f.y, 5.5f, 1e-4f);
}

// ---------------------------------------------------------------- trajectory line
struct LineCase {
    std::string name;
    int dots;
    Vector3 velocity;  // launch velocity (force / mass)
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class TrajectoryLine : public ThrowFixture, public ::testing::WithParamInterface<LineCase> {};

// Dot i sits at t = 0.05 i on x = x0 + vx t, y = y0 + vy t - g t^2 / 1.98:
// the flight with gravity divided by 1.98 instead of 2, so the line runs a
// little above the real parabola.
TEST_P(TrajectoryLine, DotsFollowTheParabolaWithThe198Divisor) {
    const LineCase& c = GetParam();
    thrower->InitThrowBall();
    if (c.dots == 100) thrower->InitLine50();
    else thrower->InitLine15();
    const Vector3 start(35, 3, 0);
    thrower->UpdateTrajectory(start, c.velocity);

    LineRenderer* line = thrower->line.get();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->enabled());
    ASSERT_EQ(line->positionCount(), c.dots);
    for (int i = 0; i < c.dots; ++i) {
        const float t = 0.05f * static_cast<float>(i);
        const Vector3 p = line->GetPosition(i);
        EXPECT_NEAR(p.x, start.x + c.velocity.x * t, 2e-3f) << "dot " << i;
        EXPECT_NEAR(p.y, start.y + c.velocity.y * t - kG * t * t / 1.98f, 2e-3f) << "dot " << i;
        EXPECT_EQ(p.z, 0.0f);
    }
    const float tLast = 0.05f * static_cast<float>(c.dots - 1);  // 0.7 s with 15 dots, 4.95 s with 100
    EXPECT_NEAR(thrower->fLineLastX, start.x + c.velocity.x * tLast, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, TrajectoryLine,
                         ::testing::Values(LineCase{"Lob15Dots", 15, {-8, 12, 0}},
                                           LineCase{"Flat15Dots", 15, {-17, 2, 0}},
                                           LineCase{"EasyBall100Dots", 100, {-9, 11, 0}},
                                           LineCase{"StraightUp15Dots", 15, {0, 10, 0}}),
                         [](const ::testing::TestParamInfo<LineCase>& i) { return i.param.name; });

TEST_F(ThrowFixture, AimLineStartsAtTheBallAndUsesTheLaunchVelocityOfItsMass) {
    thrower->InitThrowBall();
    thrower->NewBallRigidbody->SetMass(2);  // velocity = impulse / 2
    const Vector3 ball = thrower->objNewBall->transform()->position();
    Press({60, 40});
    MoveTo({56, 43});  // drag (-4, 3): impulse (-5.28, 3.96), velocity (-2.64, 1.98)
    const Vector3 p14 = thrower->line->GetPosition(14);
    EXPECT_NEAR(p14.x, ball.x - 2.64f * 0.7f, 2e-3f);
    EXPECT_NEAR(p14.y, ball.y + 1.98f * 0.7f - kG * 0.49f / 1.98f, 2e-3f);
}

// ---------------------------------------------------------------- three-ball fan
struct FanCase {
    std::string name;
    Vector2 drag;         // M - I, world units
    Vector2 expected[3];  // impulses of balls 0, 1, 2
};
void PrintTo(const FanCase& c, std::ostream* os) { *os << c.name; }

class ThreeBallFan : public ThrowFixture, public ::testing::WithParamInterface<FanCase> {};

TEST_P(ThreeBallFan, EachBallAimsAtItsTarget) {
    const FanCase& c = GetParam();
    thrower->InitThrowBall();
    StartThreeBallShot();
    ASSERT_TRUE(thrower->objThreeBalls[0] && thrower->objThreeBalls[1] && thrower->objThreeBalls[2]);

    const Vector2 start(60, 30);
    Press(start);
    MoveTo(start + c.drag);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(thrower->ThreeThrowForce[static_cast<size_t>(i)].x, c.expected[i].x, 2e-3f) << "ball " << i;
        EXPECT_NEAR(thrower->ThreeThrowForce[static_cast<size_t>(i)].y, c.expected[i].y, 2e-3f) << "ball " << i;
        EXPECT_TRUE(thrower->lineThree[static_cast<size_t>(i)]->enabled()) << "line " << i;
    }
    // fLineLastX follows line 0 only.
    const Vector3 b0 = thrower->objThreeBalls[0]->transform()->position();
    EXPECT_NEAR(thrower->fLineLastX, b0.x + c.expected[0].x * 0.7f, 2e-3f);
}

// Worked by hand: A = the angle of the drag against +x; offx = |dy| / 2.5,
// offy = |dx| / 4, d = |drag|; target k (1, 2) sits at
// x = I.x + d cos(A - k offx + k offy), y = M.y + 0.4 (k = 1) or 0.8716 (k = 2),
// and its impulse is 1.32 x (target - press point).
INSTANTIATE_TEST_SUITE_P(Table, ThreeBallFan,
                         ::testing::Values(
                             // A = 143.1301, offx 1.2, offy 1.0, d 5.
                             FanCase{"UpAndBack", {-4, 3}, {{-5.28f, 3.96f}, {-5.2661f, 4.488f}, {-5.2522f, 5.1105f}}},
                             // A = 165.9638, offx 0.8, offy 2.0, d 8.2462.
                             FanCase{
                                 "LongAndFlat", {-8, 2}, {{-10.56f, 2.64f}, {-10.613f, 3.168f}, {-10.6613f, 3.7905f}}},
                             // A = 108.4349, offx 2.4, offy 0.5, d 6.3246.
                             FanCase{"Steep", {-2, 6}, {{-2.64f, 7.92f}, {-2.376f, 8.448f}, {-2.1093f, 9.0705f}}}),
                         [](const ::testing::TestParamInfo<FanCase>& i) { return i.param.name; });

TEST_F(ThrowFixture, ThreeBallLaunchCostsOneBallAndClearsTheShot) {
    thrower->InitThrowBall();
    Drag({60, 40}, {55, 48});  // two bank shots with the balls in flight
    thrower->AddThreeBallCount();
    thrower->AddThreeBallCount();  // nThreeBallNum = 2: earned
    ASSERT_TRUE(thrower->bThreeBall);
    FinishBall();
    std::vector<Rigidbody*> bodies;
    for (auto& rb : thrower->ThreeBallsRigidbody) bodies.push_back(rb.get());
    const int before = thrower->nHaveBall;

    Drag({60, 30}, {56, 33});
    Frame();  // the impulses are applied by the next physics step
    EXPECT_EQ(thrower->nHaveBall, before - 1);
    EXPECT_FALSE(thrower->bThreeBall);
    EXPECT_EQ(thrower->nThreeBallCount, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(thrower->objThreeBalls[static_cast<size_t>(i)]);
        EXPECT_EQ(thrower->ThreeThrowForce[static_cast<size_t>(i)], Vector3(0));
        ASSERT_NE(bodies[static_cast<size_t>(i)], nullptr);
        EXPECT_FALSE(bodies[static_cast<size_t>(i)]->isKinematic());
    }
    // Three different impulses: the balls fly apart.
    EXPECT_NE(bodies[0]->velocity(), bodies[1]->velocity());
    EXPECT_NE(bodies[1]->velocity(), bodies[2]->velocity());
}

// ---------------------------------------------------------------- pointer rules
TEST_F(ThrowFixture, ReleaseLaunchesOnceAndHidesTheLine) {
    thrower->InitThrowBall();
    const int before = thrower->nHaveBall;
    Balls* ball = WaitingBall();
    Press({60, 40});
    MoveTo({55, 48});
    EXPECT_TRUE(thrower->line->enabled());
    Release({55, 48});
    EXPECT_FALSE(thrower->line->enabled());
    EXPECT_TRUE(ball->bIsThrow);
    EXPECT_FLOAT_EQ(ball->fLastLineX, thrower->fLineLastX);
    EXPECT_EQ(thrower->nHaveBall, before - 1);
    std::string counter = "x";
    counter += std::to_string(before - 1);
    EXPECT_EQ(leftBalls->txt3dBallNum->text, counter);
    EXPECT_TRUE(thrower->bIsThrowBall);
    EXPECT_FALSE(thrower->bCanThrow);
    EXPECT_FALSE(thrower->objNewBall);
}

TEST_F(ThrowFixture, LaunchSpinsTheBallAndWhooshesOnlyWithSoundOn) {
    GameObject* bank = world.CreateGameObject("SoundController");
    bank->AddComponent<AudioSource>();
    bank->AddComponent<SoundController>()->ballWoofs = {
        AudioClip::FromFloat("woof", 1, std::vector<float>(4410, 0.1f))};
    SilentBackend* silent = world.System<AudioSystem>().silentBackend();
    ASSERT_NE(silent, nullptr);
    auto woofs = [&] {
        int n = 0;
        for (const PlayRecord& p : silent->plays()) n += p.clip == "woof" && p.source == "Ball" && p.volume == 1.0f;
        return n;
    };
    thrower->InitThrowBall();
    GamePlayDatas::b_Sound = true;
    Rigidbody* body = thrower->NewBallRigidbody.get();
    Drag({60, 40}, {55, 48});
    Frame();
    // Torque (0, 0, -300) for one step on a 0.5-radius ball of mass 1:
    // I = 0.4 m r^2 = 0.1, Δω = 300 x 0.02 / 0.1 = 60 rad/s, capped at 7.
    EXPECT_NEAR(body->angularVelocity().z, -7, 1e-3f);
    EXPECT_EQ(woofs(), 1);

    GamePlayDatas::b_Sound = false;
    FinishBall();
    Drag({60, 40}, {55, 48});
    EXPECT_EQ(woofs(), 1);
}

// A frame shorter than the physics step runs no aim step: a quick flick whose
// release comes in such a frame must not reuse the force of the previous throw.
TEST_F(ThrowFixture, QuickFlickLaunchesWithTheForceOfItsOwnDrag) {
    thrower->InitThrowBall();
    Drag({60, 40}, {52, 52});  // a strong first throw
    FinishBall();
    Rigidbody* body = thrower->NewBallRigidbody.get();
    input->Queue(InputEvent::TouchDown(PixelOf({60, 40})));
    Frame();
    input->Queue(InputEvent::TouchUp(PixelOf({60, 44})));  // straight up, past the tap threshold
    world.Tick(0.01f);                                     // no physics step in this frame
    ASSERT_FALSE(thrower->bCanThrow) << "the flick did not launch";
    Frame();
    EXPECT_NEAR(body->velocity().x, 0, 1e-3f) << "the previous throw's force was reused";
    EXPECT_GT(body->velocity().y, 0);
}

// The screen here is 1000 pixels high: 2 % of it is 20 pixels, 2 world units.
struct TapCase {
    const char* name;
    Vector2 release;  // the press is at (60, 40)
    bool throws;
};
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }
class TapThreshold : public ThrowFixture, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapThreshold, AShortPressCostsNoBallAndHidesThePreview) {
    thrower->InitThrowBall();
    const int before = thrower->nHaveBall;
    Press({60, 40});
    MoveTo(GetParam().release);
    Release(GetParam().release);
    EXPECT_EQ(thrower->nHaveBall, before - (GetParam().throws ? 1 : 0));
    EXPECT_EQ(thrower->bCanThrow, !GetParam().throws);
    EXPECT_FALSE(thrower->bIsPress);
    EXPECT_FALSE(thrower->line->enabled());
    if (!GetParam().throws) {
        // The waiting ball is still there and the next drag throws it.
        Drag({60, 40}, {55, 48});
        EXPECT_EQ(thrower->nHaveBall, before - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Press, TapThreshold,
                         ::testing::Values(TapCase{"Tap", {60, 40}, false}, TapCase{"Wobble", {61.3f, 41.3f}, false},
                                           TapCase{"JustUnder", {60, 41.9f}, false},
                                           TapCase{"JustOver", {60, 42.1f}, true},
                                           TapCase{"Sideways", {57.8f, 40}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThrowFixture, QuickTapAtTheScreenEdgeThrowsNothing) {
    thrower->InitThrowBall();
    input->Queue(InputEvent::TouchDown(PixelOf({99, 50})));
    Frame();
    input->Queue(InputEvent::TouchUp(PixelOf({99, 50})));
    world.Tick(0.01f);  // no physics step: the release itself applies the edge guard
    EXPECT_TRUE(thrower->bCanThrow);
    EXPECT_FALSE(thrower->bIsPress);
}

TEST_F(ThrowFixture, DragToTheScreenEdgeDropsThePress) {
    thrower->InitThrowBall();
    const int before = thrower->nHaveBall;
    Press({60, 40});
    MoveTo({55, 48});
    ASSERT_TRUE(thrower->line->enabled());
    MoveTo({50, 98});  // viewport y 0.98: inside the top 3 %
    EXPECT_FALSE(thrower->bIsPress);
    EXPECT_FALSE(thrower->line->enabled());
    Release({50, 98});
    EXPECT_EQ(thrower->nHaveBall, before);
    EXPECT_TRUE(thrower->bCanThrow);
    EXPECT_TRUE(thrower->NewBallRigidbody->isKinematic());
}

TEST_F(ThrowFixture, PressStartingAtTheScreenEdgeNeverThrows) {
    thrower->InitThrowBall();
    const int before = thrower->nHaveBall;
    Press({1, 50});  // viewport x 0.01
    Release({1, 50});
    // The aim step dropped the press before the release was seen.
    EXPECT_EQ(thrower->nHaveBall, before);
    EXPECT_TRUE(thrower->bCanThrow);
}

TEST_F(ThrowFixture, NothingHappensAfterGameOver) {
    thrower->InitThrowBall();
    GamePlayDatas::bGameOver = true;
    const int before = thrower->nHaveBall;
    Drag({60, 40}, {55, 48});
    EXPECT_FALSE(thrower->bIsPress);
    EXPECT_FALSE(thrower->line->enabled());
    EXPECT_EQ(thrower->nHaveBall, before);
    EXPECT_TRUE(thrower->bCanThrow);
}

// Also the case of a release without a press: the press was never taken.
TEST_F(ThrowFixture, PressOnAUiElementNeitherAimsNorThrows) {
    thrower->InitThrowBall();
    const int before = thrower->nHaveBall;
    GameObject* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>()->scaleWithScreenSize = false;
    GameObject* btn = world.CreateGameObject("Button", canvas->transform());
    btn->AddComponent<RectTransform>()->Apply(RectDef::At({0.6f, 0.4f}, {0, 0}, {100, 100}));
    btn->AddComponent<Image>();
    btn->AddComponent<Button>();
    Frame();

    std::vector<std::string> lines;
    const int sink = Log::AddSink([&](const LogLine& l) {
        if (l.tag == "game") lines.push_back(l.text);
    });
    Press({60, 40});  // the button's centre
    Log::RemoveSink(sink);
    EXPECT_FALSE(thrower->bIsPress);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "当前触摸在UI上");
    MoveTo({50, 50});  // dragging on the court afterwards does not aim either
    EXPECT_FALSE(thrower->line->enabled());
    Release({50, 50});
    EXPECT_EQ(thrower->nHaveBall, before);
}

TEST_F(ThrowFixture, UiTestAnswersOnlyInThePressFrame) {
    auto* check = CheckIsClickUGUI::instance.get();
    ASSERT_NE(check, nullptr);
    std::vector<std::string> lines;
    const int sink = Log::AddSink([&](const LogLine& l) {
        if (l.tag == "game") lines.push_back(l.text);
    });
    input->Queue(InputEvent::TouchDown(PixelOf({60, 40})));
    Frame();
    const bool inPressFrame = check->CheckIsInUGUI();
    Frame();  // held: no press starts
    const bool whileHeld = check->CheckIsInUGUI();
    Log::RemoveSink(sink);
    EXPECT_FALSE(inPressFrame);
    EXPECT_FALSE(whileHeld);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "当前没有触摸在UI上");
}

TEST_F(ThrowFixture, FocusLostMidDragThrowsNothing) {
    thrower->InitThrowBall();
    const int before = thrower->nHaveBall;
    Press({60, 40});
    MoveTo({55, 48});
    input->Queue(InputEvent::FocusLost());
    Frame();
    EXPECT_FALSE(thrower->bIsPress);
    EXPECT_FALSE(thrower->line->enabled());
    EXPECT_EQ(thrower->nHaveBall, before);
    EXPECT_TRUE(thrower->bCanThrow);
    // The ball still waits and the next drag throws it.
    Drag({60, 40}, {55, 48});
    EXPECT_EQ(thrower->nHaveBall, before - 1);
}

TEST_F(ThrowFixture, PressDuringFlightReleasedBeforeTheNextBallThrowsNothing) {
    thrower->InitThrowBall();
    Drag({60, 40}, {55, 48});
    const int after = thrower->nHaveBall;
    Drag({60, 40}, {55, 48});  // the ball is in flight, no ball waits
    EXPECT_EQ(thrower->nHaveBall, after);
    EXPECT_FALSE(thrower->line->enabled());
}

TEST_F(ThrowFixture, PressHeldAcrossTheNextBallAimsItFromTheFirstPressPoint) {
    thrower->InitThrowBall();
    Drag({60, 40}, {55, 48});
    Press({60, 40});   // pressed while the ball flies
    FinishBall();      // the next ball arrives under the held finger
    MoveTo({57, 44});  // drag (-3, 4) from the first press point
    EXPECT_NEAR(thrower->ThrowForce.x, -3.96f, 2e-3f);
    EXPECT_NEAR(thrower->ThrowForce.y, 5.28f, 2e-3f);
    const int before = thrower->nHaveBall;
    Release({57, 44});
    EXPECT_EQ(thrower->nHaveBall, before - 1);
}

TEST_F(ThrowFixture, TapsDuringAThreeBallShotThrowNothing) {
    thrower->InitThrowBall();
    StartThreeBallShot();
    Drag({60, 30}, {56, 33});
    const int after = thrower->nHaveBall;
    for (int i = 0; i < 3; ++i) Drag({60, 30}, {56, 33});
    EXPECT_EQ(thrower->nHaveBall, after);
    // Two of the three report: still nothing to throw.
    FinishBall(true);
    FinishBall(true);
    Drag({60, 30}, {56, 33});
    EXPECT_EQ(thrower->nHaveBall, after);
    EXPECT_FALSE(thrower->objNewBall);
}

// ---------------------------------------------------------------- advert offer
TEST_F(ThrowFixture, TapOnTheOfferMakesTheAdvertBallWithoutStartingAPress) {
    map->fADSTime = 0.5f;  // seconds the board's advert gauge takes to rise
    thrower->InitThrowBall();
    GamePlayDatas::bCanPlayADS = true;
    Drag({60, 40}, {55, 48});
    FinishBall();  // the next ball comes with the offer
    ASSERT_TRUE(thrower->bCanClickADS);
    Balls* ball = WaitingBall();
    ASSERT_NE(ball, nullptr);

    Press({kOfferPos.x, kOfferPos.y});
    EXPECT_FALSE(thrower->bIsPress);
    EXPECT_TRUE(ball->bIsADSBall);
    EXPECT_FALSE(GamePlayDatas::bCanPlayADS);
    Release({kOfferPos.x, kOfferPos.y});
    EXPECT_TRUE(thrower->bCanThrow);  // the tap threw nothing

    // A normal drag throws the advert ball and restarts the board's gauge.
    Frames(40);
    ASSERT_NEAR(map->objADSLight->transform()->localPosition().y, -2, 1e-3f);
    Drag({60, 40}, {55, 48});
    EXPECT_TRUE(ball->bIsThrow);
    EXPECT_FALSE(thrower->bCanClickADS);
    EXPECT_NEAR(map->objADSLight->transform()->localPosition().y, -6, 0.05f);
}

TEST_F(ThrowFixture, OfferTapIsIgnoredWhenTheBallHasNoOffer) {
    thrower->InitThrowBall();  // the first ball never carries the offer
    ASSERT_FALSE(thrower->bCanClickADS);
    Press({kOfferPos.x, kOfferPos.y});
    EXPECT_TRUE(thrower->bIsPress);  // an ordinary press
    EXPECT_FALSE(WaitingBall()->bIsADSBall);
}

}  // namespace
}  // namespace throwtest
