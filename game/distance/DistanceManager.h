// The "Distance" scene's set-up: pool, shared scene objects, shared play
// state, camera targets, the first-game hint and the thrower, once, in that
// order, when the component is first enabled.
#pragma once

#include "engine/scene/Scene.h"

class DistanceManager : public eng::Component {
public:
    void OnEnable() override;
    void InitAll();

private:
    bool bInitDone_ = false;
};
