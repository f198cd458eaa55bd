// The scene-to-load holder: every scene change that goes through the loading
// screen writes the target's name into STR_LOADSCENE and asks the registered
// holder to load "Loading", which then loads the target.
#pragma once

#include <string>

#include "engine/scene/Scene.h"

class SceneGlobal : public eng::Component {
public:
    // The scene the loading screen loads next; keeps its value across loads.
    static inline std::string STR_LOADSCENE;
    // The registered holder (survives scene loads); empty until one registers.
    static inline eng::Ref<SceneGlobal> _instance;

    // Registers when first enabled: the first holder keeps itself across
    // scene loads; a later copy neither registers nor destroys itself.
    void OnEnable() override;
    // Loads "Loading" synchronously, replacing the loaded scene.
    void LoadLoadScene();

private:
    bool bEnabledOnce_ = false;
};
