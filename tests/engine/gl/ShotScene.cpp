/*
 * Builds a small basketball court out of engine parts and keeps a ball flying through its hoop.
 * BuildShotScene creates the objects, then hands the moving ones to a Shooter component. From
 * there the timer or the button calls Shoot, which launches the ball; FixedUpdate watches it fall
 * past the rim, slows it and celebrates; ReleaseNet lets it drop a moment later. The flag scored_
 * links these steps: a launch clears it and a basket sets it, so one shot counts once at most.
 * Aim, scoring test, net and hoop parts share the rim constants and move together when those
 * change.
 */
#include "ShotScene.h"

#include <algorithm>
#include <cmath>

#include "engine/cloth/Cloth.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"

namespace eng::gltest {
namespace {

// The hoop's parts, the net, the burst, the pop-up and the aim are placed from this point. The
// painted key and the court lines use fixed numbers and do not follow it.
constexpr Vector3 kRimCentre{-6.1f, 5.2f, 0};
constexpr float kRimRadius = 0.55f;
constexpr float kBallRadius = 0.3f;
constexpr Vector3 kShotStart{6.2f, 1.7f, 0};
// Must stay below kShotPeriod, or the timer would take the ball back before it lands. With 1.9 of
// 3.2 seconds used, 1.3 are left, enough for the 1.2 second pop-up.
constexpr float kFlightSeconds = 1.9f;  // a steep fall through the hoop
constexpr float kShotPeriod = 3.2f;
constexpr float kGravity = 9.81f;
// The picture test in gl_window_test.cpp expects these same numbers beside the button's label, so
// change both together.
constexpr Color kYellow{1, 235 / 255.0f, 4 / 255.0f, 1};

// Adds only something to draw, no collider: a caller that wants the ball to hit the object must
// add one, as the floor does. Passing the same mesh or material pointer to several calls shares it
// between them.
GameObject* MeshObject(World& w, const std::string& name, MeshPtr mesh, MaterialPtr mat, Vector3 pos,
                       Vector3 euler = Vector3(0)) {
    GameObject* g = w.CreateGameObject(name);
    g->transform()->SetLocalPosition(pos);
    g->transform()->SetLocalEulerAngles(euler);
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->sharedMaterial = std::move(mat);
    return g;
}

MaterialPtr Lit(Color c, float smoothness) {
    MaterialPtr m = Material::Create(ShaderKind::Lit, c);
    m->smoothness = smoothness;
    return m;
}

RectTransform* UiObject(World& w, const std::string& name, Transform* parent, const RectDef& def) {
    auto* rt = w.CreateGameObject(name, parent)->AddComponent<RectTransform>();
    rt->Apply(def);
    return rt;
}

Label* AddLabel(GameObject* g, const std::string& text, float size, Color color, TextAnchor align) {
    auto* l = g->AddComponent<Label>();
    l->text = text;
    l->fontSize = size;
    l->bold = true;
    l->color = color;
    l->alignment = align;
    l->wrap = false;
    l->outlineColor = Color(0, 0, 0, 0.85f);
    l->outlineWidth = 2;
    return l;
}

// Many distinct colours in every band of the picture: a blue gradient with
// soft shafts of light, and warm planks with a grain.
std::shared_ptr<const Image2D> WallTexture() {
    const int w = 512, h = 256;
    auto img = Image2D::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
            // The cube narrows the sine's crests into shafts, about three and a half across the
            // picture (22 / 2 pi). Scaling by v fades them out towards row 0. The brightest
            // channel stays below 0.24, so nothing clips.
            const float shafts = 0.12f * std::pow(std::sin(u * 22.0f) * 0.5f + 0.5f, 3.0f) * v;
            img->SetPixel(
                x, y,
                Color(0.13f - 0.08f * v + shafts, 0.12f - 0.06f * v + shafts, 0.2f - 0.08f * v + 0.9f * shafts, 1));
        }
    return img;
}

std::shared_ptr<const Image2D> PlankTexture() {
    const int w = 256, h = 256;
    auto img = Image2D::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows fall into 8 planks of 32.
            const int plank = y / 32;
            const float grain = 0.06f * std::sin(x * 0.11f + plank * 1.7f + std::sin(y * 0.3f) * 2.0f);
            // The remainder gives neighbouring planks different tones: 0.8, 0.95, 0.9, 0.85, then
            // again from 0.8. The first row of each plank is 0.2 darker and reads as a seam.
            const float tone = 0.8f + 0.05f * ((plank * 7) % 4) + grain - (y % 32 == 0 ? 0.2f : 0.0f);
            img->SetPixel(x, y, Color(0.78f * tone, 0.55f * tone, 0.33f * tone, 1));
        }
    return img;
}

