// What the game below a full-screen overlay sees: its frames and the
// application's focus and pause edges.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace eng::test {

struct GameProbe : Component {
    int updates = 0;
    std::vector<std::string> events;
    void Update() override { ++updates; }
    void OnApplicationFocus(bool f) override { events.push_back(f ? "focus" : "focus lost"); }
    void OnApplicationPause(bool p) override { events.push_back(p ? "pause" : "resume"); }
};

}  // namespace eng::test
