// The main menu's set-up: the player record, the pool, the shared scene
// objects, the shared play state and the menu panel, once, in that order,
// when the component is first enabled.
#pragma once

#include "engine/scene/Scene.h"

class MainSceneManager : public eng::Component {
public:
    void OnEnable() override;
    void InitAll();

private:
    bool bInitDone_ = false;
};
