// Core services of the engine: maths types, the debug log, the process random
// generator and the frame clock. Nothing here knows about scenes or the game.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;
using Color = glm::vec4;  // r, g, b, a in 0..1

namespace Colors {
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color grey{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color red{1, 0, 0, 1};
inline constexpr Color green{0, 1, 0, 1};
inline constexpr Color clear{0, 0, 0, 0};
}  // namespace Colors

// Quaternion from Euler angles in degrees, applied z, then x, then y.
Quaternion QuaternionEuler(Vector3 degrees);
// Euler angles in degrees (0..360) of a rotation, inverse of QuaternionEuler.
Vector3 EulerAngles(Quaternion q);
inline const Quaternion kIdentity{1, 0, 0, 0};

// ---------------------------------------------------------------- log
enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string tag;  // subsystem, e.g. "physics", "game"
    std::string text;
};

// One debug log for the process, like a phone's system log: tagged lines go
// to stderr (unless muted) and to the file given by SetFile. Sinks let tests
// read what was written.
class Log {
public:
    static void Write(LogLevel level, std::string_view tag, std::string_view text);
    static void Info(std::string_view tag, std::string_view text) { Write(LogLevel::Info, tag, text); }
    static void Warning(std::string_view tag, std::string_view text) { Write(LogLevel::Warning, tag, text); }
    static void Error(std::string_view tag, std::string_view text) { Write(LogLevel::Error, tag, text); }

    // Opens (truncates) a log file; false if it cannot be written.
    static bool SetFile(const std::string& path);
    // Closes the log file; the reason of the first failed write or close of
    // it since SetFile ("" when every line reached it).
    static std::string CloseFile();
    static void SetStderr(bool on);

    using Sink = std::function<void(const LogLine&)>;
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // Drops every line written from the calling thread while it lives (a
    // replay re-simulated on a worker would otherwise fill the game's log).
    class ThreadMute {
    public:
        ThreadMute();
        ~ThreadMute();
        ThreadMute(const ThreadMute&) = delete;
        ThreadMute& operator=(const ThreadMute&) = delete;

    private:
        bool was_;
    };
};

// The game's own debug lines, worded as the game words them (tag "game").
inline void DebugLog(std::string_view text) { Log::Info("game", text); }

// ---------------------------------------------------------------- random
// The seedable generator of the calling thread (the game's is the main
// thread's). Range(int a, int b) returns a..b-1
// (b excluded; b <= a returns a); Range(float a, float b) returns a..b with
// both ends included. The sequence for a given seed is the same on every
// platform (no std distributions, whose output is implementation-defined).
// splitmix64: advances a 64-bit state and returns the next output; tiny, and
// the same sequence on every platform (seeds the generator below, and drives
// the local services' own draws).
inline uint64_t SplitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

class Random {
public:
    static void Seed(uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float Value();  // 0..1, both included
    static uint64_t NextBits();
};

// ---------------------------------------------------------------- time
// The frame clock of one world. Scaled time drives the game (physics, Update
// delta, invokes, tweens); unscaled time drives overlays that must run while
// the game is paused.
struct Time {
    static constexpr float kFixedDeltaTime = 0.02f;  // seconds per physics step
    static constexpr int kMaxStepsPerFrame = 5;      // spiral-of-death guard

    float timeScale = 1.0f;
    float deltaTime = 0;          // scaled seconds of this frame (fixed step inside FixedUpdate)
    float unscaledDeltaTime = 0;  // real seconds of this frame
    double time = 0;              // scaled seconds since the world started
    double unscaledTime = 0;
    double fixedTime = 0;  // scaled seconds simulated by physics steps
    float fixedDeltaTime = kFixedDeltaTime;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

// ---------------------------------------------------------------- screen
// The size of the drawable in pixels (the window's, or the simulated one of a
// headless run). Pointer positions are in these pixels, origin bottom left.
struct Screen {
    int width = 1280;
    int height = 720;
    float Aspect() const { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }
};

}  // namespace eng
