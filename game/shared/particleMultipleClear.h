// On effect templates: gives the effect back to the pool "objs" once every
// particle system it watches has finished. With reduced motion set, each
// showing of the effect bursts half the particles.
#pragma once

#include <vector>

#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

class particleMultipleClear : public eng::Component {
public:
    // Set in the scene, optional: the object to give back instead of this one.
    eng::Ref<eng::GameObject> objDelObj;
    // The systems watched: this object's own system, else its direct
    // children's, in child order. Built once.
    std::vector<eng::Ref<eng::ParticleSystem>> lstPs;

    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    void BuildList();
    void ThinForReducedMotion();
    bool bListBuilt_ = false;
    std::vector<std::vector<int>> burstCounts_;  // the template's own counts, per watched system
};
