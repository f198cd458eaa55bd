// The classic shooter: a drag becomes the impulse (power x drag, or against
// it with inverse aim), the dots preview the flight, the screen edge and a
// press on the interface cancel, and balls and dots are made once and reused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/UI.h"
#include "tests/game/classic_core_fixture.h"

namespace classictest {
namespace {

constexpr float kG = 9.81f;
constexpr Vector3 kBallPos{30, 40, 0};

struct AimCase {
    const char* name;
    bool inverse;
    Vector2 drag;           // world units, from the press to the release
    Vector3 expectedForce;  // 2.5 x drag, negated with inverse aim
};
void PrintTo(const AimCase& c, std::ostream* os) { *os << c.name; }

class ShooterAim : public ClassicFixture, public ::testing::WithParamInterface<AimCase> {};

TEST_P(ShooterAim, ReleaseLaunchesTheDragTimesPowerAsAnImpulse) {
    const AimCase& c = GetParam();
    Load();
    shooter()->inverseAim = c.inverse;
    Ball* ball = StartWithBallAt(kBallPos);
    ASSERT_TRUE(ball);
    Rigidbody* body = shooter()->ballRigidbody.get();
    EXPECT_TRUE(body->isKinematic());
    EventCounter events;

    const Vector2 from{50, 50};
    Press(from);
    MoveTo(from + c.drag);
    EXPECT_NEAR(shooter()->ThrowForce.x, c.expectedForce.x, 1e-3f);
    EXPECT_NEAR(shooter()->ThrowForce.y, c.expectedForce.y, 1e-3f);
    EXPECT_EQ(shooter()->ThrowForce.z, 0);
    // The shooter turns to the launch direction.
    const float deg = std::atan2(c.expectedForce.y, c.expectedForce.x) * 57.29578f;
    EXPECT_NEAR(std::remainder(shooter()->transform()->eulerAngles().z - deg, 360.0f), 0, 0.05f);

    Release(from + c.drag);
    EXPECT_TRUE(shooter()->isBallThrown);
    EXPECT_EQ(events.thrown, 1);
    EXPECT_FALSE(body->isKinematic());
    Frame();  // the impulse acts at the next step
    // Δv = F / m from the impulse; gravity has acted for the steps taken since.
    const Vector3 v = body->velocity();
    EXPECT_NEAR(v.x, c.expectedForce.x / kBallMass, 0.05f);
    EXPECT_GT(v.y, c.expectedForce.y / kBallMass - kG * 0.1f);
    EXPECT_LT(v.y, c.expectedForce.y / kBallMass);
}

INSTANTIATE_TEST_SUITE_P(Classic, ShooterAim,
                         ::testing::Values(AimCase{"WithTheDrag", false, {4, 3}, {10, 7.5f, 0}},
                                           AimCase{"InverseAimPullsBack", true, {4, 3}, {-10, -7.5f, 0}},
                                           AimCase{"LeftAndUp", false, {-6, 8}, {-15, 20, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClassicFixture, DotsLieOnTheFlightOfTheLaunchVelocity) {
    Load();
    ASSERT_TRUE(StartWithBallAt(kBallPos));
    Press({50, 50});
    MoveTo({54, 56});  // force (10, 15): launch velocity (20, 30) for a 0.5 kg ball
    const Vector2 v{20, 30};
    ASSERT_EQ(shooter()->trajectoryPoints.size(), 60u);
    for (int i : {0, 9, 59}) {
        GameObject* dot = shooter()->trajectoryPoints[static_cast<size_t>(i)].get();
        ASSERT_TRUE(dot->activeSelf()) << i;
        const float t = 0.05f * static_cast<float>(i + 1);
        const Vector3 p = dot->transform()->position();
        EXPECT_NEAR(p.x, kBallPos.x + v.x * t, 1e-3f) << i;
        EXPECT_NEAR(p.y, kBallPos.y + v.y * t - 0.5f * kG * t * t, 1e-3f) << i;
        EXPECT_EQ(p.z, 0);
        const float heading = std::atan2(v.y - t * kG, v.x) * 57.29578f;
        EXPECT_NEAR(std::remainder(dot->transform()->eulerAngles().z - heading, 360.0f), 0, 0.05f) << i;
        EXPECT_EQ(dot->GetComponent<SpriteRenderer>()->sortingOrder, i);
    }
    Release({54, 56});
    for (auto& dot : shooter()->trajectoryPoints) EXPECT_FALSE(dot->activeSelf());
}

TEST_F(ClassicFixture, DotCountFollowsAimDotsNumUpToTheDotsMadeAtCreation) {
    Load();
    ASSERT_TRUE(StartWithBallAt(kBallPos));
    auto shown = [&] {
        int n = 0;
        for (auto& dot : shooter()->trajectoryPoints) n += dot->activeSelf() ? 1 : 0;
        return n;
    };
    Press({50, 50});
    MoveTo({52, 52});
    EXPECT_EQ(shown(), 60);
    // The rules shorten the line while the drag goes on (a ball in flight finished).
    Shooter::aimDotsNum = 15;
    MoveTo({52, 53});
    EXPECT_EQ(shown(), 15);
    // More than exist: only the dots made at creation are drawn.
    Shooter::aimDotsNum = 80;
    MoveTo({52, 54});
    EXPECT_EQ(shown(), 60);
}

TEST_F(ClassicFixture, DragIntoTheScreenEdgeCancelsTheThrowUntilANewPress) {
    Load();
    ASSERT_TRUE(StartWithBallAt(kBallPos));
    EventCounter events;
    Press({50, 50});
    MoveTo({98.5f, 60});  // viewport x 0.985: inside the 3 % margin
    EXPECT_TRUE(shooter()->outOfscreen);
    EXPECT_FALSE(shooter()->isPressed);
    Release({60, 60});
    EXPECT_FALSE(shooter()->isBallThrown);
    EXPECT_EQ(events.thrown, 0);
    EXPECT_TRUE(shooter()->ballRigidbody->isKinematic());

    Press({50, 50});
    MoveTo({55, 55});
    EXPECT_FALSE(shooter()->outOfscreen);
    Release({55, 55});
    EXPECT_EQ(events.thrown, 1);
}

TEST_F(ClassicFixture, PressStartingOnTheInterfaceIsNotADrag) {
    extra = [](World& w) {
        w.System<UiSystem>();
        Canvas* canvas = w.CreateGameObject("Canvas")->AddComponent<Canvas>();
        RectDef def{{0, 0}, {0.2f, 0.2f}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
        GameObject* b = w.CreateGameObject("PauseButton", canvas->transform());
        b->AddComponent<RectTransform>()->Apply(def);
        b->AddComponent<Image>();
        b->AddComponent<Button>();
    };
    Load();
    ASSERT_TRUE(StartWithBallAt(kBallPos));
    Press({10, 10});
    EXPECT_FALSE(shooter()->isPressed);
    MoveTo({30, 30});
    Release({30, 30});
    EXPECT_FALSE(shooter()->isBallThrown);
    Press({50, 50});
    EXPECT_TRUE(shooter()->isPressed);
}

TEST_F(ClassicFixture, NoBallAndNoDragWhileTheRunIsNotPlayingOrTheSpecialCameraRuns) {
    Load();
    shooter()->spawnBall();
    Frames(2);
    EXPECT_FALSE(shooter()->currentBall);  // StartUp: not playing
    Press({50, 50});
    EXPECT_FALSE(shooter()->isPressed);
    Release({50, 50});

    controller()->StartPlay();
    AdaptiveCamera::extraMode = true;
    Frames(2);
    EXPECT_FALSE(shooter()->currentBall);
    EXPECT_TRUE(shooter()->needBall);
    AdaptiveCamera::extraMode = false;
    Frame();
    EXPECT_TRUE(shooter()->currentBall);
}

TEST_F(ClassicFixture, BallsAreReusedInCreationOrderAndOnlyFiveTouchTheNet) {
    Load();
    controller()->StartPlay();
    std::vector<GameObject*> made;
    for (int i = 0; i < 6; ++i) {
        shooter()->newBallPosition = Vector3(20 + 5 * i, 40, 0);
        shooter()->spawnBall();
        Frame();
        made.push_back(shooter()->currentBall.get());
    }
    ASSERT_EQ(shooter()->Balls.size(), 6u);
    Cloth* net = shooter()->net.get();
    auto onNet = [&](GameObject* b) {
        for (const ClothColliderPair& p : net->sphereColliders())
            if (p.first && p.first->gameObject() == b) return true;
        return false;
    };
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(onNet(made[static_cast<size_t>(i)])) << i;
    EXPECT_FALSE(onNet(made[5]));

    // Two balls go back to the store: the earlier one made is placed first,
    // and takes the net slot of the first inactive ball.
    made[3]->SetActive(false);
    made[1]->SetActive(false);
    shooter()->newBallPosition = Vector3(70, 40, 0);
    shooter()->spawnBall();
    Frame();
    EXPECT_EQ(shooter()->currentBall.get(), made[1]);
    EXPECT_EQ(shooter()->Balls.size(), 6u);
    EXPECT_EQ(made[1]->transform()->position(), Vector3(70, 40, 0));
    EXPECT_TRUE(shooter()->ballRigidbody->isKinematic());
    EXPECT_TRUE(onNet(made[1]));
    // Whole degrees, 0..359, on each axis.
    const Vector3 r = shooter()->GetRandomRot();
    for (float a : {r.x, r.y, r.z}) {
        EXPECT_EQ(a, std::floor(a));
        EXPECT_GE(a, 0);
        EXPECT_LT(a, 360);
    }
}

}  // namespace
}  // namespace classictest
