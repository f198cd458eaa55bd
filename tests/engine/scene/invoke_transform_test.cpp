// Calls by name on scaled time; transform hierarchy maths; core random and euler helpers.
#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/invoke/Invoke.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

// Each Ping stores the scaled world time it ran at, so a test can check when a call fired as well
// as how often. Names are registered in the constructor because Invoke finds a method by its
// string, and an unregistered name is logged as an error and dropped.
class Caller : public Component {
public:
    Caller() {
        RegisterInvoke("Ping", &Caller::Ping);
        RegisterInvoke("CancelSelf", &Caller::CancelSelf);
    }
    void Ping() { times.push_back(world().time().time); }
    // Cancels its own repeat while the scheduler is still running it, so the entry in use may be
    // removed in the middle of the call.
    void CancelSelf() {
        ++cancels;
        CancelInvoke("CancelSelf");
    }
    std::vector<double> times;
    int cancels = 0;
};

struct InvokeFixture : ::testing::Test {
    World w;
    Caller* c = nullptr;
    void SetUp() override { c = w.CreateGameObject("caller")->AddComponent<Caller>(); }
    void Run(double seconds, float frame = 0.01f) {
        // Rounds to whole frames: 0.29 s gives 29 ticks, so a quotient just under a whole number
        // does not lose its last frame.
        const int n = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < n; ++i) w.Tick(frame);
    }
};

TEST_F(InvokeFixture, InvokeRunsOnceAfterItsDelay) {
    c->Invoke("Ping", 0.3f);
    EXPECT_TRUE(c->IsInvoking("Ping"));
    // 29 ticks stop at 0.29 s, one frame short; two more reach 0.31 s. The 0.011 tolerance below
    // is one frame plus rounding, since a call can only fire on a tick.
    Run(0.29);
    EXPECT_TRUE(c->times.empty());
    Run(0.02);
    ASSERT_EQ(c->times.size(), 1u);
    EXPECT_NEAR(c->times[0], 0.3, 0.011);
    EXPECT_FALSE(c->IsInvoking("Ping"));
    Run(1.0);
    EXPECT_EQ(c->times.size(), 1u);
}

TEST_F(InvokeFixture, RepeatingKeepsItsPeriodUntilCancelled) {
    c->InvokeRepeating("Ping", 0.5f, 0.1f);
    // 1.005 s rounds to 101 ticks, so the call due at 1.0 s is reached even if the summed time
    // falls slightly short, while the one due at 1.1 s is not.
    Run(1.005);
    // 0.5, 0.6, ... 1.0
    ASSERT_EQ(c->times.size(), 6u);
    // Every call is held to the original schedule, so lateness of up to a frame must not add up
    // from one repeat to the next.
    for (size_t i = 0; i < c->times.size(); ++i) EXPECT_NEAR(c->times[i], 0.5 + 0.1 * i, 0.011);
    c->CancelInvoke("Ping");
    Run(1.0);
    EXPECT_EQ(c->times.size(), 6u);
}

TEST_F(InvokeFixture, TimeScaleZeroHoldsAndHalfSlows) {
    c->Invoke("Ping", 0.2f);
    w.time().timeScale = 0;
    Run(2.0);
    EXPECT_TRUE(c->times.empty());
    // 39 ticks at half speed add 0.195 s of scaled time, still under the 0.2 s delay; three more
    // bring it to 0.21 s. The two seconds at scale 0 added nothing.
    w.time().timeScale = 0.5f;
    Run(0.39);
    EXPECT_TRUE(c->times.empty());
    Run(0.03);
    EXPECT_EQ(c->times.size(), 1u);
}

TEST_F(InvokeFixture, CancelAllAndCancelFromInsideTheCall) {
    c->InvokeRepeating("Ping", 0.1f, 0.1f);
    c->InvokeRepeating("CancelSelf", 0.1f, 0.1f);
    // Half a second leaves room for several repeats of CancelSelf, so a count of one shows that
    // the first call stopped the rest. Cancelling by name leaves Ping pending; CancelInvoke
    // without a name clears that too.
    Run(0.5);
    EXPECT_EQ(c->cancels, 1);
    EXPECT_TRUE(c->IsInvoking("Ping"));
    c->CancelInvoke();
    EXPECT_FALSE(c->IsInvoking());
}

TEST_F(InvokeFixture, StoppedWhenTheObjectIsDeactivatedOrDestroyed) {
    c->InvokeRepeating("Ping", 0.1f, 0.1f);
    c->gameObject()->SetActive(false);
    EXPECT_FALSE(c->IsInvoking("Ping"));
    c->gameObject()->SetActive(true);
    // Gives the destruction a newly pending call to drop, since the deactivation already removed
    // the repeating one.
    c->Invoke("Ping", 0.1f);
    w.Destroy(c->gameObject());
    Run(0.5);
    EXPECT_EQ(w.System<InvokeScheduler>().pendingCount(), 0u);
}

