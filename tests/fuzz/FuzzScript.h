// Random input scripts for the fuzz tests: drags (the most), taps on the
// buttons of every scene (up or not), stray presses and keys, times rising.
// One generator for the app's fuzz (tests/app) and the in-process one
// (tests/fuzz), so both try the same kind of input.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>

namespace fuzzscript {

inline const char* const kButtons[] = {
    "btnArcade",     "btnDistance", "btnAudio",  "btnGoogle",   "btnRetry",           "btnHome",     "btnOk",
    "btnQuitYes",    "btnQuitNo",   "btnReset",  "btnResetYes", "StartButton",        "PauseButton", "ResumeButton",
    "RestartButton", "MenuButton",  "AimButton", "ResetButton", "btnLeaderboardClose"};
inline const char* const kKeys[] = {"escape", "space", "return", "r", "f3"};

// Every scene the game has, for the fuzz to start in.
inline const char* const kScenes[] = {"Start",      "Loading", "Main",       "PlayArcade",   "Distance",      "Demo",
                                      "EngineTest", "Menu",    "gameArcade", "gameDistance", "gameTimeAttack"};

// Events from `start` to `seconds` (simulated seconds).
inline std::string MakeScript(std::mt19937& rng, double seconds, double start = 0.2) {
    std::uniform_real_distribution<double> unit(0, 1), gap(0.005, 0.6);
    std::string s;
    char line[128];
    for (double t = start; t < seconds;) {
        const double pick = unit(rng);
        if (pick < 0.5) {
            double x = unit(rng), y = unit(rng);
            std::snprintf(line, sizeof line, "%.3f press %.3f %.3f\n", t, x, y);
            s += line;
            const int moves = static_cast<int>(unit(rng) * 6);
            for (int i = 0; i < moves; ++i) {
                t += 0.01 + unit(rng) * 0.05;
                x = std::clamp(x + (unit(rng) - 0.5) * 0.4, 0.0, 1.0);
                y = std::clamp(y + (unit(rng) - 0.5) * 0.4, 0.0, 1.0);
                std::snprintf(line, sizeof line, "%.3f move %.3f %.3f\n", t, x, y);
                s += line;
            }
            t += 0.01 + unit(rng) * 0.05;
            std::snprintf(line, sizeof line, "%.3f release %.3f %.3f\n", t, x, y);
            s += line;
        } else if (pick < 0.85) {
            std::snprintf(line, sizeof line, "%.3f tap %s\n", t, kButtons[rng() % std::size(kButtons)]);
            s += line;
        } else {
            const char* key = kKeys[rng() % std::size(kKeys)];
            std::snprintf(line, sizeof line, "%.3f key %s down\n%.3f key %s up\n", t, key, t + 0.05, key);
            s += line;
            t += 0.05;
        }
        t += gap(rng);
    }
    return s;
}

// Scripts per scene: SWISH_FUZZ_RUNS, default 12.
inline int RunsPerScene() {
    const char* env = std::getenv("SWISH_FUZZ_RUNS");
    const int n = env ? std::atoi(env) : 12;
    return n > 0 ? n : 12;
}

}  // namespace fuzzscript
