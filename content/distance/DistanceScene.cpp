#include "content/distance/DistanceScene.h"

#include <algorithm>
#include <string>

#include "content/StateReporter.h"
#include "content/shared/BallParts.h"
#include "content/shared/CourtArt.h"
#include "content/shared/FirstSceneParts.h"
#include "content/shared/Hoop.h"
#include "content/shared/PlayCourt.h"
#include "content/shared/PlayInterface.h"
#include "content/shared/PlayPool.h"
#include "content/shared/PlayScene.h"
#include "content/shared/SceneParts.h"
#include "content/sounds/SoundBank.h"
#include "engine/camerarig/CameraRig.h"
#include "engine/physics/Physics.h"
#include "engine/pool/Pool.h"
#include "engine/render/Render.h"
#include "game/audio/SoundEFX.h"
#include "game/distance/DistanceBall.h"
#include "game/distance/DistanceManager.h"
#include "game/distance/DistanceMap.h"
#include "game/distance/DistanceThrowBall.h"
#include "game/distance/ShowGameMeter.h"
#include "game/playui/Rim1ShowScorePos.h"
#include "game/pools/PoolNames.h"
#include "game/shared/AdvertGauge.h"
#include "game/shared/GamePublicObjects.h"

using namespace eng;
using T = content::distance::DistanceTuning;

namespace content::distance {
namespace {

constexpr Color kDim{0.5f, 0.5f, 0.5f, 1};  // the light's grey while it rises
constexpr Color kLampBack{0.1f, 0.11f, 0.16f, 1};
constexpr Color kLabel{0.85f, 0.88f, 0.95f, 1};

// ------------------------------------------------------------ exit state
// "DistanceThrowBall": the ladder, the run's flags and the advert offer.
class DistanceThrowBallReporter final : public StateReporter {
public:
    void Describe(nlohmann::ordered_json& out) const override {
        const DistanceThrowBall* t = DistanceThrowBall::_instance.get();
        if (!t || &t->gameObject()->world() != &world()) return;
        auto& j = out["DistanceThrowBall"];
        j["nLevelAddX"] = t->nLevelAddX;
        j["power"] = t->power;
        j["bIsPress"] = t->bIsPress;
        j["bIsThrowBall"] = t->bIsThrowBall;
        j["bCanThrow"] = t->bCanThrow;
        j["bCanClickADS"] = t->bCanClickADS;
        j["bIsCreated"] = t->bIsCreated;
        j["fLineLastX"] = t->fLineLastX;
        j["vecCreateBallPos"] = {t->vecCreateBallPos.x, t->vecCreateBallPos.y, t->vecCreateBallPos.z};
    }
};

// "court": the shooting position and the one rim's mouth.
class CourtReporter final : public StateReporter {
public:
    void Describe(nlohmann::ordered_json& out) const override {
        const CourtState s = DescribeCourt(world());
        if (!s.valid) return;
        auto& c = out["court"];
        c["vecCreateBallPos"] = {s.vecCreateBallPos.x, s.vecCreateBallPos.y, s.vecCreateBallPos.z};
        c["rims"] = nlohmann::ordered_json::array();
        c["rims"].push_back({{"index", 0}, {"active", s.active}, {"mouth", {s.mouth.x, s.mouth.y, s.mouth.z}}});
    }
};

// ------------------------------------------------------------ camera
// Keeps the floor near the bottom of the view. The rig centres the view on
// its targets; from far back the view is wide (the width of the court sets
// its size) and centred low, so most of the screen would show the front of
// the floor. This lifts the rig's centre into the spare height, never so far
// that a target leaves the view or the size has to grow. Runs after the rig
// on the same object (the lift shows from the next frame, well inside the
// rig's damping).
class FloorFraming final : public Component {
public:
    Ref<CameraRig> rig;
    float floorTop = 0;        // y of the floor's surface, world units
    float baseOffset = 0;      // the rig's own vertical offset, world units
    float floorShare = 0.14f;  // part of the view height (from the centre down) left below the floor

