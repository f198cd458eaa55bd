// On effect templates: gives the effect back to the pool "objs" once every
// particle system it watches has finished.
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
    bool bListBuilt_ = false;
};
