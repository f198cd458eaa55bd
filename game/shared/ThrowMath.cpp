/*
 * Turns a drag into a limited vector, samples the flight for the preview dots and sets the body
 * moving. The functions keep no state between calls. The tap, edge and stop checks only answer a
 * question; the calling thrower acts on it.
 */
#include "game/shared/ThrowMath.h"

#include <cmath>

#include "game/audio/SoundController.h"
#include "game/shared/CheckIsClickUGUI.h"
#include "game/shared/GamePlayDatas.h"

using namespace eng;

namespace ThrowMath {

Vector2 CapDrag(Vector3 fromPos, Vector3 toPos, float cap) {
    Vector2 v(toPos.x - fromPos.x, toPos.y - fromPos.y);
    // Leaves before the division by cap below.
    if (cap <= 0) return Vector2(0);
    const float length = glm::length(v);
    if (length > cap) {
        // Dividing both parts by one factor keeps the direction: a drag of (6, 8) with cap 5 has
        // length 10, so k is 2 and the result (3, 4).
        const float k = length / cap;
        v.x /= k;
        v.y /= k;
    }
    return v;
}

TrajectoryWork FillTrajectory(std::vector<Vector3>& dots, Vector3 startPos, Vector3 velocity, float gravity) {
    TrajectoryWork w;
    w.velocity = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
    w.angle = std::atan2(velocity.y, velocity.x) * kRad2Deg;
    const float c = std::cos(w.angle * kDeg2Rad);
    const float s = std::sin(w.angle * kDeg2Rad);
    for (auto& dot : dots) {
        // The first dot has timeStep 0 and sits on startPos. With velocity (3, 4) and gravity 10,
        // the third has t = 0.1 and lies 0.3 across and 0.4 - 0.1 / 1.98, about 0.35, up.
        w.dx = startPos.x + w.velocity * w.timeStep * c;
        w.dy = startPos.y + w.velocity * w.timeStep * s - gravity * w.timeStep * w.timeStep / kLineGravityDivisor;
        w.vecDotsPos = Vector3(w.dx, w.dy, 0);
        dot = w.vecDotsPos;
        w.timeStep += kDotTimeStep;
    }
    return w;
}

bool AtScreenEdge(Vector3 vp) {
    return vp.x > 1 - kEdgeMargin || vp.x < kEdgeMargin || vp.y < kEdgeMargin || vp.y > 1 - kEdgeMargin;
}

bool IsTap(const Input& input, Vector2 pressPixel, Vector2 releasePixel) {
    // The absolute value makes the height independent of which way screen y runs. At 1000 pixels
    // high, a move under 20 pixels is a tap.
    const float height = std::fabs(input.ViewportToScreen({0, 1}).y - input.ViewportToScreen({0, 0}).y);
    return glm::distance(pressPixel, releasePixel) < kTapMaxDrag * height;
}

bool GameStopped(const World& world) { return world.time().timeScale <= 0; }

bool PressStartedOverUi() { return CheckIsClickUGUI::instance && CheckIsClickUGUI::instance->CheckIsInUGUI(); }

bool TapsAdvertOffer(World& world, const Camera& camera, Vector2 screenPoint, Ray& ray, RaycastHit& hit) {
    ray = camera.ScreenPointToRay(screenPoint);
    hit = RaycastHit{};
    const int layer = world.NameToLayer("SADS");
    // An unknown layer must stop here, as shifting by a negative number is undefined.
    if (layer < 0) return false;
    return world.System<PhysicsWorld>().Raycast(ray.origin, ray.direction, kOfferRayLength, 1u << layer, &hit) &&
           hit.collider && hit.collider->CompareTag("ShowADS");
}

void LaunchBody(Rigidbody* body, Vector3 impulse) {
    if (!body) return;
    // Comes before the forces, since a kinematic body does not respond to them.
    body->SetKinematic(false);
    body->AddForce(impulse, ForceMode::Impulse);
    body->AddTorque(kLaunchTorque, ForceMode::Force);
    body->SetConstraints(RigidbodyConstraints::None);
}

void PlayLaunchWhoosh(AudioSource* source) {
    if (!GamePlayDatas::b_Sound || !source || !SoundController::data) return;
    if (AudioClipPtr clip = SoundController::RandomClip(SoundController::data->ballWoofs)) source->PlayOneShot(clip, 1);
}

}  // namespace ThrowMath
