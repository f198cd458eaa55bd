// Replays: the record of one session of a world, enough to run it again
// exactly, and its compact binary form.
//
// A world is deterministic given where it starts (scene, screen size, the
// seeds of its generators, the stored values it reads at start) and, per
// frame, the frame's time step and the input events Input applied in it.
// A replay holds exactly that, plus the claims of the run that made it (what
// a re-simulation must reproduce); the game decides which seeds, values and
// claims it names. Recording what Input applied, rather than what a device
// sent, makes a window at a varying frame rate replay identically: an event
// queued in frame N but applied in N+1 is recorded in N+1.
//
// File layout (little-endian):
//   "SWRP"  u32 version  u32 body length  body  u64 FNV-1a of everything before it
// body: build id, scene, screen, seeds, stored values, claims, answers, frame count,
// frames. A frame is one flag byte (new time step, screen change, events)
// followed by what the flags announce, so a headless frame without input is
// one byte. Integers are LEB128 varints (signed ones zigzagged), floats their
// IEEE bits.
//
// Reading checks, in this order, and names the first fault: the magic
// (NotAReplay), the version (Version), the length against the limits and
// the bytes present (ImplausibleLength, Truncated), the checksum (Checksum),
// then every field (Malformed, ImplausibleLength for a frame count or total
// time over the limits). A reader never allocates more than the limits allow
// and never reads past the bytes it was given.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace eng {

inline constexpr uint32_t kReplayFormatVersion = 2;  // 2: the services' answers

enum class ReplayFault {
    None,
    NotAReplay,         // no "SWRP" magic (empty files too short for one: Truncated)
    Version,            // a format version this build does not read
    Truncated,          // fewer bytes than the header announces
    Checksum,           // the bytes were changed after writing
    ImplausibleLength,  // more bytes, frames or seconds than the limits allow
    Malformed,          // a field that cannot be (a NaN time step, an unknown event type)
    UnknownScene,       // the game has no scene of that name (found by the game's verifier)
};
// Lower-case words as `swish --verify` prints them: "checksum", "unknown scene", ...
const char* ToString(ReplayFault fault);

struct ReplayLimits {
    size_t maxBytes = 64u << 20;
    double maxSeconds = 3601;          // the recorder stops at an hour of play
    uint64_t maxFrames = 3601 * 1000;  // an hour at 1000 frames a second
    uint32_t maxEventsPerFrame = 1024;
    float maxFrameSeconds = 0.25f;  // a time step longer than this is malformed
};

// A value of the save store as the session found it at start.
struct ReplayStoredValue {
    enum class Type : uint8_t { Bool = 0, Int64 = 1, Double = 2, String = 3 };
    std::string key;
    Type type = Type::Int64;
    int64_t integer = 0;  // Bool (0/1) and Int64
    double real = 0;      // Double
    std::string text;     // String (at most 4096 bytes)
    bool operator==(const ReplayStoredValue&) const = default;
};

struct ReplayNamed {
    std::string name;
    int64_t value = 0;
    bool operator==(const ReplayNamed&) const = default;
};

struct ReplayHeader {
    uint32_t version = kReplayFormatVersion;
    std::string buildId;
    std::string scene;                      // the scene the session started in
    int width = 0, height = 0;              // the screen at start, pixels
    std::vector<ReplayNamed> seeds;         // one per random source, by name
    std::vector<ReplayStoredValue> stored;  // the save store's values at start
    std::vector<ReplayNamed> claims;        // what the run reached, by name
    // What outside services answered the session, in order (a verdict on a
    // posted score: its board, 1 taken, 0 refused): a replay's world gets the
    // same answers instead of asking again.
    std::vector<ReplayNamed> answers;

    const ReplayNamed* FindSeed(std::string_view name) const;
    const ReplayNamed* FindClaim(std::string_view name) const;
};

struct ReplayFrame {
    float dt = 0;                    // seconds the frame advanced
    int width = 0, height = 0;       // the screen during the frame, pixels
    std::vector<InputEvent> events;  // what Input applied in the frame, in order
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayFrame> frames;
    double Seconds() const;
};

struct ReplayReadResult {
    std::optional<Replay> replay;
    ReplayFault fault = ReplayFault::None;
    std::string detail;  // what exactly was wrong, for the log and --verify
    bool ok() const { return fault == ReplayFault::None; }
};

std::vector<uint8_t> EncodeReplay(const Replay& replay);
ReplayReadResult DecodeReplay(std::span<const uint8_t> bytes, const ReplayLimits& limits = {});

// Builds a replay frame by frame as a session runs, holding the frames
// already encoded (an hour of headless play is a few hundred kilobytes).
// Past limits.maxSeconds of frames it stops and says so once in the log.
class ReplayRecorder {
public:
    explicit ReplayRecorder(ReplayHeader header, ReplayLimits limits = {});
    // One frame: its time step, the events Input applied, the screen size.
    void AddFrame(float dt, const std::vector<InputEvent>& applied, int width, int height);
    bool stopped() const { return stopped_; }
    uint64_t frameCount() const { return frames_; }
    double seconds() const { return seconds_; }
    // The file of the frames so far with these claims (the recorder goes on).
    std::vector<uint8_t> Finish(const std::vector<ReplayNamed>& claims,
                                const std::vector<ReplayNamed>& answers = {}) const;
    ReplayHeader& header() { return header_; }

private:
    ReplayHeader header_;
    ReplayLimits limits_;
    std::vector<uint8_t> frameBytes_;
    uint64_t frames_ = 0;
    double seconds_ = 0;
    float lastDt_ = 0;
    int lastWidth_, lastHeight_;
    bool stopped_ = false;
};

// Base64 (RFC 4648), for keeping a replay as a string value of a store.
std::string ReplayToText(std::span<const uint8_t> bytes);
// Nothing when the text is not base64.
std::optional<std::vector<uint8_t>> ReplayFromText(std::string_view text);

// FNV-1a over bytes: the replay's checksum, also used for state digests.
uint64_t Fnv1a64(std::span<const uint8_t> bytes, uint64_t h = 0xcbf29ce484222325ULL);

}  // namespace eng
