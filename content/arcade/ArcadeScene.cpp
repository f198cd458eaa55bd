/*
 * Builds the arcade court in code and can later describe it from the live scene.
 * BuildPlayArcadeScene creates the camera, arena, hoops, dead zones and shooting position first,
 * because the thrower and the shared objects are then given pointers to them. The HUD and the
 * state reporters follow, and GameMianManager is attached last. DescribeCourt works the other way:
 * it starts from the ThrowBall instance, follows its rim references and finds child objects by
 * name, so the names given while building are part of the contract. CourtReporter turns that
 * result into JSON.
 */
#include "content/arcade/ArcadeScene.h"

#include <string>

#include "content/arcade/ThrowBallReporter.h"
#include "content/arcade/detail/ArcadeParts.h"
#include "content/shared/CourtArt.h"
#include "content/shared/Hoop.h"
#include "content/shared/PlayCourt.h"
#include "content/shared/PlayScene.h"
#include "content/shared/SceneParts.h"
#include "content/shared/StateReporters.h"
#include "content/sounds/SoundBank.h"
#include "engine/camerarig/CameraRig.h"
#include "engine/physics/Physics.h"
#include "engine/pool/Pool.h"
#include "engine/render/Render.h"
#include "game/arcade/GameMianManager.h"
#include "game/arcade/ThrowBall.h"
#include "game/audio/SoundEFX.h"
#include "game/playui/Rim1ShowScorePos.h"
#include "game/playui/Rim2ShowScorePos.h"
#include "game/playui/Rim3ShowScorePos.h"
#include "game/shared/GamePublicObjects.h"

using namespace eng;
using T = content::arcade::ArcadeTuning;

namespace content::arcade {
namespace {

// Index i holds rim i + 1; BuildRims uses the same offset for object names.
const Vector3 kRims[3] = {T::kRim1, T::kRim2, T::kRim3};

// The "court" part of the exit state: the shooting position and each rim's mouth.
class CourtReporter final : public StateReporter {
public:
    void Describe(nlohmann::ordered_json& out) const override {
        const CourtState s = DescribeCourt(world());
        // Without a valid court the "court" key is left out altogether, not written empty.
        if (!s.valid) return;
        // This reference points into the ordered JSON, which keeps its keys in a vector; adding
        // another key to out while c is in use could leave it dangling.
        auto& c = out["court"];
        c["vecCreateBallPos"] = {s.vecCreateBallPos.x, s.vecCreateBallPos.y, s.vecCreateBallPos.z};
        c["rims"] = nlohmann::ordered_json::array();
        // All three rims are written, closed ones too, so a reader must check "active" before
        // aiming at a mouth.
        for (const CourtState::Rim& r : s.rims)
            c["rims"].push_back(
                {{"index", r.index}, {"active", r.active}, {"mouth", {r.mouth.x, r.mouth.y, r.mouth.z}}});
    }
};

// Starts from the shared arena definition and overrides only what depends on this court's layout.
// The key follows rim 1: 27 + 4 puts it at x = 31.
ArenaDef Arena() {
    ArenaDef d = PlayArenaDef<T>();
    d.wallCentreX = 15;
    d.keyX = T::kRim1.x + 4;
    d.freeThrowX = T::kRim1.x + 8.5f;
    d.threePointX = 35 - 0.6f;
    d.sidelineX = 30;
    // With the wall at z = 14 the banner hangs at 13.7, just on the court's side of it.
    d.bannerPos = {14, 24, T::kWallZ - 0.3f};
    return d;
}

// Plain pointers to the built hoops, with slot i standing for rim i + 1.
struct Rims {
    Hoop hoop[3];
    GameObject* pass1[3] = {};
};

// Builds each hoop under "Hoops" and parents its volumes and pop-up anchor to the hoop's root, so
// moving or deactivating that root takes them along. The number in the names matters:
// DescribeCourt looks up "Rim1Pass1" and "RimBoard1" by text.
Rims BuildRims(World& world) {
    Rims r;
    GameObject* hoops = world.CreateGameObject("Hoops");
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        Hoop h = BuildHoop(world, PlayHoopDef<T>(n, kRims[i]), hoops->transform());
        Transform* root = h.root->transform();

        // The volumes a ball reads, all moving with the hoop.
        r.pass1[i] = AddRimVolumes(world, n, PlayRimVolumesDef<T>(), root).pass1;
        // Measured from the ring centre and including the gap over the board: -0.5 + 3 + 0.3 =
        // 2.8. The power volume is 40 high, so it spans 2.8 to 42.8 above the ring.
        const float boardTop = -T::kBoardBelowRing + T::kBoardHeight + T::kPowerAboveBoard;
        const float faceX = h.boardFaceLocal.x;
        // The centre lies half the depth behind the board's face, so the volume ends at the face
        // and never reaches over the ring's side.
        art::Volume(world, "Powerfull" + n, "Powerfull" + n,
                    {faceX - T::kPowerDepthBehind * 0.5f, boardTop + T::kPowerHeight * 0.5f, 0},
                    {T::kPowerDepthBehind, T::kPowerHeight, 8}, root);

        // Where this rim's pop-ups appear.
        GameObject* anchor = world.CreateGameObject("Rim" + n + "ShowScorePos", root);
        // The offset's negative z brings the pop-ups forward from the play plane, away from the
        // wall at positive z.
        anchor->transform()->SetLocalPosition(T::kScoreAnchorOffset);
        // Each rim has its own component type with its own field, hence three tests instead of one
        // shared line.
        if (i == 0) anchor->AddComponent<Rim1ShowScorePos>()->tranRim1ShowScorePos = anchor->transform();
        if (i == 1) anchor->AddComponent<Rim2ShowScorePos>()->tranRim2ShowScorePos = anchor->transform();
        if (i == 2) anchor->AddComponent<Rim3ShowScorePos>()->tranRim3ShowScorePos = anchor->transform();
        r.hoop[i] = h;
    }
    return r;
}

// Puts the line on a child object of its own, so the thrower can hold several besides the one on
// its own object.
LineRenderer* DottedLine(World& world, const std::string& name, Transform* parent, Color c) {
    auto* line = world.CreateGameObject(name, parent)->AddComponent<LineRenderer>();
    StyleAimLine(line, c);
    return line;
}

}  // namespace

