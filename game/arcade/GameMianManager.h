// The Arcade scene's set-up: pool, shared scene objects, shared play state,
// camera targets, the thrower and the first-game hint, once, in that order,
// when the component is first enabled.
#pragma once

#include "engine/scene/Scene.h"

class GameMianManager : public eng::Component {
public:
    void OnEnable() override;
    void InitAll();

private:
    bool bInitDone_ = false;
};
