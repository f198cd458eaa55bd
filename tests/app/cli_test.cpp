// The command line: bad input exits 2 with a message that names the problem;
// runs are reproducible.
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "RunSwish.h"

namespace {

// Runs the swish program as a child process and checks its exit code, its messages and the files
// it writes. Each BadArgs row is one command line that must be refused, and a single parameterised
// test body runs them all. Arguments found bad before the run exit 2, while outputs that fail as
// they are written, or a missing display, exit 1. The remaining tests cover help, repeatable runs,
// the engine test scene and screenshots, with throwaway folders for their files.
struct BadArgs {
    const char* name;
    std::string args;
    std::string mentions;  // the message must name this
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadArgs;
// failures then show the row's name instead of the struct's raw bytes.
void PrintTo(const BadArgs& c, std::ostream* os) { *os << c.name; }

class BadArguments : public ::testing::TestWithParam<BadArgs> {};

TEST_P(BadArguments, ExitTwoWithAMessage) {
    const BadArgs& c = GetParam();
    // No run length of its own: an argument let through would run on, and the
    // timeout turns that into a failure rather than a hang.
    RunResult r = RunSwish("--headless " + c.args, "timeout 30");
    // When its 30 seconds run out, timeout exits with 124, so an accepted argument fails here.
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(c.mentions), std::string::npos) << r.output;
}

// The number rows sit on edges that a loose parser would let through. NaN compares false with
// everything, so a plain "less than zero" test would not catch it. 18446744073709551616 is 2^64,
// one more than an unsigned 64-bit integer holds, and 2^70 has 64 zero low bits, so cutting it to
// that width would give 0. The last row needs no --headless of its own because the test body adds
// it to every row. Names may hold only letters and digits, and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Table, BadArguments,
    ::testing::Values(
        BadArgs{"UnknownOption", "--bogus", "--bogus"}, BadArgs{"BadSeed", "--seed banana", "--seed"},
        BadArgs{"NegativeSeconds", "--seconds -3", "--seconds"},
        BadArgs{"NanSeconds", "--seconds nan", "--seconds: 'nan' is not a finite number"},
        BadArgs{"NegativeNanSeconds", "--seconds -nan", "--seconds: '-nan' is not a finite"},
        BadArgs{"InfiniteSeconds", "--seconds inf", "--seconds: 'inf' is not a finite"},
        BadArgs{"SeedPastTwoToThe64", "--seed 18446744073709551616", "--seed: '18446744073709551616' is out of range"},
        BadArgs{"FramesPastTwoToThe70", "--frames 1180591620717411303424",
                "--frames: '1180591620717411303424' is out of range"},
        BadArgs{"ZeroFrames", "--frames 0", "--frames: '0' is out of range"},
        BadArgs{"InputIsADevice", "--input /dev/zero", "--input: /dev/zero: the input script must be a regular file"},
        BadArgs{"StateOutInAMissingFolder", "--state-out /nonexistent/dir/s.json",
                "--state-out: cannot write /nonexistent/dir/s.json"},
        BadArgs{"StateOutIsAFolder", "--state-out /tmp", "--state-out: cannot write /tmp: Is a directory"},
        BadArgs{"RecordInAMissingFolder", "--record /nonexistent/dir/r.replay",
                "--record: cannot write /nonexistent/dir/r.replay"},
        BadArgs{"LogInAMissingFolder", "--log /nonexistent/dir/x.log", "--log: cannot write /nonexistent/dir/x.log"},
        BadArgs{"SecondsAndFrames", "--seconds 1 --frames 1", "excludes"},
        BadArgs{"UnknownScene", "--scene Nowhere", "Nowhere"}, BadArgs{"MalformedSize", "--size 12x", "--size"},
        BadArgs{"TinySize", "--size 10x10", "--size"}, BadArgs{"HugeSize", "--size 9000x9000", "out of range"},
        BadArgs{"MissingInputFile", "--input /nonexistent/script.txt", "--input"},
        BadArgs{"HeadlessScreenshot", "--screenshot /tmp/x.png", "--screenshot"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, MalformedInputLineNamesFileAndLine) {
    TempDir dir("cli-input");
    const std::string script = dir / "throw.txt";
    {
        // The inner block closes the stream, which flushes the script to disk before the child
        // reads it.
        std::ofstream out(script);
        out << "# a comment\n0.5 press 0.5 0.5\n0.6 wiggle 0.2 0.2\n";
    }
    RunResult r = RunSwish("--headless --frames 1 --input " + script);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("throw.txt:3"), std::string::npos) << r.output;
}

// A failed write at exit is an error with its reason, never a silent exit.
TEST(Cli, OutputsThatFailAtWriteSayWhy) {
    TempDir dir("cli-full");
    const std::string data = " --data-dir " + (dir / "data");
    // /dev/full opens normally and fails each write with "No space left on device", so the error
    // can only show up at writing, after the arguments have been accepted. That is why the code is
    // 1 here and not 2.
    RunResult state = RunSwish("--headless --frames 2 --state-out /dev/full" + data);
    EXPECT_EQ(state.exitCode, 1) << state.output;
    EXPECT_NE(state.output.find("--state-out: cannot write /dev/full: No space left on device"), std::string::npos)
        << state.output;
    RunResult log = RunSwish("--headless --frames 2 --log /dev/full" + data);
    EXPECT_EQ(log.exitCode, 1) << log.output;
    EXPECT_NE(log.output.find("--log: writing /dev/full failed: No space left on device"), std::string::npos)
        << log.output;
}

TEST(Cli, HelpExitsZero) {
    RunResult r = RunSwish("--help");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("--headless"), std::string::npos);
}

