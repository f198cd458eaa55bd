/*
 * Fills a World with what a run needs and reads it back afterwards: scene builders are registered
 * by name, the long-lived systems are set up, and the loaded scene is written out as JSON. The
 * functions share no globals; they meet in the World's systems, so the save store that
 * InstallServices opens is the one ConnectBoards reads and writes. The returned GameServices
 * handle owns only a small Impl pointing back at the World, and its one duty is to stop the audio
 * at the end.
 */
#include "content/Scenes.h"

#include <nlohmann/json.hpp>

#include "content/StateReporter.h"
#include "content/arcade/ArcadeScene.h"
#include "content/classic/ClassicScenes.h"
#include "content/demo/DemoScene.h"
#include "content/distance/DistanceScene.h"
#include "content/enginetest/EngineTestScene.h"
#include "content/frontend/FrontendScenes.h"
#include "content/replay/BestRuns.h"
#include "content/shared/LayoutRects.h"
#include "engine/audio/Audio.h"
#include "engine/render/Render.h"
#include "engine/services/Services.h"
#include "engine/store/Store.h"
#include "engine/ui/UI.h"
#include "game/services/GameBoards.h"
#include "game/services/GoogleManager.h"

using namespace eng;

namespace content {

const char* const kStartScene = frontend::kStartSceneName;

void RegisterScenes(World& world) {
    world.RegisterScene(kEngineTestScene, BuildEngineTestScene);
    world.RegisterScene(kDemoScene, BuildDemoScene);
    world.RegisterScene(arcade::kSceneName, arcade::BuildPlayArcadeScene);
    world.RegisterScene(distance::kSceneName, distance::BuildDistanceScene);
    frontend::RegisterFrontendScenes(world);
    classic::RegisterClassicScenes(world);
}

// ---------------------------------------------------------------- services
struct GameServices::Impl {
    // Not owned. The World must outlive the handle, because Shutdown uses this pointer and the
    // destructor calls Shutdown.
    World* world = nullptr;
    // Lets an explicit Shutdown be followed by the destructor's own call without stopping the
    // audio a second time.
    bool shutDown = false;
};

GameServices::GameServices() = default;
// A moved-from handle is left with a null impl_, like a default-constructed one, so its destructor
// does nothing.
GameServices::GameServices(GameServices&&) noexcept = default;
GameServices& GameServices::operator=(GameServices&&) noexcept = default;
GameServices::~GameServices() { Shutdown(); }

void GameServices::Shutdown() {
    if (!impl_ || impl_->shutDown) return;
    impl_->shutDown = true;
    impl_->world->System<AudioSystem>().StopAll();
}

GameServices InstallServices(World& world, const ServiceOptions& options) {
    GameServices s;
    s.impl_ = std::make_unique<GameServices::Impl>();
    s.impl_->world = &world;
    if (!options.memoryOnly) world.System<SaveStoreService>().OpenIn(options.dataDir);
    auto& audio = world.System<AudioSystem>();
    // Headless runs get no mixer backend, so no audio device is opened for them.
    if (!options.headless) audio.SetBackend(SdlMixerBackend::Open());
    // The advert overlay lives for the whole run, above every scene's UI.
    AdOverlay::Create(world);
    // The local game services keep their boards next to the save store; their
    // leaderboard screen lives for the whole run too, below the adverts.
    GameBoards::Configure(world.System<LocalGamesPlatform>().settings());
    // A second game on the same data directory leaves the boards' file to
    // the one that owns it.
    if (!options.memoryOnly && !world.System<SaveStoreService>().ownedByAnotherGame())
        world.System<LocalGamesPlatform>().OpenStoreOnFirstUse(
            (options.dataDir.empty() ? DefaultDataDir() : options.dataDir) + "/" + kLeaderboardFileName);
    LeaderboardOverlay::Create(world);
    // Arcade and Distance scores are taken only with a replay that proves
    // them (a replay's world is given the verdicts its session got).
    world.System<LocalGamesPlatform>().RequireProof(
        {GoogleManager::leaderboard_arcade_rank, GoogleManager::leaderboard_distance_rank}, ProveScore);
    return s;
}

// "off" stores an empty URL and returns without connecting, an empty argument falls back on the
// stored URL, and anything else replaces the stored URL and is then used.
void ConnectBoards(World& world, const std::string& dataDir, const std::string& given) {
    SaveStore& store = world.System<SaveStoreService>().store();
    std::string url = given;
    if (url == "off") {
        store.SetString(kBoardsUrlKey, "");
        store.Commit();
        return;
    }
    if (url.empty()) {
        // A setting that was never written and one cleared by "off" both come out as an empty
        // string here, and both end at the check below.
        url = store.GetString(kBoardsUrlKey).value_or("");
    } else {
        // Committed before the connection is attempted, so the choice is kept for later runs
        // whatever ConnectRemote meets.
        store.SetString(kBoardsUrlKey, url);
        store.Commit();
    }
    if (url.empty()) return;
    world.System<LocalGamesPlatform>().ConnectRemote(
        url, (dataDir.empty() ? DefaultDataDir() : dataDir) + "/" + kRemoteAccountFileName);
}

// ---------------------------------------------------------------- state
void DescribeState(World& world, nlohmann::ordered_json& out) {
    if (auto* ui = world.GetSystem<UiSystem>()) {
        auto& buttons = out["ui"]["buttons"];
        // Made an array before the loop, since a scene without active buttons would otherwise
        // report null instead of an empty list.
        buttons = nlohmann::ordered_json::array();
        for (const ButtonInfo& b : ui->ActiveButtons())
            buttons.push_back(
                {{"name", b.name}, {"rect", {b.viewport.x, b.viewport.y, b.viewport.width, b.viewport.height}}});
        out["ui"]["panels"] = ui->ActivePanels();
        const LayoutRects layout = DescribeLayout(world);
        const auto list = [](const std::vector<NamedRect>& rects) {
            auto a = nlohmann::ordered_json::array();
            for (const NamedRect& r : rects)
                a.push_back(
                    {{"name", r.name}, {"rect", {r.viewport.x, r.viewport.y, r.viewport.width, r.viewport.height}}});
            return a;
        };
        out["ui"]["labels"] = list(layout.labels);
        out["ui"]["panelRects"] = list(layout.panels);
    } else {
        // Without a UI system the buttons and panels keys still exist, but labels and panelRects
        // are left out, so a reader must treat those two as optional.
        out["ui"] = {{"buttons", nlohmann::ordered_json::array()}, {"panels", nlohmann::ordered_json::array()}};
    }
    // With no main camera the "camera" key is missing altogether.
    if (Camera* cam = Camera::main(world)) {
        const Vector3 p = cam->transform()->position();
        auto& c = out["camera"];
        c["position"] = {p.x, p.y, p.z};
        c["orthographic"] = cam->orthographic;
        c["orthographicSize"] = cam->orthographicSize;
        c["fieldOfView"] = cam->fieldOfView;
        c["aspect"] = cam->aspect();
    }
    // Reporters run last and write into the same object, so one that used "ui" or "camera" as its
    // key would alter what was written above.
    for (StateReporter* r : world.FindObjectsOfType<StateReporter>(true)) r->Describe(out);
}

std::function<std::optional<Vector2>(const std::string&)> TapResolver(World& world) {
    return world.System<UiSystem>().MakeTapResolver();
}

}  // namespace content
