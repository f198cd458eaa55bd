// The replay file: what goes in comes out, damage is named, nothing crashes.
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "engine/replay/Replay.h"

using namespace eng;

namespace {

// A replay meant to touch each branch of the format: all stored value types, negative and very
// large integers, repeated and changed time steps, a zero step, a resize, and mouse, touch, key
// and focus events. The damage table and the mutation test start from it too, so a change here
// shifts their bytes.
Replay Sample() {
    Replay r;
    ReplayHeader& h = r.header;
    h.buildId = "test-build";
    h.scene = "PlayArcade";
    h.width = 1280;
    h.height = 720;
    h.seeds = {{"game", 3}, {"ads", 4}, {"services", -5}};
    h.stored = {{"bFirstGame", ReplayStoredValue::Type::Bool, 1, 0, {}},
                {"lBestScore", ReplayStoredValue::Type::Int64, -9000000000LL, 0, {}},
                {"fVolume", ReplayStoredValue::Type::Double, 0, 0.25, {}},
                {"boards.url", ReplayStoredValue::Type::String, 0, 0, "http://127.0.0.1:8080"}};
    // The smallest 64-bit integer cannot be negated, which makes it the hard case for any signed
    // encoding.
    h.claims = {{"arcadeScore", 408}, {"stateDigest", std::numeric_limits<int64_t>::min()}};
    h.answers = {{"swish.board.arcade", 1}, {"swish.board.metres", 0}};
    const float step = 1.0f / 60.0f;
    r.frames.push_back({step, 1280, 720, {}});
    r.frames.push_back({step, 1280, 720, {InputEvent::MouseDown({640.5f, 10}, 0), InputEvent::MouseMove({600, 80})}});
    r.frames.push_back({0.0213f, 1280, 720, {InputEvent::MouseUp({600, 80}, 2)}});
    r.frames.push_back({0.0213f, 800, 600, {InputEvent::TouchDown({1, 2}, -77), InputEvent::TouchMove({3, 4}, -77)}});
    r.frames.push_back({0, 800, 600, {InputEvent::TouchUp({3, 4}, -77), InputEvent::KeyDown(KeyCode::Escape)}});
    r.frames.push_back({step, 800, 600, {InputEvent::KeyUp(KeyCode::Escape), InputEvent::FocusLost()}});
    return r;
}

// Compares positions exactly, without tolerance, because a replay must feed back the very same
// input.
bool SameEvent(const InputEvent& a, const InputEvent& b) {
    return a.type == b.type && a.source == b.source && a.position == b.position && a.button == b.button &&
           a.touchId == b.touchId && a.key == b.key;
}

// Writes a fresh checksum, so that a change reaches the field checks.
void Resign(std::vector<uint8_t>& bytes) {
    if (bytes.size() < 8) return;
    // The checksum covers everything but the last eight bytes, where it is stored itself, lowest
    // byte first. With fewer than eight bytes there is no room for one, hence the early return.
    const uint64_t sum = Fnv1a64(std::span(bytes).first(bytes.size() - 8));
    for (int i = 0; i < 8; ++i) bytes[bytes.size() - 8 + i] = static_cast<uint8_t>(sum >> (8 * i));
}

}  // namespace

TEST(ReplayFormat, WhatIsWrittenIsReadBack) {
    const Replay in = Sample();
    const ReplayReadResult out = DecodeReplay(EncodeReplay(in));
    ASSERT_TRUE(out.ok()) << ToString(out.fault) << ": " << out.detail;
    const Replay& r = *out.replay;
    EXPECT_EQ(r.header.buildId, in.header.buildId);
    EXPECT_EQ(r.header.scene, in.header.scene);
    EXPECT_EQ(r.header.width, 1280);
    EXPECT_EQ(r.header.height, 720);
    EXPECT_EQ(r.header.seeds, in.header.seeds);
    EXPECT_EQ(r.header.stored, in.header.stored);
    EXPECT_EQ(r.header.claims, in.header.claims);
    EXPECT_EQ(r.header.answers, in.header.answers);
    ASSERT_EQ(r.frames.size(), in.frames.size());
    for (size_t i = 0; i < in.frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        // Compares the bits, not the values: the time steps must come back identical, and == would
        // let -0.0 pass for 0.0.
        EXPECT_EQ(std::bit_cast<uint32_t>(r.frames[i].dt), std::bit_cast<uint32_t>(in.frames[i].dt));
        EXPECT_EQ(r.frames[i].width, in.frames[i].width);
        EXPECT_EQ(r.frames[i].height, in.frames[i].height);
        ASSERT_EQ(r.frames[i].events.size(), in.frames[i].events.size());
        for (size_t e = 0; e < in.frames[i].events.size(); ++e)
            EXPECT_TRUE(SameEvent(r.frames[i].events[e], in.frames[i].events[e])) << "event " << e;
    }
}

