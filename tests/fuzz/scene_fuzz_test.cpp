// Seeded fuzz of input scripts in every scene, in-process, with the game's
// invariants checked after every frame (the app's fuzz in tests/app sees
// only the state at exit): supply within 0..max, at most one waiting ball
// (three for a three-ball shot), a run's score never going down, bests never
// going down but by the player's reset, every position and speed finite.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "content/replay/GameSession.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "game/arcade/Balls.h"
#include "game/arcade/ThrowBall.h"
#include "game/classic/Ball.h"
#include "game/classic/ControllerArcade.h"
#include "game/classic/ControllerTimeAttack.h"
#include "game/distance/DistanceBall.h"
#include "game/frontend/SceneGlobal.h"
#include "game/services/DataManager.h"
#include "game/shared/GamePlayDatas.h"
#include "tests/fuzz/FuzzScript.h"

namespace {

using namespace eng;

// Active balls of one kind not yet launched.
template <class B, class Thrown>
int Waiting(World& world, Thrown thrown) {
    int n = 0;
    for (B* b : world.FindObjectsOfType<B>())
        if (!thrown(*b)) ++n;
    return n;
}

// What the checks remember from the frames before.
struct Watch {
    int64_t arcadeScore = 0, bestMeterOfRun = 0, classicScore = 0;
    int64_t bestScore = -1, bestMeter = -1;
    bool reset = false;   // the player erased the record this frame
    bool loaded = false;  // a scene (maybe the same again) was loaded this frame: a new run
    int64_t peak = 0;     // the highest run score (Distance: metres won) seen
};

// Checks one frame; returns a description of the first broken invariant, or empty.
std::string CheckFrame(World& world, Watch& w) {
    std::ostringstream why;
    const std::string& scene = world.activeSceneName();
    if (w.loaded) {
        w.loaded = false;
        w.arcadeScore = w.bestMeterOfRun = w.classicScore = 0;
    }
    for (GameObject* g : world.objects()) {
        if (!g->activeInHierarchy()) continue;
        const Vector3 p = g->transform()->position();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return "non-finite position of " + g->name();
        // A body given an infinite push stays where it was: its speed shows it.
        if (const Rigidbody* body = g->GetComponent<Rigidbody>()) {
            const Vector3 v = body->velocity();
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
                return "non-finite velocity of " + g->name();
        }
    }
    if (ThrowBall* t = ThrowBall::_instance.get()) {
        if (t->nHaveBall < 0 || t->nHaveBall > t->nMaxBall)
            why << "supply " << t->nHaveBall << " outside 0.." << t->nMaxBall;
        const int waiting = Waiting<Balls>(world, [](const Balls& b) { return b.bIsThrow; });
        if (waiting > (t->bThreeBall ? 3 : 1)) why << waiting << " Arcade balls wait";
    }
    if (scene == "Distance") {
        const int waiting = Waiting<DistanceBall>(world, [](const DistanceBall& b) { return b.bIsThrow; });
        if (waiting > 1) why << waiting << " Distance balls wait";
        if (GamePlayDatas::lMeter < 0) why << "metres " << GamePlayDatas::lMeter;
        if (GamePlayDatas::lBestMeter < w.bestMeterOfRun)
            why << "the run's best metres went down from " << w.bestMeterOfRun << " to " << GamePlayDatas::lBestMeter;
        w.bestMeterOfRun = GamePlayDatas::lBestMeter;
        w.peak = std::max(w.peak, GamePlayDatas::lBestMeter - 1);
    }
    if (scene == "PlayArcade") {
        if (GamePlayDatas::lScore < w.arcadeScore)
            why << "the run's score went down from " << w.arcadeScore << " to " << GamePlayDatas::lScore;
        w.arcadeScore = GamePlayDatas::lScore;
        w.peak = std::max(w.peak, GamePlayDatas::lScore);
    }
    if (world.FindObjectOfType<Ball>() || world.FindObjectOfType<ControllerArcade>()) {
        const int waiting = Waiting<Ball>(world, [](const Ball& b) { return b.thrown; });
        if (waiting > 1) why << waiting << " classic balls wait";
    }
    int64_t classic = -1;
    if (ControllerArcade* c = world.FindObjectOfType<ControllerArcade>()) {
        if (c->currentBallsCount < 0) why << "classic supply " << c->currentBallsCount;
        classic = c->score;
    }
    if (ControllerTimeAttack* c = world.FindObjectOfType<ControllerTimeAttack>()) classic = c->score;
    if (classic >= 0) {
        if (classic < w.classicScore)
            why << "the classic run's score went down from " << w.classicScore << " to " << classic;
        w.classicScore = classic;
        w.peak = std::max(w.peak, classic);
    }
    if (DataManager* d = DataManager::_instance.get()) {
        if (!w.reset && (d->lBestScore < w.bestScore || d->lBestMeter < w.bestMeter))
            why << "a best went down: score " << w.bestScore << " -> " << d->lBestScore << ", metres " << w.bestMeter
                << " -> " << d->lBestMeter;
        w.bestScore = d->lBestScore;
        w.bestMeter = d->lBestMeter;
    }
    w.reset = false;
    return why.str();
}

// One session as the app runs it headless (app/main.cpp), the script fed by
// the app's scripted input; checks every frame. Returns the first broken
// invariant with its frame (empty if none) and the peak score.
struct Checked {
    std::string broken;
    int64_t peak = 0;
};
Checked RunChecked(const std::string& scene, uint64_t seed, const std::string& script, double seconds,
                   const std::string& dataDir) {
    std::filesystem::remove_all(dataDir);
    SceneGlobal::STR_LOADSCENE.clear();
    const content::SessionSeeds seeds = content::SessionSeeds::FromSeed(seed);
    content::SeedGame(seeds);
    Watch watch;
    const int sink = Log::AddSink([&watch](const LogLine& l) {
        if (l.text.find("ResetallData") != std::string::npos) watch.reset = true;
    });
    Log::SetStderr(false);
    std::string broken;
    {
        World world;
        content::RegisterScenes(world);
        world.AddSceneLoadedHook([&watch](const std::string&) { watch.loaded = true; });
        world.screen() = Screen{1280, 720};
        content::GameServices services = content::InstallServices(world, {dataDir, true});
        auto parsed = ScriptedInput::Parse(script);
        if (!parsed.ok()) {
            broken = "script: " + parsed.error;
        } else {
            world.System<ScriptedInput>().SetEvents(std::move(parsed.events));
            world.System<ScriptedInput>().SetTapResolver(content::TapResolver(world));
            content::StartSession(world, scene, seeds);
            content::GameFrame frame;
            const int frames = static_cast<int>(seconds * 60);
            for (int i = 0; i < frames && broken.empty() && !world.quitRequested(); ++i) {
                frame.Run(world, 1.0f / 60.0f);
                if (std::string why = CheckFrame(world, watch); !why.empty())
                    broken = "frame " + std::to_string(i) + " in " + world.activeSceneName() + ": " + why;
            }
            world.SendApplicationQuit();
        }
        services.Shutdown();
    }
    Log::RemoveSink(sink);
    Log::SetStderr(true);
    return {broken, watch.peak};
}

class SceneFuzzFrames : public ::testing::TestWithParam<const char*> {};

TEST_P(SceneFuzzFrames, EveryFrameKeepsTheInvariants) {
    const std::string scene = GetParam();
    const std::string data = (std::filesystem::temp_directory_path() /
                              ("swish-fuzz-frames-" + scene + "-" + std::to_string(::getpid())))
                                 .string();
    // Seeded apart from the app's fuzz, so the two try different scripts.
    std::mt19937 rng(static_cast<uint32_t>(std::hash<std::string>{}(scene + "/frames")));
    for (int i = 0; i < fuzzscript::RunsPerScene(); ++i) {
        const double seconds = 8 + static_cast<double>(rng() % 13);
        const uint64_t seed = rng();
        const std::string script = fuzzscript::MakeScript(rng, seconds);
        const std::string broken = RunChecked(scene, seed, script, seconds, data).broken;
        if (!broken.empty()) {
            const std::string kept = ::testing::TempDir() + "swish-fuzz-frames-failed-" + scene + ".txt";
            std::ofstream(kept) << script;
            ADD_FAILURE() << scene << " run " << i << " seed " << seed << ": " << broken << " (script kept in " << kept
                          << ")";
            break;
        }
    }
    std::filesystem::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(EveryScene, SceneFuzzFrames, ::testing::ValuesIn(fuzzscript::kScenes),
                         [](const auto& info) { return std::string(info.param); });

// Random drags seldom score, so the score checks would mostly watch zeros:
// these runs start with a recorded script that scores on its seed and go on
// with random input (more throws, pauses, restarts, the menu).
struct ScoringStart {
    const char* name;
    const char* scene;
    uint64_t seed;
    const char* script;  // tests/scenes/data/
};
void PrintTo(const ScoringStart& c, std::ostream* os) { *os << c.name; }

class SceneFuzzAfterScoring : public ::testing::TestWithParam<ScoringStart> {};

TEST_P(SceneFuzzAfterScoring, EveryFrameKeepsTheInvariants) {
    const ScoringStart& c = GetParam();
    std::ifstream in(std::string(SWISH_SOURCE_DIR) + "/tests/scenes/data/" + c.script);
    std::stringstream text;
    text << in.rdbuf();
    const std::string start = text.str();
    ASSERT_FALSE(start.empty()) << c.script;
    const auto parsed = ScriptedInput::Parse(start);
    ASSERT_TRUE(parsed.ok() && !parsed.events.empty()) << parsed.error;
    const double end = parsed.events.back().time + 1.5;  // the recorded run scored by then
    const std::string data = (std::filesystem::temp_directory_path() /
                              ("swish-fuzz-scoring-" + std::string(c.name) + "-" + std::to_string(::getpid())))
                                 .string();
    std::mt19937 rng(static_cast<uint32_t>(c.seed));
    for (int i = 0; i < fuzzscript::RunsPerScene(); ++i) {
        const double seconds = end + 8 + static_cast<double>(rng() % 13);
        const std::string script = start + fuzzscript::MakeScript(rng, seconds, end);
        const Checked r = RunChecked(c.scene, c.seed, script, seconds, data);
        EXPECT_GT(r.peak, 0) << c.script << " no longer scores on seed " << c.seed;
        const std::string& broken = r.broken;
        if (!broken.empty()) {
            const std::string kept = ::testing::TempDir() + "swish-fuzz-scoring-failed-" + c.name + ".txt";
            std::ofstream(kept) << script;
            ADD_FAILURE() << c.scene << " run " << i << ": " << broken << " (script kept in " << kept << ")";
            break;
        }
    }
    std::filesystem::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(RecordedBaskets, SceneFuzzAfterScoring,
                         ::testing::Values(ScoringStart{"Arcade", "PlayArcade", 3, "arcade_screenshot.input"},
                                           ScoringStart{"Distance", "Distance", 5, "distance_throw.input"},
                                           ScoringStart{"Classic", "gameArcade", 20261222, "classic_arcade.input"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
