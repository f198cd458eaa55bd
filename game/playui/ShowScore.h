// A score pop-up (the five templates "ShowScoreLv1".."ShowScoreLvADS_X5"
// differ in look only): a plus sign and the points, with " x5" or " x10"
// after a multiplied basket, that swells and rises, then goes back to the pool.
#pragma once

#include <string>

#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

class ShowScore : public eng::Component {
public:
    // Set on the template: the world-space text that shows the score and moves.
    eng::Ref<eng::TextMesh> txtScore;
    // Set on the template: what follows the digits (" m" where the pop-up counts metres).
    std::string strUnit;

    static constexpr float kRiseY = 1.2f;  // local y the text rises to, world units
    static constexpr float kRiseSeconds = 0.5f;
    static constexpr float kSwellScale = 1.5f;
    static constexpr float kSwellSeconds = 0.3f;

    void SetPos(eng::Transform* transFl, int nScore, bool bIsLightRed, bool bIsADS);
    void MoveEnd();

    // "+" and the digits, then " x10" when both flags are set, " x5" when one is.
    static std::string ScoreText(int nScore, bool bIsLightRed, bool bIsADS);
};