// Shoots the ball through the hoop on a timer and celebrates each basket.
class Shooter final : public Component {
public:
    // Set by BuildShotScene after the component is added. Each use tests get() for null, so a part
    // that is not there is skipped; without the ball there is no shot at all.
    Ref<Rigidbody> ball;
    Ref<LineRenderer> line;
    Ref<ParticleSystem> burst;
    Ref<TextMesh> popup;
    Ref<Label> scoreLabel;

    Shooter() {
        // Invoke and InvokeRepeating find methods by these strings, so they must match the names
        // used in Start and FixedUpdate.
        RegisterInvoke("Shoot", &Shooter::Shoot);
        RegisterInvoke("ReleaseNet", &Shooter::ReleaseNet);
    }

    void Start() override { InvokeRepeating("Shoot", 0.3f, kShotPeriod); }

    // Called by the timer and by the button. A click restarts the ball wherever it is and leaves
    // the timer running.
    void Shoot() {
        Rigidbody* rb = ball.get();
        if (!rb) return;
        const float T = kFlightSeconds;
        // Aims 0.05 above the rim's centre, so the ball is still just over the hoop when the
        // flight time is up: d = (-12.3, 3.55).
        const Vector3 d = kRimCentre + Vector3(0, 0.05f, 0) - kShotStart;
        // Solves d = v T + g T^2 / 2 for the launch speed, with g pointing down. Here v.x = -12.3
        // / 1.9 = -6.47 and v.y = (3.55 + 17.71) / 1.9 = 11.19. It holds only without drag and
        // with the body falling at kGravity.
        const Vector3 v(d.x / T, (d.y + 0.5f * kGravity * T * T) / T, 0);
        rb->SetKinematic(false);
        // A new shot can come before ReleaseNet has run, with the net's drag still on the body.
        rb->SetDrag(0);
        rb->transform()->SetPosition(kShotStart);
        rb->SetVelocity(v);
        rb->SetAngularVelocity({0, 0, 6});
        // Must follow the move to the start, or the trail would draw a streak across the court
        // from the ball's last place.
        if (auto* trail = rb->GetComponent<TrailRenderer>()) trail->Clear();
        scored_ = false;
        if (LineRenderer* l = line.get()) {
            l->SetPositionCount(0);
            // Steps of 0.06 up to 1.95 give 33 points, the last at 1.92 seconds, just past the
            // rim.
            for (float t = 0; t <= T + 0.05f; t += 0.06f)
                l->positions.push_back(kShotStart + Vector3(v.x * t, v.y * t - kGravity * t * t / 1.98f, 0));
            l->SetEnabled(true);
        }
    }

    void FixedUpdate() override {
        Rigidbody* rb = ball.get();
        if (!rb || scored_) return;
        const Vector3 p = rb->transform()->position();
        // The ball must be falling, because it may also pass the rim's height on the way up. At
        // the end of the flight it drops at about 11.19 - 18.64 = -7.45, with x close to the rim's
        // middle. Depth is not tested, since shots are launched with no speed along z.
        if (rb->velocity().y < 0 && p.y < kRimCentre.y && std::fabs(p.x - kRimCentre.x) < kRimRadius) {
            scored_ = true;
            // Proportional to the speed on entry: about 9.9 here, so a drag near 4.9. ReleaseNet
            // takes it off after 0.35 seconds.
            rb->SetDrag(0.5f * glm::length(rb->velocity()));  // the net takes the pace off the ball
            Invoke("ReleaseNet", 0.35f);
            Celebrate();
        }
    }

