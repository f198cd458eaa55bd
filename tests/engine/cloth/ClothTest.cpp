#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "engine/cloth/Cloth.h"

namespace eng {
namespace {

constexpr float kDt = 0.02f;
const Vector3 kRimPos{0, 5, 0};

// A world with physics and one rim at kRimPos carrying a default net.
class ClothTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.System<PhysicsWorld>();
        rim = world.CreateGameObject("rim");
        rim->transform()->SetPosition(kRimPos);
        net = rim->AddComponent<Cloth>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kDt);
    }
    const ClothDef& def() const { return net->def(); }
    Vector3 V(int ring, int seg) const { return net->vertices()[static_cast<size_t>(net->VertexIndex(ring, seg))]; }
    Vector3 RingCentre(int ring) const {
        Vector3 sum(0);
        for (int s = 0; s < def().segments; ++s) sum += V(ring, s);
        return sum / static_cast<float>(def().segments);
    }
    float MeanRingRadius(int ring) const {
        Vector3 c = RingCentre(ring);
        float sum = 0;
        for (int s = 0; s < def().segments; ++s) sum += glm::length(Vector3(V(ring, s).x - c.x, 0, V(ring, s).z - c.z));
        return sum / static_cast<float>(def().segments);
    }
    // Where the pinned vertex of a segment must be: on the ring of topRadius in
    // the rim's local XZ plane.
    Vector3 PinnedSpot(int seg) const {
        float a = 2 * std::numbers::pi_v<float> * static_cast<float>(seg) / static_cast<float>(def().segments);
        return rim->transform()->TransformPoint({def().topRadius * std::cos(a), 0, def().topRadius * std::sin(a)});
    }
    // Largest depth of a free vertex inside a sphere (0 when none is inside).
    float DeepestInside(Vector3 centre, float radius) const {
        float worst = 0;
        for (size_t i = static_cast<size_t>(def().segments); i < net->vertices().size(); ++i)
            worst = std::max(worst, radius - glm::length(net->vertices()[i] - centre));
        return worst;
    }
    SphereCollider* StaticSphere(Vector3 at, float radius) {
        GameObject* g = world.CreateGameObject("sphere");
        g->transform()->SetPosition(at);
        return g->AddComponent<SphereCollider>(radius);
    }

    World world;
    GameObject* rim = nullptr;
    Cloth* net = nullptr;
};

TEST_F(ClothTest, MeshAndIndicesDescribeTheTube) {
    const int R = def().rings, S = def().segments;
    ASSERT_EQ(net->vertices().size(), static_cast<size_t>(R * S));
    EXPECT_EQ(net->triangleIndices().size(), static_cast<size_t>((R - 1) * S * 6));
    EXPECT_EQ(net->lineIndices().size(), static_cast<size_t>((R - 1) * S * 4 + S * 2));
    for (uint32_t i : net->lineIndices()) EXPECT_LT(i, net->vertices().size());
    // Triangles face outwards: their normal points away from the net's axis.
    const auto& v = net->vertices();
    const auto& tri = net->triangleIndices();
    for (size_t k = 0; k < tri.size(); k += 3) {
        Vector3 a = v[tri[k]], b = v[tri[k + 1]], c = v[tri[k + 2]];
        Vector3 n = glm::cross(b - a, c - a);
        Vector3 mid = (a + b + c) / 3.0f;
        Vector3 out(mid.x - kRimPos.x, 0, mid.z - kRimPos.z);
        EXPECT_GT(glm::dot(n, out), 0) << "triangle " << k / 3;
    }
}

