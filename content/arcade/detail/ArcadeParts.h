// Pieces of the "PlayArcade" builder, split by what they make.
#pragma once

#include <array>

#include "engine/physics/Physics.h"
#include "engine/pool/Pool.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

class Map;
class UIManager;
class ShowLeftBallNum;

namespace content::arcade::detail {

// The pool items the scene spawns: "Ball", the five basket effects, the five
// score pop-ups, "AddBalls" and the pooled sounds.
void AddPoolItems(eng::World& world, eng::ObjectPool& pool);

struct BoardLights {
    std::array<eng::SpriteRenderer*, 3> boardLight{};  // the lights on the three backboards
};

// The progress board at the top of the view, with every lamp and panel Map
// needs; the advert offer's collider is handed in (it lives by the ball).
Map* BuildProgressBoard(eng::World& world, eng::BoxCollider* offerCollider);

// World-space counters: the run total and the balls left (with the point the
// added-balls pop-ups rise from).
void BuildCounters(eng::World& world);

// Screen-space interface: end panel, bonus notice, bad-ball notice, the
// first-game hint, the exit button and the leave-game dialog; UIManager.
void BuildInterface(eng::World& world);

}  // namespace content::arcade::detail
