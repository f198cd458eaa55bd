// The Distance thrower's aim and launch: the drag-to-force rule under the cap
// that grows with the shooting distance, the aim line, the pointer rules that
// drop a throw, and the advert-offer tap.
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "game/audio/SoundController.h"
#include "tests/game/distance_fixture.h"

namespace distancetest {
namespace {

constexpr float kG = 9.81f;

// ---------------------------------------------------------------- drag to force
struct CapCase {
    std::string name;
    std::vector<int> baskets;  // metres of the baskets reported before the throw
    float cap;                 // nLevelAddX / 6.73 + 10, worked by hand
    Vector2 drag;              // pointer movement, world units
    Vector2 expected;          // 1.2 x 1.1 x the drag capped to `cap`
};
void PrintTo(const CapCase& c, std::ostream* os) { *os << c.name; }

class DistanceDragUnderTheCap : public DistanceFixture, public ::testing::WithParamInterface<CapCase> {};

// A drag (-24, 32) is 40 long, longer than every cap: it throws with cap x
// (-0.6, 0.8) x 1.32, exactly as hard as a drag of cap length.
TEST_P(DistanceDragUnderTheCap, LaunchImpulseIsTheCappedDragTimes132) {
    const CapCase& c = GetParam();
    thrower->InitThrowBall();
    for (int m : c.baskets) thrower->BallIn(m);
    EXPECT_NEAR(GamePlayDatas::fDistanceThrowMaxPower, c.cap, 1e-3f);

    const Vector2 start(60, 40);
    Press(start);
    MoveTo(start + c.drag);
    EXPECT_NEAR(thrower->ThrowForce.x, c.expected.x, 2e-3f);
    EXPECT_NEAR(thrower->ThrowForce.y, c.expected.y, 2e-3f);
    EXPECT_EQ(thrower->ThrowForce.z, 0.0f);

    Rigidbody* body = thrower->NewBallRigidbody.get();
    ASSERT_NE(body, nullptr);
    if (glm::length(c.drag) == 0) {
        Release(start);  // no drag at all is a tap: nothing is thrown
        EXPECT_TRUE(thrower->bCanThrow);
        EXPECT_TRUE(body->isKinematic());
        return;
    }
    Release(start + c.drag);
    Frame();  // the impulse is applied by the next physics step; mass 1: Δv = F
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
    EXPECT_NEAR(body->velocity().x, c.expected.x, 2e-3f);
    EXPECT_NEAR(body->velocity().y, c.expected.y - kG * Time::kFixedDeltaTime, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Ladder, DistanceDragUnderTheCap,
                         ::testing::Values(
                             // x = 17: cap 10, (-6, 8) x 1.32.
                             CapCase{"StartCap10", {}, 10, {-24, 32}, {-7.92f, 10.56f}},
                             // (-3, 4) is 5 long, under the cap: kept as it is.
                             CapCase{"ShortDragUncapped", {}, 10, {-3, 4}, {-3.96f, 5.28f}},
                             // 16 + 4 = 20 units back, x = 37: 20 / 6.73 + 10 = 12.97177.
                             CapCase{"X37", {8, 2}, 12.97177f, {-24, 32}, {-10.27364f, 13.69818f}},
                             // 3 x 16 + 2 x 6 = 60, x = 77: 18.91530.
                             CapCase{"X77", {8, 8, 8, 3, 3}, 18.91530f, {-24, 32}, {-14.98092f, 19.97456f}},
                             // 7 x 16 = 112 stops at 101, x = 118: 25.00743.
                             CapCase{"X118", {8, 8, 8, 8, 8, 8, 8}, 25.00743f, {-24, 32}, {-19.80588f, 26.40784f}},
                             // No movement: a zero impulse, no division by a zero length; its release is a tap.
                             CapCase{"ZeroDrag", {}, 10, {0, 0}, {0, 0}}),
                         [](const ::testing::TestParamInfo<CapCase>& i) { return i.param.name; });

TEST_F(DistanceFixture, GetForceFromKeepsTheCappedDragAndIgnoresDepth) {
    GamePlayDatas::fDistanceThrowMaxPower = 10;
    const Vector2 f = thrower->GetForceFrom(Vector3(1, 1, -10), Vector3(-23, 11, 5));  // (-24, 10): 26 long
    EXPECT_NEAR(thrower->vec2MaxPower.x, -120.0f / 13, 1e-4f);
    EXPECT_NEAR(thrower->vec2MaxPower.y, 50.0f / 13, 1e-4f);
    EXPECT_NEAR(f.x, -1.1f * 120 / 13, 1e-4f);
    EXPECT_NEAR(f.y, 1.1f * 50 / 13, 1e-4f);
}

// ---------------------------------------------------------------- aim line
TEST_F(DistanceFixture, AimLineHas15DotsOnTheParabolaWithThe198Divisor) {
    thrower->InitThrowBall();
    EXPECT_EQ(thrower->nDotsNum, 15) << "initialisation replaces the scene's 40";
    thrower->NewBallRigidbody->SetMass(2);  // the line uses impulse / mass
    const Vector3 ball = thrower->objNewBall->transform()->position();
    Press({60, 40});
    MoveTo({56, 43});  // drag (-4, 3): impulse (-5.28, 3.96), velocity (-2.64, 1.98)

    LineRenderer* line = thrower->line.get();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->enabled());
    ASSERT_EQ(line->positionCount(), 15);
    for (int i = 0; i < 15; ++i) {
        const float t = 0.05f * static_cast<float>(i);
        const Vector3 p = line->GetPosition(i);
        EXPECT_NEAR(p.x, ball.x - 2.64f * t, 2e-3f) << "dot " << i;
        EXPECT_NEAR(p.y, ball.y + 1.98f * t - kG * t * t / 1.98f, 2e-3f) << "dot " << i;
        EXPECT_EQ(p.z, 0.0f);
    }
    EXPECT_NEAR(thrower->fLineLastX, ball.x - 2.64f * 0.7f, 2e-3f) << "the last dot is 0.7 s out";

    // The launch hands that x to the ball and hides the line.
    DistanceBall* b = WaitingBall();
    Release({56, 43});
    EXPECT_TRUE(b->bIsThrow);
    EXPECT_FLOAT_EQ(b->fLastLineX, thrower->fLineLastX);
    EXPECT_FALSE(line->enabled());
    EXPECT_FALSE(thrower->objNewBall);
    EXPECT_FALSE(thrower->NewBallRigidbody);
}

TEST_F(DistanceFixture, LaunchSpinsTheBallAndWhooshesOnlyWithSoundOn) {
    auto whoosh = AudioClip::FromFloat("whoosh", 1, std::vector<float>(441, 0.1f));
    GameObject* bank = world.CreateGameObject("SoundController");
    bank->AddComponent<AudioSource>();
    bank->AddComponent<SoundController>()->ballWoofs = {whoosh};
    thrower->InitThrowBall();
    Frame();  // the bank registers when enabled
    auto& silent = *world.System<AudioSystem>().silentBackend();

    GamePlayDatas::b_Sound = true;
    Rigidbody* body = thrower->NewBallRigidbody.get();
    silent.ClearPlays();
    Drag({60, 40}, {55, 48});
    Frame();
    // τ = (0, 0, -300) once for one step on a solid sphere of mass 1, radius
    // 0.25 (I = 0.025) would be -240 rad/s: the cap of 7 rad/s holds it.
    EXPECT_NEAR(body->angularVelocity().z, -7, 1e-3f);
    ASSERT_EQ(silent.plays().size(), 1u);
    EXPECT_FLOAT_EQ(silent.plays()[0].volume, 1);

    thrower->CreateBall();
    GamePlayDatas::b_Sound = false;
    silent.ClearPlays();
    Drag({60, 40}, {55, 48});
    EXPECT_TRUE(silent.plays().empty());
}

// ---------------------------------------------------------------- pointer rules
TEST_F(DistanceFixture, DragToTheScreenEdgeDropsThePress) {
    thrower->InitThrowBall();
    Press({60, 40});
    MoveTo({55, 48});
    ASSERT_TRUE(thrower->line->enabled());
    MoveTo({50, 98});  // viewport y 0.98: inside the top 3 %
    EXPECT_TRUE(thrower->bOutScreen);
    EXPECT_FALSE(thrower->bIsPress);
    EXPECT_FALSE(thrower->line->enabled());
    Release({50, 98});
    EXPECT_TRUE(thrower->bCanThrow) << "lifting the finger there throws nothing";
    EXPECT_TRUE(thrower->NewBallRigidbody->isKinematic());
    Press({60, 40});
    MoveTo({55, 48});
    EXPECT_FALSE(thrower->bOutScreen) << "cleared by the next press's aim step away from the edge";
}

struct EdgeCase {
    std::string name;
    Vector2 at;  // world point = viewport x 100
};
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }
class DistanceEdgePress : public DistanceFixture, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(DistanceEdgePress, PressAndReleaseAtAnEdgeNeverThrows) {
    thrower->InitThrowBall();
    Press(GetParam().at);
    Release(GetParam().at);
    EXPECT_TRUE(thrower->bCanThrow);
    EXPECT_FALSE(thrower->bIsPress);
    // A quick tap with no physics step between press and release: the
    // release applies the edge guard itself.
    input->Queue(InputEvent::TouchDown(PixelOf(GetParam().at)));
    Frame();
    input->Queue(InputEvent::TouchUp(PixelOf(GetParam().at)));
    world.Tick(0.01f);
    EXPECT_TRUE(thrower->bCanThrow);
}

INSTANTIATE_TEST_SUITE_P(Edges, DistanceEdgePress,
                         ::testing::Values(EdgeCase{"Left", {2, 50}}, EdgeCase{"Right", {98, 50}},
                                           EdgeCase{"Bottom", {50, 2}}, EdgeCase{"Top", {50, 98}}),
                         [](const ::testing::TestParamInfo<EdgeCase>& i) { return i.param.name; });

// A frame can run no physics step: a quick flick whose release comes in such
// a frame must not reuse the force of the previous throw.
TEST_F(DistanceFixture, QuickFlickLaunchesWithTheForceOfItsOwnDrag) {
    thrower->InitThrowBall();
    Drag({60, 40}, {52, 52});  // a strong first throw
    thrower->CreateBall();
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

TEST_F(DistanceFixture, ATapCostsNoMetresAndKeepsTheBallWaiting) {
    thrower->InitThrowBall();
    const int64_t metres = GamePlayDatas::lMeter;
    Press({60, 40});
    MoveTo({60.5f, 41});
    Release({60.5f, 41});
    EXPECT_TRUE(thrower->bCanThrow);
    EXPECT_FALSE(thrower->line->enabled());
    EXPECT_EQ(GamePlayDatas::lMeter, metres);
    Drag({60, 40}, {55, 48});
    EXPECT_FALSE(thrower->bCanThrow);
}

TEST_F(DistanceFixture, NothingHappensAfterGameOver) {
    thrower->InitThrowBall();
    GamePlayDatas::bGameOver = true;
    Drag({60, 40}, {55, 48});
    EXPECT_FALSE(thrower->bIsPress);
    EXPECT_FALSE(thrower->line->enabled());
    EXPECT_TRUE(thrower->bCanThrow);
    EXPECT_TRUE(thrower->NewBallRigidbody->isKinematic());
}

// Also the case of a release without a press: the press was never taken.
TEST_F(DistanceFixture, PressOnAUiElementNeitherAimsNorThrows) {
    thrower->InitThrowBall();
    GameObject* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>()->scaleWithScreenSize = false;
    GameObject* btn = world.CreateGameObject("Button", canvas->transform());
    btn->AddComponent<RectTransform>()->Apply(RectDef::At({0.6f, 0.4f}, {0, 0}, {100, 100}));
    btn->AddComponent<Image>();
    btn->AddComponent<Button>();
    Frame();

    Press({60, 40});  // the button's centre
    EXPECT_FALSE(thrower->bIsPress);
    MoveTo({50, 50});  // dragging on the court afterwards does not aim either
    EXPECT_FALSE(thrower->line->enabled());
    Release({50, 50});
    EXPECT_TRUE(thrower->bCanThrow);
}

TEST_F(DistanceFixture, FocusLostMidDragThrowsNothing) {
    thrower->InitThrowBall();
    Press({60, 40});
    MoveTo({55, 48});
    input->Queue(InputEvent::FocusLost());
    Frame();
    EXPECT_FALSE(thrower->bIsPress);
    EXPECT_FALSE(thrower->line->enabled());
    EXPECT_TRUE(thrower->bCanThrow);
    Drag({60, 40}, {55, 48});  // the ball still waits and the next drag throws it
    EXPECT_FALSE(thrower->bCanThrow);
}

TEST_F(DistanceFixture, PressDuringFlightThrowsNothingUntilTheNextBall) {
    thrower->InitThrowBall();
    Drag({60, 40}, {55, 48});
    Drag({60, 40}, {55, 48});  // the ball is in flight, no ball waits
    EXPECT_FALSE(thrower->line->enabled());
    EXPECT_FALSE(thrower->bCanThrow);

    // Held across the next ball: it aims that ball from the first press point.
    Press({60, 40});
    thrower->CreateBall();
    MoveTo({57, 44});  // drag (-3, 4)
    EXPECT_NEAR(thrower->ThrowForce.x, -3.96f, 2e-3f);
    EXPECT_NEAR(thrower->ThrowForce.y, 5.28f, 2e-3f);
    Release({57, 44});
    EXPECT_FALSE(thrower->bCanThrow) << "its release launches it";
}

// ---------------------------------------------------------------- advert offer
TEST_F(DistanceFixture, FirstBallNeverCarriesTheOffer) {
    GamePlayDatas::bCanPlayADS = true;  // even a permission left from before is reset by the set-up
    GamePlayDatas::InitPlayDatas();
    thrower->InitThrowBall();
    EXPECT_FALSE(thrower->bCanClickADS);
    EXPECT_FALSE(map->colliderADS->enabled());
    Press({kOfferPos.x, kOfferPos.y});
    EXPECT_TRUE(thrower->bIsPress) << "a press on the closed offer is an ordinary press";
    EXPECT_FALSE(WaitingBall()->bIsADSBall);
}

TEST_F(DistanceFixture, TappingTheOfferMakesTheAdvertBallAndItsLaunchRestartsTheLight) {
    thrower->InitThrowBall();
    GamePlayDatas::bCanPlayADS = true;
    Drag({60, 40}, {55, 48});
    thrower->CreateBall();  // the next ball comes with the offer
    ASSERT_TRUE(thrower->bCanClickADS);
    ASSERT_TRUE(map->colliderADS->enabled());
    DistanceBall* ball = WaitingBall();
    throwerSounds->plays.clear();

    Press({kOfferPos.x, kOfferPos.y});
    EXPECT_FALSE(thrower->bIsPress) << "the tap starts no press";
    EXPECT_TRUE(ball->bIsADSBall);
    EXPECT_TRUE(ball->objAdsParticlesParent->activeSelf());
    EXPECT_FALSE(GamePlayDatas::bCanPlayADS);
    EXPECT_FALSE(map->colliderADS->enabled());
    ASSERT_EQ(throwerSounds->plays.size(), 1u);
    EXPECT_EQ(throwerSounds->plays[0], std::make_pair(2, 0.7f));
    Release({kOfferPos.x, kOfferPos.y});
    EXPECT_TRUE(thrower->bCanThrow) << "the tap threw nothing";

    Run(map->fADSTime + 0.1f);  // the light has reached the top meanwhile
    ASSERT_NEAR(map->objADSLight->transform()->localPosition().y, -2, 1e-3f);
    Drag({60, 40}, {55, 48});  // an ordinary drag throws the advert ball
    EXPECT_TRUE(ball->bIsThrow);
    EXPECT_FALSE(thrower->bCanClickADS);
    EXPECT_NEAR(map->objADSLight->transform()->localPosition().y, -6, 0.05f) << "a new rise from the bottom";
    EXPECT_EQ(map->sprADSLight->color, DistanceMap::colGrey);
}

TEST_F(DistanceFixture, AnOfferNotTakenStaysOpenForTheNextBall) {
    thrower->InitThrowBall();
    GamePlayDatas::bCanPlayADS = true;
    Drag({60, 40}, {55, 48});
    thrower->CreateBall();
    ASSERT_TRUE(thrower->bCanClickADS);
    Run(0.5f);
    const float lightY = map->objADSLight->transform()->localPosition().y;
    Drag({60, 40}, {55, 48});  // thrown without taking the offer
    EXPECT_TRUE(thrower->bCanClickADS);
    EXPECT_GT(map->objADSLight->transform()->localPosition().y, lightY) << "the light was not restarted";
    thrower->CreateBall();
    EXPECT_TRUE(thrower->bCanClickADS);
    EXPECT_TRUE(map->colliderADS->enabled());
}

}  // namespace
}  // namespace distancetest
