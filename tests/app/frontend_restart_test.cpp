// The swish program's front end across runs: a bare start lands in the
// menu, and the sound switch set in one run is there in the next (the record
// is saved when the quit dialog ends the run).
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "RunSwish.h"

namespace {

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
}

TEST(FrontEndProgram, BareStartLandsInTheMenu) {
    TempDir dir("front-bare");
    RunResult r = RunSwish("--headless --seconds 1 --data-dir " + dir.path.string() + " --state-out " +
                           (dir / "s.json") + " --log " + (dir / "log.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const nlohmann::json s = ReadJson(dir / "s.json");
    EXPECT_EQ(s["scene"], "Main");
    std::vector<std::string> buttons;
    for (const auto& b : s["ui"]["buttons"]) buttons.push_back(b["name"]);
    for (const char* name : {"btnArcade", "btnDistance", "btnAudio", "btnGoogle"})
        EXPECT_NE(std::find(buttons.begin(), buttons.end(), name), buttons.end()) << name;
    const std::string log = ReadFile(dir / "log.txt");
    EXPECT_LT(log.find("load Start"), log.find("load Main"));
}

TEST(FrontEndProgram, SoundOffSurvivesARestart) {
    TempDir dir("front-restart");
    {
        std::ofstream script(dir / "off.txt");
        script << "0.5 tap btnAudio\n1.0 key escape down\n1.1 key escape up\n1.5 tap btnQuitYes\n";
    }
    // The quit dialog ends the first run well before its time limit.
    RunResult first = RunSwish("--headless --seconds 30 --input " + (dir / "off.txt") + " --data-dir " +
                               dir.path.string() + " --state-out " + (dir / "first.json"));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const nlohmann::json a = ReadJson(dir / "first.json");
    EXPECT_LT(a["time"].get<double>(), 2.0) << "quit by the dialog";
    EXPECT_EQ(a["DataManager"]["bIsSound"], false);

    RunResult second = RunSwish("--headless --seconds 1 --data-dir " + dir.path.string() + " --state-out " +
                                (dir / "second.json"));
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const nlohmann::json b = ReadJson(dir / "second.json");
    EXPECT_EQ(b["scene"], "Main");
    EXPECT_EQ(b["DataManager"]["bIsSound"], false);
    EXPECT_EQ(b["GamePlayDatas"]["b_Sound"], false);
    EXPECT_EQ(b["MainUI"]["sprAudioOn"], false);
    EXPECT_EQ(b["MainUI"]["sprAudioOff"], true);
}

}  // namespace
