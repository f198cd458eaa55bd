// What the two judged balls share (the Arcade ball, the Distance ball): the
// record of what the ball touched (ring, board, holder, floor bounces) and
// the contact rules that keep it, the net that slows it or fails a ball
// that came from below, the end of a ball on the floor, the advert ball's
// look and its fade on failure, and the miss reported to the thrower when a
// ball fails before its net. Each ball judges and counts its basket itself.
//
// Units: positions and distances in world units, times in seconds.
#pragma once

#include <string>
#include <vector>

#include "game/shared/BallRules.h"
#include "game/shared/PlayBall.h"

class JudgedBall : public PlayBall {
public:
    // ------------------------------------------------ set on the pool template
    eng::Ref<eng::GameObject> objAdsParticlesParent;   // advert-ball particles carried by the ball
    std::vector<eng::Ref<eng::ParticleSystem>> psADS;  // advert-ball systems
    eng::Ref<eng::TrailRenderer> trailADS;             // trail behind an advert ball
    // Bad-ball distance, world units: a basket whose aiming line ended closer
    // than this (horizontally) to the net does not count.
    float fNoScoreLineDistance = 3;

    // ------------------------------------------------ run-time
    bool bIsClear = true;     // no ring touched
    bool bIsFloor = false;    // bounced on the floor before the mouth
    bool bNoScore = false;    // judged (counted or bad) or failed
    bool bIsAny = false;      // touched ring, board or holder, or crossed a pass volume
    bool bIsLanban1 = false;  // touched rim 1's board before the mouth
    bool bIsADSBall = false;
    bool bIsPlayedEFX = false;
    int nFloorCount = 0;
    int nTemp = 0;               // points or metres of the current basket, as its pop-up shows them
    float fLastLineX = 99999;    // x of the aiming line's last dot at launch
    float fADSTrailTime = 0.5f;  // seconds: the advert trail's length in time
    float fADSTrailAlpha = 0.5647f;
    eng::Color colADSParticle = eng::Colors::white;
    eng::Color colADSTrail = eng::Colors::white;
    // The net volume entered last (a scene object that outlives the ball's flight).
    eng::Ref<eng::GameObject> transNet;

    JudgedBall();

    void OnCollisionEnter(const eng::Collision& collision) override;

    void SetADSBall();
    void ShowADSInEFX();
    void FailedClearADSEFX();
    void DelADSEFX();  // by name, every 0.1 s

protected:
    // The advert look and the shared flags back to a new ball's, then the body.
    void ResetJudged();
    // A rim's mouth (see EnterMouth), which counts as touching.
    void CrossMouth(const std::string& tag);
    // The ball enters a net volume it does not ignore.
    void EnterNetVolume(eng::GameObject* volume);
    // Ends on the floor: fails, then asks for the next ball at once.
    void EndBall();
    void PlaySlot(int nIndex, float fVolum);
    // A basket's effect, once per ball: the particles it carried go, the
    // pool's `effect` shows at the net.
    void PlayBasketEffect(eng::GameObject* carried, const char* effect);

    void OnFailing() override;
    void OnFailingAtOnce() override;
    // The effects a failing ball fades out (the advert ball's).
    virtual void ClearEffectsOnFail();
    // The board touched before the mouth, by the tag of the board's parent.
    virtual void TouchBoard(const std::string& boardTag);
    // The thrower counts a miss.
    virtual void ReportMiss() = 0;

private:
    BallRules::TrailLook trailLook_;  // the trail as the template made it
};
