/*
 * Orbits by rotating the offset from the target each frame, then aims the object back at the
 * centre.
 */
#include "game/classic/RotateAndLook.h"

#include <glm/gtc/quaternion.hpp>

using namespace eng;

Quaternion RotateAndLook::LookRotation(Vector3 forward) {
    const float len = glm::length(forward);
    if (len <= 1e-6f) return kIdentity;
    const Vector3 f = forward / len;
    Vector3 up(0, 1, 0);
    // An up vector parallel to f gives no sideways axis. For f = (0, 1, 0), up becomes (0, 0, -1)
    // and +x stays +x.
    if (std::abs(glm::dot(f, up)) > 0.9999f) up = Vector3(0, 0, f.y > 0 ? -1 : 1);
    // Left-handed look-at: +z goes to f, +x to up x f (the engine's camera frame).
    return glm::quatLookAtLH(f, up);
}

void RotateAndLook::LookAt(Transform* t, Vector3 worldPoint) {
    const Vector3 d = worldPoint - t->position();
    if (glm::length(d) <= 1e-6f) return;
    t->SetRotation(LookRotation(d));
}

void RotateAndLook::Update() {
    if (!target) return;
    Transform* t = transform();
    const Vector3 centre = target->transform()->position();
    const Quaternion turn = glm::angleAxis(glm::radians(speed * world().time().deltaTime), Vector3(0, 1, 0));
    t->SetPosition(centre + turn * (t->position() - centre));
    // Lasts only when the object sits on the target, where LookAt returns early.
    t->SetRotation(turn * t->rotation());
    LookAt(t, centre);
}
