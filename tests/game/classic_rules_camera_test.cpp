// The classic adaptive camera: the zoom that fits a newly placed ball (with
// the view's left edge held on the pivot), its background colour, and the
// switch to the special camera and back. A 1280 x 720 screen: the view is
// 2 x 16/9 x the orthographic size wide.
#include <cmath>
#include <numbers>
#include <string>

#include "game/classic/ControllerDistance.h"
#include "tests/game/classic_rules_fixture.h"

namespace classicrules {
namespace {

// Puts a ball in a view of known size, asks for a zoom or marks the ball as a clean high shot,
// runs game time and compares the camera with positions worked out by hand. BuildCourt comes first
// and starts the run. Zooms are requested through static members of AdaptiveCamera, while the
// special view is triggered by the state of the ball the shooter holds. The camera reacts in its
// frame updates, so each change needs at least one frame before it is checked.
constexpr float kAspect = 16.0f / 9.0f;

class CameraRules : public RulesFixture {
protected:
    // Camera of size 10 whose left edge is on the pivot at x = 0; a ball
    // object the shooter holds as its current ball.
    void BuildCourt(AdaptiveCamera::Mode mode) {
        // The first argument is empty because the controller needs no extra fields here; the
        // second adds the camera and ball to the scene.
        Build<ControllerDistance>({}, [&] {
            GameObject* camObj = w.CreateGameObject("PlayCamera");
            camObj->SetTag("MainCamera");
            // At size 10 the view is 10 x 16/9 = 17.78 wide on each side of its centre, so this x
            // puts the left edge at 0, where the pivot stands.
            camObj->transform()->SetPosition(Vector3(10 * kAspect, 5, -10));
            cam = camObj->AddComponent<Camera>();
            cam->orthographicSize = 10;
            adaptive = camObj->AddComponent<AdaptiveCamera>();
            adaptive->leftSidePivot = w.CreateGameObject("LeftPivot");
            // With a single colour to draw from, the random background pick is predictable.
            adaptive->randomColors = {Colors::green};
            adaptive->CamExtraMode = mode;
            ballObj = w.CreateGameObject("Ball");
            ball = ballObj->AddComponent<Ball>();
        });
        shooter->currentBall = ballObj;
        gc->StartPlay();
    }
    // 0 is the left edge of the view and 1 the right edge.
    float ViewportX(Vector3 p) const { return cam->WorldToViewportPoint(p).x; }

