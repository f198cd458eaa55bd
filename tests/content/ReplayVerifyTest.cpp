// Proving a run by re-simulating its replay: an honest replay matches, a
// tampered one is refused with the reason, and verifying leaves the caller's
// game state alone, on any thread.
#include <filesystem>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "content/replay/GameSession.h"
#include "content/replay/ReplayRun.h"
#include "engine/input/Input.h"
#include "engine/store/Store.h"
#include "game/services/DataManager.h"
#include "game/shared/GamePlayDatas.h"

using namespace eng;
using content::VerifyStatus;

namespace {

// Two Arcade throws: the first opens rim 2 and 3, the second scores.
constexpr const char* kArcadeScript = R"(
2.7010 press 0.860000 0.120000
2.7177 move 0.836326 0.208379
2.7343 move 0.812653 0.296759
2.7510 move 0.788979 0.385138
2.7677 move 0.765306 0.473518
2.8010 release 0.765306 0.473518
8.2843 press 0.860000 0.120000
8.3010 move 0.834017 0.186344
8.3177 move 0.808034 0.252687
8.3343 move 0.782051 0.319031
8.3510 move 0.756068 0.385375
8.3843 release 0.756068 0.385375
)";

std::vector<uint8_t> RecordSession(const std::string& scene, uint64_t seed, const std::string& script, int frames,
                                   const std::function<void(SaveStore&)>& stock = nullptr) {
    const Log::ThreadMute mute;
    auto parsed = ScriptedInput::Parse(script);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return content::RecordHeadlessSession(scene, seed, parsed.events, frames, stock);
}

const std::vector<uint8_t>& ArcadeRun() {
    static const std::vector<uint8_t> bytes = RecordSession("PlayArcade", 3, kArcadeScript, 60 * 12);
    return bytes;
}

// A classic Time Attack session: PLAY, then two baskets against the clock.
const std::vector<uint8_t>& TimeAttackRun() {
    static const std::vector<uint8_t> bytes = [] {
        const std::filesystem::path script = std::filesystem::path(SWISH_SOURCE_DIR) /
                                             "tests/scenes/data/classic_timeattack.input";
        auto parsed = ScriptedInput::ParseFile(script.string());
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        const Log::ThreadMute mute;
        return content::RecordHeadlessSession("gameTimeAttack", 20261222, parsed.events, 60 * 8);
    }();
    return bytes;
}

Replay Decoded(const std::vector<uint8_t>& bytes) {
    ReplayReadResult r = DecodeReplay(bytes);
    EXPECT_TRUE(r.ok()) << r.detail;
    return std::move(*r.replay);
}

int64_t& ClaimOf(Replay& r, const char* name) {
    for (ReplayNamed& c : r.header.claims)
        if (c.name == name) return c.value;
    ADD_FAILURE() << "no claim " << name;
    static int64_t none = 0;
    return none;
}

// Indices of the frames holding an event of this type.
std::vector<size_t> FramesWith(const Replay& r, InputEvent::Type type) {
    std::vector<size_t> found;
    for (size_t i = 0; i < r.frames.size(); ++i)
        for (const InputEvent& e : r.frames[i].events)
            if (e.type == type) found.push_back(i);
    return found;
}

}  // namespace

TEST(ReplayVerify, AnHonestRunMatchesWhatItClaims) {
    const content::VerifyResult r = content::VerifyReplay(ArcadeRun());
    ASSERT_EQ(r.status, VerifyStatus::Match) << r.Reason();
    EXPECT_EQ(r.scene, "PlayArcade");
    EXPECT_GT(r.Simulated(content::claim::kArcadeScore), 0) << "the second throw scores";
    EXPECT_EQ(r.Simulated(content::claim::kArcadeScore), r.Claimed(content::claim::kArcadeScore));
    EXPECT_NEAR(r.seconds, 12.0, 1e-3);
}

struct Tamper {
    const char* name;
    std::function<void(Replay&)> apply;
    VerifyStatus status;
    std::string reason;  // Reason() names this
    const std::vector<uint8_t>& (*run)() = ArcadeRun;
};
void PrintTo(const Tamper& t, std::ostream* os) { *os << t.name; }

class TamperedReplay : public ::testing::TestWithParam<Tamper> {};

TEST_P(TamperedReplay, IsRejectedWithTheReason) {
    Replay replay = Decoded(GetParam().run());
    const content::VerifyResult honest = content::VerifyReplay(EncodeReplay(replay));
    ASSERT_EQ(honest.status, VerifyStatus::Match) << "untampered: " << honest.Reason();
    GetParam().apply(replay);
    const content::VerifyResult r = content::VerifyReplay(EncodeReplay(replay));
    EXPECT_EQ(r.status, GetParam().status) << r.Reason();
    EXPECT_NE(r.Reason().find(GetParam().reason), std::string::npos) << r.Reason();
}

