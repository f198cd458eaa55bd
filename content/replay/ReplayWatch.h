// Watching a replay as the player sees it: the badge, and the player's
// pointer and keys steering it. They reach an Input of the watch's own (the
// window queues them there while a replay is watched), so neither the
// replay's world, which runs only on what it recorded, nor the live world
// waiting below sees them.
//
// Hold Space, the right arrow, the mouse button or a finger to run at 4x;
// Escape (a phone's back button) or a press on the exit corner leaves.
#pragma once

#include "content/replay/ReplayRun.h"
#include "content/replay/WatchBestRun.h"
#include "engine/input/Input.h"

namespace content {

class ReplayWatch {
public:
    // Shows the badge in the replay's world.
    explicit ReplayWatch(ReplayThread& run);
    ReplayWatch(const ReplayWatch&) = delete;
    ReplayWatch& operator=(const ReplayWatch&) = delete;

    // Where the player's events go; its world's screen follows the replay's.
    eng::Input& controls() { return controls_.System<eng::Input>(); }
    // One picture: applies the queued events, then runs the frames that the
    // real seconds owe (four times as many while held). False once the
    // replay has ended or the player has left it.
    bool Frame(double realSeconds);
    bool fast() const { return fast_; }
    bool left() const { return left_; }
    bool finished() const { return finished_; }

private:
    bool InExitCorner(eng::Vector2 viewport) const;

    ReplayThread& run_;
    eng::World controls_;
    ReplayPacer pacer_;
    eng::Vector2 exitMin_{1}, exitMax_{1};
    bool pressInCorner_ = false;
    bool fast_ = false, left_ = false, finished_ = false;
};

}  // namespace content
