#include "engine/camerarig/CameraRig.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Render.h"
#include "engine/tween/Tween.h"

namespace eng {
namespace {

// A 16:9 screen, an unrotated orthographic camera on a rig object at z = -10,
// and targets on the court plane.
class CameraRigTest : public ::testing::Test {
protected:
    World world;
    GameObject* rigObject = world.CreateGameObject("CameraRoot");
    CameraRig* rig = rigObject->AddComponent<CameraRig>();
    Camera* camera = nullptr;

    void SetUp() override {
        world.screen() = Screen{1600, 900};
        // The camera hangs under the rig object, as the play scenes set it up.
        GameObject* camObject = world.CreateGameObject("Main Camera", rigObject->transform());
        camObject->transform()->SetLocalPosition({0, 0, -10});
        camera = camObject->AddComponent<Camera>();
        rig->settings.margin = {0.1f, 0.1f};
        rig->settings.damping = 0.5f;
        rig->settings.minSize = 1;
        rig->settings.maxSize = 100;
    }
    Transform* Target(Vector3 p) {
        GameObject* g = world.CreateGameObject("target");
        g->transform()->SetPosition(p);
        return g->transform();
    }
    void Run(float seconds, float dt = 1.0f / 60) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / dt)); i < n; ++i) world.Tick(dt);
    }
    Vector2 CameraXY() const {
        Vector3 p = camera->transform()->position();
        return {p.x, p.y};
    }
    // The point's viewport position with the given radius, all inside (lo, hi).
    bool InView(Vector3 p, float radius, float lo, float hi) const {
        for (Vector3 d :
             {Vector3(radius, 0, 0), Vector3(-radius, 0, 0), Vector3(0, radius, 0), Vector3(0, -radius, 0)}) {
            Vector3 v = camera->WorldToViewportPoint(p + d);
            if (v.x < lo || v.x > hi || v.y < lo || v.y > hi) return false;
        }
        return true;
    }
};

TEST_F(CameraRigTest, KeepsTwoTargetsInViewAsTheyMoveApartAndTogether) {
    Transform* a = Target({-2, 0, 0});
    Transform* b = Target({2, 1, 0});
    rig->SetTargets({{a, 1, 0.5f}, {b, 1, 0.5f}});
    rig->SnapToGoal();
    const float aspect = 1600.0f / 900.0f;
    // Apart at 4 units/s each for 4 s, then back together; a view that lags
    // behind by its damping must still hold both, within the screen.
    float maxSize = 0;
    for (int phase = 0; phase < 2; ++phase) {
        for (int i = 0; i < 240; ++i) {
            const float v = (phase == 0 ? 4.0f : -4.0f) / 60;
            a->Translate({-v, 0, 0});
            b->Translate({v, v * 0.5f, 0});
            world.Tick(1.0f / 60);
            ASSERT_TRUE(InView(a->position(), 0.5f, 0, 1)) << "phase " << phase << " frame " << i;
            ASSERT_TRUE(InView(b->position(), 0.5f, 0, 1)) << "phase " << phase << " frame " << i;
            maxSize = std::max(maxSize, camera->orthographicSize);
        }
        Run(3);  // settle: now inside the margins too
        EXPECT_TRUE(InView(a->position(), 0.5f, 0.1f - 1e-3f, 0.9f + 1e-3f));
        EXPECT_TRUE(InView(b->position(), 0.5f, 0.1f - 1e-3f, 0.9f + 1e-3f));
        // Width-bound: half span plus radius over the usable 80 % of the width.
        const float halfSpan = (b->position().x - a->position().x) * 0.5f + 0.5f;
        EXPECT_NEAR(camera->orthographicSize, halfSpan / (0.8f * aspect), 1e-3f);
        EXPECT_NEAR(CameraXY().x, (a->position().x + b->position().x) * 0.5f, 1e-3f);
        EXPECT_NEAR(CameraXY().y, (a->position().y + b->position().y) * 0.5f, 1e-3f);
    }
    // Apart, the span was 4 + 32 units: size (18 + 0.5) / (0.8 * 16/9) = 13.0.
    EXPECT_NEAR(maxSize, 18.5f / (0.8f * aspect), 0.1f);
    EXPECT_NEAR(camera->orthographicSize, 2.5f / (0.8f * aspect), 1e-3f) << "zoomed back in";
}

TEST_F(CameraRigTest, TallGroupIsFramedByHeightAndSizeStaysWithinLimits) {
    Transform* a = Target({0, 0, 0});
    Transform* b = Target({0, 8, 0});
    rig->SetTargets({{a, 1, 0}, {b, 1, 0}});
    rig->SnapToGoal();
    EXPECT_NEAR(camera->orthographicSize, 4 / 0.8f, 1e-4f);
    b->SetPosition({0, 0.1f, 0});
    rig->SnapToGoal();
    EXPECT_FLOAT_EQ(camera->orthographicSize, 1) << "minSize";
    b->SetPosition({0, 1000, 0});
    rig->SnapToGoal();
    EXPECT_FLOAT_EQ(camera->orthographicSize, 100) << "maxSize";
}

