// The scene-to-load holder: every scene change that goes through the loading
// screen writes the target's name into STR_LOADSCENE and asks the registered
// holder to load "Loading", which then loads the target.
#pragma once

#include <string>

#include "engine/scene/Scene.h"

class SceneGlobal : public eng::Component {
public:
    // The scene the loading screen loads next; keeps its value across loads.
    static inline thread_local std::string STR_LOADSCENE;
    // The registered holder (survives scene loads); empty until one registers.
    static inline thread_local eng::Ref<SceneGlobal> _instance;

    // A draw 0..99 below this, with an interstitial loaded, shows the
    // interstitial before a scene change that offers one.
    static constexpr int kInterstitialChance = 30;

    // Registers when first enabled: the first holder keeps itself across
    // scene loads; a later copy neither registers nor destroys itself.
    void OnEnable() override;

    // Loads "Loading" synchronously, replacing the loaded scene. A name in
    // STR_LOADSCENE that no scene has is refused here, with one log line, so
    // the player stays where they are instead of on a loading screen that can
    // never finish.
    void LoadLoadScene();

    // The interstitial chance of the leave-game dialog and the end panel:
    // draws Random::Range(0, 100) and, when the draw is below 30 and
    // ADSManager has an interstitial ready, starts showing it. Never waits for
    // the advert; true when one was started.
    static bool InterstitialChance();

    // The contract in one call: writes the target into STR_LOADSCENE, then
    // asks the registered holder to load "Loading". False (and a log line)
    // when no holder is registered or the target is unknown.
    static bool LoadViaLoading(const std::string& sceneName);

private:
    bool bEnabledOnce_ = false;
};