TEST_F(InvokeFixture, UnknownMethodIsLoggedAndIgnored) {
    int errors = 0;
    // The sink holds a reference to the local counter, so it is removed before the expectations
    // and before the counter goes out of scope.
    int sink = Log::AddSink([&](const LogLine& l) { errors += l.level == LogLevel::Error; });
    c->Invoke("NoSuchMethod", 0.1f);
    Log::RemoveSink(sink);
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(c->IsInvoking("NoSuchMethod"));
}

TEST(TransformHierarchy, WorldPoseComposesAndReparentingKeepsIt) {
    World w;
    GameObject* parent = w.CreateGameObject("p");
    GameObject* child = w.CreateGameObject("c", parent->transform());
    parent->transform()->SetLocalPosition({10, 0, 0});
    parent->transform()->SetLocalEulerAngles({0, 0, 90});
    parent->transform()->SetLocalScale(Vector3(2));
    child->transform()->SetLocalPosition({1, 0, 0});
    // The child's (1,0,0) is scaled to (2,0,0), turned to (0,2,0), then moved by the parent's
    // position to (10,2,0).
    const Vector3 p = child->transform()->position();
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);  // rotated 90° about z and scaled by 2
    // With true the world pose is kept, so the parent's scale of 2 has to pass into the child's
    // own scale.
    child->transform()->SetParent(nullptr, true);
    const Vector3 q = child->transform()->position();
    EXPECT_NEAR(q.x, 10, 1e-5);
    EXPECT_NEAR(q.y, 2, 1e-5);
    EXPECT_NEAR(child->transform()->lossyScale().x, 2, 1e-5);
    child->transform()->SetPosition({0, 0, 0});
    EXPECT_NEAR(child->transform()->localPosition().x, 0, 1e-6);
}

TEST(TransformHierarchy, SetWorldPositionUnderAMovedParent) {
    World w;
    GameObject* parent = w.CreateGameObject("p");
    GameObject* child = w.CreateGameObject("c", parent->transform());
    parent->transform()->SetPosition({5, 5, 0});
    child->transform()->SetPosition({6, 7, 0});
    // The parent is neither turned nor scaled, so the local position is (6,7,0) minus (5,5,0).
    // Exact comparison works because these small whole numbers have exact float values.
    EXPECT_EQ(child->transform()->localPosition(), Vector3(1, 2, 0));
    const uint64_t v = child->transform()->version();
    parent->transform()->Translate({1, 0, 0});
    EXPECT_GT(child->transform()->version(), v) << "a parent move bumps the child's version";
    EXPECT_NEAR(child->transform()->position().x, 7, 1e-6);
}

TEST(EulerAngles, RoundTripsThroughQuaternions) {
    const Vector3 cases[] = {{0, 0, 0}, {0, 0, 45}, {30, 0, 0}, {0, 270, 0}, {10, 20, 30}, {350, 100, 5}};
    for (Vector3 e : cases) {
        const Vector3 back = EulerAngles(QuaternionEuler(e));
        const Quaternion a = QuaternionEuler(e), b = QuaternionEuler(back);
        // Compares rotations, not angles, because one rotation has several Euler triples. A
        // quaternion and its negative also mean the same rotation, so the dot product may be 1 or
        // -1.
        EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(RandomRange, IntExcludesTopFloatIncludesBothEnds) {
    Random::Seed(42);
    std::array<int, 3> hist{};
    for (int i = 0; i < 3000; ++i) {
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++hist[static_cast<size_t>(v)];
    }
    // An even spread is 1000 per value, and 850 leaves room for chance. The fixed seed gives the
    // same counts on each run.
    for (int h : hist) EXPECT_GT(h, 850);
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    // Seeds whose first draw is the lowest and the highest 24-bit value,
    // found by a search over the published generator: both ends come out.
    Random::Seed(15115159);
    EXPECT_EQ(Random::Range(-1.0f, 1.0f), -1.0f);
    Random::Seed(8280086);
    // Dividing the highest 24-bit draw by 2^24 would give 1 - 2^-23 here, so exact equality needs
    // the top draw to map to the end itself.
    EXPECT_EQ(Random::Range(-1.0f, 1.0f), 1.0f);
}

// xoshiro256** seeded through splitmix64. The values come from the published
// algorithms worked outside this code, so another generator, another seeding
// or a platform that computes them differently fails here.
TEST(RandomRange, SeededSequenceIsTheSameOnEveryPlatform) {
    Random::Seed(0);
    EXPECT_EQ(Random::NextBits(), 0x99ec5f36cb75f2b4ULL);
    EXPECT_EQ(Random::NextBits(), 0xbf6e1f784956452aULL);
    EXPECT_EQ(Random::NextBits(), 0x1a5f849d4933e6e0ULL);
    Random::Seed(42);
    std::vector<int> draws;
    for (int i = 0; i < 8; ++i) draws.push_back(Random::Range(0, 100));
    EXPECT_EQ(draws, (std::vector<int>{42, 2, 9, 93, 76, 84, 54, 7}));
}

}  // namespace
