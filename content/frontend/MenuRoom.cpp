#include "content/frontend/MenuRoom.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "content/StateReporter.h"
#include "content/shared/BallParts.h"
#include "content/shared/CourtArt.h"
#include "content/shared/FrontendArt.h"
#include "engine/physics/Physics.h"
#include "game/events/InitEventMgr.h"
#include "game/frontend/AutoBall.h"
#include "game/frontend/AutoThrowBall.h"
#include "game/pools/PoolNames.h"

using namespace eng;

namespace content::frontend {
namespace {

using art::Hash;
using art::Lit;
using art::MeshObject;
using art::TiledBox;
using art::Volume;

// The menu's court keeps textures of its own: smaller, broader planks,
// a plainer wall and a smaller board.
// Planks along u with a tone per plank, grain and darker seams. Made once per process.
std::shared_ptr<const Image2D> WoodTexture() {
    static const std::shared_ptr<const Image2D> tex = [] {
        const int w = 256, h = 128, plankH = 16;
        auto img = Image2D::Create(w, h);
        const Color base{0.80f, 0.55f, 0.32f, 1};
        for (int y = 0; y < h; ++y) {
            const int plank = y / plankH;
            const int offset = static_cast<int>(Hash(plank, 7) * w);
            for (int x = 0; x < w; ++x) {
                const int px = (x + offset) % w;
                float tone = 0.9f + 0.16f * Hash(plank, px / 128);
                tone += 0.04f * std::sin(px * 0.18f + 6 * Hash(plank, 3)) + 0.03f * (Hash(px, y) - 0.5f);
                const bool seam = (y % plankH) == 0 || (px % 128) == 0;
                Color c = base * (seam ? 0.72f : tone);
                c.a = 1;
                img->SetPixel(x, y, c);
            }
        }
        return img;
    }();
    return tex;
}

// The arena's length along x and its left end, world units: wide enough
// that the view of the farthest shot, on any screen up to about 7:1, ends
// inside it (the view reaches past the framed shot under the buttons). The
// light bands and beams come every 14 units from 7 past the left end.
constexpr float kArenaLength = 364, kArenaLeft = -124;
constexpr float kArenaMiddle = kArenaLeft + kArenaLength / 2;

// The arena wall: a deep blue gradient, soft vertical light bands from the
// ceiling and a dark padded band at the foot. u spans the arena's length.
std::shared_ptr<const Image2D> WallTexture() {
    static const std::shared_ptr<const Image2D> tex = [] {
        const int w = 1024, h = 128;
        const float unitsX = kArenaLength, unitsY = 44;
        auto img = Image2D::Create(w, h);
        const Color bottom{0.13f, 0.12f, 0.2f, 1}, top{0.04f, 0.05f, 0.11f, 1}, pad{0.08f, 0.09f, 0.16f, 1};
        const Vector3 light{1, 0.96f, 0.88f};
        for (int y = 0; y < h; ++y) {
            const float wy = (y + 0.5f) / h * unitsY;  // above the wall's foot
            const float down = std::pow(std::clamp(wy / 40.0f, 0.0f, 1.0f), 1.4f);
            for (int x = 0; x < w; ++x) {
                const float wx = (x + 0.5f) / w * unitsX;
                if (wy < 2.2f) {
                    img->SetPixel(x, y, pad * (0.85f + 0.15f * wy / 2.2f));
                    continue;
                }
                Color c = glm::mix(bottom, top, std::clamp((wy - 2.2f) / 38.0f, 0.0f, 1.0f));
                // A light band every 14 units, alternately wider.
                const float phase = std::fmod(wx, 14.0f) - 7.0f;
                const float halfWidth = (static_cast<int>(wx / 14.0f) % 2) ? 2.6f : 2.0f;
                const float u = phase / halfWidth;
                const float glow = std::exp(-u * u * 2.0f) * down * 0.16f;
                img->SetPixel(x, y, Color(Vector3(c) + light * glow, 1));
            }
        }
        return img;
    }();
    return tex;
}

// An arena light's beam: a glow strongest at the lamp, fading down the beam
// and softly to both edges. White; the material gives it its warmth.
std::shared_ptr<const Image2D> BeamTexture() {
    static const std::shared_ptr<const Image2D> tex = [] {
        const int w = 32, h = 64;
        auto img = Image2D::Create(w, h);
        for (int y = 0; y < h; ++y) {
            // Rows run bottom to top; v runs down the beam (0 at the lamp).
            const float v = 1 - (y + 0.5f) / h;
            // A short fade in at the lamp, so the roof line shows no hard edge.
            const float along = std::pow(1 - v, 1.3f) * std::clamp(v / 0.04f, 0.0f, 1.0f);
            for (int x = 0; x < w; ++x) {
                const float u = (x + 0.5f) / w;
                const float across = std::pow(std::sin(u * glm::pi<float>()), 1.5f);
                img->SetPixel(x, y, Color(1, 1, 1, along * across));
            }
        }
        return img;
    }();
    return tex;
}

// White board face with a black frame and the target square above the rim.
std::shared_ptr<const Image2D> BoardTexture() {
    static const std::shared_ptr<const Image2D> tex = art::MakeBoardTexture({192, 128, 9, 36, 16, 70, 5, 0.95f, 0.04f});
    return tex;
}

// Holds the view's height while the attract-mode thrower zooms: the shot's
// box stays where the thrower frames it (in the part of the screen the menu
// leaves free), so the flight never drifts behind a button mid-zoom. Before
// the first shot, the rim is held at one height of the view.
class CameraRimHold final : public Component {
public:
    float heldY = 0;            // world y kept at that height of the view
    float heldFraction = 0.5f;  // of the view height, from its bottom

