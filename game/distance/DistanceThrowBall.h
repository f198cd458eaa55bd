// The Distance thrower: turns the player's drag into a throw of the one
// waiting ball (pointer, aim line, advert-offer tap, launch), creates every
// ball at the shooting position, moves that position back after a basket
// and forward after a miss (the strength cap grows with the distance), takes
// the two metres of a miss, re-frames the camera, keeps the net's collider
// list and ends the run when a ball is due with no metres left.
//
// The aiming arithmetic is the Arcade thrower's (ThrowMath); what differs is
// visible here: the cap GamePlayDatas::fDistanceThrowMaxPower, one ball at a
// time, the DistanceBall and DistanceMap.
//
// Units: positions and drags in world units of the play camera, impulses in
// N·s, angles in degrees.
#pragma once

#include <vector>

#include "engine/cloth/Cloth.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"
#include "game/play/DragGesture.h"

class DistanceThrowBall : public DragGesture {
public:
    static inline thread_local eng::Ref<DistanceThrowBall> _instance;

    // ------------------------------------------------ fields, in declared order
    eng::Transform* transRim1ViewPos = nullptr;  // set in the scene: the point at the rim the camera frames
    eng::Ref<eng::GameObject> objDeadZoneBack;   // set in the scene: "deadZone" trigger kept 10 units behind
    eng::Transform* tranShootpos = nullptr;      // set in the scene: shoot-position marker (camera target)
    int nLevelAddX = 0;                          // how far the shooting position has moved back from x = 17: 0..101
    eng::Vector3 vecCreateBallPos{0};            // shooting position: x = 17 + nLevelAddX, z = 0
    bool bOutScreen = false;                     // the latest aim step found the pointer at a screen edge
    std::vector<eng::ClothColliderPair> lstColPair1;  // balls the net's cloth reacts to

    // ------------------------------------------------ the court's constants
    static constexpr float kStartX = 17;       // nearest shooting x
    static constexpr int kMaxLevelAddX = 101;  // furthest: x = 118
    static constexpr float kReframeX = 36;     // from here on the camera re-frames
    static constexpr float kMarkerMinX = 28;   // the marker never comes nearer than this
    static constexpr float kDeadZoneBehind = 10;
    static constexpr float kStartCap = 10;      // drag cap at x = 17
    static constexpr float kCapGrowth = 6.73f;  // cap = nLevelAddX / 6.73 + 10
    static constexpr int kMissMeters = 2;
    static constexpr int kMissStepBack = 4;  // units a miss moves the shooter forward
    static constexpr int kStepPerMeter = 2;  // units a basket moves it back per metre

    DistanceThrowBall();
    void Awake() override;
    void Update() override;       // pointer step
    void FixedUpdate() override;  // aim step

    void InitThrowBall();
    void CreateBall();
    void BallIn(int nAddMeter);
    void BallNoIn();
    void AddToCloth1(const eng::ClothColliderPair& col);
    void DelToCloth1(const eng::ClothColliderPair& col);

    // Aim and launch (internal, public for tests).
    void InitLine15();
    void ClearDots() override;
    void throwBall() override;

protected:
    void AimStep() override;
    void MarkAdvertBall() override;
    AdvertBoard* Board() const override;

private:
    void EndRun();
    void SetCap();  // the cap DragCap reads
    float DragCap() const override;
    void ReframeCamera();
    void PlaySlot(int nIndex, float fVolum);
};
