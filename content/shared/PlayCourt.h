// The parts of a play court that both play scenes build the same way: the
// layers and their collision matrix, the arena (plank floor with court
// paint, the lit wall behind, the accent stripe and the arena's name), the
// orthographic play camera under the parent the rig moves, the dotted aim
// line and the advert offer that waits beside the ball.
//
// Units: world units (the play plane is z = 0, throws travel toward
// decreasing x), seconds, degrees where named.
#pragma once

#include <string>

#include "engine/camerarig/CameraRig.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

class LineFade;
class ShowADS;

namespace content {

// "Ball", "InOrNoIn" and "SADS": balls never touch balls (the balls of a
// three-ball shot start at one point), a judged or failed ball ("InOrNoIn")
// still collides with the court, the advert offer ("SADS") is for the tap's
// ray only.
void DefinePlayLayers(eng::World& world);

struct ArenaDef {
    float floorTop = -1.5f;                   // y of the floor's surface
    float floorMinX = -140, floorMaxX = 170;  // longer than any flight
    float floorDepth = 24;                    // along z
    float floorBounciness = 0.7f;
    float wallZ = 14;  // the wall behind the play plane
    float wallCentreX = 15, wallWidth = 320, wallHeight = 120;
    float keyX = 31;            // centre of the painted key in front of the hoop
    float freeThrowX = 35.5f;   // the free-throw line
    float threePointX = 34.4f;  // the three-point line's foot
    float sidelineX = 30;       // centre of the sideline along the floor
    eng::Vector3 bannerPos{14, 24, 13.7f};
};
// The floor is the "floor" collider; the rest is picture.
void BuildArena(eng::World& world, const ArenaDef& def);

struct PlayCameraDef {
    eng::Vector3 parentPos{28, 4, 0};  // where the rig's object starts
    float tilt = 5;                    // degrees down, so the floor reads as a floor
    float distance = 40;               // in front of the play plane
    float minSize = 10, maxSize = 40;  // orthographic size limits of the rig (half view height)
    float damping = 0.6f;              // seconds to close 95 % of the gap
    eng::Vector2 margin{0.14f, 0.16f};
    eng::Vector2 offset{0, 1.5f};
};
struct PlayCamera {
    eng::Transform* parent = nullptr;  // carries the camera's position; the rig and the tweens move it
    eng::CameraRig* rig = nullptr;
    eng::Camera* camera = nullptr;
};
// The rig with VCamController on the parent; the camera (tagged
// "MainCamera") with CameraController and the audio listener under it.
PlayCamera BuildPlayCamera(eng::World& world, const PlayCameraDef& def);

// The aiming preview's look: round dots that fade toward the end; disabled
// until the first aim.
void StyleAimLine(eng::LineRenderer* line, eng::Color c);

// The preview's two companions under `parent`: "LineNoScore", the tail in
// a rim's no-score zone as hollow red rings (shape and colour both differ
// from the white dots), and "LineCancelFade", the ghost that fades a
// preview the screen edge called off. Both start disabled; the no-score
// tail only where the bad-ball rule can apply (withNoScore).
struct AimLineExtras {
    eng::LineRenderer* noScore = nullptr;
    LineFade* cancelFade = nullptr;
};
AimLineExtras BuildAimLineExtras(eng::World& world, eng::Transform* parent, bool withNoScore = true);

struct AdvertOffer {
    ShowADS* showAds = nullptr;
    eng::BoxCollider* collider = nullptr;  // the tap target, tagged "ShowADS" on "SADS"
};
// The advert offer beside the waiting ball, under `parent` (the shoot-position
// marker), `offset` from it: a blue disc with "AD" and `badge`, bobbing while
// the offer stands.
AdvertOffer BuildAdvertOffer(eng::World& world, eng::Transform* parent, eng::Vector3 offset, const std::string& badge);

}  // namespace content
