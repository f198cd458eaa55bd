// The windowed tests' own scene, built from engine parts only: a ball shot
// through a netted hoop on a timer, with its trail, the dotted preview, a
// burst, a world-text pop-up and a score label, over a textured wall and
// floor, under a canvas with a yellow "btnShoot" button.
#pragma once

#include "engine/scene/Scene.h"

namespace eng::gltest {

inline constexpr const char* kShotScene = "GLShot";
void BuildShotScene(World& world);

}  // namespace eng::gltest
