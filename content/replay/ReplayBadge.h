// The marks of a replay being watched: a "REPLAY" badge, the skip hint and
// an exit corner. Nothing in it takes a press (the replay's recorded input
// must land where it did); the app steers the replay from the pointer itself.
#pragma once

#include "engine/core/Core.h"
#include "engine/scene/Scene.h"

namespace content {

struct ReplayBadgeLayout {
    eng::Vector2 exitMin{1}, exitMax{1};  // the exit corner, viewport units
};

// Adds the badge to the world (it survives the replay's scene loads).
ReplayBadgeLayout ShowReplayBadge(eng::World& world);

}  // namespace content
