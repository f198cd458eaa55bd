/*
 * Builds a small self-playing court in which a ball is thrown through a hoop again and again.
 * BuildDemoScene creates the camera, arena, hoop, ball, effects and canvas, then hands the moving
 * parts to one DemoShooter, which runs everything afterwards. A repeating timer or the on-screen
 * button starts a shot; the fixed step watches for the ball falling through the rim, slows it and
 * sets off the celebration, and a delayed call ends the slowing. The flag scored_ ties these
 * together: a shot clears it and a basket sets it, so one shot scores at most once. No collider is
 * added to the hoop here, as a basket is judged by position alone.
 */
#include "content/demo/DemoScene.h"

#include <cmath>

#include "content/shared/CourtArt.h"
#include "content/shared/FrontendArt.h"
#include "engine/cloth/Cloth.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"

using namespace eng;

namespace content {
namespace {

// ---------------------------------------------------------------- tuning
// World units; the court's floor top is y = 0 and the play plane z = 0.
constexpr Vector3 kRimCentre{-6.1f, 5.2f, 0};
// Sets the drawn ring, the top of the net and the half-width of the scoring test together.
constexpr float kRimRadius = 0.55f;  // centre line of the tube
// The opening is 0.55 - 0.07 = 0.48 in radius, which leaves 0.18 around a ball of 0.3.
constexpr float kRimTube = 0.07f;
constexpr float kBallRadius = 0.3f;
constexpr Vector3 kShotStart{6.2f, 1.7f, 0};
// A longer flight gives a higher arc and a steeper fall; at 1.9 s the ball peaks near y = 8.1,
// still inside the camera's view.
constexpr float kFlightSeconds = 1.9f;  // to the rim's centre: a steep fall through the hoop
// Has to stay longer than the flight plus the 0.35 s in the net (2.25 s), or the next shot takes
// the ball away before it has dropped clear.
constexpr float kShotPeriod = 3.2f;     // seconds between shots
constexpr float kGravity = 9.81f;

// The court's look is the game's own (content/shared/CourtArt); the demo keeps
// only its smaller wall.
using art::kAccent;
using art::Lit;
using art::MeshObject;
using art::SpriteObject;
using art::TiledBox;
using frontend::UiObject;

// The demo's labels carry an outline only where it asks for one.
Label* AddLabel(GameObject* g, const std::string& text, float size, bool bold, Color color, TextAnchor align) {
    // The front end's label is made first and its outline then turned fully transparent, so a
    // caller that wants an outline must set it after this returns, as the score and the hint do.
    Label* l = frontend::AddLabel(g, text, size, bold, color, align);
    l->outlineColor = Color(0, 0, 0, 0);
    l->outlineWidth = 2;
    return l;
}

// ---------------------------------------------------------------- textures
// The demo's arena wall, 40 x 16 world units from (-20, -1): a deep blue
// gradient, soft shafts of light from the ceiling (bright at the top, soft
// sides), two spotlight pools and a dark padded band at the foot. One opaque picture, so
// the wall costs one pass however many lights it has.
std::shared_ptr<const Image2D> WallTexture() {
    const int w = 512, h = 256;
    const float unitsX = 40, unitsY = 16;
    auto img = Image2D::Create(w, h);
    const Color bottom{0.13f, 0.12f, 0.2f, 1}, top{0.05f, 0.06f, 0.12f, 1}, pad{0.08f, 0.09f, 0.16f, 1};
    const Vector3 light{1, 0.96f, 0.88f};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Samples at the pixel's centre, in the same units as the wall quad, which spans x
            // -20..20 and y -1..15. Pixel (0, 0) is at about (-19.96, -0.97). If the quad's size
            // or place changes, these numbers must follow.
            const float wx = (x + 0.5f) / w * unitsX - 20, wy = (y + 0.5f) / h * unitsY - 1;
            if (wy < 1.5f) {  // the padding, slightly lit from above
                // Brightness climbs from 0.85 at the floor line to 1 at the padding's upper edge,
                // y = 1.5.
                img->SetPixel(x, y, pad * (0.85f + 0.15f * std::clamp(wy / 1.5f, 0.0f, 1.0f)));
                continue;
            }
            // The gradient starts where the padding ends, and the clamp keeps the mix between its
            // two colours.
            Color c = glm::mix(bottom, top, std::clamp((wy - 1.5f) / 14.0f, 0.0f, 1.0f));
            float glow = 0;
            for (int i = 0; i < 7; ++i) {
                // Seven shafts stand 4.5 apart from x = -13.5 to 13.5, their half-widths
                // alternating between 1.6 and 2.0 so that the row does not look stamped.
                const float bx = -13.5f + 4.5f * i, halfWidth = 1.6f + 0.4f * (i % 2);
                const float u = (wx - bx) / halfWidth;
                // Zero at y = 1 and full from y = 14 up; halfway, at y = 7.5, the shaft keeps
                // about a third of its strength.
                const float down = std::pow(std::clamp((wy - 1) / 13.0f, 0.0f, 1.0f), 1.6f);
                // A bell curve across the shaft: at one half-width from its middle about 14% is
                // left. The strengths cycle through 0.10, 0.15 and 0.20, and overlapping shafts
                // add up.
                glow += std::exp(-u * u * 2.0f) * down * (0.10f + 0.05f * (i % 3));
            }
            for (float sx : {-4.0f, 5.5f}) {
                // Distance in an ellipse 4.5 wide and 2.5 high from its centre, so length 1 is the
                // pool's edge. Squaring the falloff softens it: halfway out, 0.16 has sunk to
                // 0.04.
                const Vector2 d((wx - sx) / 4.5f, (wy - 10.5f) / 2.5f);
                glow += 0.16f * std::pow(std::clamp(1 - glm::length(d), 0.0f, 1.0f), 2.0f);
            }
            c = Color(Vector3(c) + light * glow, 1);
            img->SetPixel(x, y, c);
        }
    return img;
}

// ---------------------------------------------------------------- behaviour
// Shoots the ball through the hoop on a timer, shows the planned path as a
// dotted line, and celebrates each basket with a burst, a pop-up and the score.
class DemoShooter final : public Component {
public:
    // BuildDemoScene fills these references. Each is checked before use, so without the line,
    // burst, pop-up or label only that effect is lost, while without the ball no shot happens.
    Ref<Rigidbody> ball;
    Ref<LineRenderer> line;
    Ref<ParticleSystem> burst;
    Ref<TextMesh> popup;
    Ref<Label> scoreLabel;
    Ref<SpriteRenderer> shadow;

