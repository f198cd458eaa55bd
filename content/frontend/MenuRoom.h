// The court behind the menu: floor, arena wall, one hoop with board, pole,
// holder, ring, net and the volumes a ball reads, dead zones, and the
// orthographic camera under the parent object that the attract-mode thrower
// moves along x; then the computer player itself (AddAttractMode).
//
// Layout (world units, play plane z = 0): shots start at y = 0 from x = 35
// and beyond, towards decreasing x; the rim's mouth (the pass-1 volume's
// centre) is at (10, 1.5), on the line y = x - 8.5 through which the
// attract-mode lobs fall.
#pragma once

#include "engine/cloth/Cloth.h"
#include "engine/pool/Pool.h"
#include "engine/render/Render.h"

namespace content::frontend {

struct CourtDef {
    eng::Vector3 rimMouth{10, 1.5f, 0};  // centre of the pass-1 volume
    float floorTop = -1.5f;              // y of the floor's surface
    float rimRadius = 1.1f;              // ring centre line
    float rimTube = 0.1f;
    eng::Vector3 cameraCentre{16, 3.4f, 0};  // what the camera looks at on the play plane
    float orthographicSize = 6.5f;           // half the view height
    // How far beyond the rim (toward smaller x) the point framed with the
    // shooter lies, world units: the rim itself; the thrower keeps its board
    // and pole in the frame.
    float cameraRimLead = 0;
    // Where the rim's mouth stays on screen as the camera zooms: this share
    // of the view height from its bottom, above the corner buttons.
    float rimHeightOnScreen = 0.28f;
};

struct Court {
    eng::Camera* camera = nullptr;
    eng::Transform* cameraParent = nullptr;
    eng::Transform* cameraRimPos = nullptr;  // the point framed with the shooting position, beyond the rim
    eng::Cloth* net = nullptr;
    eng::MaterialPtr matBallNomal, matBallFailed;
};

// Defines the layers "Ball" and "InOrNoIn" (balls never touch balls) and builds the court.
Court BuildCourt(eng::World& world, const CourtDef& def = {});
// Makes the court's textures (once per process; safe on any thread).
void WarmCourtPictures();

// The attract-mode player of the court: its ball and how it flies.
struct AttractDef {
    // Half-width of the random spread of the aim, world units of the lob's
    // horizontal offset (19.9). Small: 0.03 moves a far shot's landing by
    // about 0.1 units, a little variety that still mostly scores.
    float fOffx = 0.03f;
    // The lobs' table is drawn for mass² × gravity ≈ 29.9 (1.75 kg at 9.81)
    // on exact parabolas; the physics' fixed step lets a ball fall about
    // g dt t / 2 below one (0.2 to 0.4 units at the rim), which a slightly
    // lighter ball makes up: 1.739 kg centres the lobs a touch in front of the ring's middle, away from the board.
    float ballMass = 1.739f;
    float ballRadius = 0.5f;
    float ballBounciness = 0.62f;
    int preload = 2;  // a ball fading out and the next one waiting
};

// Puts the computer player on the court: the pool item "AutoBall" in `pool`
// (the scene's pool "objs"), the thrower "AutoThrowBall" framing the court's
// camera, its exit-state reporter (shots thrown and baskets made), and the
// event bus's InitEventMgr.
void AddAttractMode(eng::World& world, const Court& court, eng::ObjectPool& pool, const AttractDef& def = {});

}  // namespace content::frontend
