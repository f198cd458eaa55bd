// The Distance run's metre count, a world-space text on the board.
#pragma once

#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

class ShowGameMeter : public eng::Component {
public:
    static inline thread_local eng::Ref<ShowGameMeter> Instance;

    // This object's own world-space text, taken at creation.
    eng::Ref<eng::TextMesh> txt3dMeter;

    void Awake() override;  // publishes Instance, shows "0m"
    // Shows GamePlayDatas::lMeter followed by "m" (a count below 0 is set to 0 first).
    void ShowMeter();
};