    void ReleaseNet() {
        if (Rigidbody* rb = ball.get()) rb->SetDrag(0);
        if (LineRenderer* l = line.get()) l->SetEnabled(false);
    }

private:
    void Celebrate() {
        ++score_;
        if (ParticleSystem* ps = burst.get()) {
            ps->Stop(true);
            ps->Play();
        }
        if (TextMesh* t = popup.get()) {
            Transform* tr = t->transform();
            // Tweens still running on the pop-up would overwrite the position and alpha set below.
            // Movement is tied to the transform and the fade to the text, so each is killed by its
            // own target.
            Tweens::Kill(tr);
            Tweens::Kill(t);
            tr->SetPosition(kRimCentre + Vector3(1.3f, 0.6f, -0.5f));
            t->color.a = 1;
            Tweens::MoveYTo(tr, kRimCentre.y + 2.2f, 1.2f).SetEase(Ease::OutSine);
            // The 0.7 second delay plus the 0.5 second fade end together with the 1.2 second rise.
            Tweens::FadeTo(t, 0, 0.5f).SetDelay(0.7f);
        }
        if (Label* l = scoreLabel.get()) {
            // Two points a basket: the third one shows 6.
            l->text = std::to_string(score_ * 2);
            Transform* tr = l->transform();
            Tweens::Kill(tr);
            tr->SetLocalScale(Vector3(1.35f));
            Tweens::ScaleTo(tr, 1.0f, 0.35f).SetEase(Ease::OutQuad);
        }
    }

    // Starts true so that the waiting ball cannot score before the first shot.
    bool scored_ = true;
    int score_ = 0;
};

}  // namespace

