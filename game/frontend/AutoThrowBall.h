// The computer player behind the main menu: one ball at a time, from a random
// distance step, the camera framed on the shot, then a fixed lob whose
// strength comes from a distance table, with a little random spread. It never
// reads input and never stops by itself; the ball's end asks for the next one.
//
// Units: positions in world units; forces are impulses in N·s; times in seconds.
#pragma once

#include <array>
#include <vector>

#include "engine/cloth/Cloth.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

class AutoThrowBall : public eng::Component {
public:
    static inline thread_local eng::Ref<AutoThrowBall> _instance;

    // ------------------------------------------------ fields, in declared order
    eng::Transform* transCameraRimPos = nullptr;  // set in the scene: the rim point framed with the shooter
    eng::Ref<eng::Rigidbody> NewBallRigidbody;    // body of the waiting ball
    eng::Ref<eng::Cloth> netCloth;                // set in the scene: the rim's net
    float fOffx = 0;                              // set in the scene: half-width of the aim's spread, world units
    eng::Ref<eng::GameObject> objNewBall;         // the waiting ball; emptied at launch
    eng::Vector3 vecCreateBallPos{0};             // shooting position: x = 35 + startx, y = z = 0
    eng::Vector3 vecEndPosForce{0}, vecStartPosForce{0};
    eng::Vector3 ThrowForce{0};                      // impulse of the next launch (z = 0)
    float power = 1;                                 // strength of the current shot, from the table
    float viewX = 0;                                 // horizontal aim offset: 19.9 + spread
    float viewY = 19.9f;                             // vertical aim offset
    int startx = 0;                                  // distance step of the current shot, 0..49
    std::vector<eng::ClothColliderPair> lstColPair;  // balls the net's cloth reacts to
    // Framing: the part of the screen (viewport, 0..1) the shot is shown in,
    // set by the menu so that it stays clear of the buttons; and the world
    // box of the current shot (the shooter, the whole lob, the rim and its
    // board) that the camera fits into it.
    eng::Rect rectCourtView{0, 0, 1, 1};
    eng::Vector2 vecFrameMin{0}, vecFrameMax{0};

    // ------------------------------------------------ the court's constants
    static constexpr float kStartX = 35;        // shooting x of step 0
    static constexpr int kSteps = 50;           // steps drawn: 0..49
    static constexpr float kLobOffset = 19.9f;  // aim offsets, before the table's factor
    static constexpr float kFirstShotDelay = 0.1f;
    static constexpr float kSizeTweenTime = 0.98f;
    static constexpr float kPanTweenTime = 1.0f;
    static constexpr float kThrowDelay = 0.5f;  // from the aim to the launch
    // Framed beyond the rim point: its board and pole, and the floor a ball
    // rolls on after the basket up to the dead zone behind the hoop (world units).
    static constexpr float kCourtBeyondRim = 10.5f;
    static constexpr float kFrameRoom = 1.0f;  // world units kept around the box (the ball's size and a little air)
    // Strength factors by distance step 0..50 (50 is never drawn).
    static constexpr std::array<float, 51> kPowerTable = {
        1.0f,   1.02f,  1.036f, 1.054f, 1.074f, 1.092f, 1.106f, 1.128f, 1.14f,  1.16f,  1.176f, 1.188f, 1.206f,
        1.224f, 1.24f,  1.255f, 1.27f,  1.282f, 1.3f,   1.31f,  1.325f, 1.34f,  1.355f, 1.37f,  1.385f, 1.395f,
        1.41f,  1.425f, 1.435f, 1.45f,  1.46f,  1.475f, 1.49f,  1.5f,   1.515f, 1.525f, 1.54f,  1.55f,  1.56f,
        1.57f,  1.585f, 1.6f,   1.61f,  1.622f, 1.63f,  1.64f,  1.655f, 1.67f,  1.68f,  1.685f, 1.7f};

    AutoThrowBall();
    void Awake() override;

    void CreateBall();  // by name once at creation, then by each ball's end
    void JSThrow();     // when the camera's pan ends
    void AutoThrow();   // by name, kThrowDelay after the aim
    void ChangePower(int nX);
    // Fits the current shot's box into rectCourtView: tweened as the shot is
    // set up, at once (snap) when the screen changes shape.
    void FrameShot(bool snap);
    // The view's centre height on the play plane that puts the box where it
    // belongs at orthographic size `size` (the camera holds it while it zooms).
    float FrameCentreY(float size) const;
    void AddToCloth(const eng::ClothColliderPair& col);
    void DelToCloth(const eng::ClothColliderPair& col);
};
