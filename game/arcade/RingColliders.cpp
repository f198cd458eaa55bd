/*
 * Mirrors another transform's local pose; without one, nothing is moved.
 */
#include "game/arcade/RingColliders.h"

void RingColliders::LateUpdate() {
    if (!tranFllowRin) return;
    transform()->SetLocalEulerAngles(tranFllowRin->localEulerAngles());
    transform()->SetLocalPosition(tranFllowRin->localPosition());
}
