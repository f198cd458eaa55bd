/*
 * Converts between Euler angles in degrees and quaternions, turning about z, then x, then y on
 * fixed axes.
 */
#include <cmath>

#include "engine/core/Core.h"

namespace eng {

Quaternion QuaternionEuler(Vector3 d) {
    const Vector3 r = glm::radians(d);
    const Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
    return qy * qx * qz;
}

Vector3 EulerAngles(Quaternion q) {
    // Inverse of y * x * z composition.
    const Matrix4 m = glm::mat4_cast(glm::normalize(q));
    float x, y, z;
    const float sx = -m[2][1];
    // Near x = ±90 degrees, y and z turn about the same axis, so y takes the whole turn: (90, 50,
    // 20) comes back as (90, 30, 0).
    if (std::fabs(sx) < 0.99999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    Vector3 deg = glm::degrees(Vector3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (deg[i] < 0) deg[i] += 360.0f;
        // A tiny negative angle can round to exactly 360 above; this makes it 0.
        if (deg[i] >= 360.0f) deg[i] -= 360.0f;
    }
    return deg;
}

}  // namespace eng
