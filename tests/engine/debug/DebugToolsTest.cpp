// The debug extras' switches: F3 the overlay and its figures, F4 the free
// camera (flown, and the play camera never moved), F5 the depth view.
#include <gtest/gtest.h>

#include "engine/debug/Debug.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"

namespace {

using namespace eng;

// Drives the debug tools the way a player would, by queueing input events and ticking a real
// world, then checks the tools' state and the cameras. Setup places and sizes the play camera
// before installing the tools and then ticks once, so each test begins after a first frame with
// every switch untouched. The helpers build on one another: a key press or hold queues events
// around single frames or timed runs. The play camera's pose and size are shared constants, so a
// test can compare against them at any point.
class DebugToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.screen() = Screen{1000, 500};
        GameObject* camObj = world.CreateGameObject("Main Camera");
        camObj->SetTag("MainCamera");
        camObj->transform()->SetPosition(kPlayPos);
        play = camObj->AddComponent<Camera>();
        play->orthographicSize = kPlaySize;
        tools = DebugTools::Install(world);
        input = &world.System<Input>();
        Frame();
    }
    void Frame(float dt = 1.0f / 60) { world.Tick(dt); }
    // Rounds to whole frames at 60 a second: 0.5 s gives 30.5, cut to 30 ticks. Without the added
    // half, a product just under a whole number would lose a frame.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) Frame();
    }
    // Down and up each get their own tick, so a press spans two frames and the next press of the
    // same key starts from a released key.
    void Press(KeyCode k) {
        input->Queue(InputEvent::KeyDown(k));
        Frame();
        input->Queue(InputEvent::KeyUp(k));
        Frame();
    }
    void Hold(KeyCode k, float seconds) {
        input->Queue(InputEvent::KeyDown(k));
        Run(seconds);
        input->Queue(InputEvent::KeyUp(k));
        Frame();
    }
    // Compares exactly, without a tolerance, because even a tiny write to the play camera counts
    // as a failure.
    void ExpectPlayCameraUntouched() {
        EXPECT_EQ(play->transform()->position(), kPlayPos);
        EXPECT_EQ(play->orthographicSize, kPlaySize);
        EXPECT_TRUE(play->enabled());
        EXPECT_EQ(Camera::main(world), play) << "the game's ray casts still go through the play camera";
    }

    static constexpr Vector3 kPlayPos{5, 3, -10};
    static constexpr float kPlaySize = 7;
    World world;
    Camera* play = nullptr;
    DebugTools* tools = nullptr;
    Input* input = nullptr;
};

TEST_F(DebugToolsTest, InstallIsOnceAndEverythingStartsOff) {
    EXPECT_EQ(DebugTools::Install(world), tools);
    EXPECT_FALSE(tools->overlayOn() || tools->freeCameraOn() || tools->depthViewOn());
    // The list holds the play camera alone, so a free camera that is switched off must not appear
    // in it.
    EXPECT_EQ(Camera::AllCameras(world), (std::vector<Camera*>{play}));
    EXPECT_EQ(tools->gameObject()->sceneName(), "DontDestroyOnLoad");
}

TEST_F(DebugToolsTest, F3ShowsFrameFiguresAndTheLiveBodies) {
    for (int i = 0; i < 3; ++i) {
        GameObject* g = world.CreateGameObject("Ball");
        g->AddComponent<Rigidbody>();
        g->AddComponent<SphereCollider>(0.25f);
    }
    world.CreateGameObject("Floor")->AddComponent<BoxCollider>(Vector3(20, 1, 2));  // a collider, no body
    Press(KeyCode::F3);
    ASSERT_TRUE(tools->overlayOn());
    ASSERT_TRUE(tools->overlayLabel()->gameObject()->activeInHierarchy());
    Run(0.5f);  // two refreshes at 60 frames a second
    const std::string& text = tools->overlayLabel()->text;
    EXPECT_NE(text.find("60 fps"), std::string::npos) << text;
    EXPECT_NE(text.find("frame 16.7 ms"), std::string::npos) << text;
    EXPECT_NE(text.find("physics step"), std::string::npos) << text;
    EXPECT_NE(text.find("bodies 3"), std::string::npos) << text;
    EXPECT_GT(world.System<PhysicsWorld>().lastStepSeconds(), 0) << "the step is timed";
    Press(KeyCode::F3);
    EXPECT_FALSE(tools->overlayOn());
    EXPECT_FALSE(tools->overlayLabel()->gameObject()->activeInHierarchy());
}

TEST_F(DebugToolsTest, F4FliesAFreeCameraAndLeavesThePlayCameraUntouched) {
    Press(KeyCode::F4);
    ASSERT_TRUE(tools->freeCameraOn());
    Camera* free = tools->freeCamera();
    EXPECT_EQ(Camera::AllCameras(world).back(), free) << "drawn over the play camera";
    EXPECT_EQ(free->transform()->position(), kPlayPos) << "it starts at the play view";
    EXPECT_EQ(free->orthographicSize, kPlaySize);

    // The view is 2 x 7 = 14 units high, so the speed is 11.2 units a second and half a second
    // covers 5.6. The 0.3 tolerance leaves room for one extra frame of about 0.19.
    Hold(KeyCode::RightArrow, 0.5f);  // 0.8 of the 14-unit view height a second
    EXPECT_NEAR(free->transform()->position().x, kPlayPos.x + 0.8f * 14 * 0.5f, 0.3f);
    const float sizeBefore = free->orthographicSize;
    Hold(KeyCode::Q, 1.0f);
    EXPECT_NEAR(free->orthographicSize, sizeBefore * 2, 0.1f) << "zoomed out by 2 a second";

    // A right-button drag of 100 pixels to the left moves the view right by
    // 100 pixels' worth of world (the view is 2 x size high over 500 pixels).
    const Vector3 before = free->transform()->position();
    // Taken from the current size, since the zoom above changed it: at about 14 a pixel is 0.056
    // units, and the drag moves about 5.6.
    const float unitsPerPixel = 2 * free->orthographicSize / 500;
    input->Queue(InputEvent::MouseDown({600, 250}, 1));
    Frame();
    input->Queue(InputEvent::MouseMove({500, 250}));
    Frame();
    input->Queue(InputEvent::MouseUp({500, 250}, 1));
    Frame();
    EXPECT_NEAR(free->transform()->position().x, before.x + 100 * unitsPerPixel, 1e-3);
    ExpectPlayCameraUntouched();

    Press(KeyCode::F4);
    EXPECT_FALSE(tools->freeCameraOn());
    EXPECT_EQ(Camera::AllCameras(world), (std::vector<Camera*>{play}));
    ExpectPlayCameraUntouched();
}

TEST_F(DebugToolsTest, F5SwitchesTheDepthViewOfEveryCameraAlsoOnesMadeLater) {
    Press(KeyCode::F5);
    EXPECT_TRUE(tools->depthViewOn());
    EXPECT_TRUE(play->showDepth);
    Camera* later = world.CreateGameObject("Later")->AddComponent<Camera>();
    // The camera was made after the key press, so the tools get one tick to reach it before its
    // flag is checked.
    Frame();
    EXPECT_TRUE(later->showDepth);
    Press(KeyCode::F5);
    EXPECT_FALSE(play->showDepth || later->showDepth);
}

}  // namespace
