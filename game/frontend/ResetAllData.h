// A reset button's handler that only writes a log line; nothing is reset.
#pragma once

#include "engine/scene/Scene.h"

class ResetAllData : public eng::Component {
public:
    void OnClick();  // logs "ResetallData"
};
