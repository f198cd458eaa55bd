// Rigid-body motion against closed-form expectations: free flight, forces and
// torques, drag, kinematic bodies, frozen axes, sleep, transform sync.
#include <cmath>
#include <cstring>

#include "PhysicsFixture.h"

namespace eng::test {
namespace {

// The closed forms below use this value, so it has to match the default gravity of the world under
// test.
constexpr float kG = 9.81f;

// ---------------------------------------------------------------- free flight
TEST_F(PhysicsTest, BallisticFlightFollowsTheParabolaWithinOnePercent) {
    // 20 m/s at 45 degrees, so both components are 14.14 m/s.
    const Vector3 v0(20 * std::cos(glm::radians(45.0f)), 20 * std::sin(glm::radians(45.0f)), 0);
    RigidbodyDef def;
    def.angularDrag = 0;
    GameObject* ball = MakeBall({0, 0, 0}, 0.5f, def);
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetVelocity(v0);

    float worst = 0;
    // Runs until the ball is back at launch height: 2 * 14.14 / 9.81 = 2.88 s, or 144 steps.
    for (int n = 1; n * kStep <= 2 * v0.y / kG; ++n) {
        Step();
        float t = static_cast<float>(n) * kStep;
        Vector3 exact(v0.x * t, v0.y * t - 0.5f * kG * t * t, 0);
        // The error is relative to the distance from the launch point. Semi-implicit Euler falls g
        // dt² n / 2 below the exact curve: 2 mm in 0.4 m after the first step and 0.28 m in 40.7 m
        // at step 144, so about 0.5 to 0.7 percent. That is why the limit is one percent and not
        // tighter.
        float err = glm::length(ball->transform()->position() - exact) / glm::length(exact);
        worst = std::max(worst, err);
    }
    EXPECT_LT(worst, 0.01f);
}

TEST_F(PhysicsTest, RangeOfA45DegreeThrowMatchesVSquaredOverG) {
    GameObject* ball = MakeBall({0, 0, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    const float speed = 20;
    // (1, 1, 0) has length sqrt(2), so dividing by it keeps the speed at exactly 20 along the
    // diagonal.
    rb->SetVelocity(Vector3(1, 1, 0) * (speed / std::sqrt(2.0f)));
    Vector3 prev(0);
    float landing = -1;
    // The cap of 400 steps is 8 s, well past the flight of about 2.9 s. If the ball never comes
    // down, landing stays -1 and the range check fails.
    for (int i = 0; i < 400 && landing < 0; ++i) {
        Step();
        Vector3 p = ball->transform()->position();
        // Interpolates between the last point above the ground and the first one below. With
        // heights 0.1 and -0.1 the landing is halfway between the two x values; taking p.x alone
        // could be off by a whole step, about 0.28 m.
        if (p.y < 0 && i > 0) landing = prev.x + (p.x - prev.x) * prev.y / (prev.y - p.y);
        prev = p;
    }
    const float range = speed * speed / kG;  // 40.77
    EXPECT_NEAR(landing, range, 0.01f * range);
}

// ---------------------------------------------------------------- forces and torques
struct ForceCase {
    // Used as the suffix of the test name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    ForceMode mode;
    float mass;
    Vector3 force;
    Vector3 expectedDv;  // worked by hand from the mode's rule, dt = 0.02 s
};
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

// PhysicsTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, OneCallChangesTheVelocityByTheModesRule) {
    const ForceCase& c = GetParam();
    // Without gravity, the velocity after the step comes from the one call alone.
    RigidbodyDef def = NoGravity();
    def.mass = c.mass;
    GameObject* ball = MakeBall({0, 10, 0}, 0.5f, def);
    auto* rb = ball->GetComponent<Rigidbody>();
    Step();
    rb->AddForce(c.force, c.mode);
    EXPECT_EQ(rb->velocity(), Vector3(0)) << "applied at the step, not at the call";
    Step();
    Vector3 v = rb->velocity();
    EXPECT_NEAR(v.x, c.expectedDv.x, 1e-4f);
    EXPECT_NEAR(v.y, c.expectedDv.y, 1e-4f);
    EXPECT_NEAR(v.z, c.expectedDv.z, 1e-4f);
    // Five more steps show that the force was cleared after its step and not kept as a lasting
    // push.
    Step(5);
    EXPECT_NEAR(glm::length(rb->velocity() - c.expectedDv), 0, 1e-4f) << "applied once only";
}

// Impulse gives 3 / 2 = 1.5 and -4 / 2 = -2. Force gives 100 / 2 * 0.02 = 1, and Acceleration
// gives 50 * 0.02 = 1. No mass is 1, so a mode that divides by mass when it should not, or the
// other way round, shows up.
INSTANTIATE_TEST_SUITE_P(
    Physics, ForceModes,
    ::testing::Values(ForceCase{"ImpulseIsForceOverMass", ForceMode::Impulse, 2, {3, 0, -4}, {1.5f, 0, -2}},
                      ForceCase{"ForceIsSpreadOverOneStep", ForceMode::Force, 2, {100, 0, 0}, {1, 0, 0}},
                      ForceCase{"VelocityChangeIgnoresMass", ForceMode::VelocityChange, 5, {0, 2, 0}, {0, 2, 0}},
                      ForceCase{"AccelerationIgnoresMass", ForceMode::Acceleration, 5, {0, 0, 50}, {0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// One torque call and the spin it must leave. Torque and spin are in world axes, so the
// orientation changes which inertia counts.
struct TorqueCase {
    const char* name;
    bool box;              // box 1 x 2 x 3 of mass 2, else sphere r 0.5 of mass 1
    Vector3 eulerDegrees;  // body orientation
    ForceMode mode;
    Vector3 torque;
    Vector3 expectedDw;
};
void PrintTo(const TorqueCase& c, std::ostream* os) { *os << c.name; }

class TorqueModes : public PhysicsTest, public ::testing::WithParamInterface<TorqueCase> {};

// Box 1 x 2 x 3, m = 2: Ixx = m/12 (4 + 9) = 13/6, Iyy = m/12 (1 + 9) = 5/3, Izz = m/12 (1 + 4) = 5/6.
// Sphere r = 0.5, m = 1: I = 2/5 m r² = 0.1.
TEST_P(TorqueModes, OneCallChangesTheSpinByInverseInertia) {
    const TorqueCase& c = GetParam();
    RigidbodyDef def = NoGravity();
    GameObject* g = world.CreateGameObject("body");
    g->transform()->SetPosition({0, 10, 0});
    // The rotation is set before the body exists, so it starts with this orientation instead of
    // being turned later.
    g->transform()->SetEulerAngles(c.eulerDegrees);
    if (c.box) {
        def.mass = 2;
        g->AddComponent<BoxCollider>(Vector3(1, 2, 3));
    } else {
        def.mass = 1;
        g->AddComponent<SphereCollider>(0.5f);
    }
    auto* rb = g->AddComponent<Rigidbody>(def);
    Step();
    rb->AddTorque(c.torque, c.mode);
    Step();
    Vector3 w = rb->angularVelocity();
    EXPECT_NEAR(w.x, c.expectedDw.x, 2e-3f);
    EXPECT_NEAR(w.y, c.expectedDw.y, 2e-3f);
    EXPECT_NEAR(w.z, c.expectedDw.z, 2e-3f);
}

// ForceOnce: 50 * 0.02 / (5/3) = 0.6. Tensor adds 13 * 0.02 / (13/6) = 0.12 about x, which one
// scalar inertia could not give together with 0.6. Turned 90 degrees about z, the box has its own
// x axis along world y, so 13 / (13/6) = 6. SphereImpulse: 0.02 / 0.1 = 0.2. In CapKeepsTheAxis
// the raw spin is (60, 0, 80) of length 100, scaled by 7 / 100 to (4.2, 0, 5.6); clamping each
// component would give (7, 0, 7).
INSTANTIATE_TEST_SUITE_P(
    Physics, TorqueModes,
    ::testing::Values(
        TorqueCase{
            "ForceOnceIsInverseInertiaTimesTorqueTimesDt", true, {0, 0, 0}, ForceMode::Force, {0, 50, 0}, {0, 0.6f, 0}},
        TorqueCase{"TensorNotScalarInertia", true, {0, 0, 0}, ForceMode::Force, {13, 50, 0}, {0.12f, 0.6f, 0}},
        TorqueCase{"ImpulseHasNoDt", true, {0, 0, 0}, ForceMode::Impulse, {13, 0, 0}, {6, 0, 0}},
        TorqueCase{"WorldInertiaOfARotatedBody", true, {0, 0, 90}, ForceMode::Impulse, {0, 13, 0}, {0, 6, 0}},
        TorqueCase{"SphereImpulse", false, {0, 0, 0}, ForceMode::Impulse, {0, 0, 0.02f}, {0, 0, 0.2f}},
        TorqueCase{"SpinIsCappedAtSevenRadiansPerSecond", false, {0, 0, 0}, ForceMode::Impulse, {0, 0, 100}, {0, 0, 7}},
        TorqueCase{"CapKeepsTheAxis", false, {0, 0, 0}, ForceMode::Force, {300, 0, 400}, {4.2f, 0, 5.6f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, SpinFromFrictionIsCappedToo) {
    // A ball rolling at 10 m/s would spin at v / r = 20 rad/s.
    MakeFloor();
    GameObject* ball = MakeBall({0, 0.5f, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetVelocity({10, 0, 0});
    for (int i = 0; i < 50; ++i) {
        Step();
        // Checked after each step, because contact friction adds spin during the step and a brief
        // overshoot would be missed at the end.
        ASSERT_LE(glm::length(rb->angularVelocity()), 7.0f + 1e-3f) << "step " << i;
    }
}

TEST_F(PhysicsTest, DragDividesTheVelocityEachStep) {
    RigidbodyDef def = NoGravity();
    def.drag = 2;
    GameObject* ball = MakeBall({0, 0, 0}, 0.5f, def);
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetVelocity({10, 0, 0});
    // Fifty steps leave about 1.41 m/s. Exponential decay, 10 * e^-2 = 1.35, would miss the
    // tolerance, so this pins the per-step division.
    Simulate(1.0f);
    // v = 10 / (1 + 2 * 0.02)^50
    EXPECT_NEAR(rb->velocity().x, 10 * std::pow(1 / 1.04f, 50.0f), 1e-3f);
}

TEST_F(PhysicsTest, GravityCanBeChangedAndSwitchedOffPerBody) {
    // Half a second at 20 m/s² gives the -10 m/s expected below.
    physics.SetGravity({0, -20, 0});
    GameObject* falling = MakeBall({0, 10, 0});
    RigidbodyDef floatDef;
    floatDef.useGravity = false;
    GameObject* floating = MakeBall({5, 10, 0}, 0.5f, floatDef);
    Simulate(0.5f);
    EXPECT_NEAR(falling->GetComponent<Rigidbody>()->velocity().y, -10, 1e-3f);
    EXPECT_FLOAT_EQ(floating->transform()->position().y, 10);
    // Gravity counts from here on, so the second half second brings this ball to -10 m/s too, with
    // nothing made up for the time before.
    floating->GetComponent<Rigidbody>()->SetUseGravity(true);
    Simulate(0.5f);
    EXPECT_NEAR(floating->GetComponent<Rigidbody>()->velocity().y, -10, 1e-3f);
}

// ---------------------------------------------------------------- kinematic
TEST_F(PhysicsTest, KinematicBodyWaitsInPlaceUntilReleased) {
    RigidbodyDef def;
    def.isKinematic = true;
    GameObject* ball = MakeBall({1, 3, 0}, 0.5f, def);
    auto* rb = ball->GetComponent<Rigidbody>();
    // A kinematic body ignores forces, and this one must not be stored either: left over until the
    // release, it would throw the ball upwards and spoil the drop checked below.
    rb->AddForce({0, 100, 0}, ForceMode::Impulse);
    Simulate(1.0f);
    EXPECT_EQ(ball->transform()->position(), Vector3(1, 3, 0));
    EXPECT_EQ(rb->velocity(), Vector3(0));

    rb->SetKinematic(false);
    // The drop is 9.81 * 0.0004 * 325 = 1.275 m. The continuous formula gives 1.226 m, which the
    // tolerance would not accept.
    Simulate(0.5f);
    // Semi-implicit Euler over 25 steps: drop = g dt² n(n+1)/2.
    EXPECT_NEAR(ball->transform()->position().y, 3 - kG * kStep * kStep * 25 * 26 / 2, 1e-3f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesBalls) {
    MakeFloor();
    GameObject* pusher = world.CreateGameObject("pusher");
    pusher->transform()->SetPosition({-2, 0.5f, 0});
    pusher->AddComponent<BoxCollider>(Vector3(1, 1, 1));
    RigidbodyDef def;
    def.isKinematic = true;
    pusher->AddComponent<Rigidbody>(def);
    GameObject* ball = MakeBall({0, 0.5f, 0});
    Simulate(0.5f);
    // The ball is asleep before the push starts, so the moving box also has to wake it.
    ASSERT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());

    for (int i = 0; i < 50; ++i) {  // 2 m/s towards +x, as a tween would move it
        // The transform is moved directly, before each step; the body takes over the new place and
        // must still push what it meets.
        pusher->transform()->Translate({0.04f, 0, 0});
        Step();
    }
    // 50 moves of 0.04 m bring the box from -2 to 0. Its front face is then at 0.5, so a ball of
    // radius 0.5 has its centre at about 1.0, and 0.9 leaves some slack.
    EXPECT_NEAR(pusher->GetComponent<Rigidbody>()->position().x, 0, 1e-4f);
    EXPECT_GT(ball->transform()->position().x, 0.9f) << "the ball was pushed out of the way";
}

TEST_F(PhysicsTest, MovePositionOnAKinematicBodyMovesItsTransform) {
    RigidbodyDef def;
    def.isKinematic = true;
    GameObject* g = MakeBall({0, 1, 0}, 0.5f, def);
    auto* rb = g->GetComponent<Rigidbody>();
    Step();
    // Takes effect in the next step, which also writes the new place back to the transform.
    rb->MovePosition({2, 1, 0});
    Step();
    EXPECT_NEAR(g->transform()->position().x, 2, 1e-5f);
    // Further steps must neither repeat the move nor let the body drift on with the speed of the
    // jump.
    Simulate(0.2f);
    EXPECT_NEAR(g->transform()->position().x, 2, 1e-5f) << "and stays there";
}

// ---------------------------------------------------------------- constraints
TEST_F(PhysicsTest, FrozenAxesHoldAndClearingThemReleases) {
    GameObject* ball = MakeBall({0, 0, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
                       RigidbodyConstraints::FreezeRotation);
    // Set after the freeze, so the x and z parts and the torque below must be held back while y
    // stays free.
    rb->SetVelocity({3, 5, 2});
    rb->AddTorque({0, 0, 1}, ForceMode::Impulse);
    Simulate(0.5f);
    Vector3 p = ball->transform()->position();
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.z, 0);
    // 2.5 m from the start speed less a drop of 1.275 m leaves 1.225 m.
    EXPECT_NEAR(p.y, 5 * 0.5f - kG * kStep * kStep * 25 * 26 / 2, 1e-3f);
    EXPECT_EQ(rb->angularVelocity(), Vector3(0));

    rb->SetConstraints(RigidbodyConstraints::None);
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::None);
    // Replaces the whole velocity, so x covers 3 * 0.5 = 1.5 m. The ball goes on falling, but just
    // x is checked.
    rb->SetVelocity({3, 0, 0});
    Simulate(0.5f);
    EXPECT_NEAR(ball->transform()->position().x, 1.5f, 1e-3f);
}

// ---------------------------------------------------------------- sleep
TEST_F(PhysicsTest, RestingBallSleepsWithinHalfASecond) {
    MakeFloor();
    GameObject* ball = MakeBall({0, 0.5f, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    // Stays -1 until the ball sleeps, and also ends the loop.
    float asleepAt = -1;
    for (int i = 1; i <= 50 && asleepAt < 0; ++i) {
        Step();
        if (rb->IsSleeping()) asleepAt = static_cast<float>(i) * kStep;
    }
    ASSERT_GT(asleepAt, 0) << "not asleep after 1 s";
    // The limit is five steps longer than the half second in the test's name.
    EXPECT_LE(asleepAt, 0.6f);
}

TEST_F(PhysicsTest, BallRollingOnTheFloorComesToRestAndSleeps) {
    MakeFloor();
    GameObject* ball = MakeBall({0, 0.5f, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetVelocity({1.5f, 0, 0});
    rb->SetAngularVelocity({0, 0, -3});  // rolling: ω = v / r
    float t = 0;
    // The time cap ends the loop if the ball never sleeps, and the assertion after it reports
    // that.
    while (!rb->IsSleeping() && t < 10) {
        Step();
        t += kStep;
    }
    ASSERT_TRUE(rb->IsSleeping()) << "still rolling after 10 s";
    Vector3 rest = ball->transform()->position();
    EXPECT_GT(rest.x, 0.5f) << "it rolled before stopping";
    Simulate(2);
    // Compares exactly: a sleeping body is not integrated, so not even rounding may move it in two
    // seconds.
    EXPECT_EQ(ball->transform()->position(), rest);
}

// A twist about the vertical (a ball landing with side spin) is braked by the
// contact like rolling is, so the ball sleeps instead of spinning in place.
TEST_F(PhysicsTest, BallSpinningAboutTheVerticalStopsAndSleeps) {
    MakeFloor();
    GameObject* ball = MakeBall({0, 0.5f, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    // Lets the ball settle onto the floor first, so that the contact is there to brake the spin.
    Simulate(0.1f);
    rb->SetAngularVelocity({0, 5, 0});
    float t = 0;
    while (!rb->IsSleeping() && t < 10) {
        Step();
        t += kStep;
    }
    ASSERT_TRUE(rb->IsSleeping()) << "still spinning after 10 s: " << rb->angularVelocity().y << " rad/s";
    EXPECT_LT(t, 5.0f);
}

TEST_F(PhysicsTest, BallDroppedIntoARingSettlesAndSleeps) {
    // A ring narrower than the ball: it rests on the tube like an egg in a cup.
    GameObject* ring = world.CreateGameObject("ring");
    // The ring has no Rigidbody and so stays fixed. Its hole has radius 0.4 - 0.06 = 0.34, too
    // small for the ball of 0.5 to fall through.
    ring->AddComponent<MeshCollider>(CollisionMesh::Torus(0.4f, 0.06f));
    // Resting height: sqrt((r + tube)² - R²) = sqrt(0.56² - 0.4²) = 0.392.
    GameObject* ball = MakeBall({0.03f, 0.392f + 0.1f, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    Simulate(1.0f);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_NEAR(ball->transform()->position().y, 0.392f, 0.02f);
}

TEST_F(PhysicsTest, SleepingBallWakesWhenHitOrPushed) {
    MakeFloor();
    GameObject* ball = MakeBall({0, 0.5f, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    Simulate(1);
    ASSERT_TRUE(rb->IsSleeping());
    // The striker starts 3 m away and touches when the centres are 1 m apart. At 5 m/s that takes
    // about 0.4 s, so the hit and the roll after it fit into the one second.
    MakeBall({-3, 0.5f, 0}, 0.5f, {}, "striker")->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
    Simulate(1);
    EXPECT_GT(ball->transform()->position().x, 0.5f) << "knocked along by the striker";

    Simulate(3);
    ASSERT_TRUE(rb->IsSleeping());
    rb->AddForce({2, 0, 0}, ForceMode::VelocityChange);
    // The call wakes the body at once, although the velocity changes only in the next step.
    EXPECT_FALSE(rb->IsSleeping());
    Vector3 before = ball->transform()->position();
    Simulate(0.2f);
    // 2 m/s for 0.2 s would be 0.4 m; half of that is asked for, as the floor slows the ball.
    EXPECT_GT(ball->transform()->position().x, before.x + 0.2f);
}

TEST_F(PhysicsTest, SleepAndWakeUpOnRequest) {
    GameObject* ball = MakeBall({0, 5, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    Step();
    // Asleep in mid-air: with no contact and no call to wake it, the ball hangs there and gravity
    // does not act.
    rb->Sleep();
    Simulate(0.5f);
    EXPECT_TRUE(rb->IsSleeping());
    float y = ball->transform()->position().y;
    rb->WakeUp();
    Simulate(0.2f);
    // Ten steps from rest drop about 0.22 m, so 0.1 m is a clear sign of falling.
    EXPECT_LT(ball->transform()->position().y, y - 0.1f);
}

// ---------------------------------------------------------------- transform sync
TEST_F(PhysicsTest, MovingADynamicBodysTransformTeleportsIt) {
    MakeFloor();
    GameObject* ball = MakeBall({0, 0.5f, 0});
    Simulate(1);
    ASSERT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
    // Writing the transform of a sleeping dynamic body must move the body there and wake it, or
    // the next step would put the old place back or leave it hanging.
    ball->transform()->SetPosition({5, 3, 0});
    Step();
    Vector3 p = ball->transform()->position();
    EXPECT_FLOAT_EQ(p.x, 5);
    EXPECT_LT(p.y, 3);
    // One step from rest drops 9.81 * 0.0004 = 0.004 m, so y is about 2.996. A larger drop would
    // mean that old speed or a contact had come along.
    EXPECT_GT(p.y, 2.99f);
    Simulate(1.5f);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f) << "fell from the new place onto the floor";
}

TEST_F(PhysicsTest, StaticColliderMovedByCodeLetsItsLoadFall) {
    MakeFloor();
    GameObject* shelf = world.CreateGameObject("shelf");
    shelf->transform()->SetPosition({0, 2, 0});
    shelf->AddComponent<BoxCollider>(Vector3(2, 0.2f, 2));
    // The shelf's top is at 2 + 0.1 = 2.1, so a ball of radius 0.5 rests on it at exactly 2.6.
    GameObject* ball = MakeBall({0, 2.6f, 0});
    Simulate(1);
    ASSERT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_NEAR(ball->transform()->position().y, 2.6f, 0.02f);
    // The ball is asleep and is not touched itself; moving the collider under it must wake it. The
    // fall of 2.1 m takes about 0.65 s.
    shelf->transform()->SetPosition({20, 2, 0});
    Simulate(1.5f);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, ChildCollidersMoveWithTheirBody) {
    MakeFloor();
    GameObject* root = world.CreateGameObject("body");
    root->transform()->SetPosition({0, 4, 0});
    // Only the child has a collider and only the root has a body, so the shape must be attached to
    // the root with its offset.
    GameObject* foot = world.CreateGameObject("foot", root->transform());
    foot->transform()->SetLocalPosition({0, -1, 0});
    foot->AddComponent<BoxCollider>(Vector3(1, 1, 1));
    root->AddComponent<Rigidbody>();
    Simulate(2);
    // The foot's bottom rests on the floor: root = 0.5 (half box) + 1 (offset).
    EXPECT_NEAR(root->transform()->position().y, 1.5f, 0.03f);
    EXPECT_NEAR(foot->transform()->position().y, 0.5f, 0.03f);
}

// The scale is set after the body was made, so the collider must pick it up late. The radius
// becomes 0.5 * 2 = 1, and the ball rests with its centre at 1.0.
TEST_F(PhysicsTest, ScaleAppliesToColliders) {
    MakeFloor();
    GameObject* ball = MakeBall({0, 3, 0});
    ball->transform()->SetLocalScale({2, 1, 1});  // sphere uses the largest component
    Simulate(2);
    EXPECT_NEAR(ball->transform()->position().y, 1.0f, 0.02f);
    EXPECT_FLOAT_EQ(ball->GetComponent<SphereCollider>()->WorldRadius(), 1.0f);
}

// ---------------------------------------------------------------- determinism
TEST(PhysicsDeterminism, SameSetUpGivesBitIdenticalRuns) {
    // Builds a new World for each run, so nothing carries over from the first to the second.
    auto run = [] {
        World w;
        GameObject* floor = w.CreateGameObject("floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>(Vector3(100, 1, 100));
        GameObject* ring = w.CreateGameObject("ring");
        ring->transform()->SetPosition({0, 3, 0});
        ring->AddComponent<MeshCollider>(CollisionMesh::Torus(0.9f, 0.06f));
        std::vector<GameObject*> balls;
        // Neighbouring balls start about 0.36 m apart but are 1 m across, so they overlap from the
        // start. That gives many contacts at once, where a changing order of pairs would show in
        // the result.
        for (int i = 0; i < 10; ++i) {
            GameObject* b = w.CreateGameObject("ball");
            b->transform()->SetPosition({-6.0f + 0.3f * static_cast<float>(i), 1 + 0.2f * static_cast<float>(i),
                                         0.05f * static_cast<float>(i)});
            b->AddComponent<SphereCollider>(0.5f);
            b->AddComponent<Rigidbody>()->SetVelocity({7.0f, 6.0f + 0.1f * static_cast<float>(i), 0});
            balls.push_back(b);
        }
        // 200 steps, or 4 s: small differences have time to grow through the contacts.
        for (int i = 0; i < 200; ++i) w.Tick(kStep);
        uint64_t h = 1469598103934665603ull;
        for (GameObject* b : balls) {
            Vector3 p = b->transform()->position();
            Quaternion q = b->transform()->rotation();
            float vals[7] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z};
            // Hashes the raw bytes instead of comparing values, so one differing bit counts, even
            // 0.0 against -0.0.
            unsigned char bytes[sizeof vals];
            std::memcpy(bytes, vals, sizeof vals);
            // Each byte is mixed in by XOR and then a multiply, so the result also depends on the
            // order of the values and of the balls.
            for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
        }
        return h;
    };
    // Compares two runs of the same build, so no hash is stored here and a change to the solver
    // does not call for a new one.
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace eng::test