    void LateUpdate() override {
        CameraRig* r = rig.get();
        Camera* cam = r ? r->camera.get() : nullptr;
        if (!cam) return;
        // A view narrower than the rig's design grows mostly upward already
        // (the rig's grownShareAbove); lifting it too would feed the growth.
        if (r->settings.designAspect > 0 && cam->aspect() < r->settings.designAspect) {
            r->settings.offset.y = baseOffset;
            return;
        }
        const CameraRig::Goal goal = r->ComputeGoal();
        if (!goal.valid) return;
        const Vector3 up = cam->transform()->up();
        const float centre = goal.centre.y - r->settings.offset.y;  // the targets' own centre
        float lowest = centre;
        for (const TargetGroupMember& m : r->targets())
            if (Transform* t = m.transform(); t && t->gameObject()->activeInHierarchy())
                lowest = std::min(lowest, glm::dot(t->position(), up) - m.radius);
        const float size = goal.size;
        const float usable = 1 - 2 * glm::clamp(r->settings.margin.y, 0.0f, 0.45f);
        const float wanted = glm::dot(Vector3(0, floorTop, 0), up) + size * (1 - floorShare) - centre;
        const float room = size * usable - (centre - lowest);  // lift that keeps the lowest target in view
        r->settings.offset.y = std::max(baseOffset, std::min(wanted, room));
    }
};

// ------------------------------------------------------------ court
struct Court {
    Hoop hoop;
    GameObject* pass2 = nullptr;
    Transform* rimViewPos = nullptr;
    GameObject* deadZoneBack = nullptr;
};

Court BuildCourt(World& world) {
    ArenaDef arena = PlayArenaDef<T>();
    arena.wallCentreX = 70;
    arena.wallWidth = 420;
    arena.keyX = T::kRim.x + 4;
    arena.freeThrowX = T::kRim.x + 8.5f;
    arena.threePointX = T::kRim.x + 22;
    arena.sidelineX = (T::kFloorMinX + T::kFloorMaxX) * 0.5f;
    arena.bannerPos = {12, 24, T::kWallZ - 0.3f};
    BuildArena(world, arena);

    // Distance marks on the floor every 20 units from the rim, so the
    // ladder reads as a ladder while the shooter moves back.
    MaterialPtr lineMat = art::Lit({0.97f, 0.96f, 0.92f, 0.55f}, 0.2f);
    const MeshPtr flat = Meshes::Quad(1, 1);
    for (int d = 40; d <= 120; d += 20) {
        const float x = T::kRim.x + static_cast<float>(d);
        art::MeshObject(world, "Mark" + std::to_string(d), flat, lineMat, {x, T::kFloorTop + 0.006f, 0}, {90, 0, 0})
            ->transform()
            ->SetLocalScale({0.14f, 4, 1});
        TextMesh* t = art::TextObject(world, "MarkText" + std::to_string(d), std::to_string(d),
                                      {x, T::kFloorTop + 2.0f, 6}, 2.6f, Color(1, 1, 1, 0.28f), -60);
        t->outlineColor = Color(0, 0, 0, 0);
    }

    Court c;
    c.hoop = BuildHoop(world, PlayHoopDef<T>("1", T::kRim));
    // The board lights are the Arcade's; this board shows none.
    c.hoop.light->gameObject()->SetActive(false);
    Transform* root = c.hoop.root->transform();

    // The volumes the ball reads, all under the hoop.
    c.pass2 = AddRimVolumes(world, "1", PlayRimVolumesDef<T>(), root).pass2;

    // The rim's score anchor (the first camera target) and the point framed with the shooter.
    GameObject* anchor = world.CreateGameObject("Rim1ShowScorePos", root);
    anchor->transform()->SetLocalPosition(T::kScoreAnchorOffset);
    anchor->AddComponent<Rim1ShowScorePos>()->tranRim1ShowScorePos = anchor->transform();
    GameObject* view = world.CreateGameObject("Rim1ViewPos", root);
    view->transform()->SetLocalPosition(T::kRimViewOffset);
    c.rimViewPos = view->transform();

    // Dead zones: past the hoop, and the one the thrower keeps behind the shooter.
    art::Volume(world, "objDeadZone", "deadZone", {T::kDeadZoneBeyondX, 0, 0}, T::kDeadZoneSize);
    c.deadZoneBack = art::Volume(world, "objDeadZoneBack", "deadZone",
                                 {DistanceThrowBall::kStartX + DistanceThrowBall::kDeadZoneBehind, 0, 0},
                                 T::kDeadZoneSize);
    return c;
}

// ------------------------------------------------------------ pool
GameObject* MakeBall(World& w) {
    BallPartsDef def;
    def.name = PoolNames::DISTANCEBALL;
    def.radius = T::kBallRadius;
    def.mass = T::kBallMass;
    def.bounciness = T::kBallBounciness;
    BallParts p = BuildBallParts(w, def);
    auto* ball = p.root->AddComponent<DistanceBall>();
    // Set, so the reset keeps the template's mass.
    ball->thisRigidbody = p.body;
    ball->audioSource = p.audio;
    ball->objAdsParticlesParent = p.advertParent;
    for (ParticleSystem* ps : p.advertPs) ball->psADS.push_back(ps);
    ball->trailADS = p.trail;
    ball->fNoScoreLineDistance = T::fNoScoreLineDistance;
    // Slots: 0 basket, 1 advert-ball basket (played after 0), 2 clean basket.
    const SoundBank& bank = SoundBank::Shared();
    p.root->AddComponent<SoundEFX>()->AUDIO = {bank.basket, bank.basketBonus, bank.basketClean};
    return p.root;
}

void AddPoolItems(ObjectPool& pool) {
    pool.AddItem(PoolNames::DISTANCEBALL, MakeBall, 2);
    AddEffectItem(pool, PoolNames::EFX_CLEARBALL);
    AddEffectItem(pool, PoolNames::EFX_ADSINEFX);
    for (const char* item : {PoolNames::uisShowScoreLv1, PoolNames::uisShowScoreLv2, PoolNames::uisShowScoreADS})
        AddScorePopupItem(pool, item, 1, " m");
    frontend::AddUiSoundItems(pool);
}

// ------------------------------------------------------------ board
TextMesh* Caption(World& w, Transform* parent, const std::string& text, Vector3 pos, float size = 0.55f) {
    TextMesh* t = art::TextObject(w, "Caption", text, pos, size, kLabel, 42, parent);
    t->outlineColor = Color(0, 0, 0, 0);
    return t;
}

// The board at the top of the view: the metre count and the advert light.
DistanceMap* BuildBoard(World& world, BoxCollider* offerCollider) {
    GameObject* root = world.CreateGameObject("DistanceBoard");
    auto* anchor = root->AddComponent<ViewAnchor>();
    anchor->viewport = {0.5f, 1};
    anchor->offset = {0, -2.1f};
    anchor->narrowOffset = {0, -3.15f};  // narrow views: half as big again, still clear of the exit button
    anchor->narrowScale = 1.5f;
    Transform* r = root->transform();
    SpriteRenderer* card = art::SpriteObject(world, "Card", Sprites::RoundedRect(96, 96, 28), {0, 0, 0.05f},
                                             {9.6f, 3.4f}, Color(0.03f, 0.04f, 0.09f, 0.78f), 40, r);
    card->drawMode = SpriteRenderer::DrawMode::Sliced;

    // ------------------------------------------------ metres
    GameObject* meters = world.CreateGameObject("Meters", r);
    meters->transform()->SetLocalPosition({-1.9f, 0, 0});
    Caption(world, meters->transform(), "DISTANCE", {0, 0.95f, 0})->color = art::kAccent;
    GameObject* text = world.CreateGameObject("txt3dMeter", meters->transform());
    text->transform()->SetLocalPosition({0, -0.35f, 0});
    TextMesh* t = text->AddComponent<TextMesh>();
    t->characterSize = 1.5f;
    t->fontSize = 96;
    t->bold = true;
    t->outlineColor = art::kTextOutline;
    t->sortingOrder = 45;
    text->AddComponent<ShowGameMeter>();

    // ------------------------------------------------ advert light
    GameObject* ads = world.CreateGameObject("AdvertLight", r);
    ads->transform()->SetLocalPosition({2.6f, 0, 0});
    Caption(world, ads->transform(), "AD BALL", {0, 0.95f, 0});
    // The track: the light rises along it (local y -6 to -2 of a parent at
    // quarter scale, so 1.2 board units of travel).
    GameObject* track = world.CreateGameObject("Track", ads->transform());
    track->transform()->SetLocalPosition({-0.9f, 0.55f, 0});
    track->transform()->SetLocalScale(Vector3(0.3f));
    SpriteRenderer* rail = art::SpriteObject(world, "Rail", Sprites::RoundedRect(32, 96, 14), {0, -4, 0.01f},
                                             {0.9f, 4.9f}, kLampBack, 41, track->transform());
    rail->drawMode = SpriteRenderer::DrawMode::Sliced;
    GameObject* light = world.CreateGameObject("objADSLight", track->transform());
    light->transform()->SetLocalPosition(AdvertGauge::kStartPos);
    SpriteRenderer* spr = art::SpriteObject(world, "sprADSLight", Sprites::Circle(64), Vector3(0), {1.1f, 1.1f}, kDim,
                                            43, light->transform());
    // The ready state reads without its colour too: a ball with "x4" beside the track.
    art::SpriteObject(world, "BallIcon", Sprites::Circle(64), {0.35f, 0.1f, 0}, {0.7f, 0.7f},
                      Color(0.93f, 0.45f, 0.12f, 1), 42, ads->transform());
    Caption(world, ads->transform(), "x4", {0.35f, -0.6f, 0}, 0.5f)->color = Color(0.55f, 0.8f, 1, 1);

    auto* map = root->AddComponent<DistanceMap>();
    map->objADSLight = light;
    map->sprADSLight = spr;
    map->colliderADS = offerCollider;
    map->fADSTime = T::fADSTime;
    return map;
}

}  // namespace

void BuildDistanceScene(World& world) {
    // ------------------------------------------------------------ long-lived objects, layers, cloth
    BeginPlayScene(world);

    // ------------------------------------------------------------ court
    PlayCamera cam = BuildPlayCamera(world, PlayCameraDefOf<T>({16, 4, 0}));
    auto* floorFraming = cam.parent->gameObject()->AddComponent<FloorFraming>();
    floorFraming->rig = cam.rig;
    floorFraming->floorTop = T::kFloorTop;
    floorFraming->baseOffset = T::kCameraOffset.y;
    Court court = BuildCourt(world);

    // ------------------------------------------------------------ shooting position and the advert offer
    GameObject* shootPos = world.CreateGameObject("ShootPos");
    shootPos->transform()->SetPosition({DistanceThrowBall::kMarkerMinX, 3, 0});
    AdvertOffer offer = BuildAdvertOffer(world, shootPos->transform(), T::kOfferOffset, "+4 m / +8 m clean");

    // ------------------------------------------------------------ thrower
    GameObject* thrower = world.CreateGameObject("DistanceThrowBall");
    StyleAimLine(thrower->AddComponent<LineRenderer>(), Color(1, 1, 1, 0.95f));
    auto* throwBall = thrower->AddComponent<DistanceThrowBall>();
    throwBall->lineCancelFade = BuildAimLineExtras(world, thrower->transform(), /*withNoScore=*/false).cancelFade;
    throwBall->nDotsNum = T::nDotsNum;
    throwBall->transRim1ViewPos = court.rimViewPos;
    throwBall->objDeadZoneBack = court.deadZoneBack;
    throwBall->tranShootpos = shootPos->transform();
    {
        // Slots: 0 basket, 1 miss, 2 advert offer taken.
        const SoundBank& bank = SoundBank::Shared();
        thrower->AddComponent<SoundEFX>()->AUDIO = {bank.basket, bank.miss, bank.advertOffer};
    }

    // ------------------------------------------------------------ set-up and shared objects
    GameObject* setup = world.CreateGameObject("DistanceManager");
    auto* shared = AddPlayServices(world, setup, AddPoolItems);
    shared->clothNet = court.hoop.net;
    shared->objLanban1 = court.hoop.board;

    // ------------------------------------------------------------ board and interface
    // (after the rig: they follow its view)
    BuildBoard(world, offer.collider);
    PlayInterfaceDef ui;
    ui.mode = FaildUI::SceneName::Distance;
    ui.bonusText = "Sink it for 4 metres,\n8 with a clean swish";
    ui.resultCaption = "BEST DISTANCE";
    BuildPlayInterface(world, ui);

    // ------------------------------------------------------------ state output
    GameObject* state = AddPlayStateReporters(world);
    state->AddComponent<DistanceThrowBallReporter>();
    state->AddComponent<CourtReporter>();

    // Last: the set-up runs when it is first enabled, after every Awake of the scene.
    setup->AddComponent<DistanceManager>();
}

CourtState DescribeCourt(World& world) {
    CourtState s;
    DistanceThrowBall* t = DistanceThrowBall::_instance.get();
    if (!t || &t->gameObject()->world() != &world) return s;
    s.valid = true;
    s.vecCreateBallPos = t->vecCreateBallPos;
    if (GameObject* rim = world.Find("Rim1")) {
        s.active = rim->activeInHierarchy();
        Transform* pass1 = rim->transform()->Find("Rim1Pass1");
        s.mouth = pass1 ? pass1->position() : rim->transform()->position();
        if (Transform* board = rim->transform()->Find("RimBoard1"))
            s.boardFace = board->position() + Vector3(T::kBoardThickness * 0.5f, 0, 0);
    }
    return s;
}

}  // namespace content::distance
