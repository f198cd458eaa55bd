/*
 * Declares the options with CLI11, parses argv and then checks the values that need more than a
 * parse. Flags and plain strings land directly in the Options inside the result, while numbers and
 * the size pass through local strings first. The checks run in sequence, and the first failure
 * prints a message to stderr and returns with exit code 2; an exitCode still at -1 means the run
 * may go on.
 */
#include "app/Options.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <regex>

#include <CLI/CLI.hpp>

#include "app/NumberArgs.h"

namespace app {

ParseResult ParseOptions(int argc, char** argv) {
    ParseResult r;
    Options& o = r.options;
    CLI::App cli{"Swish: a side-view basketball shooting game."};
    cli.add_flag("--headless", o.headless,
                 "Run without window, GL or audio device, as fast as possible on simulated time");
    cli.add_option("--scene", o.scene, "Scene to start in (default: the start-up scene)");
    // Numbers are read as words and checked strictly after parsing (NumberArgs.h).
    std::string seed, seconds, frameCount;
    cli.add_option("--seed", seed, "Seed of the process random generator (0 to 2^64-1)");
    auto* secs = cli.add_option("--seconds", seconds, "Stop after this many seconds of game time");
    auto* frames = cli.add_option("--frames", frameCount, "Stop after this many frames");
    // CLI11 records an exclusion on both options, so one call is enough to refuse the pair in
    // either order.
    secs->excludes(frames);
    cli.add_option("--input", o.inputFile,
                   "Script of pointer and key events (T press|move|release X Y, T key NAME down|up, T tap NAME)");
    cli.add_option("--state-out", o.stateOut, "Write the game state as JSON here at exit");
    cli.add_option("--log", o.logFile, "Write the debug log to this file");
    cli.add_option("--screenshot", o.screenshot, "Save the last frame before exit as PNG");
    std::string size;
    cli.add_option("--size", size, "Window size WxH (default 1280x720)");
    cli.add_option("--data-dir", o.dataDir, "Folder of the save store (default: XDG data dir/swish)");
    cli.add_flag("--list-scenes", o.listScenes, "Print the scene names and exit");
    cli.add_flag("--debug", o.debug, "Debug extras: F3 frame-time overlay, F4 free camera, F5 depth view");
    auto* record = cli.add_option("--record", o.recordFile, "Write the session's replay to this file at exit");
    auto* replay = cli.add_option("--replay", o.replayFile,
                                  "Play a replay (hold Space or the pointer: 4x; Escape: exit)")
                       ->check(CLI::ExistingFile);
    auto* verify =
        cli.add_option("--verify", o.verifyFile,
                       "Re-simulate a replay headless; exit 0 if it reaches what it claims, 1 if not, 2 if unreadable")
            ->check(CLI::ExistingFile);
    auto* boards = cli.add_option("--boards", o.boardsUrl,
                                  "Online board server http://HOST:PORT (kept as a setting; 'off' forgets it)");
    replay->excludes(boards);
    replay->excludes(record)->excludes(verify)->excludes("--input")->excludes("--scene")->excludes("--seed");
    // The pair --replay and --verify is already excluded by the line above.
    verify->excludes(record)->excludes("--input")->excludes("--scene")->excludes("--seed");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp derives from ParseError, so it has to be caught first; otherwise --help
        // would end as an error with code 2. exit() prints the help and returns 0.
        r.exitCode = cli.exit(e);
        return r;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "swish: %s\nRun 'swish --help' for the options.\n", e.what());
        r.exitCode = 2;
        return r;
    }
    // Kept apart from the value, since 0 is both the default seed and one that may be given.
    o.seedGiven = cli.count("--seed") > 0;
    // Sets the code in r and returns a copy of it, so a failed check can leave with a single
    // return statement.
    auto bad = [&](const char* option, const std::string& why) {
        std::fprintf(stderr, "swish: %s: %s\n", option, why.c_str());
        r.exitCode = 2;
        return r;
    };
    std::string why;
    if (o.seedGiven) {
        const auto v = ReadUnsigned(seed, 0, UINT64_MAX, &why);
        if (!v) return bad("--seed", why);
        o.seed = *v;
    }
    if (cli.count("--seconds")) {
        o.seconds = ReadPositiveFinite(seconds, &why);
        if (!o.seconds) return bad("--seconds", why);
    }
    if (cli.count("--frames")) {
        // LONG_MAX as the upper bound keeps the cast to long below from overflowing; the lower
        // bound refuses 0 frames.
        const auto v = ReadUnsigned(frameCount, 1, LONG_MAX, &why);
        if (!v) return bad("--frames", why);
        o.frames = static_cast<long>(*v);
    }
    if (!size.empty()) {
        std::smatch m;
        // At most five digits a side means 99999 at the largest, which std::stoi converts without
        // overflow; the real limits are tested after it. "1280x720" gives 1280 and 720.
        static const std::regex re("^([0-9]{1,5})x([0-9]{1,5})$");
        if (!std::regex_match(size, m, re)) {
            std::fprintf(stderr, "swish: --size: '%s' is not WxH (for example 1280x720)\n", size.c_str());
            r.exitCode = 2;
            return r;
        }
        o.width = std::stoi(m[1]);
        o.height = std::stoi(m[2]);
        if (o.width < 320 || o.height < 240 || o.width > 7680 || o.height > 4320) {
            std::fprintf(stderr, "swish: --size: %dx%d is out of range (320x240 to 7680x4320)\n", o.width, o.height);
            r.exitCode = 2;
            return r;
        }
    }
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    if (!o.boardsUrl.empty() && o.boardsUrl != "off" && o.boardsUrl.rfind("http://", 0) != 0 &&
        o.boardsUrl.rfind("https://", 0) != 0) {
        std::fprintf(stderr, "swish: --boards: '%s' is not http://HOST:PORT (or 'off')\n", o.boardsUrl.c_str());
        r.exitCode = 2;
        return r;
    }
    // Append mode leaves the bytes of an existing file alone; a missing one is created empty.
    if (!o.recordFile.empty()) {
        // Found now rather than after the run: the file can be written.
        if (FILE* f = std::fopen(o.recordFile.c_str(), "ab")) {
            std::fclose(f);
        } else {
            std::fprintf(stderr, "swish: --record: cannot write %s\n", o.recordFile.c_str());
            r.exitCode = 2;
            return r;
        }
    }
    // The headless platform's Present saves nothing, so the option would otherwise be silently
    // ignored.
    if (o.headless && !o.screenshot.empty()) {
        std::fprintf(stderr, "swish: --screenshot needs a window; run without --headless (under xvfb-run -a)\n");
        r.exitCode = 2;
        return r;
    }
    return r;
}

}  // namespace app
