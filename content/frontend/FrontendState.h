// What the front end adds to the exit state (--state-out): the menu's icons
// and best lines under "MainUI", and, unless a scene's own reporter wrote
// them, the player record ("DataManager", the seven stored fields) and the
// shared play state ("GamePlayDatas", every field).
#pragma once

#include "content/StateReporter.h"

namespace content::frontend {

class FrontendStateReporter final : public StateReporter {
public:
    bool reportMenu = true;  // false in scenes without the menu
    void Describe(nlohmann::ordered_json& out) const override;
};

}  // namespace content::frontend
