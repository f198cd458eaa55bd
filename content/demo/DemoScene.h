// "Demo": one hoop on a lit court, a ball shot through it on a timer, and the
// pieces every later scene is made of (meshes, sprites, dotted line, trail,
// net cloth, particles, world text, UI label and button). It is the picture
// the renderer is judged by, and what the windowed smoke test and the render
// benchmark draw.
#pragma once

#include "engine/scene/Scene.h"

namespace content {

inline constexpr const char* kDemoScene = "Demo";

void BuildDemoScene(eng::World& world);

}  // namespace content
