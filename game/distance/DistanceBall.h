// The Distance ball: records the rim's mouth, the net, and what it touched,
// judges its own basket against the one rim, adds the metres of a basket to
// the run (the only place metres are added), reports basket or miss to the
// Distance thrower, asks once for the next ball and fades back into the pool.
// The steps it shares word for word with the Arcade ball (impact sound,
// fade-out, return to the pool, advert-effect fade) are BallRules'.
//
// Units: positions and distances in world units, times in seconds.
#pragma once

#include <vector>

#include "engine/audio/Audio.h"
#include "engine/cloth/Cloth.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"
#include "game/shared/BallRules.h"

class DistanceBall : public eng::Component {
public:
    // ------------------------------------------------ set on the pool template
    eng::Ref<eng::Rigidbody> thisRigidbody;  // taken from the ball (mass 1) at reset when unset
    eng::Ref<eng::AudioSource> audioSource;  // impact sounds and the launch whoosh play here
    eng::Ref<eng::GameObject> objAdsParticlesParent;   // advert-ball particles carried by the ball
    std::vector<eng::Ref<eng::ParticleSystem>> psADS;  // advert-ball systems
    eng::Ref<eng::TrailRenderer> trailADS;             // trail behind an advert ball
    // Bad-ball distance, world units: with the ball beyond x = 35 as it leaves
    // the net, a basket whose aim line ended closer than this (horizontally)
    // to the net, or beyond it, does not count.
    float fNoScoreLineDistance = 3;

    // ------------------------------------------------ run-time
    // This ball's own copies of the shared ball materials (made at every
    // reset, destroyed when the ball returns to the pool).
    eng::MaterialPtr matNomal, matFailed;

    bool bPass1 = false;      // entered a rim's mouth (before the net)
    bool bPass2 = false;      // then entered "Rim1Pass2"
    bool bFailed = false;
    bool bIsThrow = false;    // launched: the per-step sleep check runs
    bool bCreateNew = false;  // asked for the next ball
    bool bIsClear = true;     // no ring touched
    bool bIsFloor = false;    // bounced on the floor before the mouth
    bool bNoScore = false;    // judged (counted or bad) or failed
    bool bIsAny = false;      // touched ring, board or holder, or crossed a pass volume
    bool bIsLanban1 = false;  // touched the board before the mouth
    bool bIsADSBall = false;
    bool bIsPlayedEFX = false;

    int nFloorCount = 0;
    int nTemp = 0;      // metres of the current basket, as its pop-up shows them
    int nAddMeter = 0;  // working value and result of AddMeter

    float fLastLineX = 99999;      // x of the aim line's last dot at launch
    float fADSTrailTime = 0.5f;    // seconds: the advert trail's length in time
    float fADSTrailAlpha = 0.5647f;

    eng::ClothColliderPair colPair;         // first: the ball's sphere collider
    eng::Color colMatColor = eng::Colors::white;  // body colour; its alpha fades
    eng::Color colADSParticle = eng::Colors::white;
    eng::Color colADSTrail = eng::Colors::white;
    // The "Rim1Pass2" volume entered (a scene object that outlives the flight).
    eng::Ref<eng::GameObject> transNet;

    // The x beyond which the bad-ball test applies, world units.
    static constexpr float kBadBallMinX = 35;

    DistanceBall();

    // ------------------------------------------------ called by the thrower
    void InitLanqiu();
    void SetADSBall();

    // ------------------------------------------------ engine hooks
    void FixedUpdate() override;
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    // ------------------------------------------------ internal, public for tests
    // Metres of one basket (1, 2, 3; advert ball 4 or 8), added to the run;
    // keeps the run's best and the record's best distance.
    int AddMeter(bool bLanban1, bool bClear, bool bFloor);
    void SetFailed();
    void ImmediateFailed();
    void ShowFailed();  // by name, every 0.1 s
    void DelADSEFX();   // by name, every 0.1 s
    void PlayRandomClip(const std::vector<eng::AudioClipPtr>& clips);
    void ShowADSInEFX();
    void FailedClearADSEFX();

private:
    BallRules::TrailLook trailLook_;  // the trail as the template made it
    void Judge(eng::GameObject* volume);
    void EndBall();
    void RequestNextBall();
    void WearMaterial(const eng::MaterialPtr& m);
    void PlaySlot(int nIndex, float fVolum);
};
