// Names of the items of the pool "objs". Each item a scene spawns must exist
// in that scene's pool under exactly this name.
#pragma once

class PoolNames {
public:
    static constexpr const char* POOL = "objs";
    static constexpr const char* BALL = "Ball";
    static constexpr const char* AUTOBALL = "AutoBall";
    static constexpr const char* DISTANCEBALL = "DistanceBall";
    static constexpr const char* EFX_FIREBALL_LEVEL1 = "FireBallInLevel1";
    static constexpr const char* EFX_FIREBALL_LEVEL2 = "FireBallInLevel2";
    static constexpr const char* EFX_CLEARBALL = "ClearBallEFX";
    static constexpr const char* EFX_X5SCORE = "X5ScoreEFX";
    static constexpr const char* EFX_ADSINEFX = "ADSInEFX";
    static constexpr const char* SOUND = "2DSOUND";
    static constexpr const char* UICLICK = "UIClick";
    static constexpr const char* uisShowScoreLv1 = "ShowScoreLv1";
    static constexpr const char* uisShowScoreLv2 = "ShowScoreLv2";
    static constexpr const char* uisShowScoreLv3 = "ShowScoreLv3";
    static constexpr const char* uisShowScoreADS = "ShowScoreLvADS";
    static constexpr const char* uisShowScoreADS_X5 = "ShowScoreLvADS_X5";
    static constexpr const char* uisShowAddBalls = "AddBalls";
};
