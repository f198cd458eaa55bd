// Camera conversions against hand-worked numbers: a side-view orthographic
// camera as the court uses, a perspective one, viewport rects and rays.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Render.h"

namespace eng {
namespace {

constexpr float kEps = 1e-3f;

void ExpectNear(Vector3 actual, Vector3 expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        world.screen() = Screen{1280, 720};
        GameObject* go = world.CreateGameObject("Main Camera");
        go->SetTag("MainCamera");
        cam = go->AddComponent<Camera>();
    }
    // Orthographic side view: camera at (10, 3, -10), half height 5.
    void SideView() {
        cam->orthographic = true;
        cam->orthographicSize = 5;
        cam->transform()->SetPosition({10, 3, -10});
    }
    World world;
    Camera* cam = nullptr;
};

// ---------------------------------------------------------------- orthographic
struct OrthoCase {
    std::string name;
    Vector3 world;
    Vector3 screen;  // expected pixels + depth
};
void PrintTo(const OrthoCase& c, std::ostream* os) { *os << c.name; }

class OrthoPoints : public CameraTest, public ::testing::WithParamInterface<OrthoCase> {};

// Half width = 5 * 1280 / 720 = 8.8889 world units over 640 pixels: 72 px per unit.
TEST_P(OrthoPoints, WorldToScreenMatchesHandWorkedPixels) {
    SideView();
    const OrthoCase& c = GetParam();
    ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 0.01f);
    ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(SideView, OrthoPoints,
                         ::testing::Values(OrthoCase{"Centre", {10, 3, 0}, {640, 360, 10}},
                                           OrthoCase{"TopRightCorner", {10 + 5 * 16.0f / 9.0f, 8, 0}, {1280, 720, 10}},
                                           OrthoCase{"BottomLeftCorner", {10 - 5 * 16.0f / 9.0f, -2, 0}, {0, 0, 10}},
                                           OrthoCase{"OneUnitRightTwoUp", {11, 5, 0}, {712, 504, 10}},
                                           OrthoCase{"DepthOnlyChangesZ", {11, 5, 25}, {712, 504, 35}},
                                           OrthoCase{"BehindTheCourtPlane", {9, 3, -4}, {568, 360, 6}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(CameraTest, ViewportIsScreenOverPixelSize) {
    SideView();
    ExpectNear(cam->WorldToViewportPoint({11, 5, 0}), {712.0f / 1280, 504.0f / 720, 10});
    ExpectNear(cam->ViewportToWorldPoint({0.5f, 1, 10}), {10, 8, 0});
    ExpectNear(cam->ScreenToViewportPoint({320, 180, 3}), {0.25f, 0.25f, 3});
    ExpectNear(cam->ViewportToScreenPoint({0.25f, 0.25f, 3}), {320, 180, 3});
}

TEST_F(CameraTest, OrthographicSizeScalesTheView) {
    SideView();
    cam->orthographicSize = 10;  // 36 px per unit now
    ExpectNear(cam->WorldToScreenPoint({11, 5, 0}), {676, 432, 10}, 0.01f);
}

// ---------------------------------------------------------------- perspective
TEST_F(CameraTest, PerspectiveProjectsByDepth) {
    world.screen() = Screen{1000, 1000};
    cam->orthographic = false;
    cam->fieldOfView = 90;  // tan(45°) = 1: the half height at depth d is d
    cam->transform()->SetPosition({0, 0, 0});
    ExpectNear(cam->WorldToViewportPoint({1, 0, 1}), {1, 0.5f, 1});
    ExpectNear(cam->WorldToViewportPoint({0, 0.5f, 2}), {0.5f, 0.625f, 2});
    ExpectNear(cam->WorldToViewportPoint({-3, -3, 6}), {0.25f, 0.25f, 6});
    ExpectNear(cam->ViewportToWorldPoint({0.25f, 0.25f, 6}), {-3, -3, 6});
    // Same pixel, twice as deep: twice as far from the axis.
    ExpectNear(cam->ScreenToWorldPoint({750, 500, 4}), {2, 0, 4});
}

// ---------------------------------------------------------------- round trips
struct PoseCase {
    std::string name;
    bool orthographic;
    Vector3 position;
    Vector3 euler;  // degrees
    Rect rect;
};
void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.name; }

class RoundTrip : public CameraTest, public ::testing::WithParamInterface<PoseCase> {
protected:
    void SetUp() override {
        const PoseCase& c = GetParam();
        cam->orthographic = c.orthographic;
        cam->orthographicSize = 7;
        cam->fieldOfView = 50;
        cam->rect = c.rect;
        cam->transform()->SetPosition(c.position);
        cam->transform()->SetEulerAngles(c.euler);
    }
};

TEST_P(RoundTrip, WorldScreenViewportWorld) {
    for (float x = -6; x <= 6; x += 3)
        for (float y = -4; y <= 4; y += 2)
            for (float d : {2.0f, 10.0f, 40.0f}) {
                // A point in front of the camera at depth d.
                const Transform* t = cam->transform();
                const Vector3 p = t->position() + t->forward() * d + t->right() * x * 0.1f * d + t->up() * y * 0.1f * d;
                const Vector3 s = cam->WorldToScreenPoint(p);
                EXPECT_NEAR(s.z, d, 1e-3f);
                ExpectNear(cam->ScreenToWorldPoint(s), p, 2e-3f);
                const Vector3 v = cam->WorldToViewportPoint(p);
                ExpectNear(cam->ViewportToScreenPoint(v), s, 2e-2f);
                ExpectNear(cam->ViewportToWorldPoint(v), p, 2e-3f);
            }
}

// A ray through the screen pixel of a world point passes through that point.
TEST_P(RoundTrip, RayThroughPixelHitsThePoint) {
    const Transform* t = cam->transform();
    for (float x : {-0.3f, 0.0f, 0.4f})
        for (float y : {-0.2f, 0.25f}) {
            const float d = 12;
            const Vector3 p = t->position() + t->forward() * d + t->right() * x * d + t->up() * y * d;
            const Vector3 s = cam->WorldToScreenPoint(p);
            const Ray ray = cam->ScreenPointToRay(Vector2(s));
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            // Starts on the near plane, in front of the camera.
            EXPECT_NEAR(glm::dot(ray.origin - t->position(), t->forward()), cam->nearClipPlane, 1e-3f);
            const float along = glm::dot(p - ray.origin, ray.direction);
            EXPECT_GT(along, 0);
            ExpectNear(ray.GetPoint(along), p, 3e-3f);
        }
}

INSTANTIATE_TEST_SUITE_P(
    Poses, RoundTrip,
    ::testing::Values(PoseCase{"OrthoSideView", true, {40, 6, -10}, {0, 0, 0}, {0, 0, 1, 1}},
                      PoseCase{"OrthoTurnedAndTilted", true, {1, 2, 3}, {20, 70, 10}, {0, 0, 1, 1}},
                      PoseCase{"OrthoRightHalfViewport", true, {0, 0, -10}, {0, 0, 0}, {0.5f, 0, 0.5f, 1}},
                      PoseCase{"PerspectiveStraight", false, {0, 1, -20}, {0, 0, 0}, {0, 0, 1, 1}},
                      PoseCase{"PerspectiveTurned", false, {5, 5, 5}, {-15, 200, 0}, {0, 0, 1, 1}},
                      PoseCase{"PerspectiveInsetViewport", false, {0, 0, 0}, {0, 30, 0}, {0.1f, 0.2f, 0.6f, 0.5f}}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- rays
TEST_F(CameraTest, OrthoRayGoesStraightAlongForwardAndHitsTheCourtPlane) {
    SideView();
    const Ray ray = cam->ScreenPointToRay({712, 504});
    ExpectNear(ray.direction, {0, 0, 1});
    // From the near plane (z = -10 + 0.3) to the court plane z = 0.
    ExpectNear(ray.origin, {11, 5, -9.7f});
    ExpectNear(ray.GetPoint(9.7f), {11, 5, 0});
}

TEST_F(CameraTest, CameraTurnedToLookAlongXSeesXAsDepth) {
    // Turned 90° about y: forward is +x and right is -z.
    cam->transform()->SetPosition({0, 0, 0});
    cam->transform()->SetEulerAngles({0, 90, 0});
    cam->orthographicSize = 5;
    ExpectNear(cam->WorldToViewportPoint({5, 0, 0}), {0.5f, 0.5f, 5});
    const Vector3 right = cam->WorldToViewportPoint({5, 0, -1});
    EXPECT_GT(right.x, 0.5f);
    EXPECT_NEAR(right.z, 5, kEps);
}

// ---------------------------------------------------------------- aspect and rect
struct AspectCase {
    std::string name;
    Screen screen;
    Rect rect;
    float aspect;
    Rect pixels;
};
void PrintTo(const AspectCase& c, std::ostream* os) { *os << c.name; }
class Aspect : public CameraTest, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(Aspect, FollowsScreenAndRect) {
    const AspectCase& c = GetParam();
    world.screen() = c.screen;
    cam->rect = c.rect;
    EXPECT_NEAR(cam->aspect(), c.aspect, 1e-4f);
    const Rect r = cam->pixelRect();
    EXPECT_NEAR(r.x, c.pixels.x, 1e-3f);
    EXPECT_NEAR(r.y, c.pixels.y, 1e-3f);
    EXPECT_NEAR(r.width, c.pixels.width, 1e-3f);
    EXPECT_NEAR(r.height, c.pixels.height, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Aspect,
    ::testing::Values(
        AspectCase{"Landscape", {1280, 720}, {0, 0, 1, 1}, 16.0f / 9.0f, {0, 0, 1280, 720}},
        AspectCase{"Portrait", {720, 1280}, {0, 0, 1, 1}, 9.0f / 16.0f, {0, 0, 720, 1280}},
        AspectCase{"LeftHalf", {1280, 720}, {0, 0, 0.5f, 1}, 640.0f / 720.0f, {0, 0, 640, 720}},
        AspectCase{"TopRightQuarter", {1920, 1080}, {0.5f, 0.5f, 0.5f, 0.5f}, 16.0f / 9.0f, {960, 540, 960, 540}},
        AspectCase{"HighDpiDrawable", {2560, 1440}, {0, 0.25f, 1, 0.5f}, 2560.0f / 720.0f, {0, 360, 2560, 720}}),
    [](const auto& info) { return info.param.name; });

TEST_F(CameraTest, RectOffsetsScreenPointsIntoTheViewport) {
    SideView();
    cam->rect = Rect{0.5f, 0, 0.5f, 1};
    // The centre of the right half of the screen is the centre of the view.
    ExpectNear(cam->WorldToScreenPoint({10, 3, 0}), {960, 360, 10}, 0.01f);
    ExpectNear(cam->ScreenToViewportPoint({960, 360, 0}), {0.5f, 0.5f, 0});
    // Aspect 640/720: half width 5 * 8/9 world units across 320 pixels.
    ExpectNear(cam->ScreenToWorldPoint({1280, 720, 10}), {10 + 5 * 8.0f / 9.0f, 8, 0});
}

// ---------------------------------------------------------------- main camera
TEST_F(CameraTest, MainIsTheTaggedCameraElseTheFirstEnabled) {
    GameObject* other = world.CreateGameObject("Other");
    Camera* second = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(world), cam);  // tagged, though another exists
    cam->gameObject()->SetTag("Untagged");
    EXPECT_EQ(Camera::main(world), cam);  // first enabled
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(world), second);
    other->SetTag("MainCamera");
    cam->SetEnabled(true);
    EXPECT_EQ(Camera::main(world), second);
    other->SetActive(false);
    EXPECT_EQ(Camera::main(world), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(world), nullptr);
}

// The cameras are looked up once per change of the world's components: one
// added later to an earlier object, one destroyed and one made anew must
// each show at once, in the order of the objects.
TEST_F(CameraTest, MainAndAllCamerasFollowCamerasComingAndGoing) {
    cam->gameObject()->SetTag("Untagged");
    GameObject* early = world.CreateGameObject("Early");
    world.Destroy(cam->gameObject());
    EXPECT_EQ(Camera::main(world), nullptr);
    EXPECT_TRUE(Camera::AllCameras(world).empty());
    GameObject* late = world.CreateGameObject("Late");
    Camera* lateCam = late->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(world), lateCam);
    Camera* earlyCam = early->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(world), earlyCam) << "the first object's camera, though made last";
    EXPECT_EQ(Camera::AllCameras(world), (std::vector<Camera*>{earlyCam, lateCam}));
    world.Destroy(earlyCam);
    EXPECT_EQ(Camera::main(world), lateCam);
    EXPECT_EQ(Camera::AllCameras(world), (std::vector<Camera*>{lateCam}));
}

// A camera destroyed during a frame stays among the components until the
// frame ends; it is no longer the main camera nor listed from the moment it is destroyed.
TEST_F(CameraTest, ACameraDestroyedInAFrameIsGoneAtOnce) {
    struct Destroyer : Component {
        Camera* target = nullptr;
        Camera* mainAfter = nullptr;
        size_t listedAfter = 0;
        void Update() override {
            if (!target) return;
            world().Destroy(target);
            mainAfter = Camera::main(world());
            listedAfter = Camera::AllCameras(world()).size();
            target = nullptr;
        }
    };
    Camera* other = world.CreateGameObject("Other")->AddComponent<Camera>();
    auto* d = world.CreateGameObject("Destroyer")->AddComponent<Destroyer>();
    d->target = cam;
    ASSERT_EQ(Camera::main(world), cam);  // the cameras as found now, no component made since
    world.Tick(0.02f);
    EXPECT_EQ(d->mainAfter, other);
    EXPECT_EQ(d->listedAfter, 1u);
}

TEST_F(CameraTest, AllCamerasByDepth) {
    cam->depth = 5;
    Camera* ui = world.CreateGameObject("UI")->AddComponent<Camera>();
    ui->depth = 10;
    Camera* back = world.CreateGameObject("Back")->AddComponent<Camera>();
    back->depth = -1;
    const auto all = Camera::AllCameras(world);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], back);
    EXPECT_EQ(all[1], cam);
    EXPECT_EQ(all[2], ui);
}

}  // namespace
}  // namespace eng
