// What every scene that can be the first one of a run needs, whichever it
// is (the menu, a play scene started with --scene, a test): the long-lived
// objects and the pool's sound items. In namespace frontend, where the
// scene flow first had them.
#pragma once

#include "engine/pool/Pool.h"
#include "engine/scene/Scene.h"

namespace content::frontend {

// The long-lived objects, so that a scene works when it is the first one
// loaded: the scene-to-load holder, the player record and the advert
// manager. Copies made when they already exist stay idle or destroy
// themselves, as each class's rule says.
void AddLongLivedObjects(eng::World& world);

// Adds the pooled sound items "2DSOUND" (any clip) and "UIClick" (the click)
// to a pool "objs".
void AddUiSoundItems(eng::ObjectPool& pool);

}  // namespace content::frontend
