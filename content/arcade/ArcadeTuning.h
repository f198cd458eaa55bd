// Every tuning value of the "PlayArcade" scene in one place: the court's
// layout, the hoops, the ball, the thresholds of the run and the camera.
//
// Units: world units (the court is laid out in the x/y play plane at z = 0,
// throws travel toward decreasing x), seconds, degrees where named.
//
// Calibration (proved by tests/scenes/arcade_calibration_test.cpp with real
// throws): the launch speed is 1.32 x the capped drag, so the caps 13, 15 and
// 17 allow 17.2, 19.8 and 22.4 units/s. From the first shooting position
// (x = 35, y = 1.23..5) rim 1 needs at least about 11 units/s, rim 2 about 16
// and rim 3 about 20 at their starting heights; rim 3 stays in reach at any
// height the moving rims take (up to 12). Rim 1 is near enough that a flat,
// fast throw leaves its 0.7 s aiming line ending at or beyond the rim, which
// the bad-ball rule refuses: the near rim rewards a real lob.
#pragma once

#include "engine/core/Core.h"

namespace content::arcade {

inline constexpr const char* kSceneName = "PlayArcade";

struct ArcadeTuning {
    // ------------------------------------------------ court
    static constexpr float kFloorTop = -1.5f;                    // y of the floor's surface (shooting y runs from 0)
    static constexpr float kFloorMinX = -140, kFloorMaxX = 170;  // the floor is longer than any flight
    static constexpr float kFloorDepth = 24;                     // along z
    static constexpr float kWallZ = 14;                          // the arena wall behind the play plane
    static constexpr float kPoleZ = 2.4f;  // poles stand behind the play plane, out of the balls' way

    // ------------------------------------------------ hoops (ring centre = the rim object's position)
    static constexpr eng::Vector3 kRim1{27, 4.5f, 0};
    static constexpr eng::Vector3 kRim2{16, 7.5f, 0};
    static constexpr eng::Vector3 kRim3{5, 10.0f, 0};
    static constexpr float kRimRadius = 1.1f;  // tube centre line; the opening is twice the ball
    static constexpr float kRimTube = 0.1f;
    // The board stands behind the ring (at smaller x). The gap between the
    // ring's far edge and the board face is narrower than the ball, so a
    // ball can wedge there and come to rest, as on a real hoop.
    static constexpr float kBoardFaceGap = 0.8f;  // ring centre line to board face, beyond the ring radius
    static constexpr float kBoardThickness = 0.3f;
    static constexpr float kBoardHeight = 3.0f;     // along y
    static constexpr float kBoardWidth = 4.2f;      // along z
    static constexpr float kBoardBelowRing = 0.5f;  // board bottom below the ring
    // Volumes, relative to the ring centre.
    static constexpr float kPass1Half = 0.8f;  // half width (x, z) of the mouth volume
    static constexpr float kPass1Height = 0.3f;
    static constexpr float kPass2Top = -0.45f;  // the net volume spans these y below the ring
    static constexpr float kPass2Bottom = -1.45f;
    static constexpr float kPass2Half = 0.55f;
    static constexpr float kNetHeight = 1.75f;
    static constexpr float kNetBottomRadius = 0.68f;
    static constexpr float kAddClothHalf = 2.4f;  // net-contact volume half size
    // Power volume: the airspace over and behind the board. A ball that comes
    // back into the rim from there was flung off something, not shot.
    static constexpr float kPowerAboveBoard = 0.3f;
    static constexpr float kPowerHeight = 40;
    static constexpr float kPowerDepthBehind = 6;
    // Dead zones: tall slabs a ball cannot fly over.
    static constexpr eng::Vector3 kDeadZoneSize{4, 200, 40};
    static constexpr float kDeadZoneBeyondRim = 100;  // the thrower's own rule moves it there on each opening
    static constexpr float kDeadZoneBackOffset = 10;  // behind the shooting position (thrower's rule)

    // ------------------------------------------------ ball
    static constexpr float kBallRadius = 0.5f;
    static constexpr float kBallMass = 1;
    static constexpr float kBallBounciness = 0.62f;
    static constexpr float kFloorBounciness = 0.7f;
    static constexpr float kRingBounciness = 0.5f;
    static constexpr float kBoardBounciness = 0.55f;
    static constexpr float fNoScoreLineDistance = 3;  // bad-ball distance of the aiming line to the rim

    // ------------------------------------------------ run thresholds
    static constexpr int nMaxBall = 15;
    static constexpr int nEasyBallNum = 4;
    static constexpr int nFireBallNum = 3;
    static constexpr int nThreeBallNum = 2;
    static constexpr int nDistanceBallNum = 14;  // after rims 2 and 3 are open and all three move
    static constexpr int nOpen2RimNum = 3;
    static constexpr int nOpen3RimNum = 3;
    static constexpr int nStartMove3RimNum = 2;
    static constexpr int nStartMove2RimNum = 2;
    static constexpr int nStartMove1RimNum = 2;
    static constexpr int nDotsNum = 15;
    static constexpr float fADSTime = 25;  // seconds for the advert gauge to rise

    // ------------------------------------------------ camera
    static constexpr float kCameraTilt = 5;       // degrees down, so the floor reads as a floor
    static constexpr float kCameraDistance = 40;  // in front of the play plane
    static constexpr float kCameraMinSize = 10;   // half view height: a full drag (17) always fits
    static constexpr float kCameraMaxSize = 40;
    static constexpr float kCameraDamping = 0.6f;  // seconds to close 95 % of the gap
    static constexpr eng::Vector2 kCameraMargin{0.14f, 0.16f};
    static constexpr eng::Vector2 kCameraOffset{0, 1.5f};

    // ------------------------------------------------ HUD
    static constexpr eng::Vector3 kScoreAnchorOffset{1.2f, 3.0f, -1};  // a rim's pop-ups, from the ring
    static constexpr eng::Vector3 kOfferOffset{3.2f, 3.2f, 0};         // the advert offer, from the ball
};

}  // namespace content::arcade
