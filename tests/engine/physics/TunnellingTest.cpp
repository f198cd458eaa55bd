// Fast balls against thin obstacles: a rim tube (as a torus mesh and as a ring
// of capsules) and a thin board. Proportions of a real rim scaled up: ball
// radius 0.5, tube radius 0.06, board 0.1 thick.
#include <cmath>
#include <numbers>

#include "PhysicsFixture.h"

namespace eng::test {
namespace {

constexpr float kBall = 0.5f;
constexpr float kTube = 0.06f;
constexpr float kRimRadius = 0.95f;  // centre of the tube from the ring's centre

enum class Target { TorusMesh, CapsuleRing, Board };

struct TunnelCase {
    Target target;
    float speed;  // m/s
};
std::string CaseName(const TunnelCase& c) {
    static const char* const kNames[] = {"TorusMesh", "CapsuleRing", "Board"};
    return std::string(kNames[static_cast<int>(c.target)]) + "_" + std::to_string(static_cast<int>(c.speed)) + "ms";
}
void PrintTo(const TunnelCase& c, std::ostream* os) { *os << CaseName(c); }

class Tunnelling : public PhysicsTest, public ::testing::WithParamInterface<TunnelCase> {
protected:
    // Builds the target; returns the x of the obstacle the ball is thrown at (it comes from +x).
    float BuildTarget(Target t) {
        GameObject* g = world.CreateGameObject("target");
        switch (t) {
            case Target::TorusMesh:
                g->AddComponent<MeshCollider>(CollisionMesh::Torus(kRimRadius, kTube, 32, 12));
                return kRimRadius;
            case Target::CapsuleRing: {
                const int n = 16;
                const float pi = std::numbers::pi_v<float>;
                const float chord = 2 * kRimRadius * std::tan(pi / n);
                for (int i = 0; i < n; ++i) {
                    float a = 2 * pi * static_cast<float>(i) / n;  // segment 0 faces +x
                    GameObject* seg = world.CreateGameObject("segment", g->transform());
                    seg->transform()->SetLocalPosition({kRimRadius * std::cos(a), 0, kRimRadius * std::sin(a)});
                    seg->transform()->SetLocalEulerAngles({0, -glm::degrees(a), 0});
                    seg->AddComponent<CapsuleCollider>(kTube, chord + 2 * kTube, 2);
                }
                return kRimRadius;
            }
            case Target::Board: g->AddComponent<BoxCollider>(Vector3(0.1f, 3, 3)); return 0;
        }
        return 0;
    }
};

// Tunnelling is the ball's centre crossing the obstacle's plane inside the
// obstacle: for the tube, closer to the tube's axis than the two radii. A
// glancing ball may ride over the tube (crossing above it); a head-on one
// must come back.
TEST_P(Tunnelling, FastBallNeverPassesThrough) {
    const TunnelCase& c = GetParam();
    const float obstacleX = BuildTarget(c.target);
    const float solidHalfHeight = c.target == Target::Board ? 1.5f + kBall : 0.8f * (kBall + kTube);
    PhysicMaterial lively;
    lively.bounciness = 0.5f;
    int throws = 0, tunnelled = 0, headOnThrough = 0;
    for (float offset : {-0.2f, -0.1f, 0.0f, 0.1f, 0.2f}) {
        for (int phase = 0; phase < 4; ++phase) {  // start points across one step's travel
            float startX = obstacleX + 1.2f + c.speed * kStep * static_cast<float>(phase) / 4;
            GameObject* ball = MakeBall({startX, offset, 0}, kBall, NoGravity());
            ball->GetComponent<Collider>()->SetMaterial(lively);
            ball->GetComponent<Rigidbody>()->SetVelocity({-c.speed, 0, 0});
            Vector3 prev = ball->transform()->position();
            bool through = false;
            for (int i = 0; i < 20; ++i) {
                Step();
                Vector3 p = ball->transform()->position();
                if (prev.x >= obstacleX && p.x < obstacleX) {
                    float y = prev.y + (p.y - prev.y) * (prev.x - obstacleX) / (prev.x - p.x);
                    through = through || std::fabs(y) < solidHalfHeight;
                }
                prev = p;
            }
            ++throws;
            tunnelled += through;
            if ((offset == 0 || c.target == Target::Board) && prev.x < obstacleX) ++headOnThrough;
            world.DestroyImmediate(ball);
        }
    }
    EXPECT_EQ(tunnelled, 0) << tunnelled << " of " << throws << " throws went through";
    EXPECT_EQ(headOnThrough, 0) << "head-on throws must bounce back";
}

std::vector<TunnelCase> AllCases() {
    std::vector<TunnelCase> out;
    for (Target t : {Target::TorusMesh, Target::CapsuleRing, Target::Board})
        for (float v : {5.0f, 10.0f, 20.0f, 30.0f, 40.0f}) out.push_back({t, v});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Physics, Tunnelling, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
}  // namespace eng::test
