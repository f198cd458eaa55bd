// The menu's music switch, beside the effects switch (the sound button,
// which stays the effects switch): flips the record's music switch through
// PlayerSettings and shows its state (a cross over the note when off),
// whichever panel changed it last.
#pragma once

#include "engine/ui/UI.h"

class MusicSwitch : public eng::Component {
public:
    // Set in the scene.
    eng::Ref<eng::Button> btnMusic;
    eng::Ref<eng::GameObject> objOff;  // shown while the music is off

    void OnEnable() override;  // first enable: attaches OnClick once
    void Update() override;    // the icon follows the switch
    void OnClick();

private:
    bool bHandlerAttached_ = false;
};
