#include "game/classic/AdaptiveCamera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/Render.h"
#include "game/audio/SoundController.h"
#include "game/classic/Ball.h"
#include "game/classic/GameController.h"
#include "game/classic/RotateAndLook.h"
#include "game/classic/Shooter.h"

using namespace eng;

namespace {
// The special camera lets go once the ball is this far below the rim (world units).
constexpr float kBelowRim = 0.5f;
// World units the camera moves per frame for each unit of the pivot's viewport x.
constexpr float kLeftHoldGain = 20;
// Where the ball ends after a zoom: at 1 / kFitMargin of the view's width.
constexpr float kFitMargin = 1.05f;
}  // namespace

void AdaptiveCamera::OnEnable() {
    if (enabledBefore_) return;
    enabledBefore_ = true;
    thisCamera = GetComponent<Camera>();
    if (GameObject* s = world().Find("Shooter")) shooter = s->GetComponent<Shooter>();
    basket = world().Find("ring");
    extraMode = false;
}

void AdaptiveCamera::ResizeCam(Vector3 ballPos) {
    Camera* cam = thisCamera.get();
    if (!cam) return;
    ResizeCam(cam->WorldToViewportPoint(ballPos).x * kFitMargin * cam->orthographicSize);
}

void AdaptiveCamera::ResizeCam(float newSize) {
    newSize = std::clamp(newSize, kMinSize, kMaxSize);
    if (Camera* cam = thisCamera.get()) fromSize = cam->orthographicSize;
    toSize = newSize;
    needResize = true;
    colorChanged = false;
    currentLerpTime = 0;
}

void AdaptiveCamera::Update() {
    GameController* gc = GameController::data.get();
    Camera* cam = thisCamera.get();
    if (!gc || !cam) return;
    if (!gc->isPlaying) {
        if (extraMode && gc->gameState != GameController::State::Paused) GoToNormal();
        return;
    }

    GameObject* ballObj = shooter ? shooter->currentBall.get() : nullptr;
    Ball* ball = ballObj ? ballObj->GetComponent<Ball>() : nullptr;
    if (ball && ball->special && ball->clear && CamExtraMode != Mode::Off && !extraMode) {
        extraMode = true;
        lastPos = transform()->position();
        lastRot = transform()->rotation();
        cam->orthographic = false;
        gc->switchMaxHeightUI();
        switch (CamExtraMode) {
            case Mode::RandomChoice: randomInt = Random::Range(0, 2); break;
            case Mode::FollowBall: cam->fieldOfView = kFollowBallFov; break;
            case Mode::UnderBoard: cam->fieldOfView = kUnderBoardFov; break;
            case Mode::Off: break;
        }
    }

    if (extraMode) {
        const bool underBoard = CamExtraMode == Mode::UnderBoard ||
                                (CamExtraMode == Mode::RandomChoice && randomInt == 1);
        const bool follow = CamExtraMode == Mode::FollowBall || (CamExtraMode == Mode::RandomChoice && randomInt == 0);
        if (underBoard) UpdateUnderBoardCam();
        else if (follow) UpdateFollowBallCam();
        return;
    }

    if (needResize) UpdateCamSize();
    if (leftSidePivot) {
        const float a = cam->WorldToViewportPoint(leftSidePivot->transform()->position()).x;
        // 20 x a units a frame, but never past the point that puts the pivot
        // on the edge: in a view narrower than 20 units the full step would
        // overshoot, and below 10 units (a portrait screen zoomed in) swing
        // ever wider until the camera leaves the court.
        const float viewWidth = 2 * cam->orthographicSize * cam->aspect();
        transform()->Translate(Vector3(std::min(kLeftHoldGain, viewWidth) * a, 0, 0));
    }
}

void AdaptiveCamera::GoToNormal() {
    if (SoundController* sound = SoundController::data.get()) sound->Stop();
    extraMode = false;
    if (Camera* cam = thisCamera.get()) cam->orthographic = true;
    transform()->SetPosition(lastPos);
    transform()->SetRotation(lastRot);
    if (GameController* gc = GameController::data.get()) gc->switchMaxHeightUI();
}

namespace {
// The current ball while it flies above the rim's height minus kBelowRim and has not failed.
Ball* BallAboveRim(const Shooter* shooter, const GameObject* basket) {
    if (!shooter || !basket) return nullptr;
    GameObject* obj = shooter->currentBall.get();
    Ball* ball = obj ? obj->GetComponent<Ball>() : nullptr;
    if (!ball || ball->failed) return nullptr;
    if (obj->transform()->position().y <= basket->transform()->position().y - kBelowRim) return nullptr;
    return ball;
}
}  // namespace

void AdaptiveCamera::UpdateUnderBoardCam() {
    Ball* ball = BallAboveRim(shooter.get(), basket.get());
    if (!ball) {
        GoToNormal();
        return;
    }
    transform()->SetPosition(kUnderBoardPos);
    RotateAndLook::LookAt(transform(), ball->transform()->position());
}

void AdaptiveCamera::UpdateFollowBallCam() {
    Ball* ball = BallAboveRim(shooter.get(), basket.get());
    if (!ball) {
        GoToNormal();
        return;
    }
    const Vector3 b = ball->transform()->position();
    transform()->SetPosition(Vector3(b.x + 2, b.y * 1.1f, 0));
    // Balls fly towards smaller x: until the camera has passed the rim it looks at it.
    const Vector3 rim = basket->transform()->position();
    if (transform()->position().x > rim.x) RotateAndLook::LookAt(transform(), rim);
    if (SoundController* sound = SoundController::data.get()) sound->playBallInWind();
}

void AdaptiveCamera::UpdateCamSize() {
    Camera* cam = thisCamera.get();
    if (!cam) return;
    currentLerpTime = std::min(currentLerpTime + world().time().deltaTime, resizeTime);
    const float e = resizeTime > 0 ? std::sin(currentLerpTime / resizeTime * std::numbers::pi_v<float> * 0.5f) : 1.0f;
    cam->orthographicSize = fromSize + (toSize - fromSize) * e;
    if (e >= 1) needResize = false;
    if (!colorChanged) {
        if (Camera* main = Camera::main(world()); main && !randomColors.empty())
            main->backgroundColor =
                randomColors[static_cast<size_t>(Random::Range(0, static_cast<int>(randomColors.size())))];
        colorChanged = true;
    }
}
