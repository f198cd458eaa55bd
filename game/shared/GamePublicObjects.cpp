/*
 * Publishes the scene's shared objects through _instance and captures the normal colour that
 * BallRules::RemakeMaterials gives each ball.
 */
#include "game/shared/GamePublicObjects.h"

void GamePublicObjects::Awake() { _instance = this; }

void GamePublicObjects::InitPublicObjs() {
    if (!matBallNomal) {
        eng::Log::Error("game", "GamePublicObjects.InitPublicObjs: null reference (matBallNomal)");
        return;
    }
    colBallNomalColor = matBallNomal->GetColor("_Color");
}