    DemoShooter() {
        // Invoke and InvokeRepeating find their methods by these strings, so a renamed entry has
        // to change at its call too.
        RegisterInvoke("Shoot", &DemoShooter::Shoot);
        RegisterInvoke("ReleaseNet", &DemoShooter::ReleaseNet);
    }

    // Shots fall at 0.3, 3.5, 6.7 s and so on. The button calls Shoot directly and does not shift
    // this timetable.
    void Start() override { InvokeRepeating("Shoot", 0.3f, kShotPeriod); }

    void Shoot() {
        Rigidbody* rb = ball.get();
        if (!rb) return;
        const float T = kFlightSeconds;
        // Aims 0.05 above the rim's centre, so the ball is over the ring at the planned time and
        // crosses its plane a moment later. Here d = (-12.3, 3.55).
        const Vector3 d = kRimCentre + Vector3(0, 0.05f, 0) - kShotStart;
        // Solves d = v·T - (0, g·T²/2) for v: x gives -12.3 / 1.9 = -6.47 and y gives (3.55 +
        // 17.71) / 1.9 = 11.19. This holds only without drag and while kGravity equals the physics
        // world's gravity.
        const Vector3 v(d.x / T, (d.y + 0.5f * kGravity * T * T) / T, 0);
        // The ball waits as a kinematic body until its first shot; from here on its velocity and
        // gravity carry it.
        rb->SetKinematic(false);
        // A press of the button can come while the net's drag is still on, and the throw is worked
        // out for none.
        rb->SetDrag(0);
        rb->transform()->SetPosition(kShotStart);
        rb->SetVelocity(v);
        rb->SetAngularVelocity({0, 0, 6});  // backspin: the ball rolls towards the shooter
        // Cleared after the jump back to the start, or the trail would draw a streak across the
        // court from where the last shot ended.
        if (auto* trail = rb->GetComponent<TrailRenderer>()) trail->Clear();
        // Arms the basket test for this shot.
        scored_ = false;
        if (LineRenderer* l = line.get()) {
            // The preview runs a little above the true flight, as in the game.
            l->SetPositionCount(0);
            // Runs a little past the rim: 33 points from t = 0 to 1.92, as the next step, 1.98,
            // lies beyond T + 0.05 = 1.95. The list is emptied first because the points are
            // appended.
            for (float t = 0; t <= T + 0.05f; t += 0.06f)
                l->positions.push_back(kShotStart + Vector3(v.x * t, v.y * t - kGravity * t * t / 1.98f, 0));
            l->SetEnabled(true);
        }
    }

