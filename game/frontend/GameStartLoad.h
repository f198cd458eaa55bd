// The start-up scene's loader: starts the asynchronous load of "Main" when
// first enabled; the engine switches to it as soon as the load completes.
#pragma once

#include "engine/scene/Scene.h"

class GameStartLoad : public eng::Component {
public:
    void OnEnable() override;

private:
    bool bStarted_ = false;
};
