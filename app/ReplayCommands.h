// The replay side of the command line: --verify, --replay and --record.
#pragma once

#include <string>

#include "app/Options.h"
#include "content/replay/GameSession.h"
#include "content/replay/WatchBestRun.h"

namespace app {

// Re-simulates the replay headless and prints what it reached against what
// it claims: exit 0 on a match, 1 on a mismatch, 2 when it cannot be read.
int RunVerify(const Options& o);
// Plays a replay in a window (hold to run at 4x, Escape to leave) or
// headless; the player's files are not touched. Exit 2 when it cannot be read.
int RunReplay(const Options& o);
class Platform;
// Plays the replay's frames through the window as real time passes, with
// the badge and its controls, until it ends, the player leaves it or a
// --frames / --seconds limit; false when a screenshot failed.
bool PlayInWindow(Platform& platform, content::ReplayThread& run, const Options& o);
// The record's best run of a mode, played in a world of its own (to its end
// when headless), then back to the live world.
void WatchBestRun(Platform& platform, bool bMeter);
// Writes the session's replay; false (with a message) when it cannot.
bool WriteRecording(const content::SessionRecorder& recorder, eng::World& world, const std::string& path);

}  // namespace app