    Camera* cam = nullptr;
    AdaptiveCamera* adaptive = nullptr;
    GameObject* ballObj = nullptr;
    Ball* ball = nullptr;
};

// The target size is the ball's viewport x times 1.05 times the current size: 0.6 x 1.05 x 10 =
// 6.3. The view is then 22.4 wide, and the ball at 21.33 sits at 1 / 1.05, about 95 % of it.
TEST_F(CameraRules, AZoomEasesOutToFitTheBallAtNinetyFivePercentOfTheWidth) {
    BuildCourt(AdaptiveCamera::Mode::Off);
    const Vector3 ballPos{0.6f * 20 * kAspect, 5, 0};  // viewport x 0.6
    ASSERT_NEAR(ViewportX(ballPos), 0.6f, 1e-5);
    AdaptiveCamera::ResizeCam(ballPos);
    EXPECT_NEAR(AdaptiveCamera::toSize, 0.6f * 1.05f * 10, 1e-4);
    RunGame(0.5f);
    // The zoom lasts one second and follows a quarter sine. Half way through, sin(45 degrees) =
    // 0.707 of the change is done, so the size is about 7.38.
    EXPECT_NEAR(cam->orthographicSize, 10 + (6.3f - 10) * std::sin(std::numbers::pi_v<float> / 4), 1e-3);
    RunGame(1);
    EXPECT_NEAR(cam->orthographicSize, 6.3f, 1e-5);
    EXPECT_FALSE(AdaptiveCamera::needResize);
    EXPECT_NEAR(ViewportX(Vector3(0)), 0, 1e-3) << "the pivot is back on the left edge";
    EXPECT_NEAR(ViewportX(ballPos), 1 / 1.05f, 1e-3);
    EXPECT_FLOAT_EQ(cam->transform()->position().y, 5) << "the hold moves x only";
}

struct SizeCase {
    std::string name;
    float ballX;  // world, with the view from x = 0 to 35.56
    float size;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class CameraSizes : public CameraRules, public ::testing::WithParamInterface<SizeCase> {};

// The limits apply to the target size, after the 5 % margin has been added.
TEST_P(CameraSizes, TheZoomIsKeptBetweenFourAndFifty) {
    BuildCourt(AdaptiveCamera::Mode::Off);
    AdaptiveCamera::ResizeCam(Vector3(GetParam().ballX, 5, 0));
    RunGame(1.1f);
    EXPECT_NEAR(cam->orthographicSize, GetParam().size, 1e-4);
}

// Viewport x is ballX / 35.56. A ball at 4 x 16/9 is at 0.2 and asks for 2.1, which is raised to
// 4. One at 200 is at 5.6 and asks for about 59, which is cut to 50. Zero and negative targets
// also end at 4.
INSTANTIATE_TEST_SUITE_P(Balls, CameraSizes,
                         ::testing::Values(SizeCase{"ThreeQuarters", 15 * kAspect, 0.75f * 10.5f},
                                           SizeCase{"NearTheLeftClampsAtFour", 4 * kAspect, 4},
                                           SizeCase{"AtThePivotClampsAtFour", 0, 4},
                                           SizeCase{"LeftOfThePivotClampsAtFour", -5, 4},
                                           SizeCase{"FarRightClampsAtFifty", 200, 50}),
                         [](const auto& info) { return info.param.name; });

TEST_F(CameraRules, TheLeftEdgeHoldSettlesInANarrowPortraitView) {
    // Set before the court is built, so the camera works with the portrait shape from its first
    // frame.
    w.screen() = Screen{720, 1280};
    BuildCourt(AdaptiveCamera::Mode::Off);
    cam->orthographicSize = 4;  // 4.5 units wide: a full 20-unit step would swing further each frame
    // The left edge starts at 3 - 2.25 = 0.75, right of the pivot. No zoom is requested, so the
    // hold alone has to bring it back.
    cam->transform()->SetPosition(Vector3(3, 5, -10));
    for (int i = 0; i < 10; ++i) {
        GameFrames(1);
        // Checked on every frame, so that a correction which overshoots further each time fails
        // early.
        ASSERT_LT(std::abs(cam->transform()->position().x), 100) << "frame " << i;
    }
    EXPECT_NEAR(ViewportX(Vector3(0)), 0, 1e-4);
    EXPECT_NEAR(cam->transform()->position().x, 4 * 720.0f / 1280, 1e-3);
}

// Black is painted over the picked green as a marker: if it survives, no new pick was made.
TEST_F(CameraRules, EveryZoomPicksTheBackgroundOnceAtItsFirstStep) {
    BuildCourt(AdaptiveCamera::Mode::Off);
    cam->backgroundColor = Colors::black;
    AdaptiveCamera::ResizeCam(8.0f);
    GameFrames(1);
    EXPECT_EQ(cam->backgroundColor, Colors::green);
    cam->backgroundColor = Colors::black;
    RunGame(0.5f);
    EXPECT_EQ(cam->backgroundColor, Colors::black) << "once per zoom";
    // The first zoom is only about half done here, and a new request still counts as a new zoom
    // with its own pick.
    AdaptiveCamera::ResizeCam(9.0f);
    GameFrames(1);
    EXPECT_EQ(cam->backgroundColor, Colors::green);
}

// For cases that do not switch, fov is unused, because the test returns before reading it.
struct SpecialCase {
    std::string name;
    AdaptiveCamera::Mode mode;
    bool clear;
    bool switches;
    float fov;
};
void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.name; }

class CameraSpecial : public CameraRules, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(CameraSpecial, ACleanHighShotSwitchesToTheChosenCameraUntilTheBallDrops) {
    const SpecialCase& p = GetParam();
    BuildCourt(p.mode);
    // Saved before the switch, because leaving the special view must restore exactly this
    // position.
    const Vector3 normalPos = cam->transform()->position();
    ballObj->transform()->SetPosition(Vector3(8, 12, 0));
    ball->special = true;
    ball->clear = p.clear;
    GameFrames(1);
    EXPECT_EQ(AdaptiveCamera::extraMode, p.switches);
    EXPECT_EQ(cam->orthographic, !p.switches);
    EXPECT_EQ(readout->activeSelf(), p.switches) << "the max-height read-out goes with the special camera";
    if (!p.switches) return;

