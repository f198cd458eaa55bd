// Every tuning value of the classic scenes in one place: the court, the
// basket, the ball, the camera and the mode rules' numbers.
//
// Units: world units (the play plane is z = 0, the floor's top at y = 0;
// throws travel toward decreasing x, the basket stands left of every ball),
// kilograms, seconds, degrees where named.
//
// The rules fix the layout: the rim sits 9.51 above its basket's root at
// local x 1.2 (1.9 when the ring bonus doubles it); Arcade and Time-Attack
// balls are placed in a box from x = 0 to x = 20..35 around y = 4; Distance
// balls at x = 2.5 per step of distance, y 3..7. The basket's root is put so
// that the nearest ball (x = 0) is 7 units from the rim: a lob still drops
// into it, and the board does not hang over any ball.
//
// Calibration (proved by tests/scenes/classic_play_test.cpp with real
// throws through the real scenes): with a 1 kg ball and the shooter's power
// of 2.5 N·s per unit of drag, the launch speed is 2.5 x the drag; a 55°
// lob from x = 20 needs about 18 units/s (7 units of drag, well inside the
// view at the zoom for that ball), from the far end of the Distance ladder
// (x = 125) about 36 (14 units of drag in a view 70 units high).
#pragma once

#include "engine/core/Core.h"

namespace content::classic {

inline constexpr const char* kMenuScene = "Menu";
inline constexpr const char* kArcadeScene = "gameArcade";
inline constexpr const char* kTimeAttackScene = "gameTimeAttack";
inline constexpr const char* kDistanceScene = "gameDistance";

struct ClassicTuning {
    // ------------------------------------------------ court
    static constexpr float kFloorTop = 0;
    static constexpr float kFloorMinX = -60, kFloorMaxX = 240;
    static constexpr float kFloorDepth = 24;
    static constexpr float kFloorBounciness = 0.6f;
    static constexpr float kWallZ = 14;
    static constexpr float kWallHeight = 28;  // the changing background colour shows above it when zoomed out

    // ------------------------------------------------ basket (root on the floor)
    static constexpr eng::Vector3 kBasketRoot{-8, 0, 0};
    static constexpr eng::Vector3 kRingLocal{1.2f, 9.51f, 0};  // the rules' own numbers
    static constexpr float kRingRadius = 0.85f;                // tube centre line
    static constexpr float kRingTube = 0.07f;
    static constexpr float kRingBounciness = 0.45f;
    static constexpr float kBoardThickness = 0.3f;
    static constexpr float kBoardHeight = 3.0f;
    static constexpr float kBoardWidth = 3.6f;  // along z
    static constexpr float kBoardBelowRing = 0.45f;
    static constexpr float kBoardBounciness = 0.5f;
    static constexpr float kPoleX = -1.2f;  // local, behind the board
    static constexpr float kPoleZ = 1.6f;   // behind the play plane: it never hides the board
    static constexpr float kNetHeight = 1.3f;
    static constexpr float kNetBottomRadius = 0.5f;
    // The basket's volumes, local to the ring: the mouth just above the ring
    // plane, the net volume inside the net (narrower than the ring's opening
    // minus a ball, so a ball outside the ring never reaches it).
    static constexpr eng::Vector3 kTrigger1Centre{0, 0.15f, 0}, kTrigger1Size{1.3f, 0.3f, 1.3f};
    static constexpr eng::Vector3 kTrigger2Centre{0, -0.85f, 0}, kTrigger2Size{0.9f, 0.7f, 0.9f};

    // ------------------------------------------------ play area
    static constexpr eng::Vector3 kPlayZoneCentre{62, 24, 0}, kPlayZoneSize{160, 70, 20};
    static constexpr float kDeadZoneBehindX = -15;  // behind the pole: a ball over the board
    static constexpr float kDeadZoneBeyondX = 150;  // past the furthest Distance ball
    static constexpr eng::Vector3 kDeadZoneSize{2, 200, 30};
    // Balls at y 3..5: at the closest zoom (a view 8 high) they and the rim fit together.
    static constexpr eng::Vector3 kSpawnBoxCentre{10, 4, 0}, kSpawnBoxSize{20, 2, 1};
    // Where the score pop-ups start, from the rim: beside the net, in view at every zoom.
    static constexpr eng::Vector3 kPopupFromRing{2.6f, -2.2f, 0};

    // ------------------------------------------------ ball and shooter
    static constexpr float kBallRadius = 0.4f;
    static constexpr float kBallMass = 1;
    static constexpr float kBallBounciness = 0.6f;
    static constexpr float kPower = 2.5f;
    static constexpr float kDotSize = 0.32f;

    // ------------------------------------------------ camera
    // The view's centre height on the play plane: at the closest zoom (size 4)
    // it shows y 2.6..10.6, the balls and the rim with its net.
    static constexpr float kCameraY = 6.6f;
    static constexpr float kCameraDistance = 40;  // in front of the play plane
    static constexpr float kCameraTilt = 4;       // degrees down, so the floor reads as a floor
    static constexpr float kCameraStartSize = 8;
    static constexpr float kLeftPivotX = -12.5f;  // held at the view's left edge: the pole stays in view

    // ------------------------------------------------ rules
    static constexpr float kTimeBarMax = 100;  // Time Attack: slider units (20 s of game time)

    // ------------------------------------------------ menu demonstration
    // The demonstration ball's launch (r - 5, r + 9) N·s, r within ±0.3, at
    // 1 kg crosses 3 units above its start on the way down 6.92..6.97 units
    // to the left: the ball starts that far from the menu's rim.
    static constexpr eng::Vector3 kMenuThrowFromRing{6.95f, -3, 0};
};

}  // namespace content::classic
