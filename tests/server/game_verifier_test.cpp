// The server with the game's own verifier: real runs, recorded headless,
// posted honestly and forged.
#include <fstream>
#include <sstream>

#include "content/replay/GameSession.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/replay/Replay.h"
#include "server/GameVerifier.h"
#include "tests/server/BoardsHarness.h"

namespace boards::test {
namespace {

// Plays scripted input through the game without a window, then posts the recorded bytes to a
// running server that simulates them again with GameVerifier. The recordings are made once and
// shared, and each test gets a fresh store. One test walks a table of forged and honest posts in
// order; the other tightens the pool's limits until an honest run is refused.
constexpr const char* kArcade = "swish.board.arcade";
constexpr const char* kMetres = "swish.board.metres";

std::string Recorded(const std::string& scene, uint64_t seed, const std::string& scriptFile, int frames) {
    std::ifstream in(std::string(SWISH_SOURCE_DIR) + "/tests/scenes/data/" + scriptFile);
    std::stringstream text;
    text << in.rdbuf();
    // Quiets this thread's log until the function returns, through both parsing and recording.
    const eng::Log::ThreadMute mute;
    auto parsed = eng::ScriptedInput::Parse(text.str());
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    const std::vector<uint8_t> bytes = content::RecordHeadlessSession(scene, seed, parsed.events, frames);
    return {bytes.begin(), bytes.end()};
}

// 30 s of Arcade (three baskets: 2256) and 12 s of Distance (2 metres).
const std::string& ArcadeRun() {
    // A function-local static, so the 1800 frames (60 a second for 30 s) are simulated on first
    // use only and later calls return the same bytes.
    static const std::string r = Recorded("PlayArcade", 3, "arcade_screenshot.input", 60 * 30);
    return r;
}
const std::string& DistanceRun() {
    static const std::string r = Recorded("Distance", 4, "distance_throw.input", 60 * 12);
    return r;
}

// The Arcade run with one input event moved a frame later, re-encoded so
// that its checksum is sound: only re-simulating it shows the forgery.
std::string WithAnEventMoved(const std::string& run) {
    eng::ReplayReadResult read = eng::DecodeReplay(std::span(reinterpret_cast<const uint8_t*>(run.data()), run.size()));
    EXPECT_TRUE(read.ok());
    eng::Replay r = *read.replay;
    // Stopping one frame early keeps i + 1 in range, and an empty replay skips the loop.
    for (size_t i = 0; i + 1 < r.frames.size(); ++i) {
        if (r.frames[i].events.empty()) continue;
        // The last event of one frame goes to the front of the next, so the order of events is
        // kept and only the timing changes: [A, B], [C] becomes [A], [B, C].
        r.frames[i + 1].events.insert(r.frames[i + 1].events.begin(), r.frames[i].events.back());
        r.frames[i].events.pop_back();
        break;
    }
    const std::vector<uint8_t> bytes = eng::EncodeReplay(r);
    return {bytes.begin(), bytes.end()};
}

// The store and verifier are members, so they outlive the servers that the test bodies create on
// them.
class GameVerifiedPosts : public ::testing::Test {
protected:
    ScratchStore scratch_{"sqlite"};
    GameVerifier verifier_;
};

TEST_F(GameVerifiedPosts, AnHonestRunGoesOnAndForgeriesAreRefused) {
    ASSERT_FALSE(ArcadeRun().empty());
    RunningServer server(scratch_.store(), verifier_);
    auto c = server.Client();
    const Player p = SignUp(c, "Honest Abe");
    const Player thief = SignUp(c, "Sticky Fingers");

    struct Case {
        const char* name;
        std::function<httplib::Result()> post;
        int status;
        const char* error;
    };
    std::string flipped = ArcadeRun();
    // Flips one bit in the middle of the recording and leaves its length alone.
    flipped[flipped.size() / 2] ^= 0x10;
    // The order matters. The lambdas post only when the loop calls them, and the last case needs
    // the honest Arcade run to be stored already, so that the same replay from a second player is
    // a conflict. The Distance run claims its true 2, leaving the board as the only thing wrong.
    const std::vector<Case> cases = {
        {"claim raised", [&] { return PostRun(c, kArcade, p, 2257, ArcadeRun()); }, 422, "claim_mismatch"},
        {"a byte flipped", [&] { return PostRun(c, kArcade, p, 2256, flipped); }, 422, "not_verified"},
        {"an event moved", [&] { return PostRun(c, kArcade, p, 2256, WithAnEventMoved(ArcadeRun())); }, 422,
         "not_verified"},
        {"cut short", [&] { return PostRun(c, kArcade, p, 2256, ArcadeRun().substr(0, ArcadeRun().size() - 9)); }, 422,
         "not_verified"},
        {"a Distance run on the Arcade board", [&] { return PostRun(c, kArcade, p, 2, DistanceRun()); }, 422,
         "wrong_board"},
        {"honest", [&] { return PostRun(c, kArcade, p, 2256, ArcadeRun()); }, 200, nullptr},
        {"honest Distance", [&] { return PostRun(c, kMetres, p, 2, DistanceRun()); }, 200, nullptr},
        {"another player's run", [&] { return PostRun(c, kArcade, thief, 2256, ArcadeRun()); }, 409, "replay_taken"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const httplib::Result r = k.post();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, k.status) << r->body;
        // Accepted posts carry a null error, so only their status is compared.
        if (k.error) {
            EXPECT_EQ(Json(r)["error"], k.error) << r->body;
        }
    }
    // A single row shows that neither the refused posts nor the second player left anything on the
    // board.
    const std::vector<BoardRow> top = scratch_.store().Top(kArcade, 10);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].playerId, p.id);
    EXPECT_EQ(top[0].score, 2256);
    EXPECT_EQ(scratch_.store().Replay(kArcade, p.id), ArcadeRun()) << "kept for anyone to re-verify";
}

TEST_F(GameVerifiedPosts, ARunOverItsTimeBudgetOrLengthCapIsRefused) {
    VerifyPoolSettings tight;
    // One millisecond of real time is too little to simulate 30 s of play, so an honest claim is
    // refused for time alone.
    tight.budget = std::chrono::milliseconds(1);
    RunningServer slow(scratch_.store(), verifier_, OpenSettings(), tight);
    auto c = slow.Client();
    const Player p = SignUp(c, "Too Slow");
    auto r = PostRun(c, kArcade, p, 2256, ArcadeRun());
    EXPECT_EQ(r->status, 422);
    EXPECT_NE(Json(r)["message"].get<std::string>().find("time budget"), std::string::npos) << r->body;

    VerifyPoolSettings shortRuns;
    // The run lasts 30 simulated seconds against a cap of 10. Both refusals are 422, so the
    // message is what tells them apart.
    shortRuns.maxSimulatedSeconds = 10;
    RunningServer capped(scratch_.store(), verifier_, OpenSettings(), shortRuns);
    auto c2 = capped.Client();
    // The player signed up through the other server; the account works here because both use the
    // same store.
    auto r2 = PostRun(c2, kArcade, p, 2256, ArcadeRun());
    EXPECT_EQ(r2->status, 422);
    EXPECT_NE(Json(r2)["message"].get<std::string>().find("implausible length"), std::string::npos) << r2->body;
}

}  // namespace
}  // namespace boards::test
