/*
 * Turns the player's input and real time into steps of a replay on another thread. The constructor
 * adds the badge there and keeps its exit corner; each Frame reads the controls, then hands the
 * elapsed seconds to the pacer through run_.Do. Do blocks until its lambda is done, so the lambdas
 * can write members without a lock.
 */
#include "content/replay/ReplayWatch.h"

#include "content/replay/ReplayBadge.h"

using namespace eng;

namespace content {

ReplayWatch::ReplayWatch(ReplayThread& run) : run_(run) {
    run_.Do([this](ReplayRun& r) {
        const ReplayBadgeLayout badge = ShowReplayBadge(r.world());
        exitMin_ = badge.exitMin;
        exitMax_ = badge.exitMax;
        finished_ = r.finished();
    });
    controls_.screen() = run_.world().screen();
}

bool ReplayWatch::InExitCorner(Vector2 p) const {
    return p.x >= exitMin_.x && p.x <= exitMax_.x && p.y >= exitMin_.y && p.y <= exitMax_.y;
}

bool ReplayWatch::Frame(double realSeconds) {
    Input& in = controls();
    in.BeginFrame();
    if (in.GetMouseButtonDown(0)) {
        // Decided at the press and kept until the next one, so a hold that slides into the corner
        // stays fast and does not leave.
        pressInCorner_ = InExitCorner(in.mouseViewportPosition());
        if (pressInCorner_) left_ = true;
    }
    if (in.GetKeyDown(KeyCode::Escape)) left_ = true;
    // A press that lands on the exit leaves; any other holds.
    fast_ = in.GetKey(KeyCode::Space) || in.GetKey(KeyCode::RightArrow) || (in.GetMouseButton(0) && !pressInCorner_);
    if (!left_) {
        run_.Do([&](ReplayRun& r) {
            pacer_.Advance(r, realSeconds, fast_);
            finished_ = r.finished();
        });
    }
    controls_.screen() = run_.world().screen();
    return !left_ && !finished_;
}

}  // namespace content
