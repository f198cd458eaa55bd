// A small world for the front-end components: tiny stand-in scenes named as
// the game's ("Loading" with the real LoadingScene, "Main", "Target"), a log
// reader and frame stepping on simulated time.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "game/frontend/LoadingScene.h"
#include "game/frontend/SceneGlobal.h"

namespace fronttest {

using namespace eng;

class FrontFixture : public ::testing::Test {
protected:
    World world;
    std::vector<std::string> lines;  // every log line, "tag: text"
    std::vector<std::string> loads;  // scenes in the order they were built
    Label* caption = nullptr;        // the loading screen's label, while it exists
    int sink = 0;

    void SetUp() override {
        SceneGlobal::STR_LOADSCENE.clear();
        sink = Log::AddSink([this](const LogLine& l) { lines.push_back(l.tag + ": " + l.text); });
        world.RegisterScene("Loading", [this](World& w) {
            loads.push_back("Loading");
            GameObject* g = w.CreateGameObject("lblLoading");
            g->AddComponent<RectTransform>();
            caption = g->AddComponent<Label>();
            caption->text = "Loading";
            w.CreateGameObject("LoadingScene")->AddComponent<LoadingScene>()->lblLoading = caption;
        });
        for (const char* name : {"Main", "Target"})
            world.RegisterScene(name, [this, name](World& w) {
                loads.push_back(name);
                w.CreateGameObject(std::string(name) + "Root");
            });
    }
    void TearDown() override { Log::RemoveSink(sink); }

    // The holder on its own object in the current scene, enabled.
    SceneGlobal* MakeHolder() { return world.CreateGameObject("SceneGlobal")->AddComponent<SceneGlobal>(); }
    void Frames(int n, float dt = 1.0f / 100) {
        for (int i = 0; i < n; ++i) world.Tick(dt);
    }
    // Runs until the scaled clock has advanced by seconds (100 frames a second).
    void Run(float seconds) { Frames(static_cast<int>(seconds * 100 + 0.5f)); }
    int CountLines(const std::string& needle) const {
        return static_cast<int>(std::count_if(
            lines.begin(), lines.end(), [&](const std::string& l) { return l.find(needle) != std::string::npos; }));
    }
    int CountLoads(const std::string& scene) const {
        return static_cast<int>(std::count(loads.begin(), loads.end(), scene));
    }
    void Key(KeyCode k, bool down) {
        world.System<Input>().Queue(down ? InputEvent::KeyDown(k) : InputEvent::KeyUp(k));
    }
};

}  // namespace fronttest
