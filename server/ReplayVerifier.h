// What the server asks of a replay: re-simulate it headless and say what
// it reached. The game's verifier is one implementation;
// tests use doubles.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace boards {

struct VerifyLimits {
    double maxSimulatedSeconds = 3600;  // a longer run is refused before it is simulated
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

struct ReplayCheck {
    bool ok = false;    // read, simulated, and it reached what it claims
    std::string fault;  // why not, when !ok ("checksum", "score: simulated 41, claimed 57", "time budget", ...)
    std::string scene;  // the scene the replay starts in
    // What the simulation reached, by name ("arcadeScore", "distanceMetres").
    std::map<std::string, int64_t> results;

    int64_t Result(const std::string& name) const {
        const auto it = results.find(name);
        return it == results.end() ? 0 : it->second;
    }
};

class ReplayVerifier {
public:
    virtual ~ReplayVerifier() = default;
    // Called from several worker threads at once.
    virtual ReplayCheck Verify(std::string_view replay, const VerifyLimits& limits) const = 0;
    // Names the game build whose runs this verifier reproduces.
    virtual std::string BuildId() const = 0;
};

}  // namespace boards