    void FixedUpdate() override {
        Rigidbody* rb = ball.get();
        if (!rb || scored_) return;
        const Vector3 p = rb->transform()->position();
        // A basket is a falling ball below the rim's plane with its centre between x = -6.65 and
        // -5.55. The fall is required so that a rising ball never counts; z is not looked at,
        // since the throw has no speed along it.
        if (rb->velocity().y < 0 && p.y < kRimCentre.y && std::fabs(p.x - kRimCentre.x) < kRimRadius) {
            scored_ = true;
            // The net takes the pace off the ball, so it drops under the hoop.
            rb->SetDrag(0.5f * glm::length(rb->velocity()));
            Invoke("ReleaseNet", 0.35f);
            Celebrate();
        }
    }

    void Update() override {
        // The blob shadow follows the ball on the floor, smaller and fainter as it rises.
        if (Rigidbody* rb = ball.get(); rb && shadow) {
            const Vector3 p = rb->transform()->position();
            // Fades with height and bottoms out at 0.25 from y = 6.75 up, so the shadow never
            // vanishes. On the floor (y = 0.3) k is 0.97 and the size about 0.95; at the top of
            // the arc they are 0.25 and 0.67.
            const float k = std::clamp(1 - p.y / 9.0f, 0.25f, 1.0f);
            // Laid at 0.01, above the court paint at 0.004 and 0.006, so the surfaces do not
            // flicker through each other.
            shadow->transform()->SetPosition({p.x, 0.01f, p.z});
            shadow->color.a = k;
            shadow->size = Vector2(kBallRadius * 3.2f * (0.6f + 0.4f * k), kBallRadius * 3.2f * (0.6f + 0.4f * k));
        }
    }

