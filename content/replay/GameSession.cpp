#include "content/replay/GameSession.h"

#include <algorithm>
#include <bit>
#include <thread>

#include <nlohmann/json.hpp>

#include "content/Scenes.h"
#include "content/arcade/ArcadeTuning.h"
#include "content/distance/DistanceTuning.h"
#include "content/replay/BestRuns.h"
#include "engine/input/Input.h"
#include "engine/services/Services.h"
#include "engine/store/Store.h"
#include "game/classic/ClassicPrefs.h"
#include "game/services/DataManager.h"
#include "game/shared/GamePlayDatas.h"

#ifndef SWISH_BUILD_ID
#define SWISH_BUILD_ID "unknown"
#endif

using namespace eng;

namespace content {

void SeedGame(const SessionSeeds& seeds) { Random::Seed(seeds.game); }

void StartSession(World& world, const std::string& scene, const SessionSeeds& seeds) {
    // The game services draw sign-in latencies from their own generator,
    // seeded before the first scene asks for a sign-in.
    auto& games = world.System<LocalGamesPlatform>();
    games.settings().seed = seeds.services;
    games.Reseed(seeds.services);
    world.LoadScene(scene);
    // The ad network runs on real time whatever the game does; its own
    // generator, so the game's draws stay as they are.
    auto& ads = world.System<LocalAdNetwork>();
    ads.settings().seed = seeds.ads;
    ads.Reseed(seeds.ads);
}

void GameFrame::Run(World& world, float dt) {
    // One suspension for adverts and the leaderboard screen, so the focus and
    // pause edges are sent once when the first opens and once when the last
    // closes.
    auto& ads = world.System<LocalAdNetwork>();
    auto& games = world.System<LocalGamesPlatform>();
    if (suspension_.Update(world, ads.IsFullScreenShowing() || games.IsLeaderboardShowing())) {
        RunSuspendedFrame(world, dt);
        games.BeginFrame();
    } else {
        world.Tick(dt);
    }
}

nlohmann::ordered_json StateReport(World& world) {
    nlohmann::ordered_json j;
    j["scene"] = world.activeSceneName();
    j["time"] = world.time().unscaledTime;
    j["frames"] = world.time().frameCount;
    DescribeState(world, j);
    return j;
}

// ---------------------------------------------------------------- replays
const char* BuildId() { return SWISH_BUILD_ID; }

ReplayHeader SessionHeader(World& world, const std::string& scene, const SessionSeeds& seeds) {
    ReplayHeader h;
    h.buildId = BuildId();
    h.scene = scene;
    h.width = world.screen().width;
    h.height = world.screen().height;
    h.seeds = {{"game", static_cast<int64_t>(seeds.game)},
               {"ads", static_cast<int64_t>(seeds.ads)},
               {"services", static_cast<int64_t>(seeds.services)}};
    // Every value the session may read.
    SaveStore& store = world.System<SaveStoreService>().store();
    for (const std::string& key : store.Keys()) {
        const auto type = store.TypeOf(key);
        if (!type) continue;
        using T = ReplayStoredValue::Type;
        if (*type == SaveValueType::Bool) h.stored.push_back({key, T::Bool, store.GetBool(key).value_or(false), 0, {}});
        if (*type == SaveValueType::Int64) h.stored.push_back({key, T::Int64, store.GetInt64(key).value_or(0), 0, {}});
        if (*type == SaveValueType::Double)
            h.stored.push_back({key, T::Double, 0, store.GetDouble(key).value_or(0), {}});
        if (*type == SaveValueType::String) {
            std::string text = store.GetString(key).value_or("");
            const bool keptRun = key == DataManager::kBestScoreReplayKey || key == DataManager::kBestMeterReplayKey;
            if (keptRun && !text.empty()) text = kKeptRunMark;
            if (text.size() <= 4096) h.stored.push_back({key, T::String, 0, 0, std::move(text)});
        }
    }
    // Inverse aim, the sound switch, the help panels and the bests to beat
    // change how a classic session plays.
    ClassicPreferences& prefs = world.System<ClassicPreferences>();
    for (const char* key : ClassicPrefs::kAllKeys)
        if (prefs.HasKey(key))
            h.stored.push_back(
                {std::string(kPreferencePrefix) + key, ReplayStoredValue::Type::Int64, prefs.GetInt(key, 0), 0, {}});
    return h;
}

void SessionClaims::AfterFrame(World& world) {
    ++frames_;
    const std::string& scene = world.activeSceneName();
    // The frame after the scene change is the run's first.
    if (scene != lastScene_ && (scene == arcade::kSceneName || scene == distance::kSceneName)) runStart_ = frames_ - 1;
    lastScene_ = scene;
    if (scene == arcade::kSceneName) arcadeScore_ = std::max(arcadeScore_, GamePlayDatas::lScore);
    if (scene == distance::kSceneName) distanceMetres_ = std::max(distanceMetres_, GamePlayDatas::lBestMeter);
}

std::vector<ReplayNamed> SessionClaims::Claims(World& world) const {
    nlohmann::ordered_json report = StateReport(world);
    // Whether a best still waits to be posted follows the answers of online
    // services (a board server answers when the network lets it), which a
    // replay does not carry: it is left out of what a replay must reproduce.
    if (report.contains("DataManager")) {
        report["DataManager"].erase("bPostScore");
        report["DataManager"].erase("bPostMeter");
    }
    const std::string state = report.dump();
    const uint64_t digest = Fnv1a64({reinterpret_cast<const uint8_t*>(state.data()), state.size()});
    return {{claim::kArcadeScore, arcadeScore_},
            {claim::kDistanceMetres, distanceMetres_},
            {claim::kScore, GamePlayDatas::lScore},
            {claim::kMetres, GamePlayDatas::lMeter},
            {claim::kFrames, static_cast<int64_t>(frames_)},
            {claim::kRunStart, static_cast<int64_t>(runStart_)},
            {claim::kStateDigest, std::bit_cast<int64_t>(digest)}};
}

SessionRecorder::SessionRecorder(World& world, const std::string& scene, const SessionSeeds& seeds)
    : recorder_(SessionHeader(world, scene, seeds)) {}

void SessionRecorder::AfterFrame(World& world, float dt) {
    claims_.AfterFrame(world);
    recorder_.AddFrame(dt, world.System<Input>().appliedThisFrame(), world.screen().width, world.screen().height);
}

std::vector<uint8_t> SessionRecorder::Replay(World& world) const {
    std::vector<ReplayNamed> answers;
    for (const auto& a : world.System<LocalGamesPlatform>().proofAnswers())
        answers.push_back({a.leaderboardId, a.taken});
    return recorder_.Finish(claims_.Claims(world), answers);
}

namespace {

std::vector<uint8_t> RecordOnThisThread(const std::string& scene, uint64_t seed, const std::vector<ScriptEvent>& script,
                                        int frames, const std::function<void(SaveStore&)>& stock) {
    const SessionSeeds seeds = SessionSeeds::FromSeed(seed);
    SeedGame(seeds);
    World world;
    RegisterScenes(world);
    world.screen() = Screen{1280, 720};
    GameServices services = InstallServices(world, {"", true, true});
    if (stock) stock(world.System<SaveStoreService>().store());
    SessionRecorder recorder(world, scene, seeds);
    world.System<ScriptedInput>().SetEvents(script);
    world.System<ScriptedInput>().SetTapResolver(TapResolver(world));
    StartSession(world, scene, seeds);
    GameFrame frame;
    BestRunKeeper bestRuns;
    for (int i = 0; i < frames; ++i) {
        frame.Run(world, 1.0f / 60.0f);
        recorder.AfterFrame(world, 1.0f / 60.0f);
        bestRuns.AfterFrame(world, recorder);
    }
    return recorder.Replay(world);
}

}  // namespace

std::vector<uint8_t> RecordHeadlessSession(const std::string& scene, uint64_t seed,
                                           const std::vector<ScriptEvent>& script, int frames,
                                           const std::function<void(SaveStore&)>& stock) {
    // A thread of its own: the session starts from the class-level state of
    // a fresh process (not, say, a score left by a session before it on the
    // caller's thread), as its replay does.
    std::vector<uint8_t> bytes;
    std::thread worker([&] {
        const Log::ThreadMute mute;
        bytes = RecordOnThisThread(scene, seed, script, frames, stock);
    });
    worker.join();
    return bytes;
}

}  // namespace content
