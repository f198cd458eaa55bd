// Every tuning value of the "Distance" scene in one place: the court's
// layout, the hoop, the ball, the advert light and the camera.
//
// Units: world units (the court is laid out in the x/y play plane at z = 0,
// throws travel toward decreasing x), kilograms, seconds, degrees where named.
//
// Calibration (proved by tests/scenes/distance_calibration_test.cpp with
// real throws): the thrower's ladder runs from x = 17 to x = 118 and its drag
// cap from 10 to about 25, the launch impulse is 1.32 x the capped drag. With
// a ball of mass 1 the launch speed (13.2 to 33 units/s) fits the ladder's
// two ends only: the range grows with the square of the speed while the
// distance grows linearly, so from about x = 23 on a ball launched from the
// floor falls short of a rim near x = 0, by up to 11 units around x = 77
// (the longest throw carries 64 units there, against 75). A ball of 0.75 kg
// leaves with 1.76 x the drag as speed: from every shooting position of the
// ladder, at every height the thrower draws there, a lob within 90 % of the
// cap drops into the ring at 55 degrees or steeper, so every position can
// score and distance is a matter of aim, not of reach.
#pragma once

#include "engine/core/Core.h"

namespace content::distance {

inline constexpr const char* kSceneName = "Distance";

struct DistanceTuning {
    // ------------------------------------------------ court
    // After a basket the next ball can wait at y = 0: the floor's top lies
    // more than a ball radius below, so that ball never starts inside it.
    static constexpr float kFloorTop = -1.5f;
    static constexpr float kFloorMinX = -80, kFloorMaxX = 230;  // longer than any flight
    static constexpr float kFloorDepth = 24;
    static constexpr float kFloorBounciness = 0.7f;
    static constexpr float kWallZ = 14;
    static constexpr float kPoleZ = 2.4f;

    // ------------------------------------------------ hoop (ring centre = the rim object's position)
    // A little above x = 0: the nearest shooting position (x = 17) is 15
    // units away, the furthest (x = 118) 116.
    static constexpr eng::Vector3 kRim{2, 4.2f, 0};
    static constexpr float kRimRadius = 1.1f;
    static constexpr float kRimTube = 0.1f;
    static constexpr float kBoardFaceGap = 0.8f;
    static constexpr float kBoardThickness = 0.3f;
    static constexpr float kBoardHeight = 3.0f;
    static constexpr float kBoardWidth = 4.2f;
    static constexpr float kBoardBelowRing = 0.5f;
    static constexpr float kRingBounciness = 0.5f;
    static constexpr float kBoardBounciness = 0.55f;
    static constexpr float kNetHeight = 1.75f;
    static constexpr float kNetBottomRadius = 0.68f;
    // Volumes, relative to the ring centre.
    static constexpr float kPass1Half = 0.8f;  // half width (x, z) of the mouth volume
    static constexpr float kPass1Height = 0.3f;
    static constexpr float kPass2Top = -0.45f;  // the net volume spans these y below the ring
    static constexpr float kPass2Bottom = -1.45f;
    static constexpr float kPass2Half = 0.55f;
    static constexpr float kAddClothHalf = 2.4f;  // net-contact volume half size
    // The point the camera frames together with the shooting position: the
    // board's back, so the whole hoop stays in view.
    static constexpr eng::Vector3 kRimViewOffset{-2.5f, 0, 0};
    // Dead zones: tall slabs no lob flies over (the highest lob of the
    // ladder peaks about 100 units up).
    static constexpr eng::Vector3 kDeadZoneSize{4, 400, 40};
    static constexpr float kDeadZoneBeyondX = -70;  // past the hoop, before the floor ends

    // ------------------------------------------------ ball
    static constexpr float kBallRadius = 0.5f;
    static constexpr float kBallMass = 0.75f;
    static constexpr float kBallBounciness = 0.62f;
    // Bad-ball distance of the aiming line to the net. The test applies only
    // to a ball leaving the net beyond x = 35; this rim stands at x = 2, so
    // no basket here is ever judged bad.
    static constexpr float fNoScoreLineDistance = 3;
    static constexpr int nDotsNum = 15;

    // ------------------------------------------------ advert light
    static constexpr float fADSTime = 30;  // seconds for the light to rise

    // ------------------------------------------------ camera
    static constexpr float kCameraTilt = 5;
    static constexpr float kCameraDistance = 40;
    static constexpr float kCameraMinSize = 10;  // half view height: the first cap (10) fits twice
    static constexpr float kCameraMaxSize = 60;  // the far end: 120 units between the rim and the ball
    static constexpr float kCameraDamping = 0.6f;
    static constexpr eng::Vector2 kCameraMargin{0.14f, 0.16f};
    static constexpr eng::Vector2 kCameraOffset{0, 1.5f};

    // ------------------------------------------------ HUD
    // The rim's score anchor, from the ring: here only the camera's rim
    // target (the pop-ups rise from the net), set behind the pole so that
    // the whole hoop stays in view.
    static constexpr eng::Vector3 kScoreAnchorOffset{-4.5f, 2.5f, -1};
    static constexpr eng::Vector3 kOfferOffset{3.2f, 3.2f, 0};  // the advert offer, from the ball
};

}  // namespace content::distance