void BuildShotScene(World& world) {
    GameObject* camObj = world.CreateGameObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform()->SetPosition({0, 5.57f, -14});
    camObj->transform()->SetEulerAngles({5, 0, 0});
    auto* cam = camObj->AddComponent<Camera>();
    // The view is 11.2 units high, about 19.9 wide at 16:9, so the 40 unit wall and floor run past
    // both sides.
    cam->orthographic = true;
    cam->orthographicSize = 5.6f;
    cam->backgroundColor = Color(0.07f, 0.07f, 0.12f, 1);
    cam->farClipPlane = 100;

    // The still court: wall, floor and its paint, the hoop's parts.
    MaterialPtr wallMat = Material::Create(ShaderKind::Unlit, Colors::white, "Wall");
    wallMat->mainTexture = WallTexture();
    MeshObject(world, "Wall", Meshes::Quad(40, 16), wallMat, {0, 7, 6.5f});
    MaterialPtr wood = Lit({0.92f, 0.9f, 0.88f, 1}, 0.18f);
    wood->mainTexture = PlankTexture();
    // Two units thick and centred at y = -1, which puts the top at y = 0. Its back edge, 6.5
    // behind the middle, meets the wall.
    GameObject* floor = MeshObject(world, "floor", Meshes::Box({40, 2, 13}), wood, {0, -1, 0});
    floor->AddComponent<BoxCollider>(Vector3(40, 2, 13))->SetMaterial(PhysicMaterial{0.62f, 0.5f, 0.5f});
    const MeshPtr flat = Meshes::Quad(1, 1);
    MaterialPtr lineMat = Lit({0.97f, 0.96f, 0.92f, 1}, 0.2f);
    // Lies 0.004 above the floor, with the lines at 0.006, so that the flat surfaces do not fight
    // over the same depth. Centred at -5.5 and 5 wide, it ends at x = -8 and -3, where two of the
    // lines run.
    MeshObject(world, "Key", flat, Material::Create(ShaderKind::Lit, {0.55f, 0.14f, 0.07f, 0.55f}), {-5.5f, 0.004f, 0},
               {90, 0, 0})
        ->transform()
        ->SetLocalScale({5, 4.8f, 1});
    for (float x : {-8.0f, -3.0f, 2.0f, 8.0f})
        MeshObject(world, "Line", flat, lineMat, {x, 0.006f, 0}, {90, 0, 0})
            ->transform()
            ->SetLocalScale({0.09f, 4.8f, 1});
    const Vector3 boardPos = kRimCentre + Vector3(-0.95f, 0.95f, 0.45f);
    MaterialPtr dark = Lit({0.2f, 0.21f, 0.24f, 1}, 0.5f);
    // The pole stands on the floor because its centre is at half its height: 6.65 high, centred at
    // 3.325.
    MeshObject(world, "pole", Meshes::Cylinder(0.16f, boardPos.y + 0.5f, 24), dark,
               {boardPos.x - 1.7f, (boardPos.y + 0.5f) * 0.5f, 1.6f});
    MeshObject(world, "PoleBase", Meshes::Box({1.1f, 0.4f, 1.1f}), dark, {boardPos.x - 1.7f, 0.2f, 1.6f});
    MeshObject(world, "holder", Meshes::Box({1.7f, 0.14f, 0.14f}), dark, {boardPos.x - 0.85f, boardPos.y + 0.15f, 1.1f},
               {0, 35, 0});
    MeshObject(world, "board", Meshes::Box({2.9f, 1.9f, 0.1f}), Lit({0.95f, 0.95f, 0.97f, 1}, 0.7f), boardPos,
               {0, -30, 0});
    MaterialPtr rimMat = Lit({0.93f, 0.27f, 0.08f, 1}, 0.8f);
    MeshObject(world, "Rim", Meshes::Torus(kRimRadius, 0.07f, 24, 6), rimMat, kRimCentre);
    MeshObject(world, "RimBracket", Meshes::Box({0.5f, 0.08f, 0.2f}), rimMat, kRimCentre + Vector3(-0.72f, 0, 0.25f));

    // The net and the ball, with its trail: drawn live.
    GameObject* net = world.CreateGameObject("Net1");
    net->transform()->SetPosition(kRimCentre - Vector3(0, 0.02f, 0));
    ClothDef netDef;
    netDef.topRadius = kRimRadius;
    // Slightly wider than the ball's 0.3 radius, so the ball can leave through the bottom.
    netDef.bottomRadius = 0.32f;
    netDef.height = 0.95f;
    netDef.rings = 6;
    netDef.segments = 14;
    auto* cloth = net->AddComponent<Cloth>(netDef);
    auto* netDraw = net->AddComponent<ClothRenderer>();
    netDraw->lineWidth = 0.035f;
    netDraw->color = Color(0.97f, 0.97f, 0.97f, 0.95f);

    GameObject* ball = MeshObject(world, "Ball", Meshes::Sphere(kBallRadius, 40, 20),
                                  Lit({0.9f, 0.42f, 0.12f, 1}, 0.25f), kShotStart);
    auto* sphere = ball->AddComponent<SphereCollider>(kBallRadius);
    sphere->SetMaterial(PhysicMaterial{0.65f, 0.5f, 0.5f});
    RigidbodyDef ballDef;
    ballDef.isKinematic = true;  // waits until the first shot
    // Leaves room for the spin of 6 that Shoot sets.
    ballDef.maxAngularVelocity = 7;
    auto* body = ball->AddComponent<Rigidbody>(ballDef);
    auto* trail = ball->AddComponent<TrailRenderer>();
    trail->time = 0.22f;
    trail->startWidth = kBallRadius * 1.6f;
    trail->endWidth = 0.02f;
    trail->startColor = Color(1, 0.88f, 0.62f, 0.5f);
    trail->endColor = Color(1, 0.7f, 0.4f, 0);
    // Needs the ball's collider, so it comes after the ball is built although the cloth was made
    // earlier.
    cloth->SetSphereColliders({ClothColliderPair{sphere, nullptr}});

    auto* line = world.CreateGameObject("Dots")->AddComponent<LineRenderer>();
    line->texture = Sprites::Dot(32)->image;
    line->textureMode = LineRenderer::TextureMode::Tile;
    line->startWidth = line->endWidth = 0.2f;
    line->tileLength = 0.34f;
    line->sortingOrder = 5;
    // Stays hidden until Shoot fills in the points.
    line->SetEnabled(false);

    GameObject* burstObj = world.CreateGameObject("Burst");
    burstObj->transform()->SetPosition(kRimCentre - Vector3(0, 0.45f, 0.3f));
    auto* burst = burstObj->AddComponent<ParticleSystem>();
    // Celebrate starts it; otherwise stars would show before any basket.
    burst->playOnAwake = false;
    burst->duration = 0.3f;
    burst->bursts = {{0, 36}, {0.08f, 18}};
    burst->startLifetime = FloatRange(0.55f, 1.0f);
    burst->startSpeed = FloatRange(2.0f, 4.2f);
    burst->startSize = FloatRange(0.14f, 0.32f);
    burst->gravityModifier = 0.45f;
    burst->shape = ParticleSystem::ShapeType::Sphere;
    burst->shapeRadius = 0.25f;
    burst->startColor = Color(1, 0.86f, 0.3f, 1);
    burst->sprite = Sprites::Star(64);
    burst->additive = true;
    burst->sortingOrder = 10;

    auto* popText = world.CreateGameObject("ScorePopup")->AddComponent<TextMesh>();
    popText->transform()->SetPosition(kRimCentre + Vector3(1.3f, 0.6f, -0.5f));
    popText->text = "+2";
    popText->characterSize = 0.9f;
    popText->fontSize = 96;
    popText->bold = true;
    // Transparent until Celebrate sets the alpha to 1. Its sorting order of 20 keeps it over the
    // burst (10) and the dots (5).
    popText->color = Color(kYellow.r, kYellow.g, kYellow.b, 0);
    popText->sortingOrder = 20;

    // The UI: a score card and the button, bottom right.
    GameObject* canvasObj = world.CreateGameObject("Canvas");
    canvasObj->AddComponent<Canvas>()->referenceResolution = {1280, 720};
    const SpritePtr card = Sprites::RoundedRect(64, 64, 20);
    // Anchor and pivot are both the top left corner, so the offset is the 28 unit margin from it.
    // The button does the same from the bottom right.
    RectTransform* scoreCard = UiObject(world, "ScoreCard", canvasObj->transform(),
                                        RectDef::At({0, 1}, {28, -28}, {230, 128}, {0, 1}));
    auto* cardImg = scoreCard->gameObject()->AddComponent<Image>();
    cardImg->sprite = card;
    cardImg->type = ImageType::Sliced;
    cardImg->color = Color(0.04f, 0.05f, 0.1f, 0.62f);
    cardImg->raycastTarget = false;
    RectTransform* value = UiObject(world, "ScoreValue", scoreCard->transform(),
                                    RectDef::At({0, 0}, {22, 8}, {190, 70}, {0, 0}));
    Label* scoreLabel = AddLabel(value->gameObject(), "0", 56, Colors::white, TextAnchor::LowerLeft);

    RectTransform* buttonRt = UiObject(world, "btnShoot", canvasObj->transform(),
                                       RectDef::At({1, 0}, {-32, 32}, {250, 96}, {1, 0}));
    auto* buttonImg = buttonRt->gameObject()->AddComponent<Image>();
    buttonImg->sprite = card;
    buttonImg->type = ImageType::Sliced;
    buttonImg->color = kYellow;
    auto* button = buttonRt->gameObject()->AddComponent<Button>();
    RectTransform* buttonText = UiObject(world, "Text", buttonRt->transform(), RectDef::Stretch());
    AddLabel(buttonText->gameObject(), "SHOOT", 40, Color(0.12f, 0.09f, 0.02f, 1), TextAnchor::MiddleCenter);

    // Filling in the references after AddComponent is early enough: Start only sets the timer, and
    // the first timed shot comes 0.3 seconds later.
    auto* shooter = world.CreateGameObject("Shooter")->AddComponent<Shooter>();
    shooter->ball = body;
    shooter->line = line;
    shooter->burst = burst;
    shooter->popup = popText;
    shooter->scoreLabel = scoreLabel;
    Ref<Shooter> shooterRef(shooter);
    // Captures a Ref and not the bare pointer, so a click once the shooter is gone does nothing.
    button->onClick.AddListener([shooterRef] {
        if (Shooter* s = shooterRef.get()) s->Shoot();
    });
}

}  // namespace eng::gltest
