// Every scene of the game, registered by name, and what the app needs to run
// them: the start-up scene's name, the game services and the state report.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Core.h"
#include "engine/scene/Scene.h"

namespace content {

// The scene `swish` starts in when no --scene is given.
extern const char* const kStartScene;

void RegisterScenes(eng::World& world);

struct ServiceOptions {
    std::string dataDir;  // empty: the XDG data directory
    bool headless = false;
    // The save store and the boards in memory only, no file touched (a
    // replay leaves the player's record as it was).
    bool memoryOnly = false;
};
inline constexpr const char* kBoardsUrlKey = "boards.url";

// Long-lived services of one game process (save store, ...). Shutdown flushes them.
class GameServices {
public:
    GameServices();
    GameServices(GameServices&&) noexcept;
    GameServices& operator=(GameServices&&) noexcept;
    ~GameServices();
    void Shutdown();
    struct Impl;

private:
    friend GameServices InstallServices(eng::World&, const ServiceOptions&);
    std::unique_ptr<Impl> impl_;
};

GameServices InstallServices(eng::World& world, const ServiceOptions& options);
// Puts the game services' boards on the server at `url` (http://HOST:PORT),
// kept as the setting kBoardsUrlKey; "off" clears the setting; empty: the
// setting's server, if any. After InstallServices, not for a memory-only one.
void ConnectBoards(eng::World& world, const std::string& dataDir, const std::string& url);

// Adds what the loaded scene holds to the exit state (--state-out).
void DescribeState(eng::World& world, nlohmann::ordered_json& out);

// Finds the viewport centre of an active button by object name (scripted taps).
std::function<std::optional<eng::Vector2>(const std::string&)> TapResolver(eng::World& world);

}  // namespace content