TEST_F(ClothTest, HangsUnderGravityToAboutItsRestLengthAndStaysPinned) {
    uint64_t v0 = net->version();
    Frames(150);
    EXPECT_GT(net->version(), v0);
    for (int s = 0; s < def().segments; ++s) EXPECT_LT(glm::length(V(0, s) - PinnedSpot(s)), 1e-5f);
    Vector3 bottom = RingCentre(def().rings - 1);
    float drop = kRimPos.y - bottom.y;
    EXPECT_NEAR(drop, def().height, 0.05f * def().height);
    EXPECT_NEAR(bottom.x, kRimPos.x, 1e-3f);
    EXPECT_NEAR(bottom.z, kRimPos.z, 1e-3f);
    EXPECT_NEAR(MeanRingRadius(def().rings - 1), def().bottomRadius, 0.05f * def().bottomRadius);
    // At rest: a further step moves nothing visibly.
    auto before = net->vertices();
    Frames(1);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_LT(glm::length(net->vertices()[i] - before[i]), 1e-3f);
}

TEST_F(ClothTest, ANetHeldSidewaysFallsToHangBelowItsRing) {
    // Ring standing upright: at rest the net would point sideways (-z).
    rim->transform()->SetRotation(QuaternionEuler({90, 0, 0}));
    net->Reset();
    ASSERT_NEAR(RingCentre(def().rings - 1).y, kRimPos.y, 1e-3f);
    Frames(200);
    EXPECT_LT(RingCentre(def().rings - 1).y, kRimPos.y - 0.5f * def().height);
    for (int s = 0; s < def().segments; ++s) EXPECT_LT(glm::length(V(0, s) - PinnedSpot(s)), 1e-5f);
}

TEST_F(ClothTest, ABallFallingThroughPushesTheNetAsideAndIsPushedByNothing) {
    const float radius = 0.36f;  // wider than the bottom ring: it must spread it
    GameObject* ball = world.CreateGameObject("ball");
    ball->transform()->SetPosition(kRimPos + Vector3(0, 0.6f, 0));
    RigidbodyDef bd;
    bd.useGravity = false;
    auto* body = ball->AddComponent<Rigidbody>(bd);
    auto* sphere = ball->AddComponent<SphereCollider>(radius);
    Frames(100);  // let the net settle first
    const auto rest = net->vertices();
    net->SetSphereColliders({{sphere, nullptr}});
    const Vector3 v(0, -3, 0);
    body->SetVelocity(v);
    float maxMove = 0;
    for (int i = 0; i < 40; ++i) {  // 2.4 units: from above the rim to below the net
        Frames(1);
        EXPECT_LE(DeepestInside(sphere->WorldCenter(), radius), 1e-4f) << "frame " << i;
        EXPECT_LT(glm::length(body->velocity() - v), 1e-4f) << "frame " << i;
        for (size_t k = 0; k < rest.size(); ++k) maxMove = std::max(maxMove, glm::length(net->vertices()[k] - rest[k]));
    }
    EXPECT_LT(sphere->WorldCenter().y, kRimPos.y - def().height - radius);
    EXPECT_GT(maxMove, 0.05f);
    // Once the ball has gone, the net swings back to hang as before.
    Frames(200);
    EXPECT_NEAR(kRimPos.y - RingCentre(def().rings - 1).y, def().height, 0.05f * def().height);
}

TEST_F(ClothTest, OnlyTheHandedPairsCountAndANewListTakesEffect) {
    Frames(50);
    // Two small spheres on the net's wall, one ring down from the middle.
    const int ring = 3;
    SphereCollider* a = StaticSphere(V(ring, 0), 0.12f);
    SphereCollider* b = StaticSphere(V(ring, def().segments / 2), 0.12f);
    Frames(20);
    EXPECT_GT(DeepestInside(a->WorldCenter(), 0.12f), 0.1f) << "not handed: ignored";
    net->SetSphereColliders({{a, nullptr}});
    Frames(20);
    EXPECT_LE(DeepestInside(a->WorldCenter(), 0.12f), 1e-4f);
    EXPECT_GT(DeepestInside(b->WorldCenter(), 0.12f), 0.1f);
    net->SetSphereColliders({{nullptr, b}});
    ASSERT_EQ(net->sphereColliders().size(), 1u);
    Frames(20);
    EXPECT_LE(DeepestInside(b->WorldCenter(), 0.12f), 1e-4f);
    Frames(100);
    EXPECT_LE(DeepestInside(b->WorldCenter(), 0.12f), 1e-4f);
    // Released from a, the wall has swung back through where a is.
    EXPECT_GT(DeepestInside(a->WorldCenter(), 0.12f), 0.1f);
    // Inactive and destroyed colliders are skipped.
    b->gameObject()->SetActive(false);
    Frames(60);
    EXPECT_GT(DeepestInside(b->WorldCenter(), 0.12f), 0.1f);
    net->SetSphereColliders({{a, b}});
    world.Destroy(b->gameObject());
    Frames(60);
    EXPECT_GT(DeepestInside(a->WorldCenter(), 0.12f), 0.1f) << "a pair with a destroyed side is skipped";
}

