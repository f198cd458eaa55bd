#include "content/shared/Hoop.h"

#include "content/shared/CourtArt.h"
#include "engine/physics/Physics.h"

using namespace eng;

namespace content {

Hoop BuildHoop(World& world, const HoopDef& def, Transform* parent) {
    Hoop h;
    h.root = world.CreateGameObject(def.name, parent);
    h.root->transform()->SetPosition(def.centre);
    Transform* root = h.root->transform();

    const MaterialPtr rimMat = art::Lit(art::kRimOrange, 0.8f);
    const MaterialPtr dark = art::Lit(art::kPoleGrey, 0.5f);

    // Ring: drawn as a torus, collides as a triangle mesh of the same shape.
    h.ring = art::MeshObject(world, def.name + "Ring", Meshes::Torus(def.ringRadius, def.ringTube, 48, 12), rimMat,
                             Vector3(0), Vector3(0), root);
    h.ring->SetTag("ring");
    auto* ringCol = h.ring->AddComponent<MeshCollider>(CollisionMesh::Torus(def.ringRadius, def.ringTube, 32, 10));
    ringCol->SetMaterial(PhysicMaterial{def.ringBounciness, 0.4f, 0.4f});

    // Net: white cords pinned under the ring; it sways with the balls handed to it.
    GameObject* net = world.CreateGameObject(def.name + "Net", root);
    net->transform()->SetLocalPosition({0, -0.03f, 0});
    ClothDef nd;
    nd.topRadius = def.ringRadius;
    nd.bottomRadius = def.netBottomRadius;
    nd.height = def.netHeight;
    // Coarse enough to cost little per step (three nets step all the time),
    // fine enough to read as a net and to sway.
    nd.rings = 6;
    nd.segments = 12;
    nd.iterations = 4;
    h.net = net->AddComponent<Cloth>(nd);
    auto* netDraw = net->AddComponent<ClothRenderer>();
    netDraw->lineWidth = 0.06f;
    netDraw->color = Color(0.97f, 0.97f, 0.97f, 0.95f);
    netDraw->fillColor = Color(1, 1, 1, 0.05f);

    // Board: the parent carries the tag the ball reads; the solid slab faces +x.
    const float faceX = -(def.ringRadius + def.boardFaceGap);
    const float boardCy = -def.boardBelowRing + def.boardHeight * 0.5f;
    h.board = world.CreateGameObject(def.boardTag, root);
    h.board->SetTag(def.boardTag);
    h.board->transform()->SetLocalPosition({faceX - def.boardThickness * 0.5f, boardCy, 0});
    h.boardFaceLocal = Vector3(faceX, boardCy, 0);
    h.boardCollider = world.CreateGameObject("board", h.board->transform());
    h.boardCollider->SetTag("board");
    h.boardCollider->AddComponent<BoxCollider>(Vector3(def.boardThickness, def.boardHeight, def.boardWidth))
        ->SetMaterial(PhysicMaterial{def.boardBounciness, 0.35f, 0.35f});
    MaterialPtr boardMat = art::Lit(Colors::white, 0.7f);
    boardMat->mainTexture = art::BoardTexture();
    art::MeshObject(world, "BoardFace", Meshes::Box({def.boardWidth, def.boardHeight, 0.12f}), boardMat, Vector3(0),
                    {0, def.boardVisualYaw, 0}, h.board->transform());
    // The light sits high on the board, a little toward the camera.
    h.light = art::SpriteObject(world, "BoardLight", art::LampOff(), {0.2f, def.boardHeight * 0.5f - 0.55f, -1.3f},
                                {0.8f, 0.8f}, Colors::black, 6, h.board->transform());

    // Holder arms from the board's back to the pole, and the pole itself.
    const float backX = faceX - def.boardThickness;
    const float armY = boardCy + 0.4f;
    GameObject* armZ = art::MeshObject(world, "holder", Meshes::Box({0.25f, 0.25f, def.poleZ - 0.3f}), dark,
                                       {backX - 0.2f, armY, 0.3f + (def.poleZ - 0.3f) * 0.5f}, Vector3(0), root);
    armZ->SetTag("holder");
    armZ->AddComponent<BoxCollider>(Vector3(0.25f, 0.25f, def.poleZ - 0.3f));
    const float poleX = backX - 1.3f;
    GameObject* armX = art::MeshObject(world, "holderArm", Meshes::Box({1.3f, 0.25f, 0.25f}), dark,
                                       {(backX - 0.2f + poleX) * 0.5f, armY, def.poleZ}, Vector3(0), root);
    armX->SetTag("holder");
    armX->AddComponent<BoxCollider>(Vector3(1.3f, 0.25f, 0.25f));
    const float poleTop = armY + 0.6f;
    const float poleLen = poleTop + def.poleDrop;
    GameObject* pole = art::MeshObject(world, "pole", Meshes::Cylinder(0.24f, poleLen, 20), dark,
                                       {poleX, poleTop - poleLen * 0.5f, def.poleZ}, Vector3(0), root);
    pole->SetTag("pole");
    pole->AddComponent<CapsuleCollider>(0.24f, poleLen, 1);
    return h;
}

}  // namespace content
