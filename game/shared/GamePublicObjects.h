// The scene objects several components share: the nets' cloths, the ball
// materials and the ball's normal colour, the backboards and their lights.
#pragma once

#include "engine/cloth/Cloth.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

class GamePublicObjects : public eng::Component {
public:
    static inline thread_local eng::Ref<GamePublicObjects> _instance;

    // Set in the scene.
    eng::Ref<eng::Cloth> clothNet, clothNet2, clothNet3;           // nets of rims 1, 2, 3 (Distance: clothNet only)
    eng::MaterialPtr matBallNomal;                                 // every ball takes its own copy
    eng::MaterialPtr matBallFailed;                                // worn by failed, fire and advert balls (own copy)
    eng::Ref<eng::GameObject> objLanban1, objLanban2, objLanban3;  // backboards of rims 1, 2, 3
    eng::Ref<eng::SpriteRenderer> sprLanban1, sprLanban2, sprLanban3;  // light sprite on each backboard

    // Set in the scene, optional: the light's symbol for each state, so that
    // off, green and red differ in shape as well as colour (colour-blind
    // players). Empty: the sprite keeps its picture and only its colour changes.
    eng::SpritePtr sprLightOff, sprLightGreen, sprLightRed;

    // Captured by InitPublicObjs from matBallNomal's "_Color".
    eng::Color colBallNomalColor = eng::Colors::white;

    void Awake() override;
    void InitPublicObjs();
};