    EXPECT_FLOAT_EQ(cam->fieldOfView, p.fov);
    Vector3 looked;
    if (p.mode == AdaptiveCamera::Mode::UnderBoard) {
        EXPECT_EQ(cam->transform()->position(), AdaptiveCamera::kUnderBoardPos);
        looked = ballObj->transform()->position();
    } else {
        // The following camera stands 2 to the right of the ball and 1.2 above it: (8, 12) gives
        // (10, 13.2).
        EXPECT_NEAR(cam->transform()->position().x, 10, 1e-5);
        EXPECT_NEAR(cam->transform()->position().y, 13.2f, 1e-5);
        EXPECT_EQ(cam->transform()->position().z, 0);
        looked = ring->transform()->position();  // the camera has not passed the rim yet
    }
    // Whatever a camera looks at appears in the middle of its view, so 0.5, 0.5 proves the aim
    // without comparing rotations.
    const Vector3 v = cam->WorldToViewportPoint(looked);
    EXPECT_NEAR(v.x, 0.5f, 1e-4);
    EXPECT_NEAR(v.y, 0.5f, 1e-4);

    ballObj->transform()->SetPosition(Vector3(6, 9.2f, 0));  // still above 9.51 - 0.5
    GameFrames(1);
    EXPECT_TRUE(AdaptiveCamera::extraMode);
    // The special view ends half a unit below the rim, at 9.51 - 0.5 = 9.01, so 8.9 is just low
    // enough.
    ballObj->transform()->SetPosition(Vector3(5, 8.9f, 0));
    GameFrames(1);
    EXPECT_FALSE(AdaptiveCamera::extraMode);
    EXPECT_TRUE(cam->orthographic);
    EXPECT_EQ(cam->transform()->position(), normalPos);
    EXPECT_EQ(cam->transform()->rotation(), kIdentity);
    EXPECT_FALSE(readout->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CameraSpecial,
    ::testing::Values(SpecialCase{"OffNeverSwitches", AdaptiveCamera::Mode::Off, true, false, 0},
                      SpecialCase{"UnderTheBoard", AdaptiveCamera::Mode::UnderBoard, true, true, 95},
                      SpecialCase{"FollowingTheBall", AdaptiveCamera::Mode::FollowBall, true, true, 45},
                      SpecialCase{"ARimTouchKeepsTheNormalView", AdaptiveCamera::Mode::UnderBoard, false, false, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(CameraRules, RandomChoicePicksOneOfTheTwoAndKeepsTheFieldOfView) {
    BuildCourt(AdaptiveCamera::Mode::RandomChoice);
    // The two fixed modes set 95 or 45, so a value of 70 shows whether the random mode leaves the
    // field of view alone.
    cam->fieldOfView = 70;
    ballObj->transform()->SetPosition(Vector3(8, 12, 0));
    ball->special = true;
    GameFrames(1);
    ASSERT_TRUE(AdaptiveCamera::extraMode);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 70);
    const Vector3 p = cam->transform()->position();
    // The pick is random, so the test accepts either camera and checks the position that belongs
    // to the one chosen.
    if (adaptive->randomInt == 1) {
        EXPECT_EQ(p, AdaptiveCamera::kUnderBoardPos);
    } else {
        EXPECT_NEAR(p.x, 10, 1e-5);
    }
}

// The ball stays at height 12 throughout, so its drop can never be what ends the special view.
TEST_F(CameraRules, APauseKeepsTheSpecialCameraTheEndOfTheRunOrAFailLeavesIt) {
    BuildCourt(AdaptiveCamera::Mode::UnderBoard);
    ballObj->transform()->SetPosition(Vector3(8, 12, 0));
    ball->special = true;
    GameFrames(1);
    ASSERT_TRUE(AdaptiveCamera::extraMode);
    gc->togglePause();
    GameFrames(5);
    EXPECT_TRUE(AdaptiveCamera::extraMode);
    EXPECT_FALSE(cam->orthographic);
    gc->togglePause();
    GameFrames(1);
    EXPECT_TRUE(AdaptiveCamera::extraMode);

    ball->failed = true;
    GameFrames(1);
    EXPECT_FALSE(AdaptiveCamera::extraMode) << "a failed ball is not filmed";

    // With the fail flag cleared the ball qualifies again, and the view switches back on the next
    // frame, ready for the end-of-run check.
    ball->failed = false;
    GameFrames(1);
    ASSERT_TRUE(AdaptiveCamera::extraMode);
    gc->Complete();
    GameFrames(1);
    EXPECT_FALSE(AdaptiveCamera::extraMode);
    EXPECT_TRUE(cam->orthographic);
}

}  // namespace
}  // namespace classicrules
