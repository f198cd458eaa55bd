/*
 * Copies the live thrower's fields into the exit-state JSON under "ThrowBall", reading through the
 * static ThrowBall instance and changing nothing in the game. The keys repeat the field names, so
 * renaming one alters the output that readers see.
 */
#include "content/arcade/ThrowBallReporter.h"

#include "game/arcade/ThrowBall.h"

namespace content {

void ThrowBallReporter::Describe(nlohmann::ordered_json& out) const {
    const ThrowBall* t = ThrowBall::_instance.get();
    // With no thrower the key is absent, which differs from a thrower whose counters are all zero.
    if (!t) return;
    auto& j = out["ThrowBall"];
    j["nHaveBall"] = t->nHaveBall;
    j["nMaxBall"] = t->nMaxBall;
    j["nInBallCount"] = t->nInBallCount;
    j["nNoIn"] = t->nNoIn;
    j["nLevelAddX"] = t->nLevelAddX;
    j["bOpen2Rim"] = t->bOpen2Rim;
    j["bOpen3Rim"] = t->bOpen3Rim;
    j["bUiShowMoveRim1"] = t->bUiShowMoveRim1;
    j["bUiShowMoveRim2"] = t->bUiShowMoveRim2;
    j["bUiShowMoveRim3"] = t->bUiShowMoveRim3;
    j["bIsStartMoveRim"] = t->bIsStartMoveRim;
    j["bIsOpenLight"] = t->bIsOpenLight;
    j["bRim1LightOpen"] = t->bRim1LightOpen;
    j["bRim2LightOpen"] = t->bRim2LightOpen;
    j["bRim3LightOpen"] = t->bRim3LightOpen;
    j["bRedLightOpen"] = t->bRedLightOpen;
    j["nInLightRedIndex"] = t->nInLightRedIndex;
    j["nFireBallCount"] = t->nFireBallCount;
    j["bFireBall"] = t->bFireBall;
    j["nThreeBallCount"] = t->nThreeBallCount;
    j["bThreeBall"] = t->bThreeBall;
    j["bShanggeThreeBall"] = t->bShanggeThreeBall;
    j["bNextIsNoIn50"] = t->bNextIsNoIn50;
    j["bNextIs15"] = t->bNextIs15;
    j["bCanThrow"] = t->bCanThrow;
    j["bIsThrowBall"] = t->bIsThrowBall;
    j["bCanClickADS"] = t->bCanClickADS;
    // Written as a bare array in x, y, z order, the same form CourtReporter uses for this
    // position.
    j["vecCreateBallPos"] = {t->vecCreateBallPos.x, t->vecCreateBallPos.y, t->vecCreateBallPos.z};
}

}  // namespace content
