// What the frame loop needs from where it runs: a window with GL and sound,
// or nothing at all (headless, on simulated time). Two source files implement
// it; the loop in main.cpp is the same for both.
#pragma once

#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"

namespace app {

class Platform {
public:
    virtual ~Platform() = default;
    // Pumps window and input events into the world; false when the player closed the window.
    virtual bool PumpEvents(eng::World& world) = 0;
    // Seconds to advance this frame: simulated (headless) or measured (window).
    virtual float FrameDelta() = 0;
    // Draws the frame; with a non-empty path, saves it as PNG first (false on failure).
    virtual bool Present(eng::World& world, const std::string& screenshotPath) = 0;
    // Whether the game below is suspended by a full-screen overlay (advert).
    virtual bool headless() const = 0;
    // From now on the pointer and keys go to the controls of a replay being
    // watched (nullptr: they reach the game again); window events no longer
    // reach the world either, so the replay runs only on what it recorded.
    virtual void SteerReplay(eng::Input* /*controls*/) {}
};

// nullptr with a message printed (and exitCode set) when it cannot start.
std::unique_ptr<Platform> MakeHeadlessPlatform(const Options& o, eng::World& world);
std::unique_ptr<Platform> MakeWindowPlatform(const Options& o, eng::World& world, int* exitCode);

}  // namespace app
