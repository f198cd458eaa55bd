// A scene component that posts the bests marked pending in the player record
// shortly after its scene starts: at 0.5 s and again at 1 s (the second call
// posts what was marked between the two).
#pragma once

#include "engine/scene/Scene.h"

class LeaderboardManager : public eng::Component {
public:
    LeaderboardManager();
    void OnEnable() override;  // first enable: schedules PostData twice

    // Posts the pending bests through GoogleManager::_instance. While the
    // player is not signed in (still signing in, or sign-in failed) the flags
    // stay set, and the manager posts them once sign-in succeeds.
    void PostData();

private:
    bool bScheduled_ = false;
};
