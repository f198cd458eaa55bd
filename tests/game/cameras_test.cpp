// The play cameras: target-group members and the zoom-and-pan tweens.
#include <gtest/gtest.h>

#include "engine/camerarig/CameraRig.h"
#include "engine/render/Render.h"
#include "game/cameras/CameraController.h"
#include "game/cameras/VCamController.h"

using namespace eng;

namespace {

// The camera hangs under a parent object, which lets the tests tell a pan of the parent from a
// move of the camera itself. The size of 10 is the starting point for the zoom figures below.
struct CameraFixture : ::testing::Test {
    World w;
    Camera* cam = nullptr;
    GameObject* camParent = nullptr;
    void SetUp() override {
        camParent = w.CreateGameObject("CameraRoot");
        GameObject* c = w.CreateGameObject("Main Camera", camParent->transform());
        c->SetTag("MainCamera");
        cam = c->AddComponent<Camera>();
        cam->orthographicSize = 10;
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) w.Tick(1.0f / 60);
    }
};

TEST_F(CameraFixture, MembersFollowTheSetOperations) {
    auto* rig = camParent->AddComponent<CameraRig>();
    auto* vcam = w.CreateGameObject("VCam")->AddComponent<VCamController>();
    vcam->TargetGroup = rig;
    Transform* rim = w.CreateGameObject("Rim1ShowScorePos")->transform();
    Transform* shoot = w.CreateGameObject("ShootPos")->transform();
    Transform* ball = w.CreateGameObject("Ball")->transform();
    Transform* rim2 = w.CreateGameObject("Rim2")->transform();

    // The group has three fixed places: rim, shooting position and ball. Later calls swap members
    // in place, so the order must hold.
    vcam->SetFixedTarget(rim, shoot);
    ASSERT_EQ(rig->targets().size(), 3u);
    EXPECT_EQ(rig->targets()[0].transform(), rim);
    EXPECT_EQ(rig->targets()[1].transform(), shoot);
    EXPECT_EQ(rig->targets()[2].transform(), shoot) << "the marker stands in for the ball until one exists";
    for (auto& m : rig->targets()) {
        EXPECT_EQ(m.weight, 0);
        EXPECT_EQ(m.radius, 0);
    }
    vcam->SetMoveTarget(shoot, ball);
    EXPECT_EQ(rig->targets()[2].transform(), ball);
    EXPECT_EQ(rig->targets()[0].transform(), rim);
    vcam->SetRingTarget(rim2);
    EXPECT_EQ(rig->targets()[0].transform(), rim2);
    EXPECT_EQ(rig->targets()[2].transform(), ball);
}

TEST_F(CameraFixture, ReSetCameraZoomsToAQuarterOfTheSpanAndPansPastTheMiddle) {
    auto* ctl = cam->gameObject()->AddComponent<CameraController>();
    EXPECT_EQ(CameraController::_instance.get(), ctl);
    // The parent's height of 4 matches neither of the two heights passed in, so a pan that also
    // followed y would be noticed.
    camParent->transform()->SetPosition({0, 4, -20});
    ctl->ReSetCamera({60, 1, 0}, {4, 10, 0});
    Run(0.5f);
    // Halfway from 10 to 14 the size must be clearly away from both ends, which rules out a jump
    // to the target.
    EXPECT_GT(cam->orthographicSize, 10.5f);
    EXPECT_LT(cam->orthographicSize, 13.9f);
    Run(0.6f);
    EXPECT_NEAR(cam->orthographicSize, 14.0f, 1e-3);                 // |60 - 4| / 4
    EXPECT_NEAR(camParent->transform()->position().x, 34.0f, 1e-3);  // (60 + 4) / 2 + 2
    EXPECT_NEAR(camParent->transform()->position().y, 4.0f, 1e-6) << "y and z stay";
    EXPECT_NEAR(cam->transform()->localPosition().x, 0.0f, 1e-6) << "the parent moves, not the camera";
}

TEST_F(CameraFixture, ASecondCallReplacesTheZoomButNotThePan) {
    auto* ctl = cam->gameObject()->AddComponent<CameraController>();
    ctl->ReSetCamera({60, 0, 0}, {0, 0, 0});  // size 15, x 32
    Run(0.5f);
    ctl->ReSetCamera({80, 0, 0}, {0, 0, 0});  // size 20, x 42
    Run(0.25f);
    // Mid-tween the two calls show. The zoom starts again from the 12.5 the
    // first reached at its half: 12.5 + 7.5 x InOutQuad(0.25). The first pan,
    // still running, moves on in the frame the second begins, so the second
    // starts from where the first is one frame later; a killed first pan
    // would have left it at 16 (and the camera at 19.25 now).
    auto inOutQuad = [](float t) { return t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2; };
    // InOutQuad(0.25) is 2 x 0.0625 = 0.125, so the size expected here is 12.5 + 0.9375 = 13.4375.
    EXPECT_NEAR(cam->orthographicSize, 12.5f + 7.5f * inOutQuad(0.25f), 1e-3);
    // At 31 of 60 frames the first pan has covered about 0.533 of its way, so panFrom is about
    // 17.05 and the position expected is about 20.17.
    const float panFrom = 32 * inOutQuad(31.0f / 60);
    EXPECT_NEAR(camParent->transform()->position().x, panFrom + (42 - panFrom) * inOutQuad(0.25f), 1e-3);
    // Now 1.1 s into the second call, both pans are over. The first ended earlier, so the second
    // has the last word and x rests at 42, not 32.
    Run(0.85f);
    EXPECT_NEAR(cam->orthographicSize, 20.0f, 1e-3);
    EXPECT_NEAR(camParent->transform()->position().x, 42.0f, 1e-3);
}

TEST_F(CameraFixture, MoveCameraYToZeroTweensTheParent) {
    auto* ctl = cam->gameObject()->AddComponent<CameraController>();
    camParent->transform()->SetPosition({5, 8, -20});
    ctl->MoveCameraYToZero();
    // The whole drop from 8 to 0 has to fit in a quarter of a second, much quicker than the zoom,
    // and x must not change on the way.
    Run(0.25f);
    EXPECT_NEAR(camParent->transform()->position().y, 0.0f, 1e-4);
    EXPECT_NEAR(camParent->transform()->position().x, 5.0f, 1e-6);
}

}  // namespace
