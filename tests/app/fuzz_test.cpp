// Seeded fuzz of input scripts across every scene, and SIGKILLs of the game
// against its store: no crash, no hang, no broken invariant. Bounded in count
// and time (SWISH_FUZZ_RUNS scripts per scene, default 12; each run is
// simulated seconds on a 60 s wall-clock cap).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "RunSwish.h"
#include "tests/fuzz/FuzzScript.h"

namespace {

using fuzzscript::MakeScript;
using fuzzscript::RunsPerScene;

// Every number in the state is finite (a NaN or infinity is written as null).
void ExpectNoNull(const nlohmann::json& j, const std::string& where, const std::string& context) {
    if (j.is_null()) ADD_FAILURE() << "non-finite or missing value at " << where << " (" << context << ")";
    if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it) ExpectNoNull(it.value(), where + "." + it.key(), context);
    if (j.is_array())
        for (size_t i = 0; i < j.size(); ++i) ExpectNoNull(j[i], where + "[" + std::to_string(i) + "]", context);
}

void ExpectInvariants(const nlohmann::json& s, const std::string& context) {
    ExpectNoNull(s, "state", context);
    if (s.contains("DataManager")) {
        EXPECT_GE(s["DataManager"]["lBestScore"].get<int64_t>(), 0) << context;
        EXPECT_GE(s["DataManager"]["lBestMeter"].get<int64_t>(), 0) << context;
    }
    if (s.contains("GamePlayDatas")) {
        EXPECT_GE(s["GamePlayDatas"]["lScore"].get<int64_t>(), 0) << context;
    }
    if (s.contains("ThrowBall")) {
        const auto& t = s["ThrowBall"];
        EXPECT_GE(t["nHaveBall"].get<int>(), 0) << context;
        EXPECT_LE(t["nHaveBall"].get<int>(), t["nMaxBall"].get<int>()) << context;
    }
    if (s.contains("ControllerArcade")) {
        EXPECT_GE(s["ControllerArcade"]["currentBallsCount"].get<int>(), 0) << context;
    }
}

struct FuzzRun {
    int exitCode = -1;
    nlohmann::json state;
    std::string output;
};

FuzzRun RunScript(const std::string& scene, const std::string& script, double seconds, uint64_t seed,
                  const TempDir& dir, const std::string& tag) {
    const std::string scriptFile = dir / (tag + ".txt"), stateFile = dir / (tag + ".json");
    std::ofstream(scriptFile) << script;
    // The data directory is fresh per run, so that a run and its shorter twin start alike.
    const std::string data = dir / (tag + "-data");
    std::filesystem::remove_all(data);
    RunResult r = RunSwish("--headless --scene " + scene + " --seed " + std::to_string(seed) + " --seconds " +
                               std::to_string(seconds) + " --input " + scriptFile + " --data-dir " + data +
                               " --state-out " + stateFile,
                           "timeout 60");
    FuzzRun out{r.exitCode, {}, r.output};
    std::ifstream in(stateFile);
    out.state = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    return out;
}

class SceneFuzz : public ::testing::TestWithParam<const char*> {};

// Each script runs to its end and, on the same seed, to its middle: the
// bests at the end are never below those at the middle.
TEST_P(SceneFuzz, ScriptsNeverCrashHangOrBreakAnInvariant) {
    const std::string scene = GetParam();
    TempDir dir("fuzz-" + scene);
    std::mt19937 rng(static_cast<uint32_t>(std::hash<std::string>{}(scene)));
    for (int i = 0; i < RunsPerScene(); ++i) {
        const double seconds = 8 + static_cast<double>(rng() % 13);
        const uint64_t seed = rng();
        const std::string script = MakeScript(rng, seconds);
        const std::string context = scene + " run " + std::to_string(i) + " seed " + std::to_string(seed);
        const FuzzRun half = RunScript(scene, script, seconds / 2, seed, dir, "half");
        const FuzzRun full = RunScript(scene, script, seconds, seed, dir, "full");
        for (const FuzzRun* r : {&half, &full}) {
            ASSERT_EQ(r->exitCode, 0) << context << "\n" << r->output.substr(0, 4000);
            ASSERT_TRUE(r->state.is_object()) << context;
            ExpectInvariants(r->state, context);
        }
        if (half.state.contains("DataManager") && full.state.contains("DataManager")) {
            for (const char* best : {"lBestScore", "lBestMeter"}) {
                EXPECT_GE(full.state["DataManager"][best].get<int64_t>(),
                          half.state["DataManager"][best].get<int64_t>())
                    << best << " went down: " << context;
            }
        }
        if (HasFailure()) {
            std::ofstream(::testing::TempDir() + "swish-fuzz-failed-" + scene + ".txt") << script;
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, SceneFuzz, ::testing::ValuesIn(fuzzscript::kScenes),
                         [](const auto& info) { return std::string(info.param); });

// The game killed at random moments while it plays (and saves at run ends
// and new bests): the next start always opens the store as it was, never as
// a corrupt or unreadable file, and the bests never go down.
TEST(StoreKill, SigkillNeverCostsTheStore) {
    TempDir dir("fuzz-kill");
    const std::string data = dir / "data", log = dir / "next.log", state = dir / "next.json";
    std::mt19937 rng(20261225);
    std::string script;
    {
        std::mt19937 srng(7);
        script = MakeScript(srng, 400);
    }
    std::ofstream(dir / "play.txt") << script;
    int64_t bestScore = 0, bestMeter = 0;
    const char* scenes[] = {"PlayArcade", "Distance", "Main"};
    for (int i = 0; i < 24; ++i) {
        const std::string scene = scenes[i % 3];
        const std::string input = dir / "play.txt", seed = std::to_string(i);
        const pid_t pid = fork();
        if (pid == 0) {
            execl(SWISH_BIN, SWISH_BIN, "--headless", "--scene", scene.c_str(), "--seed", seed.c_str(), "--seconds",
                  "100000", "--input", input.c_str(), "--data-dir", data.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + rng() % 700));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        RunResult next = RunSwish("--headless --seconds 0.1 --data-dir " + data + " --log " + log + " --state-out " +
                                  state);
        ASSERT_EQ(next.exitCode, 0) << next.output;
        const std::string said = ReadFile(log);
        const bool opened = said.find("swish.db: opened") != std::string::npos ||
                            said.find("swish.db: created") != std::string::npos;  // killed before its first open
        EXPECT_TRUE(opened) << "kill " << i << ":\n" << said;
        EXPECT_EQ(said.find("unusable"), std::string::npos) << said;
        std::ifstream in(state);
        const auto s = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(s.is_object());
        EXPECT_GE(s["DataManager"]["lBestScore"].get<int64_t>(), bestScore);
        EXPECT_GE(s["DataManager"]["lBestMeter"].get<int64_t>(), bestMeter);
        bestScore = s["DataManager"]["lBestScore"].get<int64_t>();
        bestMeter = s["DataManager"]["lBestMeter"].get<int64_t>();
    }
}

}  // namespace
