// The classic menu ("Menu"): the three mode buttons, the settings panel and
// its sound and inverse-aim switches (both stored as preferences), and the
// way back to the main menu (its button, and the back key).
#pragma once

#include "engine/scene/Scene.h"

namespace eng {
class Toggle;
}

class MenuController : public eng::Component {
public:
    // ---- set in the scene
    eng::Ref<eng::GameObject> panelSettings;
    eng::Ref<eng::Toggle> soundToggle;
    eng::Ref<eng::Toggle> inverseAimToggle;

    void OnEnable() override;
    void Update() override;

    void StartArcadeMode();
    void StartTimeAttackMode();
    void StartDistanceMode();
    void switchSettings();
    // Flips the "sound" preference (anything but 1 counts as off) and sets the master volume.
    void switchSound();
    // Flips the "inverseAim" preference (the name is historical: it is the aim switch).
    void switchShadow();
    // Back to the main menu "Main" through the loading screen.
    void BackToMain();

private:
    bool enabledBefore_ = false;
};
