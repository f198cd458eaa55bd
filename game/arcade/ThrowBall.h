// The Arcade thrower: turns the player's drag into a throw (pointer, aim,
// trajectory lines, the three-ball fan, the advert-offer tap, the launch),
// creates every ball at the shooting position and keeps the supply and the
// special-ball counters, and runs the rim stages, moving rims and backboard
// lights from the basket and miss reports of the balls.
//
// Units: positions and drags in world units of the play camera, forces in
// N·s (applied as impulses), angles in degrees unless named otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/cloth/Cloth.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"
#include "game/play/DragGesture.h"
#include "game/shared/LineFade.h"

class ThrowBall : public DragGesture {
public:
    static inline thread_local eng::Ref<ThrowBall> _instance;

    // ------------------------------------------------ set in the scene
    // Aim and launch.
    std::array<eng::Ref<eng::LineRenderer>, 3> lineThree;  // one trajectory line per ball of a three-ball shot
    // The tail of the preview that lies in the no-score zone of the rim the
    // throw comes down through, drawn apart (hollow red rings) over the
    // line it continues.
    eng::Ref<eng::LineRenderer> lineNoScore;
    // Supply and special balls.
    int nMaxBall = 10;                          // supply at the start of a run and its upper limit
    int nEasyBallNum = 3;                       // misses in a row that earn the easy ball
    int nFireBallNum = 3;                       // swishes that earn a fire ball
    int nThreeBallNum = 3;                      // bank shots that earn a three-ball shot
    int nDistanceBallNum = 5;                   // baskets after which the shooting position starts to move
    eng::Transform* tranShootpos = nullptr;     // shoot-position marker (same scene, never destroyed)
    eng::Ref<eng::GameObject> objDeadZoneBack;  // "deadZone" trigger behind the shooting position
    // Rims.
    eng::Ref<eng::GameObject> objRim1, objRim2, objRim3;  // rims 2 and 3 start inactive
    eng::Ref<eng::GameObject> objDeadZone;                // "deadZone" trigger beyond the furthest open rim
    int nOpen2RimNum = 5;                                 // baskets that open rim 2
    int nOpen3RimNum = 5;                                 // baskets after rim 2 opened that open rim 3
    int nStartMove3RimNum = 3;                            // basket counts that start rim 3, rim 2, rim 1 moving
    int nStartMove2RimNum = 3;
    int nStartMove1RimNum = 3;

    // ------------------------------------------------ run-time: aim and launch
    std::vector<eng::Vector3> ThreeThrowForce;  // impulses of the three balls of a three-ball shot
    // The latest preview ends in the no-score zone of the rim it comes down
    // through (nLineAimRim: 0, 1, 2; -1 none): a basket from it would be a bad ball.
    bool bLineNoScore = false;
    int nLineAimRim = -1;
    float fThreeBallOffY = 0.4f;  // vertical step of the fan, world units
    float fThreeBallOffAngle = 0, fThreeBallAngleOffx = 0, fThreeBallAngleOffy = 0;  // degrees
    eng::Vector3 vecTemp{0};

    // ------------------------------------------------ run-time: supply
    int nHaveBall = 0;                 // balls left
    eng::Vector3 vecCreateBallPos{0};  // shooting position; z always 0
    int nLevelAddX = 0;                // x of the shooting position minus 35, 0..50
    int64_t nInBallCount = 0;          // baskets in this run
    int nNoIn = 0;                     // misses in a row
    bool bNextIsNoIn50 = false;        // the next created ball is the easy ball
    bool bNextIs15 = false;            // the waiting ball is the easy ball
    int nFireBallCount = 0;
    bool bFireBall = false;       // a fire ball is earned and not created yet
    bool bThrowFireBall = false;  // a fire ball is earned and not launched yet
    int nThreeBallCount = 0;
    bool bThreeBall = false;         // a three-ball shot is earned
    bool bShanggeThreeBall = false;  // the balls in play belong to a three-ball shot
    int nShanggeThreeCount = 0;      // balls of that shot that have finished
    std::vector<eng::Ref<eng::GameObject>> objThreeBalls;
    std::vector<eng::Ref<eng::Rigidbody>> ThreeBallsRigidbody;
    // What each net's cloth collides with: the balls inside its trigger.
    std::vector<eng::ClothColliderPair> lstColPair1, lstColPair2, lstColPair3;

    // ------------------------------------------------ run-time: rims and lights
    int64_t nOpenRimBallCount = 0;  // baskets since the last stage change
    bool bOpen2Rim = false, bOpen3Rim = false;
    bool bUiShowMoveRim3 = false, bUiShowMoveRim2 = false, bUiShowMoveRim1 = false;
    bool bIsStartMoveRim = false;
    bool bIsOpenLight = false;
    bool bRim1LightOpen = false, bRim2LightOpen = false, bRim3LightOpen = false;
    bool bRedLightOpen = false;
    int nInLightRedIndex = -1;  // 0, 1, 2 for rims 1, 2, 3; -1 none
    float fTemp = 0;            // last height drawn for a moving rim, world units

    ThrowBall();
    void Awake() override;
    void Update() override;       // pointer step
    void FixedUpdate() override;  // aim step

    // Aim and launch.
    void UpdateTrajectoryThreeBall(eng::Vector3 startPos, eng::Vector3 forceVector, int nIndex);
    void ClearDots() override;
    void InitLine15();
    void InitLine50();  // 100 dots, the name notwithstanding
    void throwBall() override;

    // Supply and special balls.
    void InitThrowBall();
    void CreateBall(bool bIsThreeBall);
    void DelayTimeCreateBall();
    void AddBall(int nAddBallNum);
    void AddFireBallCount();
    void AddThreeBallCount();
    void AddToCloth1(const eng::ClothColliderPair& col);
    void AddToCloth2(const eng::ClothColliderPair& col);
    void AddToCloth3(const eng::ClothColliderPair& col);
    void DelToCloth1(const eng::ClothColliderPair& col);
    void DelToCloth2(const eng::ClothColliderPair& col);
    void DelToCloth3(const eng::ClothColliderPair& col);

    // Rims and lights.
    void BallIn(bool bIsInRedLightRim);
    void BallNoIn();
    void StartMoveRim();
    void SetLanbanLight1Open();
    void SetLanbanLight2Open();
    void SetLanbanLight3Open();
    void CheckLanbanLightOpen();
    void RndOpenLanbanRed();
    void CloseLanban1Light();
    void CloseLanban2Light();
    void CloseLanban3Light();
    void CloseAllLight();

protected:
    void AimStep() override;
    void MarkAdvertBall() override;
    AdvertBoard* Board() const override;

private:
    void AimThreeBalls();
    float DragCap() const override;
    void EndRun();
    void MarkNoScore(eng::LineRenderer* shown, const eng::GameObject* ball, eng::Vector3 start, eng::Vector3 velocity,
                     bool threeBall);
    void Launch(eng::GameObject* ball, eng::Rigidbody* body, eng::Vector3 force);
    void SetupNewBall(eng::GameObject* ball, bool bThreeBallShot);
    void ShootPosAfterIn();
    void ShootPosAfterNoIn();
    void CountNoIn();
    void OpenRim2();
    void OpenRim3();
    void MoveRim(eng::GameObject* rim);
    void LightOpen(int n);
    void LightClose(int n);
    void PulseLight(int n, eng::Color to);
    void SetLightLook(int n, eng::Color color, const eng::SpritePtr& symbol);
    bool* LightFlag(int n);
    eng::SpriteRenderer* LightSprite(int n) const;
};
