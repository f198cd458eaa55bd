/*
 * Fits two points into view by tweening the camera's orthographic size and, separately, its
 * parent's x position. Awake must run before ReSetCamera, which does nothing until thisCamera is
 * set.
 */
#include "game/cameras/CameraController.h"

#include <cmath>

#include "engine/render/Render.h"
#include "engine/tween/Tween.h"

using namespace eng;

void CameraController::Awake() {
    _instance = this;
    thisCamera = GetComponent<Camera>();
}

void CameraController::ReSetCamera(Vector3 vecLeft, Vector3 vecRight) {
    if (!thisCamera) return;
    // Only the size animation is replaced; a pan already running keeps going.
    Tweens::Kill(thisCamera.get());
    // Orthographic size is half the view's height: points at x = 0 and 20 give size 5, a view 10
    // units high.
    Tweens::OrthoSizeTo(thisCamera.get(), std::fabs(vecLeft.x - vecRight.x) * 0.25f, 1.0f).SetEase(Ease::InOutQuad);
    Transform* parent = transform()->parent();
    if (!parent) return;
    // Aims 2 units to the right of the midpoint, so the same points give x = 12.
    Tweens::MoveXTo(parent, (vecLeft.x + vecRight.x) * 0.5f + 2.0f, 1.0f).SetEase(Ease::InOutQuad);
}

void CameraController::MoveCameraYToZero() {
    if (Transform* parent = transform()->parent()) Tweens::MoveYTo(parent, 0.0f, 0.2f).SetEase(Ease::InOutQuad);
}
