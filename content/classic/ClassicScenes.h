// The classic modes' four scenes: the menu "Menu" and the play scenes
// "gameArcade", "gameTimeAttack" and "gameDistance". Nothing in the main
// flow loads them; they reach each other through their own buttons.
#pragma once

#include "content/classic/ClassicTuning.h"
#include "engine/scene/Scene.h"

namespace content::classic {

void BuildMenuScene(eng::World& world);
void BuildArcadeScene(eng::World& world);
void BuildTimeAttackScene(eng::World& world);
void BuildDistanceScene(eng::World& world);

void RegisterClassicScenes(eng::World& world);

}  // namespace content::classic
