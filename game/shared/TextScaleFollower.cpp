/*
 * Copies the player's text scale to this object's canvas, or does nothing without one.
 */
#include "game/shared/TextScaleFollower.h"

#include "game/services/PlayerSettings.h"

using namespace eng;

void TextScaleFollower::Apply() {
    if (Canvas* c = GetComponent<Canvas>()) c->contentScale = world().System<PlayerSettings>().textScale();
}
