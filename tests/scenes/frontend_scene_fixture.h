// The game as the app runs it, in-process and headless: the real scenes,
// the services the app installs (save store in a temp folder, advert
// overlay), scripted input with `tap NAME`, and the app's frame loop with
// the advert suspension.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "content/sounds/SoundBank.h"
#include "engine/input/Input.h"
#include "engine/services/Services.h"
#include "engine/ui/UI.h"
#include "game/frontend/SceneGlobal.h"

namespace frontscene {

using namespace eng;

class GameRun {
public:
    World world;
    std::vector<std::string> lines;   // "tag: text"
    std::vector<std::string> scenes;  // every scene load, in order

    explicit GameRun(const std::string& dataDir, uint64_t seed = 1, float adFillRate = 0.9f) {
        SceneGlobal::STR_LOADSCENE.clear();
        // Made before the log is read: the start-up scene builds it on a worker.
        content::SoundBank::Shared();
        sink_ = Log::AddSink([this](const LogLine& l) { lines.push_back(l.tag + ": " + l.text); });
        Log::SetStderr(false);
        Random::Seed(seed);
        content::RegisterScenes(world);
        world.AddSceneLoadedHook([this](const std::string& n) { scenes.push_back(n); });
        services_ = content::InstallServices(world, {dataDir, true});
        ads = &world.System<LocalAdNetwork>();
        ads->settings().seed = seed + 1;
        ads->settings().fillRate = adFillRate;
        ads->Reseed(seed + 1);
    }
    ~GameRun() {
        services_.Shutdown();
        Log::RemoveSink(sink_);
        Log::SetStderr(true);
    }

    // Queues a script (times in seconds of unscaled time from the world's start).
    void Script(const std::string& text) {
        auto r = ScriptedInput::Parse(text);
        ASSERT_TRUE(r.ok()) << r.error;
        auto& s = world.System<ScriptedInput>();
        s.SetEvents(std::move(r.events));
        s.SetTapResolver(content::TapResolver(world));
    }
    void Start(const std::string& scene = content::kStartScene) { world.LoadScene(scene); }
    // The app's loop at 60 frames a second until the unscaled clock reaches `until`.
    void RunUntil(double until) {
        while (world.time().unscaledTime < until - 1e-9 && !world.quitRequested()) {
            if (suspension_.Update(world, *ads)) RunSuspendedFrame(world, kDt);
            else world.Tick(kDt);
        }
    }
    void RunFor(double seconds) { RunUntil(world.time().unscaledTime + seconds); }
    double now() const { return world.time().unscaledTime; }

    std::string scene() const { return world.activeSceneName(); }
    std::vector<std::string> panels() { return world.System<UiSystem>().ActivePanels(); }
    bool PanelShown(const std::string& name) {
        auto p = panels();
        return std::find(p.begin(), p.end(), name) != p.end();
    }
    bool ButtonReachable(const std::string& name) {
        return world.System<UiSystem>().ButtonCentreViewport(name).has_value();
    }
    int Count(const std::string& needle) const {
        return static_cast<int>(std::count_if(
            lines.begin(), lines.end(), [&](const std::string& l) { return l.find(needle) != std::string::npos; }));
    }
    int Loads(const std::string& name) const {
        return static_cast<int>(std::count(scenes.begin(), scenes.end(), name));
    }
    // Runs the app's quit: OnApplicationQuit to every component (the record saves).
    void Quit() { world.SendApplicationQuit(); }

    LocalAdNetwork* ads = nullptr;
    static constexpr float kDt = 1.0f / 60;

private:
    content::GameServices services_;
    AdSuspension suspension_;
    int sink_ = 0;
};

// A fresh save-store folder per test.
struct TempStore {
    std::filesystem::path path;
    TempStore() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        path = std::filesystem::temp_directory_path() / ("swish-front-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempStore() { std::filesystem::remove_all(path); }
    std::string str() const { return path.string(); }
};

// A line of a test's event log: the time, then what happened.
inline std::string At(double t, const std::string& what) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f ", t);
    return buf + what + "\n";
}

}  // namespace frontscene
