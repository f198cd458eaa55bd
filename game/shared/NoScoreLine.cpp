#include "game/shared/NoScoreLine.h"

#include <cmath>

namespace NoScoreLine {

int AimedRim(eng::Vector3 start, eng::Vector2 v, float g, const std::vector<Rim>& rims) {
    int best = -1;
    float bestMiss = 0;
    for (size_t i = 0; i < rims.size(); ++i) {
        // Falling root of start.y + v.y t - g t² / 2 = rim height.
        const float rise = rims[i].y - start.y;
        const float disc = v.y * v.y - 2 * g * rise;
        if (disc < 0 || g <= 0) continue;
        const float t = (v.y + std::sqrt(disc)) / g;
        if (t <= 0) continue;
        const float miss = std::fabs(start.x + v.x * t - rims[i].x);
        if (best < 0 || miss < bestMiss) best = static_cast<int>(i), bestMiss = miss;
    }
    if (best >= 0) return best;
    // Too low for any mouth: the first rim on its way is what it runs into.
    for (size_t i = 0; i < rims.size(); ++i) {
        const float ahead = (rims[i].x - start.x) * (v.x < 0 ? -1.0f : 1.0f);
        if (v.x == 0 || ahead <= 0) continue;
        if (best < 0 || ahead < bestMiss) best = static_cast<int>(i), bestMiss = ahead;
    }
    return best;
}

bool EndsInZone(float lastX, float rimX, float distance, bool threeBall) {
    const float d = std::fabs(rimX - lastX);
    return threeBall ? d < distance : (d < distance || lastX < rimX);
}

size_t MarkedFrom(const std::vector<eng::Vector3>& dots, float rimX, float distance, bool threeBall) {
    size_t from = dots.size();
    while (from > 0 && EndsInZone(dots[from - 1].x, rimX, distance, threeBall)) --from;
    return from;
}

}  // namespace NoScoreLine
