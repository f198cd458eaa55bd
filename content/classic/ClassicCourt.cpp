/*
 * Builds the physical setting and reusable objects that the classic play scenes and the menu are
 * assembled from. The builders work on the World passed in and on shared tuning constants, and the
 * caller wires up the pointers it gets back. The arena is laid out from the rim's x while the
 * basket is placed by its root, so a caller must derive both from the same root position. Within
 * the basket, net and scoring volumes hang from the ring, but board and pole hang from the root,
 * so moving or scaling the ring leaves the board where it was.
 */
#include "content/classic/ClassicCourt.h"

#include <cmath>

#include "content/classic/ClassicTuning.h"
#include "content/shared/BallParts.h"
#include "content/shared/CourtArt.h"
#include "content/shared/PlayCourt.h"
#include "content/sounds/SoundBank.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "game/audio/SoundController.h"
#include "game/classic/Ball.h"

using namespace eng;
using T = content::classic::ClassicTuning;

namespace content::classic {

void BuildClassicArena(World& world, float rimX) {
    ArenaDef arena;
    arena.floorTop = T::kFloorTop;
    arena.floorMinX = T::kFloorMinX;
    arena.floorMaxX = T::kFloorMaxX;
    arena.floorDepth = T::kFloorDepth;
    arena.floorBounciness = T::kFloorBounciness;
    arena.wallZ = T::kWallZ;
    arena.wallCentreX = (T::kFloorMinX + T::kFloorMaxX) * 0.5f;
    // The extra 120 is shared by both ends because the wall is centred on the floor, so it runs 60
    // units past the floor on either side.
    arena.wallWidth = T::kFloorMaxX - T::kFloorMinX + 120;
    arena.wallHeight = T::kWallHeight;
    // Court markings are offsets from the rim towards +x, where shots come from: a rim at x = 10
    // puts these three at 14, 18.5 and 32.
    arena.keyX = rimX + 4;
    arena.freeThrowX = rimX + 8.5f;
    arena.threePointX = rimX + 22;
    arena.sidelineX = arena.wallCentreX;
    // The camera looks from negative z, so subtracting 0.3 brings the banner just in front of the
    // wall.
    arena.bannerPos = {rimX + 22, T::kFloorTop + 17, T::kWallZ - 0.3f};
    BuildArena(world, arena);
}

Basket BuildBasket(World& world, Vector3 rootPos) {
    Basket b;
    b.root = world.CreateGameObject("Basket");
    b.root->transform()->SetPosition(rootPos);
    Transform* root = b.root->transform();
    const MaterialPtr rimMat = art::Lit(art::kRimOrange, 0.8f);
    const MaterialPtr dark = art::Lit(art::kPoleGrey, 0.5f);
    const float ringY = T::kRingLocal.y;

    // Board: its face at local x = 0, just behind the rim (the ring bonus's
    // doubled rim still clears it), reaching a little below the ring.
    const float boardCy = ringY - T::kBoardBelowRing + T::kBoardHeight * 0.5f;
    GameObject* board = world.CreateGameObject("board", root);
    board->SetTag("board");
    board->transform()->SetLocalPosition({-T::kBoardThickness * 0.5f, boardCy, 0});
    board->AddComponent<BoxCollider>(Vector3(T::kBoardThickness, T::kBoardHeight, T::kBoardWidth))
        ->SetMaterial(PhysicMaterial{T::kBoardBounciness, 0.35f, 0.35f});
    MaterialPtr boardMat = art::Lit(Colors::white, 0.7f);
    boardMat->mainTexture = art::BoardTexture();
    // The drawn face is a separate child turned 70 degrees, not 90, so the side camera sees about
    // a third of its width (cos 70 = 0.34). The box collider on the parent stays square to the
    // court.
    art::MeshObject(world, "BoardFace", Meshes::Box({T::kBoardWidth, T::kBoardHeight, 0.12f}), boardMat, Vector3(0),
                    {0, -70, 0}, board->transform());

    // Pole behind the board, out of the play plane, and the arm that holds the board.
    const float poleTop = boardCy + 0.8f;
    // Centred at half its height, the pole stands on the root's floor level: a board centre of 10
    // gives a top of 10.8 and a centre of 5.4.
    GameObject* pole = art::MeshObject(world, "pole", Meshes::Cylinder(0.22f, poleTop, 20), dark,
                                       {T::kPoleX, poleTop * 0.5f, T::kPoleZ}, Vector3(0), root);
    pole->SetTag("pole");
    pole->AddComponent<CapsuleCollider>(0.22f, poleTop, 1);
    // The arm is 0.2 thick, so this leaves a 0.05 gap behind the board's back.
    const float armX = -T::kBoardThickness - 0.15f;
    GameObject* armZ = art::MeshObject(world, "poleArm", Meshes::Box({0.2f, 0.2f, T::kPoleZ}), dark,
                                       {armX, boardCy + 0.5f, T::kPoleZ * 0.5f}, Vector3(0), root);
    armZ->SetTag("pole");
    armZ->AddComponent<BoxCollider>(Vector3(0.2f, 0.2f, T::kPoleZ));
    // Used as a box length, so the pole must stay further back (smaller x) than the arm.
    const float armLen = armX - T::kPoleX;
    art::MeshObject(world, "poleArmX", Meshes::Box({armLen, 0.2f, 0.2f}), dark,
                    {T::kPoleX + armLen * 0.5f, boardCy + 0.5f, T::kPoleZ}, Vector3(0), root);

    // The rim: named and tagged "ring", drawn and collided as one torus.
    b.ring = art::MeshObject(world, "ring", Meshes::Torus(T::kRingRadius, T::kRingTube, 48, 12), rimMat, T::kRingLocal,
                             Vector3(0), root);
    b.ring->SetTag("ring");
    // Same radii as the drawn torus with fewer segments; change both together or balls will bounce
    // off a rim that isn't where it looks.
    b.ring->AddComponent<MeshCollider>(CollisionMesh::Torus(T::kRingRadius, T::kRingTube, 32, 10))
        ->SetMaterial(PhysicMaterial{T::kRingBounciness, 0.4f, 0.4f});

    // The net under the rim, moved by the balls the shooter hands it.
    GameObject* net = world.CreateGameObject("net", b.ring->transform());
    net->transform()->SetLocalPosition({0, -0.03f, 0});
    ClothDef nd;
    nd.topRadius = T::kRingRadius;
    nd.bottomRadius = T::kNetBottomRadius;
    nd.height = T::kNetHeight;
    nd.rings = 6;
    nd.segments = 12;
    nd.iterations = 4;
    // No ball is registered here: play scenes pass this cloth to the Shooter, and the menu sets
    // its own ball's sphere.
    b.net = net->AddComponent<Cloth>(nd);
    auto* netDraw = net->AddComponent<ClothRenderer>();
    netDraw->lineWidth = 0.05f;
    netDraw->color = Color(0.97f, 0.97f, 0.97f, 0.95f);
    netDraw->fillColor = Color(1, 1, 1, 0.05f);

    // The basket's volumes ride with the rim, so the ring bonus grows them too.
    b.trigger1 = art::Volume(world, "trigger1", "Untagged", T::kTrigger1Centre, T::kTrigger1Size, b.ring->transform());
    b.trigger2 = art::Volume(world, "trigger2", "Untagged", T::kTrigger2Centre, T::kTrigger2Size, b.ring->transform());
    return b;
}

// The size is half the view's height, so half the width is size times aspect. The lift is distance
// times tan(tilt): a distance of 40 tilted 10 degrees would raise the camera by about 7.05.
Camera* BuildClassicCamera(World& world, float x, float centreY, float size) {
    GameObject* camObj = world.CreateGameObject("Main Camera");
    camObj->SetTag("MainCamera");
    // Tilted down about its own position, raised so that the view's centre on
    // the play plane stays at centreY.
    camObj->transform()->SetPosition(
        {x, centreY + T::kCameraDistance * std::tan(glm::radians(T::kCameraTilt)), -T::kCameraDistance});
    camObj->transform()->SetEulerAngles({T::kCameraTilt, 0, 0});
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = size;
    cam->backgroundColor = Color(0.05f, 0.06f, 0.14f, 1);
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 200;
    camObj->AddComponent<AudioListener>();
    return cam;
}

void AddSoundController(World& world) {
    GameObject* g = world.CreateGameObject("SoundController");
    g->AddComponent<AudioSource>();
    AssignSoundControllerClips(*g->AddComponent<SoundController>());
}

// The Shooter holds this function as its BallPrefab, so a call builds a complete new ball. The
// menu's demonstration ball repeats the same radius, mass and bounciness with AutoThrow in place
// of Ball.
GameObject* MakeClassicBall(World& world) {
    BallPartsDef def;
    def.name = "Ball";
    def.radius = T::kBallRadius;
    def.mass = T::kBallMass;
    def.bounciness = T::kBallBounciness;
    BallParts p = BuildBallParts(world, def);
    Ball* ball = p.root->AddComponent<Ball>();
    ball->standardMaterial = art::BallMaterial();
    ball->fadeMaterial = art::BallFailedMaterial();
    return p.root;
}

GameObject* MakeTrajectoryDot(World& world) {
    SpriteRenderer* s = art::SpriteObject(world, "Dot", Sprites::Circle(32), Vector3(0), {T::kDotSize, T::kDotSize},
                                          Color(1, 1, 1, 0.9f), 8);
    return s->gameObject();
}

}  // namespace content::classic
