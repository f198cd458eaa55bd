// The classic play camera. Normally orthographic: each time a ball is placed
// it zooms (ease-out over resizeTime) so that the ball fits in the view,
// while every frame it draws the view's left edge towards a fixed pivot; each
// zoom also picks a new background colour. For a high shot still clean of
// the rim it can switch to a perspective special camera that films the ball
// from under the board or follows it, and back when the ball comes down.
//
// The zoom state is static (process-wide): the shooter reaches it through
// the static ResizeCam when it places a ball.
#pragma once

#include <vector>

#include "engine/scene/Scene.h"

namespace eng {
class Camera;
}
class Shooter;

class AdaptiveCamera : public eng::Component {
public:
    enum class Mode { Off = 0, UnderBoard = 1, FollowBall = 2, RandomChoice = 3 };

    std::vector<eng::Color> randomColors;     // background colours to pick from
    eng::Ref<eng::GameObject> leftSidePivot;  // world point held at the view's left edge
    float resizeTime = 1;                     // seconds per zoom
    Mode CamExtraMode = Mode::Off;            // which special camera to use

    static inline thread_local eng::Ref<eng::Camera> thisCamera;
    static inline thread_local bool extraMode = false;          // the special camera is active
    static inline thread_local bool needResize = false;         // a zoom is running
    static inline thread_local float currentLerpTime = 0;       // seconds into the zoom
    static inline thread_local float fromSize = 0, toSize = 0;  // orthographic sizes, world units
    static inline thread_local bool colorChanged = false;

    eng::Ref<Shooter> shooter;
    eng::Ref<eng::GameObject> basket;
    int randomInt = 0;  // RandomChoice: 1 under the board, 0 following the ball
    eng::Vector3 lastPos{0};
    eng::Quaternion lastRot{1, 0, 0, 0};

    // Zoom so that a ball placed at ballPos (world) ends about 95 % of the
    // view's width from its left edge.
    static void ResizeCam(eng::Vector3 ballPos);
    // Start a zoom to newSize (orthographic half-height, clamped to 4..50).
    static void ResizeCam(float newSize);

    void GoToNormal();
    void UpdateUnderBoardCam();
    void UpdateFollowBallCam();
    void UpdateCamSize();

    void OnEnable() override;
    void Update() override;

    // Where the under-board camera stands, and the field of view of each special camera (degrees).
    static constexpr eng::Vector3 kUnderBoardPos{-6.5f, 1.4f, -2.3f};
    static constexpr float kUnderBoardFov = 95;
    static constexpr float kFollowBallFov = 45;
    // Orthographic size limits of a zoom, world units.
    static constexpr float kMinSize = 4, kMaxSize = 50;

private:
    bool enabledBefore_ = false;
};
