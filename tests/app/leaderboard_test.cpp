// The menu's leaderboard button in the swish program: once the player is
// signed in, it opens the leaderboard screen over the menu, the menu takes
// no input while the screen is up, and the screen's Close button ends it.
#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "RunSwish.h"

namespace {

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
}

std::vector<std::string> Names(const nlohmann::json& list, const char* key = nullptr) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(key ? e[key].get<std::string>() : e.get<std::string>());
    return out;
}

bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(LeaderboardProgram, MenuButtonOpensTheBoardWhichBlocksTheMenuUntilClosed) {
    TempDir dir("leaderboard");
    const std::string data = " --data-dir " + dir.path.string();

    // Where the Arcade button is, from a plain run of the menu.
    RunResult plain = RunSwish("--headless --scene Main --seconds 0.5" + data + " --state-out " + (dir / "plain.json"));
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    const nlohmann::json p = ReadJson(dir / "plain.json");
    nlohmann::json arcadeRect;
    for (const auto& b : p["ui"]["buttons"])
        if (b["name"] == "btnArcade") arcadeRect = b["rect"];
    ASSERT_TRUE(arcadeRect.is_array()) << p.dump();
    const double x = arcadeRect[0].get<double>() + arcadeRect[2].get<double>() / 2;
    const double y = arcadeRect[1].get<double>() + arcadeRect[3].get<double>() / 2;

    // Signed in well before 2 s: the tap opens the board.
    {
        std::ofstream script(dir / "open.txt");
        script << "2.0 tap btnGoogle\n";
    }
    RunResult open = RunSwish("--headless --scene Main --seconds 3 --input " + (dir / "open.txt") + data +
                              " --state-out " + (dir / "open.json") + " --log " + (dir / "open.log"));
    ASSERT_EQ(open.exitCode, 0) << open.output;
    const nlohmann::json o = ReadJson(dir / "open.json");
    EXPECT_EQ(Names(o["ui"]["buttons"], "name"), std::vector<std::string>{"btnLeaderboardClose"})
        << "the menu's buttons are covered";
    EXPECT_EQ(Names(o["ui"]["panels"]), std::vector<std::string>{"LeaderboardScreen"});
    const std::string log = ReadFile(dir / "open.log");
    EXPECT_NE(log.find("Google is Succeeded"), std::string::npos) << log;
    EXPECT_LT(log.find("Google is Succeeded"), log.find("leaderboard screen opened"));

    // A press on the Arcade button while the board is up does nothing; Close ends the board.
    {
        std::ofstream script(dir / "close.txt");
        script << "2.0 tap btnGoogle\n2.5 press " << x << " " << y << "\n2.6 release " << x << " " << y
               << "\n3.0 tap btnLeaderboardClose\n";
    }
    RunResult closed = RunSwish("--headless --scene Main --seconds 4 --input " + (dir / "close.txt") + data +
                                " --state-out " + (dir / "close.json") + " --log " + (dir / "close.log"));
    ASSERT_EQ(closed.exitCode, 0) << closed.output;
    const nlohmann::json c = ReadJson(dir / "close.json");
    EXPECT_EQ(c["scene"], "Main");
    const std::vector<std::string> buttons = Names(c["ui"]["buttons"], "name");
    EXPECT_TRUE(Has(buttons, "btnGoogle"));
    EXPECT_TRUE(Has(buttons, "btnArcade"));
    EXPECT_FALSE(Has(buttons, "btnLeaderboardClose"));
    EXPECT_FALSE(Has(Names(c["ui"]["panels"]), "LeaderboardScreen"));
    const std::string closeLog = ReadFile(dir / "close.log");
    EXPECT_NE(closeLog.find("leaderboard screen closed"), std::string::npos);
    EXPECT_EQ(closeLog.find("load Loading"), std::string::npos) << "the covered Arcade button did not start a run";
}

}  // namespace
