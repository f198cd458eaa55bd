// Destroys its object (not through the pool) when a tween set up in the
// scene content completes.
#pragma once

#include "engine/scene/Scene.h"

class TweenDelThis : public eng::Component {
public:
    void DelThisObj();
};
