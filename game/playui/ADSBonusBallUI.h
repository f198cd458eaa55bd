// The notice shown after the player took the advert ball.
#pragma once

#include "engine/ui/UI.h"

class ADSBonusBallUI : public eng::Component {
public:
    static inline thread_local eng::Ref<ADSBonusBallUI> instance;

    eng::Ref<eng::Button> btnOk;  // set in the scene

    void Awake() override;  // attaches OK, hides the notice
    void ShowAdsBonusBallUI();
    void OnOk();
};
