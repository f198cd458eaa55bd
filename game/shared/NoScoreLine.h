// The bad-ball rule as the player sees it while aiming: which rim a throw
// comes down through, and which tail of its dotted preview lies in that
// rim's no-score zone. A basket whose preview ended in the zone scores
// nothing (the balls' own judgement decides; this only foretells it), so
// the thrower draws that tail apart, by shape and colour, before release.
//
// Units: world units and seconds; throws travel toward decreasing x.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/scene/Scene.h"

namespace NoScoreLine {

// A rim as the rule reads it: x of its net volume, y of its mouth.
struct Rim {
    float x = 0, y = 0;
};

// Index into `rims` of the rim the flight from `start` with launch velocity
// `v` (units/s) under gravity `g` (units/s²) comes down through: the one
// whose mouth height the falling ball crosses nearest to the rim's x. A
// flight that reaches no rim's height runs into the first rim on its way;
// -1 when there is none (thrown away from every rim, or straight up).
int AimedRim(eng::Vector3 start, eng::Vector2 v, float g, const std::vector<Rim>& rims);

// The line's end is in the zone of a rim at rimX: beyond it or within
// `distance` of it; for a three-ball shot, within `distance` only.
bool EndsInZone(float lastX, float rimX, float distance, bool threeBall);

// First dot of the marked tail: from here to the last dot every dot lies in
// the zone. dots.size() when the line's end is not in it (nothing marked).
size_t MarkedFrom(const std::vector<eng::Vector3>& dots, float rimX, float distance, bool threeBall);

}  // namespace NoScoreLine
