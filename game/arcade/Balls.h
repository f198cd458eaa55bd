// The Arcade ball: records which volumes it crossed and what it hit, judges
// its own basket, computes the points (the only place Arcade points are
// added to the run total), reports basket or miss to the thrower, and fades
// back into the pool when it is done.
//
// Units: positions and distances in world units, times in seconds.
#pragma once

#include <string>
#include <vector>

#include "game/shared/JudgedBall.h"

// What it shares with the Distance ball (contacts, net, floor, failure, the
// advert ball) is JudgedBall's; the three rims, the power volumes, the fire
// ball, the easy ball, the three-ball shot and the points are its own.
class Balls : public JudgedBall {
public:
    // ------------------------------------------------ set on the pool template
    eng::Ref<eng::GameObject> objParticlesParent;   // fire-ball particles carried by the ball
    std::vector<eng::Ref<eng::ParticleSystem>> ps;  // fire-ball systems (start colour fades on failure)

    // ------------------------------------------------ run-time
    bool bIsEasy = false;
    bool bIsSpecialFireBall = false;
    bool bIsLanban2 = false, bIsLanban3 = false;  // rims 2 and 3's boards (rim 1's: bIsLanban1)
    bool bIsThreeBall = false;
    bool bPowerFull1 = false, bPowerFull2 = false, bPowerFull3 = false;
    bool bMoveLanban1 = false, bMoveLanban2 = false, bMoveLanban3 = false;

    int nScore = 0;           // working value and result of the last SetScore
    int nAddBall = 0;         // balls granted by the current basket
    int nLightRedIndex = -1;  // rim index (0..2) of the red rim when created in the light stage; -1 none

    eng::Vector3 vecStartPos{0};  // shooting position the ball was created at
    float fMaxHeight = 0;         // highest y of the centre since launch (never below 0)
    float fDistance = 0;          // start position to the third board, at the basket
    float fRimHigh = 0;           // |start y - pass-2 volume y|, at the basket
    eng::Color colParticle = eng::Colors::white;

    Balls();

    // ------------------------------------------------ called by the thrower
    void InitLanqiu();
    void SetStartPos(eng::Vector3 vecStart);
    void SetLanbanMove(bool bMoveRim1, bool bMoveRim2, bool bMoveRim3);
    void SetLightRedIndex(int nRedLanbanIndex);
    void SetIsEasyBall();
    void SetThreeBall();
    void SetFireBall();
    void SetNoScoreLastPosX(float fLineLastX);
    void SetThrow();
    eng::ClothColliderPair GetColPair() const { return colPair; }

    // ------------------------------------------------ engine hooks
    void FixedUpdate() override;
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;

    // ------------------------------------------------ internal, public for tests
    // Points of one basket; see the scoring rules in Balls.cpp. Adds S x m to
    // the run total, keeps the best, grants balls and advances progress.
    int SetScore(bool bLanban1, bool bLanban2, bool bLanban3, bool bClear, bool bFloor, bool bSpecialFireBall,
                 bool bEasyBall, float fDistanceIn, float fHeight, float fRimH, int nRimIndex);
    void DelFireEFX();  // by name, every 0.1 s
    void ShowFireInEFX();
    void FailedClearFireEFX();

protected:
    void AskNextBall() override;
    void ReportMiss() override;
    void ClearEffectsOnFail() override;
    void TouchBoard(const std::string& boardTag) override;

private:
    void Judge(eng::GameObject* volume, int k);
    bool* PowerFlag(int k);
};