// SDL's own choice of driver included: with no display it would fall back to
// a window nobody sees.
TEST(Cli, NoDisplayWithoutHeadlessNamesTheWayOut) {
    TempDir dir("cli-nodisplay");
    // The empty entry leaves SDL to pick a driver, the other one asks for x11. env drops the
    // display variables first and then applies the assignment, so the test also works when it is
    // itself run under xvfb-run.
    for (const char* driver : {"", "SDL_VIDEODRIVER=x11"}) {
        RunResult r = RunSwish("--frames 1 --data-dir " + (dir / "data"),
                               std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") + driver);
        EXPECT_EQ(r.exitCode, 1) << driver << r.output;
        EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("xvfb-run"), std::string::npos) << r.output;
    }
}

TEST(Cli, SameSeedSameStateByteForByte) {
    TempDir dir("cli-determinism");
    const std::string a = dir / "a.json", b = dir / "b.json";
    // Both runs share one data folder, so the second starts with whatever the first left there and
    // must still end in the same bytes.
    const std::string common = "--headless --seed 7 --seconds 60 --data-dir " + (dir / "data") + " --state-out ";
    ASSERT_EQ(RunSwish(common + a).exitCode, 0);
    ASSERT_EQ(RunSwish(common + b).exitCode, 0);
    const std::string ja = ReadFile(a), jb = ReadFile(b);
    // ReadFile returns an empty string for a file it cannot open, and two empty strings would
    // compare equal.
    ASSERT_FALSE(ja.empty());
    EXPECT_EQ(ja, jb);
    auto j = nlohmann::json::parse(ja);
    // One frame at 60 a second is allowed either way, so 59.99 passes and 59.9 does not.
    EXPECT_NEAR(j["time"].get<double>(), 60.0, 1.0 / 60);
    EXPECT_TRUE(j.contains("scene"));
}

TEST(Cli, EngineTestSceneThrowsThroughItsTrigger) {
    TempDir dir("cli-enginetest");
    const std::string out = dir / "s.json";
    RunResult r = RunSwish("--headless --scene EngineTest --seconds 10 --data-dir " + (dir / "data") + " --state-out " +
                           out);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto j = nlohmann::json::parse(ReadFile(out));
    const auto& t = j["EngineTest"];
    EXPECT_EQ(t["throws"].get<int>(), 4);  // at 0.5, 3.5, 6.5, 9.5 s
    // The throw at 9.5 s has only half a second before the run ends, so its ball need not have
    // reached the trigger or the floor; the three earlier ones must have.
    EXPECT_GE(t["triggerEnters"].get<int>(), 3);
    // A ball may still be inside the trigger when the run stops: 4 enters and 3 exits leave 1
    // open. A result of 2 or -1 would mean a lost or a doubled event.
    const int open = t["triggerEnters"].get<int>() - t["triggerExits"].get<int>();
    EXPECT_TRUE(open == 0 || open == 1) << "every enter but the current one has its exit";
    EXPECT_GE(t["floorHits"].get<int>(), 3);
}

}  // namespace

namespace {

// Windowed runs need a display: CI runs the tests under xvfb-run.
bool HaveDisplay() { return std::getenv("DISPLAY") != nullptr; }

TEST(Window, ScreenshotOfTheLastFrameAndAFailedWriteIsAnError) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display";
    TempDir dir("cli-shot");
    const std::string shot = dir / "last.png";
    // --headless is left out because it is refused together with --screenshot. The dummy audio
    // driver lets the run start on a machine with no sound device.
    RunResult ok = RunSwish("--frames 5 --size 640x360 --data-dir " + (dir / "data") + " --screenshot " + shot,
                            "SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(ok.exitCode, 0) << ok.output;
    const std::string png = ReadFile(shot);
    // Must stop the test on failure: substr(1, 3) throws on an empty string, which is what a
    // missing file reads as.
    ASSERT_GT(png.size(), 1000u);
    // A PNG file opens with one non-text byte and then the letters PNG, hence the offset of 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    RunResult bad = RunSwish("--frames 2 --data-dir " + (dir / "data") + " --screenshot /nonexistent/dir/x.png",
                             "SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(bad.exitCode, 2) << bad.output;  // found before the run, not after it
    EXPECT_NE(bad.output.find("--screenshot: cannot write /nonexistent/dir/x.png"), std::string::npos) << bad.output;
}

}  // namespace
