// The classic modes reached from the main menu in the swish program, driven
// by a script as a player drives it: CLASSIC, the loading screen, the
// classic menu, a whole Time Attack run, back to the classic menu, and back
// to the main menu, by the back button or by the back key.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "RunSwish.h"

namespace {

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
}

// The scenes loaded, in order, from the log's "load NAME" lines.
std::vector<std::string> SceneLoads(const std::string& log) {
    std::vector<std::string> out;
    std::istringstream in(log);
    const std::string mark = "[scene] load ";
    for (std::string line; std::getline(in, line);)
        if (auto at = line.find(mark); at != std::string::npos) out.push_back(line.substr(at + mark.size()));
    return out;
}

struct BackCase {
    const char* name;
    const char* script;  // from the classic menu (at 24 s) back to the main menu
};
void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

class ClassicFromTheMainMenu : public ::testing::TestWithParam<BackCase> {};

TEST_P(ClassicFromTheMainMenu, TimeAttackRunAndBackWithTheScenesInTheLog) {
    TempDir dir(std::string("classic-flow-") + GetParam().name);
    {
        std::ofstream script(dir / "flow.txt");
        // The clock runs out at about 13.3 s after the start (20 s of game
        // time at 1.5 times speed); the ball thrown after that is judged and
        // ends the run.
        script << "0.5 tap btnClassic\n"
                  "2.0 tap TimeAttackButton\n"
                  "2.5 tap StartButton\n"
                  "4.0 press 0.55 0.45\n4.1 move 0.60 0.50\n4.2 release 0.62 0.52\n"
                  "19.0 press 0.55 0.45\n19.1 move 0.60 0.50\n19.2 release 0.62 0.52\n"
                  "23.0 tap CompleteMenuButton\n"
               << GetParam().script;
    }
    RunResult r = RunSwish("--headless --seconds 27 --input " + (dir / "flow.txt") + " --data-dir " +
                           dir.path.string() + " --state-out " + (dir / "s.json") + " --log " + (dir / "log.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string log = ReadFile(dir / "log.txt");
    EXPECT_EQ(SceneLoads(log), (std::vector<std::string>{"Start", "Main", "Loading", "Menu", "gameTimeAttack", "Menu",
                                                         "Loading", "Main"}))
        << log;
    EXPECT_EQ(log.find("tap skipped"), std::string::npos) << "every tap found its button:\n" << log;

    const nlohmann::json s = ReadJson(dir / "s.json");
    EXPECT_EQ(s["scene"], "Main");
    EXPECT_TRUE(s["ui"]["panels"].empty()) << "no quit dialog: the back key left no trace in the menu";
    std::vector<std::string> buttons;
    for (const auto& b : s["ui"]["buttons"]) buttons.push_back(b["name"]);
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), "btnClassic"), buttons.end());
}

INSTANTIATE_TEST_SUITE_P(Back, ClassicFromTheMainMenu,
                         ::testing::Values(BackCase{"ByTheBackButton", "24.0 tap BackButton\n"},
                                           // The first press of the key closes the settings panel, the second leaves.
                                           BackCase{
                                               "ByTheBackKey",
                                               "24.0 tap SettingsButton\n24.5 key escape down\n24.6 key escape up\n"
                                               "25.0 key escape down\n25.1 key escape up\n"}),
                         [](const ::testing::TestParamInfo<BackCase>& i) { return std::string(i.param.name); });

// The effects switch, changed on one side in one run of the program, is
// found on both sides in the next, on one data directory.
TEST(ClassicSoundAcrossRestarts, EitherSideSwitchesBothForTheNextRun) {
    TempDir dir("classic-sound");
    auto run = [&dir](const std::string& name, const std::string& args, const std::string& script) {
        std::ofstream(dir / (name + ".txt")) << script;
        RunResult r = RunSwish("--headless " + args + " --input " + (dir / (name + ".txt")) + " --data-dir " +
                               dir.path.string() + " --state-out " + (dir / (name + ".json")));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return ReadJson(dir / (name + ".json"));
    };

    // 1: off with the main menu's sound button; the classic menu shows it off.
    nlohmann::json a = run("first", "--seconds 3", "0.5 tap btnAudio\n1.0 tap btnClassic\n");
    ASSERT_EQ(a["scene"], "Menu");
    EXPECT_EQ(a["MenuController"]["soundToggle"], false);
    EXPECT_EQ(a["MenuController"]["masterVolume"], 0);

    // 2: still off on both sides; on again with the classic switch, then back to the main menu.
    nlohmann::json b = run("second", "--seconds 3", "0.1 tap btnClassic\n");
    ASSERT_EQ(b["scene"], "Menu");
    EXPECT_EQ(b["MenuController"]["soundToggle"], false);
    EXPECT_EQ(b["DataManager"]["bIsSound"], false);
    nlohmann::json c = run("third", "--seconds 5",
                           "0.1 tap btnClassic\n1.0 tap SettingsButton\n1.5 tap SoundToggle\n"
                           "2.0 tap CloseSettingsButton\n2.5 tap BackButton\n");
    ASSERT_EQ(c["scene"], "Main");
    EXPECT_EQ(c["MainUI"]["sprAudioOn"], true);
    EXPECT_EQ(c["GamePlayDatas"]["b_Sound"], true);

    // 3: the next start shows it on in the main menu, and in a classic menu
    // started on its own; switched off there, the main menu has it off next time.
    nlohmann::json d = run("fourth", "--seconds 1", "");
    EXPECT_EQ(d["MainUI"]["sprAudioOn"], true);
    nlohmann::json e = run("fifth", "--scene Menu --seconds 2", "0.5 tap SettingsButton\n1.0 tap SoundToggle\n");
    EXPECT_EQ(e["MenuController"]["soundToggle"], false);
    nlohmann::json f = run("sixth", "--seconds 1", "");
    EXPECT_EQ(f["DataManager"]["bIsSound"], false);
    EXPECT_EQ(f["MainUI"]["sprAudioOff"], true);
}

// The menu's music switch, turned off in one run, keeps the classic modes'
// music off in the next, while their effects stay on.
TEST(ClassicSoundAcrossRestarts, MusicSwitchedOffInTheMenuStaysOffInTheClassicModes) {
    TempDir dir("classic-music");
    const std::string data = " --data-dir " + dir.path.string();
    std::ofstream(dir / "off.txt") << "0.5 tap btnMusic\n";
    RunResult first = RunSwish("--headless --seconds 1 --input " + (dir / "off.txt") + data);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    std::ofstream(dir / "classic.txt") << "0.5 tap btnClassic\n2.0 tap ArcadeButton\n";
    RunResult second = RunSwish("--headless --seconds 3 --input " + (dir / "classic.txt") + data + " --state-out " +
                                (dir / "s.json"));
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const nlohmann::json s = ReadJson(dir / "s.json");
    ASSERT_EQ(s["scene"], "gameArcade");
    EXPECT_EQ(s["GamePlayDatas"]["b_Music"], false);
    EXPECT_EQ(s["GamePlayDatas"]["b_Sound"], true);
}

}  // namespace