TEST_F(ClothTest, APairIsTheCapsuleBetweenItsSpheres) {
    Frames(50);
    // A bar through the wall at ring 2: one small sphere on the net's axis, one
    // as far outside the wall. Neither reaches the net; the capsule between
    // them crosses the wall at vertex (2, 0).
    const float r = 0.08f;
    Vector3 wall = V(2, 0);
    Vector3 axis(kRimPos.x, wall.y, kRimPos.z);
    Vector3 inner = axis, outer = axis + (wall - axis) * 2.0f;
    SphereCollider* s1 = StaticSphere(inner, r);
    SphereCollider* s2 = StaticSphere(outer, r);
    auto distToBar = [&](Vector3 p) {
        Vector3 ab = outer - inner;
        float t = std::clamp(glm::dot(p - inner, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        return glm::length(p - (inner + ab * t));
    };
    ASSERT_LT(distToBar(wall), 1e-3f);
    net->SetSphereColliders({{s1, nullptr}, {s2, nullptr}});
    Frames(20);
    EXPECT_LT(distToBar(V(2, 0)), 0.01f) << "two single spheres do not reach the wall";
    net->SetSphereColliders({{s1, s2}});
    Frames(20);
    for (size_t i = static_cast<size_t>(def().segments); i < net->vertices().size(); ++i)
        EXPECT_GE(distToBar(net->vertices()[i]), r - 1e-4f) << "vertex " << i;
}

TEST_F(ClothTest, MovingTheRimMovesThePinnedRingAndTheNetFollows) {
    Frames(50);
    for (int i = 0; i < 50; ++i) {  // 1 unit along x in 1 s
        rim->transform()->Translate({0.02f, 0, 0});
        Frames(1);
        for (int s = 0; s < def().segments; ++s) ASSERT_LT(glm::length(V(0, s) - PinnedSpot(s)), 1e-5f);
    }
    EXPECT_LT(RingCentre(def().rings - 1).x, kRimPos.x + 1) << "the bottom trails the moving rim";
    Frames(250);
    EXPECT_NEAR(RingCentre(def().rings - 1).x, kRimPos.x + 1, 0.01f);

    // A jump far away is a teleport: the net starts at rest below the rim.
    rim->transform()->SetPosition({40, 2, 0});
    Frames(1);
    EXPECT_NEAR(RingCentre(def().rings - 1).x, 40, 1e-3f);
    EXPECT_NEAR(RingCentre(def().rings - 1).y, 2 - def().height, 0.05f);
}

// A net left alone comes to rest and stops changing (a still picture can
// hold it); a ball coming near and a rim that moves wake it, and it swings.
TEST_F(ClothTest, AStillNetSleepsAndWakesOnContactOrWhenItsRimMoves) {
    GameObject* ball = world.CreateGameObject("ball");
    ball->transform()->SetPosition(kRimPos + Vector3(3, 0, 0));
    RigidbodyDef bd;
    bd.useGravity = false;
    auto* body = ball->AddComponent<Rigidbody>(bd);
    SphereCollider* sphere = ball->AddComponent<SphereCollider>(0.3f);
    net->SetSphereColliders({{sphere, nullptr}});
    const auto settleSteps = [&] {
        for (int i = 1; i <= 1000; ++i) {
            Frames(1);
            if (net->asleep()) return i;
        }
        return -1;
    };
    const int steps = settleSteps();
    ASSERT_GT(steps, 0) << "the net never came to rest";
    const uint64_t version = net->version();
    const auto rest = net->vertices();
    Frames(30);
    EXPECT_EQ(net->version(), version);
    EXPECT_EQ(net->vertices(), rest);

    // The ball flies in sideways through the net's middle.
    body->SetVelocity({-3, 0, 0});
    ball->transform()->SetPosition(kRimPos + Vector3(1.5f, -0.35f, 0));
    float maxMove = 0;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        EXPECT_LE(DeepestInside(sphere->WorldCenter(), 0.3f), 1e-4f) << "frame " << i;
        for (size_t k = 0; k < rest.size(); ++k) maxMove = std::max(maxMove, glm::length(net->vertices()[k] - rest[k]));
    }
    EXPECT_GT(maxMove, 0.05f);
    EXPECT_NEAR(body->velocity().x, -3, 1e-4f) << "the net pushes nothing";

    // Gone far away, the ball leaves the net to sleep again; then its rim moves.
    ball->transform()->SetPosition(kRimPos + Vector3(-30, 0, 0));
    body->SetVelocity({0, 0, 0});
    ASSERT_GT(settleSteps(), 0);
    rim->transform()->Translate({0.3f, 0, 0});
    Frames(1);
    EXPECT_FALSE(net->asleep());
    for (int s = 0; s < def().segments; ++s) EXPECT_LT(glm::length(V(0, s) - PinnedSpot(s)), 1e-5f);
}

// Where nothing is drawn the nets are not stepped: a ball through the net and
// a moving rim change neither its vertices nor its version; stepped again, it
// hangs from where its rim is now.
TEST_F(ClothTest, ANetNotSimulatedStaysAsItIsUntilSteppedAgain) {
    world.System<ClothSystem>().SetSimulated(false);
    const uint64_t version = net->version();
    const auto built = net->vertices();
    SphereCollider* sphere = StaticSphere(kRimPos + Vector3(0, -0.4f, 0), 0.3f);
    net->SetSphereColliders({{sphere, nullptr}});
    rim->transform()->Translate({0.3f, 0, 0});
    Frames(20);
    EXPECT_EQ(net->version(), version);
    EXPECT_EQ(net->vertices(), built);

    world.System<ClothSystem>().SetSimulated(true);
    Frames(1);
    EXPECT_GT(net->version(), version);
    for (int s = 0; s < def().segments; ++s) EXPECT_LT(glm::length(V(0, s) - PinnedSpot(s)), 1e-5f);
}

TEST_F(ClothTest, ThreeNetsStepWellUnderATenthOfAMillisecond) {
    GameObject* rim2 = world.CreateGameObject("rim2");
    rim2->transform()->SetPosition({10, 5, 0});
    Cloth* net2 = rim2->AddComponent<Cloth>();
    GameObject* rim3 = world.CreateGameObject("rim3");
    rim3->transform()->SetPosition({20, 5, 0});
    Cloth* net3 = rim3->AddComponent<Cloth>();
    // A ball resting in each net keeps the collision path busy.
    for (Cloth* c : {net, net2, net3}) {
        SphereCollider* s = StaticSphere(c->transform()->position() + Vector3(0, -0.4f, 0), 0.3f);
        c->SetSphereColliders({{s, nullptr}});
    }
    ClothSystem* sys = world.GetSystem<ClothSystem>();
    ASSERT_NE(sys, nullptr);
    ASSERT_EQ(sys->clothCount(), 3u);
    // The best of several blocks: other processes on a shared machine only
    // ever make a block slower, so the fastest one is the net's own cost.
    const int steps = 400;
    double us = 1e9;
    for (int block = 0; block < 8; ++block) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < steps; ++i) sys->FixedStep(kDt);
        us = std::min(us,
                      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / steps);
    }
    RecordProperty("microseconds_per_step_3_nets", std::to_string(us));
    std::printf("3 nets of %dx%d: %.2f us per step\n", def().segments, def().rings, us);
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(us, 100.0);  // measured about 30 us on a quiet machine
#endif
}

}  // namespace
}  // namespace eng
