// Where the banner advert may be: on the menu, never over play. The advert
// manager asks for the banner once, a second after the ad network starts, in
// whatever scene is up by then; this piece of scene content asks again each
// time the menu starts, takes it down when the menu goes, and keeps it down
// for the whole of a play scene and of every classic scene.
#pragma once

#include "engine/scene/Scene.h"

namespace content {

class BannerPlacement final : public eng::Component {
public:
    bool bShowBanner = false;  // true in the menu

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
};

}  // namespace content
