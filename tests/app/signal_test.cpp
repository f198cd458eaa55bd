// Every signal that ends a session from outside saves the record on the way
// out: the sound switch turned off before the signal is off in the next run.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "RunSwish.h"

namespace {

// Each case starts the game headless with a script that taps the audio button, sends it one signal
// once its log shows the menu, and then reads the sound flag from the exit state of a second run
// on the same data directory.
struct Signal {
    const char* name;
    int number;
};
void PrintTo(const Signal& s, std::ostream* os) { *os << s.name; }

class StopSignal : public ::testing::TestWithParam<Signal> {};

TEST_P(StopSignal, SavesTheRecord) {
    TempDir dir(std::string("signal-") + GetParam().name);
    {
        // The inner scope closes the stream, so the script is on disk before the child starts.
        std::ofstream script(dir / "off.txt");
        script << "0.5 tap btnAudio\n";
    }
    const std::string log = dir / "log.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string input = dir / "off.txt", data = dir.path.string();
        execl(SWISH_BIN, SWISH_BIN, "--headless", "--seconds", "100000", "--input", input.c_str(), "--data-dir",
              data.c_str(), "--log", log.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit skips the exit handlers and stream buffers
        // inherited from the test process, and 127 then fails the exit status check.
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    // Well past the tap: the simulated clock runs far ahead of the wall clock.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Running out of time is no failure here: the signal is sent anyway and the later checks
    // decide.
    while (ReadFile(log).find("first frame of Main") == std::string::npos && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, GetParam().number);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A signal left to its default action would end the process without a normal exit, making
    // WIFEXITED false.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(ReadFile(log).find("stopped by signal " + std::to_string(GetParam().number)), std::string::npos);

    // No input script this time, so the flag comes from the data directory, not from a new tap.
    RunResult next = RunSwish("--headless --seconds 1 --data-dir " + dir.path.string() + " --state-out " +
                              (dir / "next.json"));
    ASSERT_EQ(next.exitCode, 0) << next.output;
    std::ifstream in(dir / "next.json");
    EXPECT_EQ(nlohmann::json::parse(in)["DataManager"]["bIsSound"], false);
}

INSTANTIATE_TEST_SUITE_P(Each, StopSignal,
                         ::testing::Values(Signal{"HUP", SIGHUP}, Signal{"INT", SIGINT}, Signal{"TERM", SIGTERM},
                                           Signal{"QUIT", SIGQUIT}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
