// The aiming and launch rules that every drag-and-release thrower shares
// (the Arcade thrower's single ball, the Distance thrower): the drag turned
// into an impulse, the dotted preview of the flight, the screen-edge guard,
// the advert-offer tap and the launch itself. The throwers keep their own
// state and their differences (cap, ball kind, board); the arithmetic that
// must agree between them lives here once.
//
// Units: positions and drags in world units, impulses in N·s, angles in
// degrees unless named otherwise, times in seconds.
#pragma once

#include <vector>

#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

namespace ThrowMath {

inline constexpr float kDeg2Rad = 0.017453292f;
inline constexpr float kRad2Deg = 57.29578f;
// The impulse is this times the thrower's `power` times the capped drag.
inline constexpr float kForceScale = 1.2f;
// Seconds between two dots of the preview line.
inline constexpr float kDotTimeStep = 0.05f;
// Slightly under 2: the preview runs a little above the real flight, which
// players read as "aim a touch low". Kept on purpose.
inline constexpr float kLineGravityDivisor = 1.98f;
// Share of the viewport at each edge where a drag is dropped.
inline constexpr float kEdgeMargin = 0.03f;
// A press released within this share of the screen height of where it
// began is a tap, not a throw: it costs no ball. About a fingertip's wobble
// on a phone (some 40 pixels at 1920 high); any throw worth the name drags
// several times that.
inline constexpr float kTapMaxDrag = 0.02f;
// Spin given once at launch, continuous-force mode (N·m over one step).
inline constexpr eng::Vector3 kLaunchTorque{0, 0, -300};
// Longest ray of the advert-offer tap, world units.
inline constexpr float kOfferRayLength = 5000;

// The drag from fromPos to toPos in x and y (depth ignored), scaled down to
// `cap` world units when it is longer. A cap of 0 or less allows no strength.
eng::Vector2 CapDrag(eng::Vector3 fromPos, eng::Vector3 toPos, float cap);

// The working values of one preview line, as its last dot left them.
struct TrajectoryWork {
    float velocity = 0;  // launch speed, units/s
    float angle = 0;     // launch direction, degrees from +x
    float timeStep = 0;  // seconds after the last dot
    float dx = 0, dy = 0;
    eng::Vector3 vecDotsPos{0};
};

// Dot i of `dots` (its size is the count) becomes the point t = 0.05 i
// seconds into a flight from startPos with launch velocity `velocity` under
// gravity `gravity` (units/s², its length), z = 0.
TrajectoryWork FillTrajectory(std::vector<eng::Vector3>& dots, eng::Vector3 startPos, eng::Vector3 velocity,
                              float gravity);

// The game is stopped (time scale 0, as under the pause panel): the
// throwers take no pointer input and drop a press in progress.
bool GameStopped(const eng::World& world);

// A press has just started over a user-interface element (the scene's
// CheckIsClickUGUI says so); false when the scene has none.
bool PressStartedOverUi();

// The press from pressPixel to releasePixel (screen pixels) moved less than
// kTapMaxDrag of the screen height.
bool IsTap(const eng::Input& input, eng::Vector2 pressPixel, eng::Vector2 releasePixel);

// A viewport point (0..1) inside the outer 3 % of the screen.
bool AtScreenEdge(eng::Vector3 viewportPoint);

// A ray from the camera through the screen point against the layer "SADS"
// only; true when it hits a collider tagged "ShowADS".
bool TapsAdvertOffer(eng::World& world, const eng::Camera& camera, eng::Vector2 screenPoint, eng::Ray& ray,
                     eng::RaycastHit& hit);

// The waiting ball leaves: no longer kinematic, the impulse, the launch spin
// once, its motion constraints cleared.
void LaunchBody(eng::Rigidbody* body, eng::Vector3 impulse);

// One whoosh of the shared clip bank on the ball's source at volume 1, when
// the sound switch is on.
void PlayLaunchWhoosh(eng::AudioSource* source);

}  // namespace ThrowMath
