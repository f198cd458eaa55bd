// The game against a running board server, in a window: an Arcade run is
// played, the menu posts its best with the session's replay, the server
// verifies and keeps it, and the leaderboard screen shows the server's board.
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "RunSwish.h"

extern char** environ;

namespace {

int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// swish-boards on a loopback port, stopped with the object.
struct BoardServer {
    pid_t pid = 0;
    int port = FreePort();
    explicit BoardServer(const std::string& db) {
        std::vector<std::string> args = {
            SWISH_BOARDS_BIN, "--db", "sqlite:" + db, "--listen", "127.0.0.1:" + std::to_string(port), "--quiet"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid = 0;
    }
    ~BoardServer() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
    bool WaitUp() const {
        httplib::Client c("127.0.0.1", port);
        for (int i = 0; i < 100; ++i) {
            if (auto r = c.Get("/v1/health"); r && r->status == 200) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    nlohmann::json Board(const std::string& id) const {
        httplib::Client c("127.0.0.1", port);
        auto r = c.Get(("/v1/boards/" + id).c_str());
        return r ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json();
    }
};

// The run is played headless (the same throws score at any machine speed)
// and posts its best as it reaches the menu; the windowed game then opens
// the leaderboard screen on the server remembered as the setting.
TEST(BoardsOnline, ARunPostedToTheServerIsOnItsBoardAndOnTheScreen) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    TempDir dir("boards-online");
    BoardServer server(dir / "boards.db");
    ASSERT_TRUE(server.WaitUp()) << "swish-boards did not come up";

    // Two throws of the scripted Arcade run (one basket), out to the menu,
    // past an interstitial if one shows.
    {
        std::ifstream in(std::string(SWISH_SOURCE_DIR) + "/tests/scenes/data/arcade_screenshot.input");
        std::ofstream script(dir / "run.input");
        std::string line;
        while (std::getline(in, line))
            if (!line.empty() && line[0] != '#' && std::stod(line) < 10) script << line << "\n";
        script << "11.0 tap btnGameExitUI\n11.6 tap btnYes\n17.0 tap btnAdClose\n";
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port);
    const std::string data = " --data-dir " + (dir / "data");
    RunResult run = RunSwish("--headless --seed 3 --scene PlayArcade --seconds 22" + data + " --input " +
                             (dir / "run.input") + " --boards " + url + " --state-out " + (dir / "run.json") +
                             " --log " + (dir / "run.log"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string log = ReadFile(dir / "run.log");
    EXPECT_NE(log.find("on the server: new best"), std::string::npos) << log;
    std::ifstream runState(dir / "run.json");
    const nlohmann::json state = nlohmann::json::parse(runState, nullptr, false);
    const int64_t best = state["DataManager"]["lBestScore"].get<int64_t>();
    EXPECT_GT(best, 0);
    EXPECT_FALSE(state["DataManager"]["bPostScore"].get<bool>()) << "taken: nothing left pending";
    const nlohmann::json board = server.Board("swish.board.arcade");
    ASSERT_EQ(board["top"].size(), 1u) << board.dump();
    EXPECT_EQ(board["top"][0]["score"], best);

    {
        std::ofstream script(dir / "open.input");
        script << "2.0 tap btnGoogle\n";
    }
    RunResult shown = RunSwish("--scene Main --seconds 4" + data + " --input " + (dir / "open.input") +
                                   " --screenshot " + (dir / "board.png") + " --state-out " + (dir / "shown.json") +
                                   " --log " + (dir / "shown.log"),
                               "SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    const std::string shownLog = ReadFile(dir / "shown.log");
    EXPECT_NE(shownLog.find("boards on " + url), std::string::npos) << "the server is kept as a setting: " << shownLog;
    EXPECT_EQ(shownLog.find("cannot be read"), std::string::npos) << shownLog;
    std::ifstream shownState(dir / "shown.json");
    EXPECT_EQ(nlohmann::json::parse(shownState, nullptr, false)["ui"]["panels"],
              nlohmann::json::array({"LeaderboardScreen"}));
    EXPECT_GT(std::filesystem::file_size(dir / "board.png"), 0u);
}

}  // namespace