void BuildPlayArcadeScene(World& world) {
    // ------------------------------------------------------------ long-lived objects, layers, cloth
    BeginPlayScene(world);

    // ------------------------------------------------------------ court
    const PlayCamera camera = BuildPlayCamera(world, PlayCameraDefOf<T>({28, 4, 0}));
    camera.rig->gameObject()->AddComponent<TextRoomFraming>();  // the board's own row under the larger text
    BuildArena(world, Arena());
    Rims rims = BuildRims(world);
    // Rims 2 and 3 wait, not shown and not colliding, until they open.
    rims.hoop[1].root->SetActive(false);
    rims.hoop[2].root->SetActive(false);

    // Centred at x = 27 - 100 = -73 and 4 wide, the slab covers -75 to -71, still over the floor,
    // which starts at -140.
    GameObject* deadZone = art::Volume(world, "objDeadZone", "deadZone", {T::kRim1.x - T::kDeadZoneBeyondRim, 0, 0},
                                       T::kDeadZoneSize);
    // The slab behind the shooter is centred at 35 + 10 = 45. The 35 repeats the x of ShootPos
    // below, so the two must change together.
    GameObject* deadZoneBack = art::Volume(world, "objDeadZoneBack", "deadZone", {35 + T::kDeadZoneBackOffset, 0, 0},
                                           T::kDeadZoneSize);

    // ------------------------------------------------------------ shooting position and the advert offer
    GameObject* shootPos = world.CreateGameObject("ShootPos");
    shootPos->transform()->SetPosition({35, 3, 0});
    AdvertOffer offer = BuildAdvertOffer(world, shootPos->transform(), T::kOfferOffset, "x5");
    // Kept for BuildProgressBoard further down, which needs the offer's collider.
    BoxCollider* offerCol = offer.collider;

    // ------------------------------------------------------------ thrower
    GameObject* thrower = world.CreateGameObject("ThrowBall");
    StyleAimLine(thrower->AddComponent<LineRenderer>(), Color(1, 1, 1, 0.95f));
    auto* throwBall = thrower->AddComponent<ThrowBall>();
    // The three lines grow yellower and slightly more transparent in order, from white at 0.95 to
    // 0.85.
    throwBall->lineThree = {DottedLine(world, "LineThree1", thrower->transform(), Color(1, 1, 1, 0.95f)),
                            DottedLine(world, "LineThree2", thrower->transform(), Color(1, 0.92f, 0.5f, 0.9f)),
                            DottedLine(world, "LineThree3", thrower->transform(), Color(1, 0.8f, 0.3f, 0.85f))};
    const AimLineExtras extras = BuildAimLineExtras(world, thrower->transform());
    throwBall->lineNoScore = extras.noScore;
    throwBall->lineCancelFade = extras.cancelFade;
    throwBall->nDotsNum = T::nDotsNum;
    throwBall->nMaxBall = T::nMaxBall;
    throwBall->nEasyBallNum = T::nEasyBallNum;
    throwBall->nFireBallNum = T::nFireBallNum;
    throwBall->nThreeBallNum = T::nThreeBallNum;
    throwBall->nDistanceBallNum = T::nDistanceBallNum;
    throwBall->tranShootpos = shootPos->transform();
    throwBall->objDeadZoneBack = deadZoneBack;
    // DescribeCourt reads these references back as rims 1 to 3 and searches each for children with
    // its own number. Swapping two would make those lookups miss and report the ring's position as
    // the mouth.
    throwBall->objRim1 = rims.hoop[0].root;
    throwBall->objRim2 = rims.hoop[1].root;
    throwBall->objRim3 = rims.hoop[2].root;
    throwBall->objDeadZone = deadZone;
    throwBall->nOpen2RimNum = T::nOpen2RimNum;
    throwBall->nOpen3RimNum = T::nOpen3RimNum;
    throwBall->nStartMove3RimNum = T::nStartMove3RimNum;
    throwBall->nStartMove2RimNum = T::nStartMove2RimNum;
    throwBall->nStartMove1RimNum = T::nStartMove1RimNum;
    auto* throwSound = thrower->AddComponent<SoundEFX>();
    throwSound->AUDIO = {SoundBank::Shared().advertOffer};

    // ------------------------------------------------------------ set-up and shared objects
    GameObject* setup = world.CreateGameObject("GameMianManager");
    // The callback captures the world by reference, so the world must still exist whenever it
    // runs.
    auto* shared = AddPlayServices(world, setup, [&world](ObjectPool& pool) { detail::AddPoolItems(world, pool); });
    // Net, board and lamp fields numbered 1 to 3 take hoops 0 to 2; the first net field carries no
    // number.
    shared->clothNet = rims.hoop[0].net;
    shared->clothNet2 = rims.hoop[1].net;
    shared->clothNet3 = rims.hoop[2].net;
    shared->objLanban1 = rims.hoop[0].board;
    shared->objLanban2 = rims.hoop[1].board;
    shared->objLanban3 = rims.hoop[2].board;
    shared->sprLanban1 = rims.hoop[0].light;
    shared->sprLanban2 = rims.hoop[1].light;
    shared->sprLanban3 = rims.hoop[2].light;
    shared->sprLightOff = art::LampOff();
    shared->sprLightGreen = art::LampGreen();
    shared->sprLightRed = art::LampRed();

    // ------------------------------------------------------------ HUD, board and interface
    // (after the rig: they follow its view)
    detail::BuildProgressBoard(world, offerCol);
    detail::BuildCounters(world);
    detail::BuildInterface(world);

    // ------------------------------------------------------------ state output
    GameObject* state = AddPlayStateReporters(world);
    state->AddComponent<ThrowBallReporter>();
    state->AddComponent<CourtReporter>();

    // Last: the set-up runs when it is first enabled, after every Awake of the scene.
    setup->AddComponent<GameMianManager>();
}

