// What every play scene builds alike around its own court: the start of the
// scene (long-lived objects, layers, cloth), the settings of the arena,
// camera, hoops and rim volumes read from the scene's tuning, the set-up
// object's shared services and the shared exit-state reporters.
//
// A play scene's tuning struct names its court values alike (kFloorTop,
// kRimRadius, kPass1Half, kCameraTilt...); the templates below read those
// names, so each scene's values stay in its own tuning file.
//
// Units: world units, seconds, degrees where named.
#pragma once

#include <functional>
#include <string>

#include "content/shared/Hoop.h"
#include "content/shared/PlayCourt.h"
#include "engine/pool/Pool.h"
#include "engine/scene/Scene.h"

class GamePublicObjects;

namespace content {

// First of a play scene: the record, the advert manager and the
// scene-to-load holder (so that the scene runs when it is the first one;
// copies from the menu's run stand down by their own rules), the loader that
// reads the record once if no scene has done it, the play layers and the
// cloth system.
void BeginPlayScene(eng::World& world);

// The floor and wall of the arena; the court paint and the banner are each
// scene's own.
template <class Tuning>
ArenaDef PlayArenaDef() {
    ArenaDef d;
    d.floorTop = Tuning::kFloorTop;
    d.floorMinX = Tuning::kFloorMinX;
    d.floorMaxX = Tuning::kFloorMaxX;
    d.floorDepth = Tuning::kFloorDepth;
    d.floorBounciness = Tuning::kFloorBounciness;
    d.wallZ = Tuning::kWallZ;
    return d;
}

// The play camera's rig settings, its parent starting at parentPos.
template <class Tuning>
PlayCameraDef PlayCameraDefOf(eng::Vector3 parentPos) {
    PlayCameraDef d;
    d.parentPos = parentPos;
    d.tilt = Tuning::kCameraTilt;
    d.distance = Tuning::kCameraDistance;
    d.minSize = Tuning::kCameraMinSize;
    d.maxSize = Tuning::kCameraMaxSize;
    d.damping = Tuning::kCameraDamping;
    d.margin = Tuning::kCameraMargin;
    d.offset = Tuning::kCameraOffset;
    return d;
}

// Hoop `n` ("Rim<n>", its board tagged "RimBoard<n>") with its ring centre at `centre`.
template <class Tuning>
HoopDef PlayHoopDef(const std::string& n, eng::Vector3 centre) {
    HoopDef d;
    d.name = "Rim" + n;
    d.boardTag = "RimBoard" + n;
    d.centre = centre;
    d.ringRadius = Tuning::kRimRadius;
    d.ringTube = Tuning::kRimTube;
    d.boardFaceGap = Tuning::kBoardFaceGap;
    d.boardThickness = Tuning::kBoardThickness;
    d.boardHeight = Tuning::kBoardHeight;
    d.boardWidth = Tuning::kBoardWidth;
    d.boardBelowRing = Tuning::kBoardBelowRing;
    d.netHeight = Tuning::kNetHeight;
    d.netBottomRadius = Tuning::kNetBottomRadius;
    d.poleZ = Tuning::kPoleZ;
    d.ringBounciness = Tuning::kRingBounciness;
    d.boardBounciness = Tuning::kBoardBounciness;
    return d;
}

// The volumes a ball reads at a rim, relative to the ring's centre.
struct RimVolumesDef {
    float pass1Half = 0.8f;  // half width (x, z) of the mouth volume
    float pass1Height = 0.3f;
    float pass2Top = -0.45f;  // the net volume spans these y below the ring
    float pass2Bottom = -1.45f;
    float pass2Half = 0.55f;
    float netHeight = 1.75f;    // the net-contact volume is centred half this below the ring
    float addClothHalf = 2.4f;  // net-contact volume half size
};

template <class Tuning>
RimVolumesDef PlayRimVolumesDef() {
    RimVolumesDef d;
    d.pass1Half = Tuning::kPass1Half;
    d.pass1Height = Tuning::kPass1Height;
    d.pass2Top = Tuning::kPass2Top;
    d.pass2Bottom = Tuning::kPass2Bottom;
    d.pass2Half = Tuning::kPass2Half;
    d.netHeight = Tuning::kNetHeight;
    d.addClothHalf = Tuning::kAddClothHalf;
    return d;
}

struct RimVolumes {
    eng::GameObject* pass1 = nullptr;
    eng::GameObject* pass2 = nullptr;
    eng::GameObject* addCloth = nullptr;
};
// Under `root` (the hoop's root), each tagged by its name: "Rim<n>Pass1" in
// the mouth, "Rim<n>Pass2" in the net, "AddClo<n>" around the net.
RimVolumes AddRimVolumes(eng::World& world, const std::string& n, const RimVolumesDef& def, eng::Transform* root);

// The set-up object's shared services, in this order: the "Pools" object
// with the scene's pool (filled by fillPool), then on `setup` PoolsManager,
// GamePublicObjects with the two ball materials (the scene adds its nets,
// boards and lights), CheckIsClickUGUI, an AudioSource and the
// SoundController with the shared sounds.
GamePublicObjects* AddPlayServices(eng::World& world, eng::GameObject* setup,
                                   const std::function<void(eng::ObjectPool&)>& fillPool);

// The "StateReporters" object with the reporters every play scene has
// (GamePlayDatas, DataManager); the scene adds its own.
eng::GameObject* AddPlayStateReporters(eng::World& world);

}  // namespace content
