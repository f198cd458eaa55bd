// The settings panel, the same in the menu and under the pause: a row per
// setting that shows its state and flips it (music, effects, reduced
// motion, larger text, aim style), and Done. It only shows and flips; PlayerSettings
// applies and stores.
#pragma once

#include <functional>

#include "engine/ui/UI.h"

class SettingsUI : public eng::Component {
public:
    // Set in the scene. Create the panel active: it hides itself in Awake.
    eng::Ref<eng::Button> btnMusic, btnSound, btnMotion, btnText, btnAim, btnClose;
    eng::Ref<eng::Label> lblMusic, lblSound, lblMotion, lblText, lblAim;
    // A scene with an aim preference of its own (the classic modes') shows
    // and flips that one instead of the player's pull-back setting.
    std::function<bool()> pullBackShown;
    std::function<void(bool)> setPullBack;
    std::function<void()> onChanged;  // after every flip, for a scene that applies more itself

    void Awake() override;
    void OnEnable() override;  // shows the current values

    void OnMusic();
    void OnSound();
    void OnMotion();
    void OnText();
    void OnAim();
    void OnClose();
    void Refresh();

private:
    void Changed();
    bool PullBack();
};
