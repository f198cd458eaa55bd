// The command line of the game.
#pragma once

#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    std::string scene;  // empty: the default start-up scene
    uint64_t seed = 0;
    bool seedGiven = false;
    std::optional<double> seconds;  // simulated seconds to run (windowed: real)
    std::optional<long> frames;
    std::string inputFile;
    std::string stateOut;
    std::string logFile;
    std::string screenshot;
    int width = 1280, height = 720;
    std::string dataDir;  // empty: the XDG data directory
    bool listScenes = false;
    bool debug = false;      // the debug extras (F3 overlay, F4 free camera, F5 depth view)
    std::string recordFile;  // write the session's replay here at exit
    std::string replayFile;  // play this replay instead of a session
    std::string verifyFile;  // re-simulate this replay and compare its claims
    std::string boardsUrl;   // online board server; "off" forgets the setting
};

struct ParseResult {
    Options options;
    int exitCode = -1;  // >= 0: stop now with this code (help printed, or a bad argument)
};

ParseResult ParseOptions(int argc, char** argv);

}  // namespace app
