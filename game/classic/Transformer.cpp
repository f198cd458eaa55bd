#include "game/classic/Transformer.h"

#include <algorithm>
#include <numbers>

using namespace eng;

namespace {
constexpr float kHalfPi = std::numbers::pi_v<float> * 0.5f;

// Sine ease-out of elapsed / duration; a zero duration is already done.
float EaseOut(float elapsed, float duration) {
    if (duration <= 0) return 1;
    return std::sin(elapsed / duration * kHalfPi);
}
}  // namespace

void Transformer::Move(Vector3 targetPos, float time) {
    fromPos = transform()->position();
    toPos = targetPos;
    p_lerpTime = time;
    p_currentLerpTime = 0;
    needMove = true;
}

void Transformer::StopMove() { needMove = false; }

void Transformer::Rotate(Vector3 rotAngle, float time) {
    if (!needRotate) toRot = transform()->rotation();
    toRot = QuaternionEuler(EulerAngles(toRot) + rotAngle);
    r_lerpTime = time;
    r_currentLerpTime = 0;
    needRotate = true;
}

void Transformer::Scale(Vector3 targetScale, float time, bool pingPongOn) {
    fromScale = transform()->localScale();
    toScale = targetScale;
    s_lerpTime = time;
    s_currentLerpTime = 0;
    needScale = true;
    reverse = false;
    pingPong = pingPongOn;
}

void Transformer::ScaleImpulse(Vector3 targetScale, float time, int count) {
    Scale(targetScale, time, pingPong);
    s_Count = count;
    s_currentCount = 0;
}

void Transformer::FixedUpdate() {
    const float dt = world().time().fixedDeltaTime;
    if (needMove) StepMove(dt);
    if (needRotate) StepRotate(dt);
    if (needScale) StepScale(dt);
}

void Transformer::StepMove(float dt) {
    p_currentLerpTime = std::min(p_currentLerpTime + dt, p_lerpTime);
    const float e = EaseOut(p_currentLerpTime, p_lerpTime);
    transform()->SetPosition(fromPos + (toPos - fromPos) * std::clamp(e, 0.0f, 1.0f));
    if (e >= 1) needMove = false;
}

void Transformer::StepRotate(float dt) {
    r_currentLerpTime = std::min(r_currentLerpTime + dt, r_lerpTime);
    const float e = EaseOut(r_currentLerpTime, r_lerpTime);
    transform()->SetRotation(glm::slerp(transform()->rotation(), toRot, std::clamp(e, 0.0f, 1.0f)));
    if (e >= 1) needRotate = false;
}

void Transformer::StepScale(float dt) {
    s_currentLerpTime = std::min(s_currentLerpTime + (reverse ? -dt : dt), s_lerpTime);
    // Linear; on the way back f may drop below 0, which marks the end of a pulse.
    const float f = s_lerpTime > 0 ? s_currentLerpTime / s_lerpTime : (reverse ? 0.0f : 1.0f);
    transform()->SetLocalScale(fromScale + (toScale - fromScale) * std::clamp(f, 0.0f, 1.0f));
    if (f < 1 && f > 0) return;
    // A pulse is done when the way back reaches the start. A step that lands
    // on exactly 0 right after turning there (rounding of the summed steps)
    // is the same end again, not a new one.
    if (f <= 0 && !reverse) return;
    if (f <= 0) ++s_currentCount;
    if (pingPong || s_currentCount < s_Count) reverse = !reverse;
    else needScale = false;
}
