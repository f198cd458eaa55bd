// Drawing between physics steps: a ball in flight drawn at 60 and 144 frames
// a second moves every frame and evenly; teleports are drawn where they land;
// children ride on the drawn body; the transforms keep the physics poses.
#include <algorithm>
#include <vector>

#include "PhysicsFixture.h"

namespace eng::test {
namespace {

struct Track {
    std::vector<float> drawnX, physicsX;
};

// Flies a ball for `seconds` at `hz` frames a second; x of the ball as drawn
// (inside a draw scope) and as the physics left it, every frame.
Track Fly(World& world, Transform* ball, float hz, float seconds) {
    Track t;
    for (int i = 0; i < static_cast<int>(seconds * hz); ++i) {
        world.Tick(1.0f / hz);
        t.physicsX.push_back(ball->position().x);
        StepInterpolation::DrawScope scope(world);
        t.drawnX.push_back(ball->position().x);
    }
    return t;
}

// Frame-to-frame steps of xs; the worst one over the median (0 when one is not forward).
float WorstOverMedian(const std::vector<float>& xs) {
    std::vector<float> steps;
    for (size_t i = 1; i < xs.size(); ++i) {
        const float d = xs[i] - xs[i - 1];
        if (!(d > 0)) return 0;
        steps.push_back(d);
    }
    std::vector<float> sorted = steps;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    return sorted[sorted.size() / 2] / *std::max_element(steps.begin(), steps.end());
}

class DrawnFlight : public PhysicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(DrawnFlight, MovesEveryFrameEvenlyWhileThePhysicsPosesStutter) {
    const float hz = GetParam();
    GameObject* ball = MakeBall({0, 10, 0});
    ball->GetComponent<Rigidbody>()->SetVelocity({12, 6, 0});
    Step();  // the first step: from here on there are two poses to draw between
    const Track t = Fly(world, ball->transform(), hz, 1.0f);

    // Strictly forward, and no step more than 1.5 x the median: ratio >= 1/1.5.
    EXPECT_GE(WorstOverMedian(t.drawnX), 1 / 1.5f) << hz << " Hz";
    // The fixture sees the fault it guards against: undrawn, the poses repeat
    // (60 Hz) or jump unevenly (144 Hz) between 50 Hz steps.
    EXPECT_LT(WorstOverMedian(t.physicsX), 1 / 1.5f) << hz << " Hz";
    // Drawn one step behind, never ahead of the physics.
    for (size_t i = 0; i < t.drawnX.size(); ++i) EXPECT_LE(t.drawnX[i], t.physicsX[i] + 1e-5f);
}
INSTANTIATE_TEST_SUITE_P(FrameRates, DrawnFlight, ::testing::Values(60.0f, 144.0f));

TEST_F(PhysicsTest, DrawingPutsThePhysicsPoseBackExactly) {
    GameObject* ball = MakeBall({0, 10, 0});
    ball->GetComponent<Rigidbody>()->SetVelocity({12, 6, 3});
    ball->GetComponent<Rigidbody>()->SetAngularVelocity({0, 0, 5});
    Step();
    world.Tick(1.0f / 144);
    Transform* t = ball->transform();
    const Vector3 p = t->position();
    const Quaternion q = t->rotation();
    const uint64_t version = t->version();
    {
        StepInterpolation::DrawScope scope(world);
        EXPECT_NE(t->position(), p);
        EXPECT_NE(t->rotation(), q);  // spin is drawn between steps too
    }
    EXPECT_EQ(t->position(), p);
    EXPECT_EQ(t->rotation(), q);
    EXPECT_EQ(t->version(), version);  // nothing that watches for moves saw the drawing
}

TEST_F(PhysicsTest, ChildrenAndFollowersRideOnTheDrawnBody) {
    GameObject* ball = MakeBall({0, 10, 0});
    GameObject* glow = world.CreateGameObject("glow", ball->transform());
    glow->transform()->SetLocalPosition({0, 1, 0});
    ball->GetComponent<Rigidbody>()->SetVelocity({12, 6, 0});
    Step();
    world.Tick(1.0f / 144);
    const auto& drawing = *world.GetSystem<StepInterpolation>();
    const Vector3 drawnBall = drawing.DrawnPosition(ball->transform());
    EXPECT_LT(drawnBall.x, ball->transform()->position().x);
    EXPECT_NEAR(glm::distance(drawing.DrawnPosition(glow->transform()), drawnBall + Vector3(0, 1, 0)), 0, 1e-4f);
    StepInterpolation::DrawScope scope(world);
    EXPECT_NEAR(glm::distance(glow->transform()->position(), drawnBall + Vector3(0, 1, 0)), 0, 1e-4f);
}

// Teleports, at every point of the frame where the game makes them.
TEST_F(PhysicsTest, ATeleportedOrRespawnedBodyIsDrawnWhereItNowIs) {
    GameObject* ball = MakeBall({0, 10, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetVelocity({12, 0, 0});
    rb->SetUseGravity(false);
    Step(3);
    world.Tick(1.0f / 144);
    const auto& drawing = *world.GetSystem<StepInterpolation>();

    // Reset between frames: drawn at the new place, not on the way to it.
    ball->transform()->SetPosition({50, 3, 0});
    EXPECT_EQ(drawing.DrawnPosition(ball->transform()), Vector3(50, 3, 0));
    // ... and the step after it starts there: no sweep from the old place.
    Step();
    world.Tick(1.0f / 144);
    EXPECT_GE(drawing.DrawnPosition(ball->transform()).x, 50.0f);

    // Despawned, moved and spawned again (a pooled ball).
    ball->SetActive(false);
    ball->transform()->SetPosition({-20, 3, 0});
    ball->SetActive(true);
    world.Tick(1.0f / 144);
    EXPECT_NEAR(drawing.DrawnPosition(ball->transform()).x, -20, 0.3f);
}

}  // namespace
}  // namespace eng::test
