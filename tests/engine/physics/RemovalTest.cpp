// Taking bodies and colliders out of the world while they touch, or are about
// to touch, something else. A fast ball (continuous collision on) gets
// contacts predicted for the coming step, and those outlive the step: removing
// either side must not leave anything in the world that still names it. The
// freed-memory reads this guards against only show under AddressSanitizer, so
// each case also checks what the removal is for: a box resting on the removed
// or moved platform falls.
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace eng::test {
namespace {

constexpr float kPlatformTop = 1;    // world units
constexpr float kBallRadius = 0.5f;  // world units
constexpr float kBallSpeed = 30;     // m/s down: 0.6 per step, above the CCD threshold of 0.25
constexpr float kBallGap = 0.3f;     // ball bottom above the platform at launch (world units)

enum class Platform { Static, Kinematic, Dynamic };
enum class Then { DestroyBallThenPlatform, DestroyPlatformThenBall, DestroyBallAndMovePlatform };

struct RemovalCase {
    Platform platform;
    Then then;
};
std::string CaseName(const RemovalCase& c) {
    static const char* const kPlatforms[] = {"Static", "Kinematic", "Dynamic"};
    static const char* const kThens[] = {"DestroyBallThenPlatform", "DestroyPlatformThenBall",
                                         "DestroyBallAndMovePlatform"};
    return std::string(kPlatforms[static_cast<int>(c.platform)]) + "_" + kThens[static_cast<int>(c.then)];
}
void PrintTo(const RemovalCase& c, std::ostream* os) { *os << CaseName(c); }

class Removal : public PhysicsTest, public ::testing::WithParamInterface<RemovalCase> {
protected:
    // A 6 x 1 x 6 platform with its top at kPlatformTop. A dynamic one rests on a floor.
    GameObject* MakePlatform(Platform kind) {
        if (kind == Platform::Dynamic) MakeFloor(kPlatformTop - 1);
        GameObject* g = world.CreateGameObject("platform");
        g->transform()->SetPosition({0, kPlatformTop - 0.5f, 0});
        g->AddComponent<BoxCollider>(Vector3(6, 1, 6));
        if (kind != Platform::Static) {
            RigidbodyDef def;
            def.isKinematic = kind == Platform::Kinematic;
            def.mass = 50;
            g->AddComponent<Rigidbody>(def);
        }
        return g;
    }
    // A 0.5 box resting on the platform away from where the ball lands.
    GameObject* MakeWitness() {
        GameObject* g = world.CreateGameObject("witness");
        g->transform()->SetPosition({-2, kPlatformTop + 0.25f, 0});
        g->AddComponent<BoxCollider>(Vector3(0.5f));
        g->AddComponent<Rigidbody>();
        return g;
    }
    // A ball one step from hitting the platform at kBallSpeed.
    GameObject* LaunchBall() {
        GameObject* g = MakeBall({2, kPlatformTop + kBallRadius + kBallGap, 0}, kBallRadius);
        g->GetComponent<Rigidbody>()->SetVelocity({0, -kBallSpeed, 0});
        return g;
    }
};

TEST_P(Removal, BallStoppedMidImpactLeavesNothingBehindAndTheLoadFalls) {
    const RemovalCase c = GetParam();
    GameObject* platform = MakePlatform(c.platform);
    GameObject* witness = MakeWitness();
    Simulate(1);
    // Bullet keeps whatever touches a kinematic body awake; elsewhere the load is asleep
    // and only the removal can wake it.
    if (c.platform != Platform::Kinematic) {
        ASSERT_TRUE(witness->GetComponent<Rigidbody>()->IsSleeping()) << "settled before the throw";
    }
    ASSERT_NEAR(witness->transform()->position().y, kPlatformTop + 0.25f, 0.02f);

    GameObject* ball = LaunchBall();
    Step();  // the ball reaches the platform with contacts predicted for the next step
    ASSERT_LT(ball->transform()->position().y, kPlatformTop + kBallRadius + kBallGap) << "the ball moved";

    switch (c.then) {
        case Then::DestroyBallThenPlatform:
            world.Destroy(ball);
            world.Destroy(platform);
            break;
        case Then::DestroyPlatformThenBall:
            world.Destroy(platform);
            world.Destroy(ball);
            break;
        case Then::DestroyBallAndMovePlatform:
            world.Destroy(ball);
            platform->transform()->SetPosition({20, kPlatformTop - 0.5f, 0});
            break;
    }
    Simulate(1);
    // Free fall for 1 s takes it far below; with a floor under the platform it lands at 0.25.
    EXPECT_LT(witness->transform()->position().y, kPlatformTop - 0.5f) << "the load was woken and fell";
}

std::vector<RemovalCase> AllRemovals() {
    return {
        {Platform::Static, Then::DestroyBallThenPlatform},
        {Platform::Static, Then::DestroyPlatformThenBall},
        {Platform::Static, Then::DestroyBallAndMovePlatform},
        {Platform::Kinematic, Then::DestroyBallThenPlatform},
        {Platform::Kinematic, Then::DestroyPlatformThenBall},
        {Platform::Kinematic, Then::DestroyBallAndMovePlatform},
        // A dynamic platform moved by code only teleports; it wakes nothing by itself.
        {Platform::Dynamic, Then::DestroyBallThenPlatform},
        {Platform::Dynamic, Then::DestroyPlatformThenBall},
    };
}
INSTANTIATE_TEST_SUITE_P(Physics, Removal, ::testing::ValuesIn(AllRemovals()),
                         [](const auto& info) { return CaseName(info.param); });

// The same moment reached through the world's own teardown, which destroys the
// roots one by one: a stack of boxes, balls resting against each other and a
// fast ball thrown into the stack, torn down at every step of the impact.
TEST(PhysicsTeardown, WorldTornDownAtAnyStepOfAnImpactOnAPile) {
    for (int steps = 1; steps <= 12; ++steps) {
        SCOPED_TRACE("torn down after " + std::to_string(steps) + " steps");
        World world;
        GameObject* floor = world.CreateGameObject("floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>(Vector3(40, 1, 40));
        for (int i = 0; i < 3; ++i) {
            GameObject* box = world.CreateGameObject("box");
            box->transform()->SetPosition({0, 0.5f + static_cast<float>(i), 0});
            box->AddComponent<BoxCollider>(Vector3(1));
            box->AddComponent<Rigidbody>();
        }
        for (int i = 0; i < 3; ++i) {
            GameObject* ball = world.CreateGameObject("resting");
            ball->transform()->SetPosition({1.0f + static_cast<float>(i), 0.5f, 0});
            ball->AddComponent<SphereCollider>(0.5f);
            ball->AddComponent<Rigidbody>();
        }
        GameObject* thrown = world.CreateGameObject("thrown");
        thrown->transform()->SetPosition({-4, 1.5f, 0});
        thrown->AddComponent<SphereCollider>(0.25f);
        thrown->AddComponent<Rigidbody>()->SetVelocity({40, 0, 0});  // 0.8 per step, 0.5 from the stack
        for (int i = 0; i < steps; ++i) world.Tick(kStep);
        ASSERT_EQ(world.System<PhysicsWorld>().objectCount(), 8);
    }
}

}  // namespace
}  // namespace eng::test