struct CentreCase {
    const char* name;
    CameraRigSettings::Centre mode;
    float weightA, weightB;
    float expectedX;  // targets at x = 0 (radius 1) and x = 8 (radius 3)
};
void PrintTo(const CentreCase& c, std::ostream* os) { *os << c.name; }

class CameraRigCentre : public CameraRigTest, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(CameraRigCentre, WeightsShiftTheCentre) {
    const CentreCase& c = GetParam();
    rig->settings.centre = c.mode;
    rig->settings.offset = {0, 0.5f};
    rig->SetTargets({{Target({0, 0, 0}), c.weightA, 1}, {Target({8, 2, 0}), c.weightB, 3}});
    rig->SnapToGoal();
    EXPECT_NEAR(CameraXY().x, c.expectedX, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraRigCentre,
    ::testing::Values(CentreCase{"EqualWeights", CameraRigSettings::Centre::WeightedAverage, 1, 1, 4},
                      CentreCase{"ThreeToOne", CameraRigSettings::Centre::WeightedAverage, 3, 1, 2},
                      CentreCase{"OneToThree", CameraRigSettings::Centre::WeightedAverage, 1, 3, 6},
                      // Weights never set (all zero): every member counts the same.
                      CentreCase{"AllZeroCountEqually", CameraRigSettings::Centre::WeightedAverage, 0, 0, 4},
                      // A zero-weight member beside a weighted one is framed but does not pull.
                      CentreCase{"ZeroBesideWeighted", CameraRigSettings::Centre::WeightedAverage, 0, 2, 8},
                      // Box from -1 to 11 (radii included), weights ignored.
                      CentreCase{"BoundingBox", CameraRigSettings::Centre::BoundingBox, 3, 1, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraRigTest, OffsetAndZeroWeightMembersAreStillKeptInView) {
    rig->settings.offset = {0, 0.5f};
    Transform* far = Target({8, 2, 0});
    rig->SetTargets({{Target({0, 0, 0}), 2, 1}, {far, 0, 3}});
    rig->SnapToGoal();
    EXPECT_NEAR(CameraXY().y, 0.5f, 1e-4f);
    EXPECT_TRUE(InView(far->position(), 3, 0.1f - 1e-3f, 0.9f + 1e-3f));
}

// Exponential approach: 95 % of the gap after `damping` seconds, whatever
// the frame rate.
TEST_F(CameraRigTest, DampingClosesTheGapOnTimeAtAnyFrameRate) {
    Transform* t = Target({0, 0, 0});
    rig->SetTargets({{t, 1, 1}});
    rig->settings.damping = 0.4f;
    rig->SnapToGoal();
    t->SetPosition({10, 0, 0});
    Run(0.4f, 1.0f / 30);
    const float at30 = CameraXY().x;
    EXPECT_NEAR(at30, 9.5f, 1e-3f);

    t->SetPosition({0, 0, 0});
    rig->SnapToGoal();
    t->SetPosition({10, 0, 0});
    Run(0.4f, 1.0f / 240);
    EXPECT_NEAR(CameraXY().x, at30, 1e-3f);
    Run(2.0f);
    EXPECT_NEAR(CameraXY().x, 10, 1e-3f);
}

// The approach ends: once the view is within a fraction of a pixel of its
// goal it takes the goal and stops, position and size alike, so the frames
// after it are still.
TEST_F(CameraRigTest, TheApproachEndsAtTheGoalAndTheViewStaysStill) {
    Transform* a = Target({0, 0, 0});
    Transform* b = Target({4, 1, 0});
    rig->SetTargets({{a, 1, 1}, {b, 1, 1}});
    rig->SnapToGoal();
    a->SetPosition({-6, 2, 0});
    const CameraRig::Goal goal = rig->ComputeGoal();
    int frames = 0;
    Vector3 last = camera->transform()->position();
    float lastSize = camera->orthographicSize;
    for (int still = 0; still < 10 && frames < 600; ++frames) {
        Run(1.0f / 60);
        const bool same = camera->transform()->position() == last && camera->orthographicSize == lastSize;
        still = same ? still + 1 : 0;
        last = camera->transform()->position(), lastSize = camera->orthographicSize;
    }
    // A 6-unit gap closes to a quarter pixel in about 75 frames; without the
    // dead band the view creeps on until rounding stops it (170).
    EXPECT_LT(frames, 100) << "the view still creeps";
    EXPECT_NEAR(CameraXY().x, goal.centre.x, 1e-4f);
    EXPECT_NEAR(CameraXY().y, goal.centre.y, 1e-4f);
    EXPECT_NEAR(camera->orthographicSize, goal.size, 1e-4f);
}

TEST_F(CameraRigTest, ReplacedListTakesEffectAndDeadOrInactiveMembersAreSkipped) {
    Transform* a = Target({0, 0, 0});
    Transform* b = Target({20, 0, 0});
    rig->SetTargets({{a, 1, 1}, {b, 1, 1}});
    rig->SnapToGoal();
    EXPECT_NEAR(CameraXY().x, 10, 1e-4f);

    Transform* c = Target({-6, 4, 0});
    rig->SetTargets({{c, 1, 1}});
    Run(3);
    EXPECT_NEAR(CameraXY().x, -6, 1e-3f);
    EXPECT_NEAR(CameraXY().y, 4, 1e-3f);

    rig->SetTargets({{a, 1, 1}, {b, 1, 1}, {c, 1, 1}});
    b->gameObject()->SetActive(false);  // a despawned ball
    world.Destroy(c->gameObject());
    Run(3);
    EXPECT_NEAR(CameraXY().x, 0, 1e-3f);
    EXPECT_NEAR(CameraXY().y, 0, 1e-3f);

    // No live member: the view stays where it is.
    world.Destroy(a->gameObject());
    const float size = camera->orthographicSize;
    Run(1);
    EXPECT_NEAR(CameraXY().x, 0, 1e-3f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, size);
}

TEST_F(CameraRigTest, ZoomAndPanTweensWinWhileTheyRunAndReachTheirValues) {
    Transform* a = Target({0, 0, 0});
    Transform* b = Target({10, 0, 0});
    rig->SetTargets({{a, 1, 1}, {b, 1, 1}});
    rig->SnapToGoal();
    const float framed = camera->orthographicSize;

    float sizeAtEnd = 0, xAtEnd = 0;
    Tweens::OrthoSizeTo(camera, 20, 1).SetEase(Ease::InOutQuad).OnComplete([&] {
        sizeAtEnd = camera->orthographicSize;
    });
    Tweens::MoveXTo(rigObject->transform(), 30, 1).SetEase(Ease::InOutQuad).OnComplete([&] {
        xAtEnd = rigObject->transform()->position().x;
    });
    // Halfway through an in-out ease the tweens are halfway, untouched by the rig.
    Run(0.5f);
    EXPECT_NEAR(camera->orthographicSize, framed + (20 - framed) * 0.5f, 0.3f);
    EXPECT_NEAR(rigObject->transform()->position().x, 5 + 25 * 0.5f, 0.6f);
    while (sizeAtEnd == 0 && world.time().time < 2) world.Tick(1.0f / 60);
    EXPECT_FLOAT_EQ(sizeAtEnd, 20);
    EXPECT_FLOAT_EQ(xAtEnd, 30);

    // Then the rig takes the view back, smoothly.
    EXPECT_LT(camera->orthographicSize, 20);
    EXPECT_GT(camera->orthographicSize, framed);
    Run(4);
    EXPECT_NEAR(camera->orthographicSize, framed, 1e-3f);
    EXPECT_NEAR(CameraXY().x, 5, 1e-3f);

    // With framing and panning off, the game's tweens keep the view.
    rig->SetFramingEnabled(false);
    rig->SetPanEnabled(false);
    Tweens::OrthoSizeTo(camera, 7, 0.2f);
    Tweens::MoveXTo(rigObject->transform(), -3, 0.2f);
    Run(2);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 7);
    EXPECT_FLOAT_EQ(CameraXY().x, -3);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// A target drawn between physics steps: the view as drawn follows the drawn
// target, while the camera the game sees (rays, the state dump) follows the
// physics pose.
TEST_F(CameraRigTest, TheDrawnViewFollowsTheTargetAsDrawn) {
    Transform* ball = Target({0, 0, 0});
    rig->SetTargets({{ball, 1, 0.5f}});
    rig->settings.damping = 0;  // the view sits on its goal every frame
    rig->SnapToGoal();
    world.Tick(0.01f);  // half a fixed step owed
    ball->SetPosition({4, 0, 0});
    auto& drawing = world.System<StepInterpolation>();
    drawing.Record(ball, Vector3(0), kIdentity);  // one step carried it from 0 to 4
    world.Tick(0.005f);                           // 3/4 of the next step
    ASSERT_FLOAT_EQ(world.fixedStepFraction(), 0.75f);
    EXPECT_NEAR(CameraXY().x, 4, 1e-4f);
    {
        StepInterpolation::DrawScope drawn(world);
        EXPECT_NEAR(ball->position().x, 3, 1e-4f);
        EXPECT_NEAR(CameraXY().x, 3, 1e-4f);
    }
    EXPECT_NEAR(CameraXY().x, 4, 1e-4f);
}

}  // namespace
}  // namespace eng