    void LateUpdate() override {
        Camera* cam = GetComponent<Camera>();
        if (!cam) return;
        Vector3 p = transform()->localPosition();
        const AutoThrowBall* thrower = AutoThrowBall::_instance.get();
        const bool framed = thrower && thrower->vecFrameMax != thrower->vecFrameMin;
        const float middle = framed ? thrower->FrameCentreY(cam->orthographicSize)
                                    : heldY + (1 - 2 * heldFraction) * cam->orthographicSize;
        // Tilted 5 degrees down from 40 units in front: the view's middle on
        // the play plane sits 40 tan 5° = 3.5 below the camera.
        p.y = middle + 3.5f;
        transform()->SetLocalPosition(p);
    }
};

}  // namespace

void WarmCourtPictures() {
    WoodTexture();
    WallTexture();
    BeamTexture();
    BoardTexture();
    art::BallTexture();
}

// Lamp to court, world units: the lamps hang on the roof line, the wall's top.
constexpr float kBeamLength = 44;

Court BuildCourt(World& world, const CourtDef& def) {
    Court court;
    // ------------------------------------------------------------ layers
    const int ball = world.DefineLayer("Ball");
    const int judged = world.DefineLayer("InOrNoIn");
    auto& physics = world.System<PhysicsWorld>();
    physics.IgnoreLayerCollision(ball, ball);
    physics.IgnoreLayerCollision(ball, judged);
    physics.IgnoreLayerCollision(judged, judged);

    // ------------------------------------------------------------ camera
    GameObject* camParent = world.CreateGameObject("CameraParent");
    camParent->transform()->SetPosition({def.cameraCentre.x, 0, 0});
    GameObject* camObj = world.CreateGameObject("Main Camera", camParent->transform());
    camObj->SetTag("MainCamera");
    // Tilted 5 degrees down, so the floor reads as a floor: 40 units ahead the
    // view centre sits 40 tan 5° = 3.5 below the camera.
    camObj->transform()->SetLocalPosition({0, def.cameraCentre.y + 3.5f, -40});
    camObj->transform()->SetLocalEulerAngles({5, 0, 0});
    auto* cam = camObj->AddComponent<Camera>();
    auto* hold = camObj->AddComponent<CameraRimHold>();
    hold->heldY = def.rimMouth.y;
    hold->heldFraction = def.rimHeightOnScreen;
    cam->orthographic = true;
    cam->orthographicSize = def.orthographicSize;
    cam->backgroundColor = Color(0.05f, 0.05f, 0.10f, 1);
    cam->farClipPlane = 200;
    court.camera = cam;
    court.cameraParent = camParent->transform();

    // ------------------------------------------------------------ arena
    const float y0 = def.floorTop;
    MaterialPtr wallMat = Material::Create(ShaderKind::Unlit, Colors::white, "Wall");
    wallMat->mainTexture = WallTexture();
    MeshObject(world, "Wall", Meshes::Quad(kArenaLength, 44), wallMat, {kArenaMiddle, y0 + 22, 9});
    MeshObject(world, "AccentStripe", Meshes::Quad(kArenaLength, 0.14f),
               Material::Create(ShaderKind::Unlit, kAccent * 0.8f), {kArenaMiddle, y0 + 2.25f, 8.9f});
    // Arena lights: a beam from the roof onto the court over each of the
    // wall's light bands (every 14 units), fanning a little, in front of the
    // wall and behind everything on the court.
    MaterialPtr beamMat = Material::Create(ShaderKind::Transparent, Color(1, 0.93f, 0.8f, 0.2f), "LightBeam");
    beamMat->mainTexture = BeamTexture();
    const MeshPtr beam = Meshes::LightBeam(kBeamLength, 1.2f, 7);
    // Blended before everything on the court too (the balls' trails come at
    // -1): the trail of a ball passing before a beam shows over it, and a
    // still beam stays in the still picture while the trail is drawn live.
    for (int k = 0; k < static_cast<int>(kArenaLength / 14); ++k)
        MeshObject(world, "ArenaLight", beam, beamMat, {kArenaLeft + 7 + 14.0f * k, y0 + kBeamLength, 8.6f},
                   {0, 0, k % 2 ? 5.0f : -5.0f})
            ->GetComponent<MeshRenderer>()
            ->sortingOrder = -10;

    // Under the floor's front edge, the dark padded front of the court, so a
    // wide view never looks under the court.
    MeshObject(world, "CourtFront", Meshes::Quad(kArenaLength, 40),
               Material::Create(ShaderKind::Unlit, {0.06f, 0.065f, 0.12f, 1}), {kArenaMiddle, y0 - 2 - 20, -9.02f});
    MeshObject(world, "CourtFrontStripe", Meshes::Quad(kArenaLength, 0.12f),
               Material::Create(ShaderKind::Unlit, kAccent * 0.6f), {kArenaMiddle, y0 - 2.35f, -9.04f});
    MaterialPtr wood = Lit({0.92f, 0.9f, 0.88f, 1}, 0.18f);
    wood->mainTexture = WoodTexture();
    // Boards 10 units long.
    GameObject* floor = MeshObject(world, "floor", TiledBox({kArenaLength, 2, 18}, {kArenaLength / 10, 2}), wood,
                                   {kArenaMiddle, y0 - 1, 0});
    floor->SetTag("floor");
    floor->AddComponent<BoxCollider>(Vector3(kArenaLength, 2, 18))->SetMaterial(PhysicMaterial{0.62f, 0.5f, 0.5f});
    // Court paint: the key under the hoop, the free-throw line, the three-point arc's foot, the centre line.
    const MeshPtr flat = Meshes::Quad(1, 1);
    MaterialPtr paint = Material::Create(ShaderKind::Lit, {0.55f, 0.14f, 0.07f, 0.55f});
    MaterialPtr lineMat = Lit({0.97f, 0.96f, 0.92f, 1}, 0.2f);
    const float keyEnd = def.rimMouth.x + 12;
    MeshObject(world, "Key", flat, paint, {(def.rimMouth.x - 3 + keyEnd) * 0.5f, y0 + 0.004f, 0}, {90, 0, 0})
        ->transform()
        ->SetLocalScale({keyEnd - def.rimMouth.x + 3, 7, 1});
    MeshObject(world, "FreeThrowLine", flat, lineMat, {keyEnd, y0 + 0.006f, 0}, {90, 0, 0})
        ->transform()
        ->SetLocalScale({0.2f, 7, 1});
    MeshObject(world, "ThreePointLine", flat, lineMat, {def.rimMouth.x + 22, y0 + 0.006f, 0}, {90, 0, 0})
        ->transform()
        ->SetLocalScale({0.2f, 15, 1});
    MeshObject(world, "CentreLine", flat, lineMat, {def.rimMouth.x + 50, y0 + 0.006f, 0}, {90, 0, 0})
        ->transform()
        ->SetLocalScale({0.2f, 15, 1});
    MeshObject(world, "Sideline", flat, lineMat, {kArenaMiddle, y0 + 0.006f, -7.6f}, {90, 0, 0})
        ->transform()
        ->SetLocalScale({kArenaLength, 0.2f, 1});

    // ------------------------------------------------------------ hoop
    const Vector3 ring = def.rimMouth + Vector3(0, 0.2f, 0);  // ring plane just above the mouth volume
    const float boardX = ring.x - def.rimRadius - 0.55f;
    const Vector3 boardCentre{boardX, ring.y + 1.0f, 0};
    MaterialPtr dark = Lit({0.2f, 0.21f, 0.24f, 1}, 0.5f);
    const float poleX = boardX - 3.2f, poleTop = boardCentre.y + 0.6f;
    GameObject* pole = MeshObject(world, "pole", Meshes::Cylinder(0.35f, poleTop - y0, 24), dark,
                                  {poleX, (poleTop + y0) * 0.5f, 1.2f});
    pole->SetTag("pole");
    pole->AddComponent<CapsuleCollider>(0.35f, poleTop - y0, 1);
    MeshObject(world, "PoleBase", Meshes::Box({2.0f, 0.6f, 2.0f}), dark, {poleX, y0 + 0.3f, 1.2f});
    GameObject* holder = MeshObject(world, "holder", Meshes::Box({3.1f, 0.3f, 0.3f}), dark,
                                    {(poleX + boardX) * 0.5f, poleTop - 0.25f, 0.6f});
    holder->SetTag("holder");
    holder->AddComponent<BoxCollider>(Vector3(3.1f, 0.3f, 0.3f));

    // The board: a thin wall across the shot's path (its collider is not
    // turned, so balls stay in the play plane); the picture is turned so its
    // face shows from the side.
    GameObject* boardRoot = world.CreateGameObject("RimBoard1");
    boardRoot->SetTag("RimBoard1");
    boardRoot->transform()->SetPosition(boardCentre);
    GameObject* boardCol = world.CreateGameObject("board", boardRoot->transform());
    boardCol->SetTag("board");
    boardCol->AddComponent<BoxCollider>(Vector3(0.3f, 2.4f, 3.4f));
    MaterialPtr boardMat = Lit(Colors::white, 0.7f);
    boardMat->mainTexture = BoardTexture();
    MeshObject(world, "BoardFace", Meshes::Box({3.4f, 2.4f, 0.12f}), boardMat, {0, 0, 0}, {0, -72, 0},
               boardRoot->transform());

    MaterialPtr rimMat = Lit({0.93f, 0.27f, 0.08f, 1}, 0.8f);
    GameObject* rim = MeshObject(world, "Rim1", Meshes::Torus(def.rimRadius, def.rimTube, 48, 12), rimMat, ring);
    rim->SetTag("ring");
    rim->AddComponent<MeshCollider>(CollisionMesh::Torus(def.rimRadius, def.rimTube, 32, 10));
    MeshObject(world, "RimBracket", Meshes::Box({0.6f, 0.14f, 0.3f}), rimMat, {boardX + 0.4f, ring.y, 0});

    GameObject* net = world.CreateGameObject("Net1");
    net->transform()->SetPosition(ring - Vector3(0, 0.03f, 0));
    ClothDef netDef;
    netDef.topRadius = def.rimRadius;
    netDef.bottomRadius = def.rimRadius * 0.6f;
    netDef.height = def.rimRadius * 1.6f;
    netDef.rings = 6;
    netDef.segments = 14;
    court.net = net->AddComponent<Cloth>(netDef);
    auto* netDraw = net->AddComponent<ClothRenderer>();
    netDraw->lineWidth = 0.06f;
    netDraw->color = Color(0.97f, 0.97f, 0.97f, 0.95f);
    netDraw->fillColor = Color(1, 1, 1, 0.06f);

    // ------------------------------------------------------------ volumes
    const float r = def.rimRadius;
    Volume(world, "Rim1Pass1", "Rim1Pass1", def.rimMouth, {r * 1.5f, 0.3f, r * 1.5f});
    // The net's volume sits where a lob that fell through the ring at about
    // 45 degrees is one ring radius lower: shifted toward the board, and wide
    // enough for any line through the ring (the cloth only shows the ball
    // passing; the ball's drag in this volume is what slows it in the net).
    Volume(world, "Rim1Pass2", "Rim1Pass2", def.rimMouth - Vector3(r * 0.65f, r * 0.9f, 0), {r * 1.3f, 0.3f, r * 1.0f});
    Volume(world, "AddClo1", "AddClo1", def.rimMouth - Vector3(0, r * 0.5f, 0), {r * 3.2f, r * 3.2f, r * 3.2f});
    // Dead zones: behind the hoop, and past the far end of the court.
    Volume(world, "objDeadZoneBack", "deadZone", {poleX - 8, y0 + 10, 0}, {6, 30, 20});
    Volume(world, "objDeadZone", "deadZone", {110, y0 + 10, 0}, {6, 30, 20});
    // A ball the ring knocks out of the play plane rolls along z: low walls
    // at the floor's sides keep it on the court (nothing to see from the
    // side), and a dead zone under the floor catches whatever still leaves.
    for (float side : {-1.0f, 1.0f}) {
        GameObject* wall = world.CreateGameObject(side < 0 ? "CourtSideNear" : "CourtSideFar");
        wall->transform()->SetPosition({kArenaMiddle, y0 + 2, side * 8.75f});
        wall->AddComponent<BoxCollider>(Vector3(kArenaLength, 4, 0.5f));
    }
    Volume(world, "objDeadZoneBelow", "deadZone", {kArenaMiddle, y0 - 12, 0}, {kArenaLength + 160, 10, 200});

    // The point framed with the shooter: the framing shows 0.25 × the span
    // above and below the middle, so at 16:9 only 0.44 × the span either
    // side of it; a point this far beyond the rim keeps the hoop in view
    // from every shooting position.
    GameObject* camRim = world.CreateGameObject("CameraRimPos");
    camRim->transform()->SetPosition(ring - Vector3(def.cameraRimLead, 0, 0));
    court.cameraRimPos = camRim->transform();

    // ------------------------------------------------------------ ball materials
    court.matBallNomal = Lit({0.93f, 0.43f, 0.12f, 1}, 0.25f);
    court.matBallNomal->name = "BallNomal";
    court.matBallFailed = Lit({0.93f, 0.43f, 0.12f, 1}, 0.25f);
    court.matBallFailed->name = "BallFailed";
    return court;
}

// ---------------------------------------------------------------- attract mode
namespace {

// "AutoThrowBall" in the exit state: shots thrown and baskets made, counted
// by watching the thrower's waiting ball leave and the flying ball reach the
// net after the rim's mouth (the ball itself reports nothing).
class AttractStateReporter final : public StateReporter {
public:
    void LateUpdate() override {
        const AutoThrowBall* t = AutoThrowBall::_instance.get();
        if (!t) return;
        if (waiting_ && !t->objNewBall) {
            const AutoBall* b = waiting_->GetComponent<AutoBall>();
            if (b && b->bIsThrow) {
                ++shots_;
                flying_ = waiting_;
                counted_ = false;
            }
        }
        waiting_ = t->objNewBall;
        if (flying_ && !counted_)
            if (const AutoBall* b = flying_->GetComponent<AutoBall>(); b && b->bIsThrow && b->bPass2) {
                ++baskets_;
                counted_ = true;
            }
    }
    void Describe(nlohmann::ordered_json& out) const override {
        const AutoThrowBall* t = AutoThrowBall::_instance.get();
        if (!t || &t->gameObject()->world() != &world()) return;
        out["AutoThrowBall"] = {
            {"shots", shots_}, {"baskets", baskets_}, {"startx", t->startx}, {"power", t->power}, {"fOffx", t->fOffx}};
    }

private:
    Ref<GameObject> waiting_, flying_;
    bool counted_ = false;
    int shots_ = 0, baskets_ = 0;
};

}  // namespace

void AddAttractMode(World& world, const Court& court, ObjectPool& pool, const AttractDef& def) {
    pool.AddItem(
        PoolNames::AUTOBALL,
        [def](World& w) {
            BallPartsDef parts;
            parts.name = PoolNames::AUTOBALL;
            parts.radius = def.ballRadius;
            parts.mass = def.ballMass;
            parts.bounciness = def.ballBounciness;
            BallParts p = BuildBallParts(w, parts);
            auto* ball = p.root->AddComponent<AutoBall>();
            // Set, so the reset keeps the template's mass.
            ball->thisRigidbody = p.body;
            ball->audioSource = p.audio;
            return p.root;
        },
        def.preload);

    GameObject* thrower = world.CreateGameObject("AutoThrowBall");
    auto* auto_ = thrower->AddComponent<AutoThrowBall>();
    auto_->transCameraRimPos = court.cameraRimPos;
    auto_->netCloth = court.net;
    auto_->fOffx = def.fOffx;
    thrower->AddComponent<AttractStateReporter>();

    world.CreateGameObject("InitEventMgr")->AddComponent<InitEventMgr>();
}

}  // namespace content::frontend
