// The screen-space interface of a play scene, the same in both modes but for
// its words: the bad-ball notice, the first-game hint, the pause panel, the
// exit button with the leave-game dialog, the bonus notice of the advert ball, the end panel
// and the UIManager that shows them. The mode picks the play panel
// ("PlayUI" or "DistancePlayUI") and the end panel's result.
#pragma once

#include <string>

#include "engine/ui/UI.h"
#include "game/playui/FaildUI.h"

class PauseUI;
class UIManager;

namespace content {

struct PlayInterfaceDef {
    FaildUI::SceneName mode = FaildUI::SceneName::Arcade;
    std::string badBallText = "The line ran into the rim (red rings): no score.\nEnd the line short of the rim";
    std::string hintText = "Drag toward the rim and let go";
    std::string bonusText = "Sink it for x5 points,\nx10 in the red rim";
    std::string resultCaption = "SCORE";  // over the end panel's number
};

struct PlayInterface {
    eng::Canvas* canvas = nullptr;
    UIManager* manager = nullptr;
    FaildUI* endPanel = nullptr;
    PauseUI* pause = nullptr;
};

// Builds it on its own canvas (drawn over the court's world-space HUD).
PlayInterface BuildPlayInterface(eng::World& world, const PlayInterfaceDef& def);

}  // namespace content