TEST(ReplayFormat, RecorderWritesWhatTheEncoderWritesAndAnIdleFrameIsOneByte) {
    const Replay in = Sample();
    ReplayHeader h = in.header;
    ReplayRecorder rec(h);
    for (const ReplayFrame& f : in.frames) rec.AddFrame(f.dt, f.events, f.width, f.height);
    // Claims and answers are known only at the end, so they go to Finish. The bytes must match the
    // encoder's exactly, so both writers have to change together.
    EXPECT_EQ(rec.Finish(in.header.claims, in.header.answers), EncodeReplay(in));

    // Finish doesn't end the recording: it can be called again, and frames added in between are in
    // the next result.
    const size_t before = rec.Finish({}).size();
    // The frames keep the 800 by 600 size of the sample's last one, so no resize has to be
    // written.
    for (int i = 0; i < 600; ++i) rec.AddFrame(1.0f / 60.0f, {}, 800, 600);
    // 600 idle frames: one byte each, plus the first one's new time step and
    // the frame count's second varint byte.
    EXPECT_LE(rec.Finish({}).size() - before, 600u + 4 + 1);
}

TEST(ReplayFormat, TextFormRoundTripsEveryLengthAndRefusesWhatIsNotBase64) {
    std::vector<uint8_t> b;
    // Compares before it appends, so pass n tests n bytes. Lengths 0 to 39 include all three
    // remainders modulo 3, and with them each kind of Base64 padding.
    for (int n = 0; n < 40; ++n) {
        EXPECT_EQ(ReplayFromText(ReplayToText(b)), b) << n << " bytes";
        b.push_back(static_cast<uint8_t>(n * 37 + 200));
    }
    EXPECT_EQ(ReplayToText(std::vector<uint8_t>{'M', 'a'}), "TWE=");
    // In turn: padding missing, padding in the middle, a character outside the alphabet, and more
    // data after the padding.
    for (const char* bad : {"TWE", "TW=E", "T!E=", "TWE=TWE="}) EXPECT_FALSE(ReplayFromText(bad).has_value()) << bad;
}

TEST(ReplayFormat, RecorderStopsPastTheHour) {
    ReplayRecorder rec(Sample().header);
    // 36010 frames of 0.1 s come to 3601 s, just past the limit.
    for (int i = 0; i < 3600 * 10 + 10; ++i) rec.AddFrame(0.1f, {}, 1280, 720);
    EXPECT_TRUE(rec.stopped());
    EXPECT_LE(rec.seconds(), 3600.0 + 1e-6);
    // A recording that was cut off must still load under the reader's default limits, so the
    // recorder's hour may not exceed what the reader accepts.
    EXPECT_TRUE(DecodeReplay(rec.Finish({})).ok());
}

struct Damage {
    const char* name;
    // Receives its own copy of the encoded sample and returns the bytes to decode. Some cases
    // ignore the copy and build their input from nothing.
    std::function<std::vector<uint8_t>(std::vector<uint8_t>)> apply;
    ReplayFault fault;
    ReplayLimits limits = {};
};
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedReplay : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedReplay, IsRefusedWithItsReason) {
    const Damage& d = GetParam();
    const ReplayReadResult r = DecodeReplay(d.apply(EncodeReplay(Sample())), d.limits);
    EXPECT_EQ(r.fault, d.fault) << ToString(r.fault) << ": " << r.detail;
    // A refusal hands out no partly read replay, and it must come with a text as well as a fault.
    EXPECT_FALSE(r.replay.has_value());
    EXPECT_FALSE(r.detail.empty());
}

// The encoder writes the frame's values as they are and signs them, so a bad value arrives with a
// correct checksum and only the reader's field checks can refuse it.
Replay WithFrame(ReplayFrame f) {
    Replay r = Sample();
    r.frames.push_back(std::move(f));
    return r;
}