    // Runs 0.35 s after a basket: the ball falls freely again and the dotted path goes. After a
    // miss it is not scheduled, and the path stays until the next shot redraws it.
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
            // The rise runs on the transform and the fade on the text, so both targets are
            // cleared; a leftover tween would fight the restart below.
            Tweens::Kill(tr);
            Tweens::Kill(t);
            tr->SetPosition(kRimCentre + Vector3(1.3f, 0.6f, -0.5f));
            t->color.a = 1;
            Tweens::MoveYTo(tr, kRimCentre.y + 2.2f, 1.2f).SetEase(Ease::OutSine);
            // The delay of 0.7 s plus the fade of 0.5 s ends together with the 1.2 s rise.
            Tweens::FadeTo(t, 0, 0.5f).SetDelay(0.7f);
        }
        if (Label* l = scoreLabel.get()) {
            // score_ counts baskets and each is worth two points, as the pop-up's text says: the
            // third basket shows 6.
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

// Fills the given world. The shooter comes last because it takes references to the ball, the
// effects and the score label made before it.
void BuildDemoScene(World& world) {
    // ------------------------------------------------------------ camera
    GameObject* camObj = world.CreateGameObject("Main Camera");
    camObj->SetTag("MainCamera");
    // Tilted 5 degrees down about its own position: at the play plane (14
    // units ahead) the view centre sits 14 tan 5° = 1.22 below the camera.
    camObj->transform()->SetPosition({0, 4.35f + 1.22f, -14});
    camObj->transform()->SetEulerAngles({5, 0, 0});  // a touch from above, so the floor reads as a floor
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographic = true;
    // Half the view's height: with the centre at y = 4.35 the play plane shows from about -1.25 to
    // 9.95.
    cam->orthographicSize = 5.6f;
    cam->backgroundColor = Color(0.07f, 0.07f, 0.12f, 1);
    cam->farClipPlane = 100;

    // ------------------------------------------------------------ arena
    MaterialPtr wallMat = Material::Create(ShaderKind::Unlit, Colors::white, "Wall");
    wallMat->mainTexture = WallTexture();
    // Stands at the floor's back edge (z = 6.5); its lowest unit, below y = 0, lies behind the
    // floor.
    MeshObject(world, "Wall", Meshes::Quad(40, 16), wallMat, {0, 7, 6.5f});
    // Covers the padding's upper edge, drawn at y = 1.5 in the wall's picture.
    SpriteObject(world, "AccentStripe", Sprites::White(), {0, 1.52f, 6.15f}, {40, 0.07f}, kAccent * 0.85f, -79);

    // ------------------------------------------------------------ floor
    MaterialPtr wood = Lit({0.92f, 0.9f, 0.88f, 1}, 0.18f);
    wood->mainTexture = art::WoodTexture();
    // The box is 2 high and centred at y = -1, which puts its top at 0. The collider repeats the
    // same size, so change both together.
    GameObject* floor = MeshObject(world, "floor", TiledBox({40, 2, 13}, {5, 3}), wood, {0, -1, 0});
    floor->SetTag("floor");
    floor->AddComponent<BoxCollider>(Vector3(40, 2, 13))->SetMaterial(PhysicMaterial{0.62f, 0.5f, 0.5f});
    // Court paint: the key under the hoop, its line, the baseline and the sideline.
    const MeshPtr flat = Meshes::Quad(1, 1);
    MaterialPtr paint = Material::Create(ShaderKind::Lit, {0.55f, 0.14f, 0.07f, 0.55f});
    // Turned 90 degrees to lie flat, so the second scale runs along z. The key covers x -8..-3 and
    // lies 0.002 below the lines to keep them on top.
    MeshObject(world, "Key", flat, paint, {-5.5f, 0.004f, 0}, {90, 0, 0})->transform()->SetLocalScale({5, 4.8f, 1});
    MaterialPtr lineMat = Lit({0.97f, 0.96f, 0.92f, 1}, 0.2f);
    MeshObject(world, "FreeThrowLine", flat, lineMat, {-3.0f, 0.006f, 0}, {90, 0, 0})
        ->transform()
        ->SetLocalScale({0.09f, 4.8f, 1});
    MeshObject(world, "KeySide", flat, lineMat, {-5.5f, 0.006f, -2.4f}, {90, 0, 0})
        ->transform()
        ->SetLocalScale({5, 0.09f, 1});
    MeshObject(world, "Sideline", flat, lineMat, {0, 0.006f, -5.2f}, {90, 0, 0})
        ->transform()
        ->SetLocalScale({40, 0.1f, 1});
    MeshObject(world, "CentreLine", flat, lineMat, {8.0f, 0.006f, 0}, {90, 0, 0})
        ->transform()
        ->SetLocalScale({0.09f, 10.4f, 1});

    // ------------------------------------------------------------ hoop
    const Vector3 boardPos = kRimCentre + Vector3(-0.95f, 0.95f, 0.45f);
    MaterialPtr dark = Lit({0.2f, 0.21f, 0.24f, 1}, 0.5f);
    // Centred at half its own height, so it stands on the floor and ends 0.5 above the board's
    // centre.
    MeshObject(world, "pole", Meshes::Cylinder(0.16f, boardPos.y + 0.5f, 24), dark,
               {boardPos.x - 1.7f, (boardPos.y + 0.5f) * 0.5f, 1.6f})
        ->SetTag("pole");
    MeshObject(world, "PoleBase", Meshes::Box({1.1f, 0.4f, 1.1f}), dark, {boardPos.x - 1.7f, 0.2f, 1.6f});
    MeshObject(world, "holder", Meshes::Box({1.7f, 0.14f, 0.14f}), dark, {boardPos.x - 0.85f, boardPos.y + 0.15f, 1.1f},
               {0, 35, 0})
        ->SetTag("holder");
    MaterialPtr boardMat = Lit(Colors::white, 0.7f);
    boardMat->mainTexture = art::BoardTexture();
    GameObject* board = MeshObject(world, "board", Meshes::Box({2.9f, 1.9f, 0.1f}), boardMat, boardPos, {0, -30, 0});
    board->SetTag("board");
    MaterialPtr rimMat = Lit({0.93f, 0.27f, 0.08f, 1}, 0.8f);
    GameObject* rim = MeshObject(world, "Rim", Meshes::Torus(kRimRadius, kRimTube, 24, 6), rimMat, kRimCentre);
    rim->SetTag("ring");
    MeshObject(world, "RimBracket", Meshes::Box({0.5f, 0.08f, 0.2f}), rimMat, kRimCentre + Vector3(-0.72f, 0, 0.25f));

    // The net: a cloth pinned under the rim, drawn as white cords.
    GameObject* net = world.CreateGameObject("Net1");
    net->transform()->SetPosition(kRimCentre - Vector3(0, 0.02f, 0));
    ClothDef netDef;
    netDef.topRadius = kRimRadius;
    // Just wider than the ball's 0.3, so the net hugs the ball as it passes through.
    netDef.bottomRadius = 0.32f;
    netDef.height = 0.95f;
    netDef.rings = 6;
    netDef.segments = 14;
    auto* cloth = net->AddComponent<Cloth>(netDef);
    auto* netDraw = net->AddComponent<ClothRenderer>();
    netDraw->lineWidth = 0.035f;
    netDraw->color = Color(0.97f, 0.97f, 0.97f, 0.95f);
    netDraw->fillColor = Color(1, 1, 1, 0.06f);

    // ------------------------------------------------------------ ball
    MaterialPtr ballMat = Lit(Colors::white, 0.25f);
    ballMat->mainTexture = art::BallTexture();
    GameObject* ball = MeshObject(world, "Ball", Meshes::Sphere(kBallRadius, 40, 20), ballMat, kShotStart);
    auto* sphere = ball->AddComponent<SphereCollider>(kBallRadius);
    sphere->SetMaterial(PhysicMaterial{0.65f, 0.5f, 0.5f});
    RigidbodyDef ballDef;
    ballDef.mass = 1;
    ballDef.isKinematic = true;  // waits until the first shot
    // Must stay above the spin of 6 that Shoot gives, or the spin is cut.
    ballDef.maxAngularVelocity = 7;
    auto* body = ball->AddComponent<Rigidbody>(ballDef);
    auto* trail = ball->AddComponent<TrailRenderer>();
    trail->time = 0.22f;
    trail->startWidth = kBallRadius * 1.6f;
    trail->endWidth = 0.02f;
    trail->startColor = Color(1, 0.88f, 0.62f, 0.5f);
    trail->endColor = Color(1, 0.7f, 0.4f, 0);
    trail->sortingOrder = -1;
    // The net reacts to the ball through this sphere, which is made after the cloth, so the link
    // is set here.
    cloth->SetSphereColliders({ClothColliderPair{sphere, nullptr}});

    SpriteRenderer* shadow = SpriteObject(world, "BallShadow", art::BlobShadow(), {kShotStart.x, 0.01f, 0}, {1, 1},
                                          Colors::white, -50);
    shadow->transform()->SetEulerAngles({90, 0, 0});

    // ------------------------------------------------------------ effects
    GameObject* dots = world.CreateGameObject("Dots");
    auto* line = dots->AddComponent<LineRenderer>();
    line->texture = Sprites::Dot(32)->image;
    // The dot picture repeats every 0.34 units along the line, which makes the path dotted.
    line->textureMode = LineRenderer::TextureMode::Tile;
    line->startWidth = line->endWidth = 0.2f;
    line->tileLength = 0.34f;
    line->startColor = Color(1, 1, 1, 0.95f);
    line->endColor = Color(1, 1, 1, 0.35f);
    line->sortingOrder = 5;
    // Hidden until Shoot has filled in a path.
    line->SetEnabled(false);

    GameObject* burstObj = world.CreateGameObject("ClearBallEFX");
    burstObj->transform()->SetPosition(kRimCentre - Vector3(0, 0.45f, 0.3f));
    auto* burst = burstObj->AddComponent<ParticleSystem>();
    // Waits for a basket; Celebrate plays it.
    burst->playOnAwake = false;
    burst->duration = 0.3f;
    // Two puffs, 36 particles at once and 18 more after 0.08 s.
    burst->bursts = {{0, 36}, {0.08f, 18}};
    burst->startLifetime = FloatRange(0.55f, 1.0f);
    burst->startSpeed = FloatRange(2.0f, 4.2f);
    burst->startSize = FloatRange(0.14f, 0.32f);
    burst->gravityModifier = 0.45f;
    burst->drag = 1.5f;
    burst->shape = ParticleSystem::ShapeType::Sphere;
    burst->shapeRadius = 0.25f;
    burst->startColor = Color(1, 0.86f, 0.3f, 1);
    burst->colorOverLifetime = Gradient{{{0, {1, 1, 1, 1}}, {0.6f, {1, 0.75f, 0.3f, 0.8f}}, {1, {1, 0.4f, 0.1f, 0}}}};
    burst->sizeOverLifetime = Curve::Linear(1, 0.3f);
    burst->sprite = Sprites::Star(64);
    burst->startRotation = FloatRange(0, 360);
    burst->angularVelocity = FloatRange(-200, 200);
    burst->additive = true;
    burst->sortingOrder = 10;

    GameObject* pop = world.CreateGameObject("ScorePopup");
    pop->transform()->SetPosition(kRimCentre + Vector3(1.3f, 0.6f, -0.5f));
    auto* popText = pop->AddComponent<TextMesh>();
    popText->text = "+2";
    popText->characterSize = 0.9f;
    popText->fontSize = 96;
    popText->bold = true;
    // Alpha 0 keeps the text unseen until Celebrate raises it to 1.
    popText->color = Color(kAccent.r, kAccent.g, kAccent.b, 0);
    popText->outlineColor = Color(0.12f, 0.06f, 0.02f, 1);
    popText->sortingOrder = 20;

    // A banner on the wall: world text in the arena.
    GameObject* banner = world.CreateGameObject("ArenaName");
    banner->transform()->SetPosition({2.5f, 7.6f, 6.0f});
    auto* bannerText = banner->AddComponent<TextMesh>();
    bannerText->text = "SWISH ARENA";
    bannerText->characterSize = 1.1f;
    bannerText->fontSize = 96;
    bannerText->bold = true;
    bannerText->color = Color(1, 1, 1, 0.11f);
    bannerText->sortingOrder = -70;

    // ------------------------------------------------------------ UI
    GameObject* canvasObj = world.CreateGameObject("Canvas");
    auto* canvas = canvasObj->AddComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    const SpritePtr card = Sprites::RoundedRect(64, 64, 20);

    RectTransform* scoreCard = UiObject(world, "ScoreCard", canvasObj->transform(),
                                        RectDef::At({0, 1}, {28, -28}, {230, 128}, {0, 1}));
    auto* cardImg = scoreCard->gameObject()->AddComponent<Image>();
    cardImg->sprite = card;
    cardImg->type = ImageType::Sliced;
    cardImg->color = Color(0.04f, 0.05f, 0.1f, 0.62f);
    // Presses on the card pass through it.
    cardImg->raycastTarget = false;
    RectTransform* caption = UiObject(world, "ScoreCaption", scoreCard->transform(),
                                      RectDef::At({0, 1}, {22, -14}, {190, 30}, {0, 1}));
    AddLabel(caption->gameObject(), "SCORE", 22, true, kAccent, TextAnchor::UpperLeft);
    // Measured from the card's bottom, it reaches 78 up, while the caption ends 44 below the top:
    // in a card 128 high that leaves 6 units between them.
    RectTransform* value = UiObject(world, "ScoreValue", scoreCard->transform(),
                                    RectDef::At({0, 0}, {22, 8}, {190, 70}, {0, 0}));
    Label* scoreLabel = AddLabel(value->gameObject(), "0", 56, true, Colors::white, TextAnchor::LowerLeft);
    scoreLabel->outlineColor = Color(0, 0, 0, 0.85f);
    scoreLabel->outlineWidth = 2.5f;

    RectTransform* hint = UiObject(world, "Hint", canvasObj->transform(),
                                   RectDef::At({0.5f, 1}, {0, -34}, {700, 44}, {0.5f, 1}));
    Label* hintLabel = AddLabel(hint->gameObject(), "Drag and release to shoot", 30, false, Colors::white,
                                TextAnchor::UpperCenter);
    hintLabel->outlineColor = Color(0, 0, 0, 0.8f);
    hintLabel->outlineWidth = 2;

    RectTransform* buttonRt = UiObject(world, "btnShoot", canvasObj->transform(),
                                       RectDef::At({1, 0}, {-32, 32}, {250, 96}, {1, 0}));
    auto* buttonImg = buttonRt->gameObject()->AddComponent<Image>();
    buttonImg->sprite = card;
    buttonImg->type = ImageType::Sliced;
    buttonImg->color = kAccent;
    auto* button = buttonRt->gameObject()->AddComponent<Button>();
    RectTransform* buttonText = UiObject(world, "Text", buttonRt->transform(), RectDef::Stretch());
    AddLabel(buttonText->gameObject(), "SHOOT", 40, true, Color(0.12f, 0.09f, 0.02f, 1), TextAnchor::MiddleCenter);

    // ------------------------------------------------------------ behaviour
    auto* shooter = world.CreateGameObject("Shooter")->AddComponent<DemoShooter>();
    shooter->ball = body;
    shooter->line = line;
    shooter->burst = burst;
    shooter->popup = popText;
    shooter->scoreLabel = scoreLabel;
    shooter->shadow = shadow;
    // The listener holds a reference instead of a bare pointer, so a press after the shooter is
    // gone finds null and does nothing.
    Ref<DemoShooter> shooterRef(shooter);
    button->onClick.AddListener([shooterRef] {
        if (DemoShooter* s = shooterRef.get()) s->Shoot();
    });
    (void)rim, (void)board;
}

}  // namespace content
