// A component that adds what it knows to the exit state (--state-out) under
// its own key. Scene content puts one on the objects whose state matters.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/scene/Scene.h"

namespace content {

class StateReporter : public eng::Component {
public:
    virtual void Describe(nlohmann::ordered_json& out) const = 0;
};

}  // namespace content