// Offset of the frame count: the last body byte of the sample without frames.
size_t FrameCountOffset() {
    Replay r = Sample();
    r.frames.clear();
    // Steps back over the 8 checksum bytes and the one byte that a count of zero takes. The header
    // comes first and is the same in the full sample, so the offset holds there too.
    return EncodeReplay(r).size() - 8 - 1;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedReplay,
    ::testing::Values(
        Damage{"Empty", [](auto) { return std::vector<uint8_t>{}; }, ReplayFault::Truncated},
        Damage{"ThreeBytes",
               [](auto) {
                   return std::vector<uint8_t>{'S', 'W', 'R'};
               },
               ReplayFault::Truncated},
        Damage{"RandomBytes",
               [](auto) {
                   std::mt19937 g(7);
                   std::vector<uint8_t> b(4096);
                   for (auto& x : b) x = static_cast<uint8_t>(g());
                   return b;
               },
               ReplayFault::NotAReplay},
        Damage{"HeaderOnly",
               [](auto b) {
                   // Keeps the version byte at index 4 but not the rest of the fixed head.
                   b.resize(6);
                   return b;
               },
               ReplayFault::Truncated},
        Damage{"NewerVersion",
               [](auto b) {
                   // The checksum is not renewed, so getting Version here shows that the version
                   // is looked at before the checksum.
                   b[4] = 9;
                   return b;
               },
               ReplayFault::Version},
        Damage{"ByteFlipped",
               [](auto b) {
                   b[b.size() / 2] ^= 0x10;
                   return b;
               },
               ReplayFault::Checksum},
        Damage{"ChecksumFlipped",
               [](auto b) {
                   b.back() ^= 1;
                   return b;
               },
               ReplayFault::Checksum},
        Damage{"LastByteCut",
               [](auto b) {
                   // The expected reason is Truncated and not Checksum, so the announced length
                   // has to be compared with the real size before any sum is taken.
                   b.pop_back();
                   return b;
               },
               ReplayFault::Truncated},
        Damage{"CutInHalf",
               [](auto b) {
                   b.resize(b.size() / 2);
                   return b;
               },
               ReplayFault::Truncated},
        Damage{"TrailingByte",
               [](auto b) {
                   b.push_back(0);
                   return b;
               },
               ReplayFault::ImplausibleLength},
        Damage{"AnnouncesAGigabyte",
               [](auto b) {
                   // In the length field this byte counts as 0x40 << 24, one gibibyte. The reader
                   // must refuse the number before it allocates or reads by it.
                   b[11] = 0x40;
                   return b;
               },
               ReplayFault::ImplausibleLength},
        Damage{"HugeFile",
               [](auto b) {
                   b.resize(2000, 0);
                   return b;
               },
               ReplayFault::ImplausibleLength,
               {.maxBytes = 1000}},
        Damage{"MoreFramesThanBytes",
               [](auto b) {
                   // 127 is the largest count that fits one varint byte, so nothing after it
                   // moves. The sample has 6 frames. Without the new checksum the reader would
                   // stop before it got to the count.
                   b[FrameCountOffset()] = 127;
                   Resign(b);
                   return b;
               },
               ReplayFault::ImplausibleLength},
        Damage{"LongerThanTheLimit", [](auto b) { return b; }, ReplayFault::ImplausibleLength, {.maxSeconds = 0.05}},
        Damage{"NaNTimeStep",
               [](auto) {
                   return EncodeReplay(WithFrame({std::nanf(""), 800, 600, {}}));
               },
               ReplayFault::Malformed},
        Damage{"NegativeTimeStep",
               [](auto) {
                   return EncodeReplay(WithFrame({-0.5f, 800, 600, {}}));
               },
               ReplayFault::Malformed},
        Damage{"UnknownEventType",
               [](auto) {
                   InputEvent e;
                   e.type = static_cast<InputEvent::Type>(9);
                   return EncodeReplay(WithFrame({0.01f, 800, 600, {e}}));
               },
               ReplayFault::Malformed},
        Damage{"InfinitePointer",
               [](auto) {
                   return EncodeReplay(WithFrame({0.01f, 800, 600, {InputEvent::MouseMove({INFINITY, 0})}}));
               },
               ReplayFault::Malformed},
        Damage{"ZeroScreen",
               [](auto) {
                   return EncodeReplay(WithFrame({0.01f, 0, 600, {}}));
               },
               ReplayFault::Malformed}),
    [](const auto& info) { return std::string(info.param.name); });

// Seeded mutations of a good replay, half of them re-signed so that they get
// past the checksum to the field checks: none may crash or read out of
// bounds (run under the sanitizers), and every refusal names a fault.
TEST(ReplayFormat, MutatedReplaysNeverCrashTheReader) {
    const std::vector<uint8_t> good = EncodeReplay(Sample());
    std::mt19937_64 g(20261225);
    int decoded = 0, refused = 0;
    for (int i = 0; i < 20000; ++i) {
        std::vector<uint8_t> b = good;
        const int edits = 1 + static_cast<int>(g() % 4);
        // An erase may empty the buffer, and taking the position modulo a size of zero is
        // undefined.
        for (int e = 0; e < edits && !b.empty(); ++e) {
            const size_t at = g() % b.size();
            // Flips one bit, overwrites a byte, removes one or inserts one. The last two shift all
            // that follows, so later fields are read from the wrong place.
            switch (g() % 4) {
                case 0: b[at] ^= static_cast<uint8_t>(1u << (g() % 8)); break;
                case 1: b[at] = static_cast<uint8_t>(g()); break;
                case 2: b.erase(b.begin() + static_cast<std::ptrdiff_t>(at)); break;
                case 3: b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(g())); break;
            }
        }
        if (g() % 2) Resign(b);
        const ReplayReadResult r = DecodeReplay(b);
        if (r.ok()) {
            ++decoded;
        } else {
            ++refused;
            EXPECT_NE(r.fault, ReplayFault::None);
        }
    }
    // These two bounds keep the test meaningful: both the refusing and the accepting path must
    // really have been taken.
    EXPECT_GT(refused, 10000);
    EXPECT_GT(decoded, 0);  // some re-signed changes are well-formed (a moved pointer)
}
