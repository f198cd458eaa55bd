// The game services' remote provider against a running board server: the
// account made at sign-in, a score posted with its replay, the screen's
// server boards, and what happens while the server cannot be reached.
#include <sys/stat.h>

#include "engine/core/Core.h"
#include "engine/services/Services.h"
#include "tests/server/BoardsHarness.h"

namespace boards::test {
namespace {

using eng::LocalGamesPlatform;
constexpr const char* kArcade = "swish.board.arcade";

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The server's two boards and one it does not keep.
eng::GamesPlatformSettings Boards() {
    eng::GamesPlatformSettings s;
    s.boards = {{kArcade, "Arcade", eng::ScoreFormat::Number},
                {"swish.board.metres", "Distance", eng::ScoreFormat::Metres},
                {"swish.board.attack", "Time Attack", eng::ScoreFormat::Number}};
    s.rivals = {{"swish.board.attack", "rival-1", "NetRipper", 96}};
    return s;
}

class RemoteProvider : public ::testing::Test {
protected:
    ScratchStore scratch_{"sqlite"};
    FakeVerifier verifier_;
    eng::World world_;
    LocalGamesPlatform& games_ = world_.AddSystem<LocalGamesPlatform>(world_, Boards());
    std::string accountPath_ = (scratch_.dir() / "account.json").string();

    void SignIn() {
        games_.settings().forcedSignIns.push_back({eng::SignInStatus::Success, 0});
        games_.Authenticate(nullptr);
        games_.Tick(0);
        ASSERT_TRUE(games_.IsAuthenticated());
    }
    // Ticks until the server's answers are in and delivered.
    void Settle() {
        for (int i = 0; i < 200; ++i) {
            games_.Tick(0.02f);
            if (games_.remote()->pending() == 0) return;
            games_.remote()->WaitIdle(0.05);
        }
        games_.Tick(0);
    }
    std::optional<bool> Report(int64_t score, const std::string& replay) {
        auto result = std::make_shared<std::optional<bool>>();
        games_.ReportScore(score, kArcade, Bytes(replay), [result](bool ok) { *result = ok; });
        Settle();
        return *result;
    }
};

TEST_F(RemoteProvider, ARunPostedWithItsReplayIsOnTheServersBoardAndScreen) {
    RunningServer server(scratch_.store(), verifier_);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port());
    std::vector<std::string> log;
    const int sink = eng::Log::AddSink([&](const eng::LogLine& line) { log.push_back(line.text); });
    games_.ConnectRemote(url, accountPath_);
    SignIn();
    Settle();
    ASSERT_TRUE(games_.remoteAccount().valid()) << "an account is made at the first sign-in";
    EXPECT_TRUE(games_.online());

    EXPECT_EQ(Report(640, ArcadeRun(640, "run-1")), true);
    const std::vector<BoardRow> top = scratch_.store().Top(kArcade, 10);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].score, 640);
    EXPECT_EQ(top[0].playerId, games_.remoteAccount().playerId);
    EXPECT_EQ(games_.PlayerScore(kArcade)->score, 640) << "kept on the local board too";
    // A forged claim is refused, and the report says so.
    EXPECT_EQ(Report(9999, ArcadeRun(700, "run-2")), false);

    games_.ShowLeaderboardUI();
    Settle();
    eng::LeaderboardViewState v = games_.viewState();
    EXPECT_FALSE(v.offline);
    ASSERT_EQ(v.boards.size(), 3u);
    ASSERT_EQ(v.boards[0].top.size(), 1u);
    ASSERT_EQ(v.boards[2].top.size(), 1u) << "the board the server does not keep is the local one";
    EXPECT_EQ(v.boards[2].top[0].name, "NetRipper");
    EXPECT_EQ(v.boards[0].top[0].score, 640);
    EXPECT_TRUE(v.boards[0].top[0].isPlayer);
    EXPECT_EQ(v.playerName, games_.remoteAccount().name);

    // The account survives the game: the file is the user's alone and holds
    // the token; the log never does.
    struct stat st {};
    ASSERT_EQ(::stat(accountPath_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(eng::LoadRemoteAccount(accountPath_, url).token, games_.remoteAccount().token);
    EXPECT_FALSE(eng::LoadRemoteAccount(accountPath_, "http://elsewhere:1").valid())
        << "a token goes only to the server that issued it";
    for (const std::string& line : log) EXPECT_EQ(line.find(games_.remoteAccount().token), std::string::npos) << line;
    eng::Log::RemoveSink(sink);
}

TEST_F(RemoteProvider, WhileTheServerIsAwayScoresWaitAndTheScreenShowsTheLocalBoards) {
    // A port that nothing listens on: bound by a server we then stop.
    int port = 0;
    {
        RunningServer gone(scratch_.store(), verifier_);
        port = gone.port();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port);
    games_.ConnectRemote(url, accountPath_);
    SignIn();
    Settle();
    EXPECT_FALSE(games_.online());
    EXPECT_FALSE(games_.remoteAccount().valid());

    EXPECT_EQ(Report(300, ArcadeRun(300, "offline")), false) << "not taken: the game keeps it pending";
    EXPECT_EQ(games_.PlayerScore(kArcade)->score, 300) << "on the local board meanwhile";
    games_.ShowLeaderboardUI();
    Settle();
    EXPECT_TRUE(games_.viewState().offline);
    EXPECT_FALSE(games_.viewState().boards.empty());
    games_.CloseLeaderboardUI();

    // The server is back on that port: the same post goes up.
    ServerSettings s = OpenSettings();
    s.port = port;
    RunningServer back(scratch_.store(), verifier_, s);
    EXPECT_EQ(Report(300, ArcadeRun(300, "offline")), true);
    EXPECT_TRUE(games_.online());
    EXPECT_EQ(scratch_.store().Top(kArcade, 1).at(0).score, 300);
}

}  // namespace
}  // namespace boards::test