// Takes a snapshot of the current positions, so a rim that has moved is reported where it is now.
CourtState DescribeCourt(World& world) {
    CourtState s;
    ThrowBall* t = ThrowBall::_instance.get();
    // The instance is static and may belong to another world; comparing worlds keeps that
    // thrower's court out of this result, which then stays invalid.
    if (!t || &t->gameObject()->world() != &world) return s;
    s.valid = true;
    s.vecCreateBallPos = t->vecCreateBallPos;
    const Ref<GameObject>* rims[3] = {&t->objRim1, &t->objRim2, &t->objRim3};
    for (int i = 0; i < 3; ++i) {
        CourtState::Rim& r = s.rims[static_cast<size_t>(i)];
        r.index = i;
        GameObject* rim = rims[i]->get();
        // A missing rim keeps its index but stays inactive with a zero mouth, while the court as a
        // whole remains valid.
        if (!rim) continue;
        r.active = rim->activeInHierarchy();
        const std::string n = std::to_string(i + 1);
        Transform* pass1 = rim->transform()->Find("Rim" + n + "Pass1");
        // Falls back to the hoop root's position, the ring centre, when the mouth volume is not
        // found.
        r.mouth = pass1 ? pass1->position() : rim->transform()->position();
        // Half the thickness, 0.15, moves from the board's centre to its face at larger x, where
        // the shooter stands. Without a board the face stays zero.
        if (Transform* board = rim->transform()->Find("RimBoard" + n))
            r.boardFace = board->position() + Vector3(T::kBoardThickness * 0.5f, 0, 0);
    }
    return s;
}

}  // namespace content::arcade
