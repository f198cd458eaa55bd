// The JSON state written at exit (--state-out): enough for a tool outside the
// game to read the outcome of a run and to aim a throw.
#pragma once

#include <string>

#include "engine/scene/Scene.h"

namespace app {

// Writes one JSON object to path; false (with a message) when it cannot.
bool WriteStateOut(eng::World& world, const std::string& path);

}  // namespace app
