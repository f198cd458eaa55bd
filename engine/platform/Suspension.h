// How a full-screen overlay of the platform (an advert, the leaderboard
// screen) suspends the game below it, as a phone suspends an app.
#pragma once

#include "engine/scene/Scene.h"

namespace eng {

// Sends the suspension edges: focus loss then pause when a full-screen
// overlay (an advert, the leaderboard screen) opens, focus then resume when
// the last one closes. Call once at the start of every app frame; returns
// whether this frame is a suspended one.
class OverlaySuspension {
public:
    bool Update(World& world, bool overlayUp);
    bool suspended() const { return suspended_; }

private:
    bool suspended_ = false;
};

}  // namespace eng
