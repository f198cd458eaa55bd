// "EngineTest": the smallest scene that exercises the frame: a floor, a ball
// thrown on a timer, and a trigger volume in its path that counts visits.
#pragma once

#include "engine/scene/Scene.h"

namespace content {

inline constexpr const char* kEngineTestScene = "EngineTest";
void BuildEngineTestScene(eng::World& world);

}  // namespace content