INSTANTIATE_TEST_SUITE_P(
    Table, TamperedReplay,
    ::testing::Values(
        Tamper{"ClaimRaised", [](Replay& r) { ClaimOf(r, content::claim::kArcadeScore) += 100; },
               VerifyStatus::Mismatch, "arcadeScore: simulated"},
        // The scoring throw released five frames later flies elsewhere.
        Tamper{"ReleaseMoved",
               [](Replay& r) {
                   const std::vector<size_t> releases = FramesWith(r, InputEvent::Type::PointerUp);
                   ASSERT_EQ(releases.size(), 2u);
                   std::swap(r.frames[releases[1]].events, r.frames[releases[1] + 5].events);
               },
               VerifyStatus::Mismatch, "final state differs"},
        Tamper{"FrameDropped", [](Replay& r) { r.frames.erase(r.frames.begin() + 100); }, VerifyStatus::Mismatch,
               "frames: simulated"},
        Tamper{"BestStartedHigher",
               [](Replay& r) {
                   r.header.stored.push_back({"lBestScore", ReplayStoredValue::Type::Int64, 99999, 0, {}});
               },
               VerifyStatus::Mismatch, "final state differs"},
        Tamper{"ClaimMissing", [](Replay& r) { r.header.claims.pop_back(); }, VerifyStatus::Mismatch, "no claim of"},
        Tamper{"UnknownScene", [](Replay& r) { r.header.scene = "Nowhere"; }, VerifyStatus::Unreadable,
               "unknown scene"},
        // Time Attack claims no score of its own: its score is in the final state.
        Tamper{"TimeAttackAimMoved",
               [](Replay& r) {
                   const std::vector<size_t> presses = FramesWith(r, InputEvent::Type::PointerDown);
                   ASSERT_EQ(presses.size(), 3u) << "PLAY and two throws";
                   for (InputEvent& e : r.frames[presses[2]].events) e.position += Vector2(30, -30);
               },
               VerifyStatus::Mismatch, "final state differs", TimeAttackRun},
        Tamper{"TimeAttackFrameDropped", [](Replay& r) { r.frames.erase(r.frames.begin() + 100); },
               VerifyStatus::Mismatch, "frames: simulated", TimeAttackRun},
        Tamper{
            "TimeAttackAimInvertedAtStart",
            [](Replay& r) {
                r.header.stored.push_back(
                    {std::string(content::kPreferencePrefix) + "inverseAim", ReplayStoredValue::Type::Int64, 1, 0, {}});
            },
            VerifyStatus::Mismatch, "final state differs", TimeAttackRun}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplayVerify, GivesUpAtTheDeadline) {
    const content::VerifyResult r = content::VerifyReplay(ArcadeRun(), {},
                                                          std::chrono::steady_clock::now() - std::chrono::seconds(1));
    EXPECT_EQ(r.status, VerifyStatus::OutOfTime);
    EXPECT_EQ(r.Reason(), "time budget");
}

TEST(ReplayVerify, AByteFlippedIsACheckumFault) {
    std::vector<uint8_t> b = ArcadeRun();
    b[b.size() / 3] ^= 4;
    const content::VerifyResult r = content::VerifyReplay(b);
    EXPECT_EQ(r.status, VerifyStatus::Unreadable);
    EXPECT_EQ(r.fault, ReplayFault::Checksum);
}

// The game's class-level state and the generator are per thread: a replay
// verified on a worker (or two at once) does not disturb the game running on
// this thread, nor does the game disturb the replay.
TEST(ReplayVerify, RunsBesideAGameWithoutTouchingIt) {
    GamePlayDatas::lScore = 1234;
    GamePlayDatas::bGameOver = true;
    Random::Seed(99);
    const uint64_t next = [] {
        Random::Seed(99);
        const uint64_t v = Random::NextBits();
        Random::Seed(99);
        return v;
    }();
    content::VerifyResult a, b;
    std::thread ta([&] { a = content::VerifyReplay(ArcadeRun()); });
    std::thread tb([&] { b = content::VerifyReplay(ArcadeRun()); });
    ta.join();
    tb.join();
    EXPECT_EQ(a.status, VerifyStatus::Match) << a.Reason();
    EXPECT_EQ(b.status, VerifyStatus::Match) << b.Reason();
    EXPECT_EQ(GamePlayDatas::lScore, 1234);
    EXPECT_TRUE(GamePlayDatas::bGameOver);
    EXPECT_EQ(Random::NextBits(), next);
}

// The record the session read at start is part of the replay: a first game
// (hint shown) and a returning player (no hint, a best to beat) replay alike.
TEST(ReplayVerify, StoredValuesAtStartAreReplayed) {
    const auto returning = [](SaveStore& s) {
        s.SetBool("bFirstGame", false);
        s.SetInt64("lBestScore", 50);
    };
    const std::vector<uint8_t> bytes = RecordSession("Distance", 11, "", 60 * 6, returning);
    const Replay replay = Decoded(bytes);
    EXPECT_EQ(replay.header.stored.size(), 2u);
    const content::VerifyResult r = content::VerifyReplay(bytes);
    EXPECT_EQ(r.status, VerifyStatus::Match) << r.Reason();
}

// Seeded mutations of a short run, most re-signed so that they reach the
// field checks and the simulation: none crashes, each gives a verdict.
TEST(ReplayVerify, MutatedReplaysNeverCrashTheVerifier) {
    const std::vector<uint8_t> good = RecordSession("PlayArcade", 3, kArcadeScript, 200);
    std::mt19937_64 g(151);
    int simulated = 0;
    for (int i = 0; i < 2000; ++i) {
        std::vector<uint8_t> b = good;
        const size_t at = g() % b.size();
        switch (g() % 3) {
            case 0: b[at] ^= static_cast<uint8_t>(1u << (g() % 8)); break;
            case 1: b[at] = static_cast<uint8_t>(g()); break;
            case 2: b.erase(b.begin() + static_cast<std::ptrdiff_t>(at)); break;
        }
        if (g() % 8 != 0 && b.size() >= 8) {
            const uint64_t sum = Fnv1a64(std::span(b).first(b.size() - 8));
            for (int k = 0; k < 8; ++k) b[b.size() - 8 + k] = static_cast<uint8_t>(sum >> (8 * k));
        }
        const content::VerifyResult r = content::VerifyReplay(b);
        if (r.status != VerifyStatus::Unreadable) ++simulated;
        else EXPECT_NE(r.fault, ReplayFault::None);
    }
    EXPECT_GT(simulated, 0);
}

// A session that posts a kept best: its replay carries the verdict it got.
// Online verdicts come when the network lets them and are not carried, so
// the flags they set (a best still waiting to be posted) are not part of
// what a replay must reproduce: without the verdict it still matches.
TEST(ReplayVerify, APostsVerdictChangesNothingAReplayProves) {
    const std::filesystem::path script = std::filesystem::path(SWISH_SOURCE_DIR) /
                                         "tests/scenes/data/menu_to_arcade.input";
    auto menuToArcade = ScriptedInput::ParseFile(script.string());
    ASSERT_TRUE(menuToArcade.ok()) << menuToArcade.error;
    std::vector<uint8_t> first;
    {
        const Log::ThreadMute mute;
        first = content::RecordHeadlessSession("Start", 9, menuToArcade.events, 60 * 16);
    }
    const int64_t best = content::VerifyReplay(first).Simulated(content::claim::kArcadeScore);
    ASSERT_GT(best, 0);
    const auto returning = [&](SaveStore& s) {
        s.SetBool("bFirstGame", false);
        s.SetBool("bPostScore", true);
        s.SetInt64("lBestScore", best);
        s.SetString(DataManager::kBestScoreReplayKey, ReplayToText(first));
    };
    const std::vector<uint8_t> second = RecordSession("Start", 9, "", 60 * 9, returning);
    Replay replay = Decoded(second);
    ASSERT_EQ(replay.header.answers.size(), 1u);
    EXPECT_EQ(replay.header.answers[0].value, 1) << "the post was proven and taken";
    EXPECT_EQ(content::VerifyReplay(second).status, VerifyStatus::Match);
    replay.header.answers.clear();
    const content::VerifyResult r = content::VerifyReplay(EncodeReplay(replay));
    EXPECT_EQ(r.status, VerifyStatus::Match) << r.Reason();
}

// Watching spends recorded time as real time passes, four times as fast
// while held, and a stall catches up a bounded number of frames a picture.
TEST(ReplayPacing, RealTimeThenFourTimesAsFastThenABoundedCatchUp) {
    content::ReplayRun run(Decoded(ArcadeRun()));
    content::ReplayPacer pacer;
    const double frame = 1.0 / 60.0;
    int ran = 0;
    for (int i = 0; i < 60; ++i) ran += pacer.Advance(run, frame, false);
    EXPECT_NEAR(ran, 60, 1) << "a second of pictures shows a second of play";
    ran = 0;
    for (int i = 0; i < 60; ++i) ran += pacer.Advance(run, frame, true);
    EXPECT_NEAR(ran, 240, 1) << "held: four seconds of play a second";
    EXPECT_EQ(pacer.Advance(run, 5.0, false), 32) << "a five-second stall";
    EXPECT_LE(pacer.Advance(run, frame, false), 1) << "the backlog is dropped, not run on";
}
