/*
 * Assembles the physical and visible parts of a play court: collision layers, arena, camera rig,
 * aim lines and the advert offer. Each builder creates its objects, wires their components
 * together and hands back the pointers the scene needs later. The builders are independent except
 * for the layers: BuildAdvertOffer looks up "SADS" by name, so DefinePlayLayers has to run first.
 * The play camera looks along +z, so a smaller z is nearer to the viewer throughout.
 */
#include "content/shared/PlayCourt.h"

#include <cmath>

#include "content/shared/CourtArt.h"
#include "engine/audio/Audio.h"
#include "game/cameras/CameraController.h"
#include "game/cameras/VCamController.h"
#include "game/playui/ShowADS.h"
#include "game/shared/LineFade.h"

using namespace eng;

namespace content {

void DefinePlayLayers(World& world) {
    const int ball = world.DefineLayer("Ball");
    const int judged = world.DefineLayer("InOrNoIn");
    const int offer = world.DefineLayer("SADS");
    auto& physics = world.System<PhysicsWorld>();
    // The ball pairings are listed in full, so a ball moved from "Ball" to "InOrNoIn" still passes
    // through the balls on either layer.
    physics.IgnoreLayerCollision(ball, ball);
    physics.IgnoreLayerCollision(ball, judged);
    physics.IgnoreLayerCollision(judged, judged);
    physics.IgnoreLayerCollision(offer, ball);
    physics.IgnoreLayerCollision(offer, judged);
}

void BuildArena(World& world, const ArenaDef& def) {
    // Floor: wooden planks with court paint in front of the hoop.
    MaterialPtr wood = art::Lit({0.92f, 0.9f, 0.88f, 1}, 0.18f);
    wood->mainTexture = art::WoodTexture();
    // With the default limits the floor is 310 long and centred at x = 15. Its box is centred half
    // a depth below floorTop, at -16.5, which puts the upper face exactly at -1.5. The collider
    // takes the same size, so picture and contact surface agree.
    const float len = def.floorMaxX - def.floorMinX, depth = 30;  // deep enough to hide the poles' feet
    GameObject* floor = art::MeshObject(world, "floor", art::TiledBox({len, depth, def.floorDepth}, {len / 8, 3}), wood,
                                        {(def.floorMinX + def.floorMaxX) * 0.5f, def.floorTop - depth * 0.5f, 0});
    floor->SetTag("floor");
    floor->AddComponent<BoxCollider>(Vector3(len, depth, def.floorDepth))
        ->SetMaterial(PhysicMaterial{def.floorBounciness, 0.5f, 0.5f});
    const MeshPtr flat = Meshes::Quad(1, 1);
    MaterialPtr paint = Material::Create(ShaderKind::Lit, {0.55f, 0.14f, 0.07f, 0.5f});
    MaterialPtr lineMat = art::Lit({0.97f, 0.96f, 0.92f, 1}, 0.2f);
    // The paint floats 0.004 above the planks and the lines another 0.002 above the paint, so
    // coplanar surfaces don't flicker. The quads are turned 90 degrees about x, so the second
    // scale value runs along z: the key is 9 along x and 6 across.
    const float y = def.floorTop + 0.004f;
    art::MeshObject(world, "Key", flat, paint, {def.keyX, y, 0}, {90, 0, 0})->transform()->SetLocalScale({9, 6, 1});
    art::MeshObject(world, "FreeThrowLine", flat, lineMat, {def.freeThrowX, y + 0.002f, 0}, {90, 0, 0})
        ->transform()
        ->SetLocalScale({0.14f, 6, 1});
    art::MeshObject(world, "ThreePointLine", flat, lineMat, {def.threePointX, y + 0.002f, 0}, {90, 0, 0})
        ->transform()
        ->SetLocalScale({0.14f, 9, 1});
    art::MeshObject(world, "Sideline", flat, lineMat, {def.sidelineX, y + 0.002f, -5.5f}, {90, 0, 0})
        ->transform()
        ->SetLocalScale({len, 0.15f, 1});

    // Arena wall behind, lit in soft bands, with the accent stripe over the padding.
    MaterialPtr wallMat = Material::Create(ShaderKind::Unlit, Colors::white, "Wall");
    wallMat->mainTexture = art::WallTexture(def.wallWidth, def.wallHeight);
    art::MeshObject(world, "Wall", Meshes::Quad(def.wallWidth, def.wallHeight), wallMat,
                    {def.wallCentreX, def.floorTop + def.wallHeight * 0.5f, def.wallZ});
    // Set 0.2 in front of the wall, toward the camera, so the wall doesn't swallow it.
    art::SpriteObject(world, "AccentStripe", Sprites::White(), {def.wallCentreX, def.floorTop + 3.0f, def.wallZ - 0.2f},
                      {def.wallWidth, 0.14f}, art::kAccent * 0.8f, -79);
    TextMesh* banner = art::TextObject(world, "ArenaName", "SWISH ARENA", def.bannerPos, 4.0f, Color(1, 1, 1, 0.09f),
                                       -70);
    banner->outlineColor = Color(0, 0, 0, 0);
}

PlayCamera BuildPlayCamera(World& world, const PlayCameraDef& def) {
    GameObject* parent = world.CreateGameObject("CameraRig");
    parent->transform()->SetPosition(def.parentPos);
    auto* rig = parent->AddComponent<CameraRig>();
    rig->settings.centre = CameraRigSettings::Centre::BoundingBox;
    rig->settings.margin = def.margin;
    rig->settings.damping = def.damping;
    rig->settings.minSize = def.minSize;
    rig->settings.maxSize = def.maxSize;
    rig->settings.offset = def.offset;
    rig->settings.designAspect = 16.0f / 9.0f;  // upright and 4:3 screens see the court as wide as 16:9 does
    rig->settings.grownShareAbove = 0.85f;      // the room they gain goes mostly above: the floor stays low
    auto* vcam = parent->AddComponent<VCamController>();
    // The rig and its controller share the parent object, and the controller gets the rig by
    // pointer. The rig's own camera pointer is filled in further down, once the camera exists.
    vcam->TargetGroup = rig;

    GameObject* camObj = world.CreateGameObject("Main Camera", parent->transform());
    camObj->SetTag("MainCamera");
    // Tilted down about its own position: it looks at the play plane from a
    // little above, so the floor shows as a floor.
    const float tilt = glm::radians(def.tilt);
    // The camera is raised by just what the tilt loses over the distance: 40 * tan(5 degrees) is
    // about 3.5. Its centre ray therefore meets z = 0 at the parent's own position, so moving the
    // parent to a point centres the view there. Changing tilt or distance alone keeps this true,
    // as the height is derived from both.
    camObj->transform()->SetLocalPosition({0, def.distance * std::tan(tilt), -def.distance});
    camObj->transform()->SetLocalEulerAngles({def.tilt, 0, 0});
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographic = true;
    // The view starts at the rig's closest size, inside the limits the rig was given.
    cam->orthographicSize = def.minSize;
    cam->backgroundColor = Color(0.04f, 0.05f, 0.10f, 1);
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 200;
    camObj->AddComponent<CameraController>();
    camObj->AddComponent<AudioListener>();
    rig->camera = cam;
    return {parent->transform(), rig, cam};
}

void StyleAimLine(LineRenderer* line, Color c) {
    line->texture = Sprites::Dot(32)->image;
    line->textureMode = LineRenderer::TextureMode::Tile;
    line->startWidth = line->endWidth = 0.45f;
    line->tileLength = 0.8f;
    line->startColor = c;
    // The end keeps the colour but takes a fixed alpha of 0.3, whatever alpha c has.
    line->endColor = Color(c.r, c.g, c.b, 0.3f);
    line->sortingOrder = 8;
    line->SetEnabled(false);
}

AimLineExtras BuildAimLineExtras(World& world, Transform* parent, bool withNoScore) {
    AimLineExtras out;
    GameObject* ghost = world.CreateGameObject("LineCancelFade", parent);
    StyleAimLine(ghost->AddComponent<LineRenderer>(), Colors::white);
    out.cancelFade = ghost->AddComponent<LineFade>();
    // Without the no-score tail, noScore stays null, so callers that pass false must not use it.
    if (!withNoScore) return out;
    out.noScore = world.CreateGameObject("LineNoScore", parent)->AddComponent<LineRenderer>();
    StyleAimLine(out.noScore, Color(1, 0.25f, 0.45f, 1));
    // These overrides have to follow StyleAimLine, which would otherwise put back the dots, the
    // thinner width and the fainter end.
    out.noScore->texture = Sprites::Ring(32, 7)->image;
    out.noScore->startWidth = out.noScore->endWidth = 0.6f;
    out.noScore->endColor = Color(1, 0.25f, 0.45f, 0.85f);
    out.noScore->sortingOrder = 9;
    return out;
}

// Three nested objects share the work: the outer one holds the ShowADS component, "ADSOffer" holds
// the tap collider, and "Bob" holds the pictures. ShowADS gets the inner two by pointer, so hiding
// the offer leaves the component's own object active, and moving the pictures leaves the tap
// target where it is.
AdvertOffer BuildAdvertOffer(World& world, Transform* parent, Vector3 offset, const std::string& badge) {
    GameObject* offer = world.CreateGameObject("ShowADS", parent);
    auto* showAds = offer->AddComponent<ShowADS>();
    GameObject* visual = world.CreateGameObject("ADSOffer", offer->transform());
    visual->transform()->SetLocalPosition(offset);
    visual->SetTag("ShowADS");
    visual->SetLayer(world.NameToLayer("SADS"));
    auto* col = visual->AddComponent<BoxCollider>(Vector3(3.2f, 3.2f, 2));
    // As a trigger it can be found by a ray without pushing anything that meets it.
    col->SetTrigger(true);
    GameObject* bob = world.CreateGameObject("Bob", visual->transform());
    // This offset of -1 cancels the y = 1 of the glow and disc, so at rest the disc is centred on
    // the collider.
    bob->transform()->SetLocalPosition({0, -1, 0});
    // Glow, disc and text step toward the camera in z and rise in sorting order, so both agree on
    // what lies in front.
    art::SpriteObject(world, "Glow", Sprites::Glow(64), {0, 1, 0.02f}, {3.4f, 3.4f}, Color(0.2f, 0.55f, 1, 0.6f), 20,
                      bob->transform());
    art::SpriteObject(world, "Disc", Sprites::Circle(96), {0, 1, 0.01f}, {2.0f, 2.0f}, Color(0, 0.4745f, 1, 1), 21,
                      bob->transform());
    art::TextObject(world, "AdText", "AD", {0, 1.18f, 0}, 0.75f, Colors::white, 22, bob->transform());
    art::TextObject(world, "AdBadge", badge, {0, 0.62f, 0}, 0.5f, art::kAccent, 22, bob->transform());
    showAds->objCanADSShowParent = visual;
    showAds->tranMoveShow = bob->transform();
    return {showAds, col};
}

}  // namespace content
