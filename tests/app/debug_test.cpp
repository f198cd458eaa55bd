// --debug: the debug extras change nothing the game does. The same seeded
// run, with the overlay, the free camera (flown) and the depth view switched
// on, ends in the same state as without --debug, but for the overlay's own
// text among the labels on screen.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>

#include "tests/app/RunSwish.h"

namespace {

TEST(Debug, ExtrasSwitchedOnLeaveTheGameStateAsItIs) {
    TempDir dir("cli-debug");
    const std::string script = dir / "keys.input";
    std::ofstream(script) << "1.0 key f3 down\n1.1 key f3 up\n1.2 key f4 down\n1.3 key f4 up\n"
                             "1.4 key f5 down\n1.5 key f5 up\n1.6 key left down\n3.0 key left up\n"
                             "3.2 press 0.8 0.2\n3.4 move 0.6 0.4\n3.6 release 0.6 0.4\n";
    const auto run = [&](const std::string& name, const std::string& extra) {
        const std::string out = dir / (name + ".json");
        RunResult r = RunSwish("--headless --seed 7 --scene PlayArcade --seconds 8 --input " + script + " --data-dir " +
                               (dir / name) + " --state-out " + out + extra);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return ReadFile(out);
    };
    const std::string plain = run("plain", ""), debug = run("debug", " --debug");
    ASSERT_FALSE(plain.empty());
    auto withDebug = nlohmann::ordered_json::parse(debug);
    auto& labels = withDebug["ui"]["labels"];
    const auto before = labels.size();
    labels.erase(
        std::remove_if(labels.begin(), labels.end(), [](const auto& l) { return l["name"] == "DebugOverlayText"; }),
        labels.end());
    EXPECT_EQ(labels.size(), before - 1) << "the overlay is up";
    EXPECT_EQ(nlohmann::ordered_json::parse(plain), withDebug);
}

}  // namespace
