// A marker component with no data and no behaviour; scene content places it.
#pragma once

#include "engine/scene/Scene.h"

class Dots : public eng::Component {
public:
    void Start() override {}
    void Update() override {}
};
