// The Arcade ball: records which volumes it crossed and what it hit, judges
// its own basket, computes the points (the only place Arcade points are
// added to the run total), reports basket or miss to the thrower, and fades
// back into the pool when it is done.
//
// Units: positions and distances in world units, times in seconds.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/cloth/Cloth.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"
#include "game/shared/BallRules.h"

class Balls : public eng::Component {
public:
    // ------------------------------------------------ set on the pool template
    eng::Ref<eng::Rigidbody> thisRigidbody;  // taken from the ball (mass 1) at reset when unset
    eng::Ref<eng::AudioSource> audioSource;  // impact sounds (and the launch whoosh) play here
    eng::Ref<eng::GameObject> objParticlesParent;     // fire-ball particles carried by the ball
    eng::Ref<eng::GameObject> objAdsParticlesParent;  // advert-ball particles carried by the ball
    std::vector<eng::Ref<eng::ParticleSystem>> ps;     // fire-ball systems (start colour fades on failure)
    std::vector<eng::Ref<eng::ParticleSystem>> psADS;  // advert-ball systems
    eng::Ref<eng::TrailRenderer> trailADS;             // trail behind an advert ball
    // Bad-ball distance, world units: a basket whose aiming line ended closer
    // than this (horizontally) to the rim does not count.
    float fNoScoreLineDistance = 3;

    // ------------------------------------------------ run-time
    // This ball's own copies of the shared ball materials (made at every
    // reset, destroyed when the ball returns to the pool).
    eng::MaterialPtr matNomal, matFailed;

    bool bPass1 = false;
    bool bPass2 = false;
    bool bFailed = false;
    bool bIsThrow = false;
    bool bCreateNew = false;
    bool bIsClear = true;
    bool bIsFloor = false;
    bool bIsEasy = false;
    bool bIsADSBall = false;
    bool bIsSpecialFireBall = false;
    bool bNoScore = false;
    bool bIsAny = false;
    bool bIsPlayedEFX = false;
    bool bIsLanban1 = false, bIsLanban2 = false, bIsLanban3 = false;
    bool bIsThreeBall = false;
    bool bPowerFull1 = false, bPowerFull2 = false, bPowerFull3 = false;
    bool bMoveLanban1 = false, bMoveLanban2 = false, bMoveLanban3 = false;

    int nFloorCount = 0;
    int nScore = 0;      // working value and result of the last SetScore
    int nTemp = 0;       // score of the current basket, as its pop-up shows it
    int nAddBall = 0;    // balls granted by the current basket
    int nLightRedIndex = -1;  // rim index (0..2) of the red rim when created in the light stage; -1 none

    eng::Vector3 vecStartPos{0};  // shooting position the ball was created at
    float fMaxHeight = 0;         // highest y of the centre since launch (never below 0)
    float fDistance = 0;          // start position to the third board, at the basket
    float fRimHigh = 0;           // |start y - pass-2 volume y|, at the basket
    float fLastLineX = 99999;     // x of the aiming line's last dot at launch
    float fADSTrailTime = 0.5f;   // seconds: the advert trail's length in time
    float fADSTrailAlpha = 0.5647f;

    eng::ClothColliderPair colPair;  // first: the ball's sphere collider
    eng::Color colMatColor = eng::Colors::white;  // body colour; its alpha fades
    eng::Color colParticle = eng::Colors::white;
    eng::Color colADSParticle = eng::Colors::white;
    eng::Color colADSTrail = eng::Colors::white;
    // The pass-2 volume entered last (a scene object that outlives the ball's flight).
    eng::Ref<eng::GameObject> transNet;

    Balls();

    // ------------------------------------------------ called by the thrower
    void InitLanqiu();
    void SetStartPos(eng::Vector3 vecStart);
    void SetLanbanMove(bool bMoveRim1, bool bMoveRim2, bool bMoveRim3);
    void SetLightRedIndex(int nRedLanbanIndex);
    void SetIsEasyBall();
    void SetThreeBall();
    void SetFireBall();
    void SetADSBall();
    void SetNoScoreLastPosX(float fLineLastX);
    void SetThrow();
    eng::ClothColliderPair GetColPair() const { return colPair; }

    // ------------------------------------------------ engine hooks
    void FixedUpdate() override;
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    // ------------------------------------------------ internal, public for tests
    // Points of one basket; see the scoring rules in Balls.cpp. Adds S x m to
    // the run total, keeps the best, grants balls and advances progress.
    int SetScore(bool bLanban1, bool bLanban2, bool bLanban3, bool bClear, bool bFloor, bool bSpecialFireBall,
                 bool bEasyBall, float fDistanceIn, float fHeight, float fRimH, int nRimIndex);
    void SetFailed();
    void ImmediateFailed();
    void ShowFailed();   // by name, every 0.1 s
    void DelFireEFX();   // by name, every 0.1 s
    void DelADSEFX();    // by name, every 0.1 s
    void PlayRandomClip(const std::vector<eng::AudioClipPtr>& clips);
    void ShowFireInEFX();
    void ShowADSInEFX();
    void FailedClearFireEFX();
    void FailedClearADSEFX();

private:
    BallRules::TrailLook trailLook_;  // the trail as the template made it
    void Judge(eng::GameObject* volume, int k);
    void EndBall();
    void RequestNextBall();
    void ReturnToPool();
    void WearMaterial(const eng::MaterialPtr& m);
    void PlaySlot(int nIndex, float fVolum);
    eng::MeshRenderer* BodyRenderer() const;
    bool* PowerFlag(int k);
};
