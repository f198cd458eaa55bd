/*
 * Tells the world of focus and pause changes once when an overlay goes up and once when it comes
 * down.
 */
#include "engine/services/Services.h"

namespace eng {

bool OverlaySuspension::Update(World& world, bool up) {
    if (up && !suspended_) {
        world.SendApplicationFocus(false);
        world.SendApplicationPause(true);
    } else if (!up && suspended_) {
        world.SendApplicationFocus(true);
        world.SendApplicationPause(false);
    }
    suspended_ = up;
    return up;
}

}  // namespace eng
