// The classic shooter (on the object "Shooter"): press anywhere, drag,
// release. The drag times `power` is the impulse given to the waiting ball;
// while dragging a line of dots previews the flight. It keeps every ball it
// ever made and places the first inactive one again when a ball is wanted,
// so balls and dots are made once and reused.
//
// Units: world units of the main camera (z = 0 plane), impulses in N·s,
// angles in degrees unless named otherwise, times in seconds.
#pragma once

#include <array>
#include <vector>

#include "engine/cloth/Cloth.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"

class Shooter : public eng::Component {
public:
    // ---- set in the scene
    eng::Ref<eng::Cloth> net;           // the basket net's cloth
    eng::Prefab TrajectoryPointPrefab;  // one dot (with a SpriteRenderer for its draw order)
    eng::Prefab BallPrefab;             // one ball (with Ball, Rigidbody, SphereCollider)
    float power = 2.5f;                 // impulse per world unit of drag

    // ---- state
    bool inverseAim = false;                       // launch against the drag; from the "inverseAim" preference
    std::vector<eng::Ref<eng::GameObject>> Balls;  // every ball made in this scene, in creation order
    eng::Vector3 mouseStartPos{0};                 // world point where the press began
    eng::Vector2 pressPixel{0};                    // screen point where the press began
    eng::Ref<eng::GameObject> currentBall;         // waiting to be thrown, or last thrown
    eng::Ref<eng::Rigidbody> ballRigidbody;
    bool isPressed = false;
    bool isBallThrown = false;
    eng::Vector3 newBallPosition{0};  // where the next ball goes; written by the mode rules
    // Dots drawn; the mode rules change it. It outlives the scene, so the
    // shooter never sizes its dots by it: it makes kAimDotsMade, the most
    // the rules draw, whatever the scene before left here.
    static inline thread_local int aimDotsNum = 60;
    static constexpr int kAimDotsMade = 60;
    std::vector<eng::Ref<eng::GameObject>> trajectoryPoints;
    std::array<eng::ClothColliderPair, 5> colPair;  // balls the net collides with
    eng::Ref<eng::GameObject> SpawnedObjects;       // container of balls and dots
    eng::Vector3 ThrowForce{0};                     // impulse of the coming launch (z = 0)
    bool needBall = false;                          // a ball is wanted: placed on the next frame
    bool outOfscreen = false;                       // the pointer left the safe area during the drag

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    void spawnBall();
    void PoolBall();
    void addBall();
    void addBallCollider2Net(eng::SphereCollider* collider);
    eng::Vector3 GetRandomRot() const;  // Euler degrees, each a whole number 0..359
    void throwBall();
    eng::Vector2 GetForceFrom(eng::Vector3 fromPos, eng::Vector3 toPos) const;
    // Dot i at t = 0.05 (i + 1) s of a flight from startPos at launch velocity
    // forceVector (units/s), turned along the flight.
    void UpdateTrajectory(eng::Vector3 startPos, eng::Vector3 forceVector);
    void ClearDots();

    static constexpr float kDotTimeStep = 0.05f;             // seconds between dots
    static constexpr float kEdgeMargin = 0.03f;              // viewport share at each edge that cancels a drag
    static constexpr eng::Vector3 kLaunchTorque{0, 0, -30};  // continuous-force mode, N·m over one step

private:
    int DotsToDraw() const;  // aimDotsNum limited to the dots that exist
};
