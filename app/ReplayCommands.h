// The replay side of the command line: --verify, --replay and --record.
#pragma once

#include <string>

#include "app/Options.h"
#include "content/replay/GameSession.h"

namespace app {

// Re-simulates the replay headless and prints what it reached against what
// it claims: exit 0 on a match, 1 on a mismatch, 2 when it cannot be read.
int RunVerify(const Options& o);
// Plays a replay in a window (hold to run at 4x, Escape to leave) or
// headless; the player's files are not touched. Exit 2 when it cannot be read.
int RunReplay(const Options& o);
// Writes the session's replay; false (with a message) when it cannot.
bool WriteRecording(const content::SessionRecorder& recorder, eng::World& world, const std::string& path);

}  // namespace app
