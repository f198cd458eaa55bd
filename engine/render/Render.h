// What the game draws, as plain data: cameras and their screen/viewport/world
// conversions, CPU images and sprites (made in code), meshes, materials with
// named colour properties, and the renderer components (mesh, sprite, line,
// trail, particles, 3D text, cloth nets). Nothing here touches GL: a headless
// run keeps the same cameras, so it aims exactly as a windowed one. The GL
// backend (engine/gl) reads these components and draws them.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/tween/Tween.h"

namespace eng {

// A rectangle: origin bottom left, y up. Units depend on use (viewport 0..1,
// screen pixels).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

struct Ray {
    Vector3 origin{0};
    Vector3 direction{0, 0, 1};  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// ---------------------------------------------------------------- Camera
// Looks along its transform's forward (+z for an unrotated camera) with +x to
// the right and +y up, so an unrotated camera at z = -10 sees the court's x/y
// plane the way the game lays it out.
//
// Screen points are in pixels of World::screen(), origin bottom left. Viewport
// points are 0..1 across the camera's own rect. In both, z is the distance
// from the camera along its forward axis (view depth, world units).
class Camera : public Component {
public:
    enum class ClearFlags { SolidColor, Depth, Nothing };

    bool orthographic = true;
    float orthographicSize = 5;  // half the view height, world units
    float fieldOfView = 60;      // vertical, degrees (perspective only)
    float nearClipPlane = 0.3f;  // world units
    float farClipPlane = 1000;   // world units
    Rect rect{0, 0, 1, 1};       // viewport on the screen, 0..1
    ClearFlags clearFlags = ClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    float depth = 0;                     // cameras draw in increasing depth
    uint32_t cullingMask = 0xffffffffu;  // bit per layer drawn
    // Draws what the camera sees as its depth instead (a debug view): the
    // solid meshes in grey, near dark and far light, nothing blended.
    bool showDepth = false;

    // Screen width / height times rect.width / rect.height.
    float aspect() const;
    // The camera's rect in screen pixels.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    // Right-handed GL camera space: the camera looks down -z there.
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;  // GL clip space, z in -1..1

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // A ray from the near plane through a screen pixel (z of the point ignored).
    Ray ScreenPointToRay(Vector2 pixels) const;
    Ray ViewportPointToRay(Vector2 viewport) const;

    // The enabled camera on an active object tagged "MainCamera", else the
    // first enabled one; nullptr when there is none.
    static Camera* main(World& world);
    // Every enabled camera on an active object, by increasing depth (stable).
    static std::vector<Camera*> AllCameras(World& world);

private:
    const Screen& screen() const;
};

// ---------------------------------------------------------------- images
// An RGBA8 image in CPU memory, rows bottom to top (GL order). The id is
// unique per image for the process, so the GL backend caches uploads by it;
// an image is immutable once shared.
struct Image2D {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    uint64_t id = 0;

    static std::shared_ptr<Image2D> Create(int width, int height);  // transparent, fresh id
    uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* Pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
};

// A picture to draw: an image, its pivot (0..1, from the bottom left) and how
// many image pixels make one world unit. border is the 9-slice inset in
// pixels (left, bottom, right, top); zero means the sprite does not slice.
struct Sprite {
    std::shared_ptr<const Image2D> image;
    std::string name;
    Vector2 pivot{0.5f};
    float pixelsPerUnit = 100;
    Vector4 border{0};

    Vector2 sizeInUnits() const;  // image size / pixelsPerUnit
    bool sliced() const { return border != Vector4(0); }
};
using SpritePtr = std::shared_ptr<const Sprite>;

// Sprites drawn in code, anti-aliased, white unless a colour is given (tint
// them with the renderer's colour). Cached by name and parameters: many
// users of the same sprite share one image (and one GL texture).
namespace Sprites {
// A filled disc, size pixels across.
SpritePtr Circle(int size = 64);
// A rounded rectangle with 9-slice borders equal to the corner radius (pixels).
SpritePtr RoundedRect(int width = 64, int height = 64, int radius = 16);
// A ring (outline circle); thickness in pixels.
SpritePtr Ring(int size = 64, int thickness = 8);
// A check mark (tick) and a cross (×), drawn with round strokes.
SpritePtr Check(int size = 64);
SpritePtr Cross(int size = 64);
// A flame (teardrop with an inner tongue) and a five-pointed star.
SpritePtr Flame(int size = 64);
SpritePtr Star(int size = 64);
// A vertical gradient from bottom to top colour.
SpritePtr VerticalGradient(Color bottom, Color top, int width = 4, int height = 128);
// A soft round dot centred in a square cell, with transparent margin so that
// tiling it along a line gives a dotted line.
SpritePtr Dot(int size = 32);
// A radial glow: opaque centre fading to transparent at the edge.
SpritePtr Glow(int size = 64);
// A plain white square (1 pixel per unit at size).
SpritePtr White(int size = 4);
// Wraps an image as a sprite (not cached).
SpritePtr FromImage(std::shared_ptr<const Image2D> image, std::string name, float pixelsPerUnit = 100,
                    Vector2 pivot = Vector2(0.5f), Vector4 border = Vector4(0));
}  // namespace Sprites

// ---------------------------------------------------------------- meshes
// Triangles in object space. Normals and uvs parallel positions (may be
// empty: flat shading / no texture). Counter-clockwise front faces in a
// right-handed frame. id and version let the GL backend cache its buffers:
// bump version (Touch) after editing a mesh in place.
struct Mesh {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> indices;
    uint64_t id = 0;
    uint64_t version = 1;
    // A watertight surface wound consistently outward (the closed shapes of
    // Meshes): its back faces never show, so a renderer may skip them.
    bool closed = false;

    Mesh();
    void Touch() { ++version; }
    // Axis-aligned bounds in object space.
    Vector3 boundsMin() const;
    Vector3 boundsMax() const;
};
using MeshPtr = std::shared_ptr<const Mesh>;

// Procedural meshes, centred on the origin. Sizes in world units.
namespace Meshes {
MeshPtr Box(Vector3 size = Vector3(1));
MeshPtr Sphere(float radius = 0.5f, int segments = 32, int rings = 16);  // uv: longitude, latitude
// Along y, capped.
MeshPtr Cylinder(float radius = 0.5f, float height = 1, int segments = 24);
// A hollow cylinder along y (walls outside and in, annular caps).
MeshPtr Tube(float outerRadius = 0.5f, float innerRadius = 0.4f, float height = 1, int segments = 24);
// In the x/z plane around y: the ring of a rim seen edge-on from the side.
MeshPtr Torus(float majorRadius = 0.5f, float minorRadius = 0.06f, int segments = 40, int sides = 12);
// In the x/y plane, facing -z (towards an unrotated camera).
MeshPtr Quad(float width = 1, float height = 1);
// A beam of light in the x/y plane facing -z: from its narrow top at the
// origin down -y to its wide foot, `length` below. u runs across (0 left,
// 1 right), v along it (0 at the top, 1 at the foot), evenly over a grid, so
// a texture drawn on it (a glow fading down and to the edges) follows the
// widening beam without the seam of a two-triangle trapezoid.
MeshPtr LightBeam(float length = 10, float topWidth = 1, float footWidth = 4);
}  // namespace Meshes

// ---------------------------------------------------------------- Material
// How a surface is shaded. Lit: key light + ambient + hemisphere + rim.
// Unlit: flat colour. Sprite / Transparent: alpha blended, unlit, drawn after
// the opaque pass. A Lit or Unlit material whose "_Color" alpha is below 1 is
// also blended (a ball fading out).
enum class ShaderKind { Lit, Unlit, Sprite, Transparent };

// Materials are shared by default; Instantiate makes a private copy (what a
// renderer's material() does on first access). Destroy marks a material dead:
// every Ref<Material> to it then reads empty and renderers stop drawing with
// it (the shared_ptr keeps the memory until the last holder lets go).
class Material : public Object {
public:
    explicit Material(ShaderKind shader = ShaderKind::Lit, Color color = Colors::white, std::string name = "");
    static std::shared_ptr<Material> Create(ShaderKind shader = ShaderKind::Lit, Color color = Colors::white,
                                            std::string name = "");
    std::shared_ptr<Material> Instantiate() const;
    static void Destroy(Material* m);
    static void Destroy(const std::shared_ptr<Material>& m) { Destroy(m.get()); }

    ShaderKind shader = ShaderKind::Lit;
    std::string name;
    std::shared_ptr<const Image2D> mainTexture;  // multiplied with the colour; may be empty
    float smoothness = 0.3f;                     // 0..1, size of the specular highlight
    float emission = 0;                          // 0..1, adds colour unaffected by light

    bool HasProperty(const std::string& property) const;
    // Unknown properties read white (as an unset colour slot does).
    Color GetColor(const std::string& property) const;
    void SetColor(const std::string& property, Color c);
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    float GetFloat(const std::string& property) const;
    void SetFloat(const std::string& property, float v);
    bool transparent() const;  // drawn in the blended pass

private:
    std::unordered_map<std::string, Color> colors_;
    std::unordered_map<std::string, float> floats_;
};
using MaterialPtr = std::shared_ptr<Material>;

// ---------------------------------------------------------------- renderers
// Base of everything drawn in the world. Draw order inside the blended pass:
// sortingLayer, then sortingOrder, then far to near. Opaque meshes use the
// depth buffer and ignore the order.
class Renderer : public Component {
public:
    int sortingLayer = 0;
    int sortingOrder = 0;
    bool castShadows = false;  // reserved: the court is lit without shadow maps

    void OnEnable() override;
    void OnDisable() override;
    // Whether this renderer takes part in drawing (enabled, active).
    bool visible() const { return isActiveAndEnabled(); }
    uint64_t registrationSerial() const { return serial_; }

private:
    uint64_t serial_ = 0;
    friend class RenderRegistry;
};

// Every enabled renderer of a world, kept by the renderers themselves (on
// enable/disable) so the backend never searches the object list per frame.
class RenderRegistry final : public WorldSystem {
public:
    explicit RenderRegistry(World& world) : world_(world) {}
    void Add(Renderer* r);
    void Remove(Renderer* r);
    // Live renderers in registration order; dead entries are dropped lazily.
    const std::vector<Renderer*>& renderers();
    uint64_t version() const { return version_; }

private:
    World& world_;
    std::vector<Ref<Renderer>> entries_;
    std::vector<Renderer*> live_;
    uint64_t nextSerial_ = 1;
    uint64_t version_ = 0;
    bool dirty_ = true;
};

class MeshRenderer : public Renderer {
public:
    MeshPtr mesh;
    MaterialPtr sharedMaterial;

    // The object's own copy of sharedMaterial, made on first call; from then
    // on sharedMaterial is that copy and the renderer draws it.
    Material* material();
    // Makes the renderer draw m (shared or an instance made elsewhere);
    // material() then returns m itself, not a copy of it.
    void SetMaterial(MaterialPtr m);
    // The material drawn (sharedMaterial); nullptr if it was destroyed.
    Material* drawnMaterial() const;

private:
    MaterialPtr instance_;
};

// A sprite in the object's local x/y plane, facing -z. size 0 means the
// sprite's own size (pixels / pixelsPerUnit); both scaled by the transform.
class SpriteRenderer : public Renderer {
public:
    enum class DrawMode { Simple, Sliced };
    SpritePtr sprite;
    Color color = Colors::white;
    bool flipX = false;
    bool flipY = false;
    Vector2 size{0};  // world units before scale; 0 = natural size
    DrawMode drawMode = DrawMode::Simple;

    Vector2 drawSize() const;
};

// A strip through points, facing the camera. Widths in world units,
// interpolated along the line; colours from start to end. Tile mode repeats
// the texture every tileLength world units (a dotted line from Sprites::Dot);
// Stretch maps it once along the whole line.
class LineRenderer : public Renderer {
public:
    enum class TextureMode { Stretch, Tile };
    std::vector<Vector3> positions;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Colors::white;
    Color endColor = Colors::white;
    TextureMode textureMode = TextureMode::Stretch;
    float tileLength = 1;                    // world units per repeat in Tile mode
    std::shared_ptr<const Image2D> texture;  // empty: solid
    bool useWorldSpace = true;               // false: positions are in the object's local space
    // Draw only the first drawCount points (-1: all). The positions stay
    // whole, so a caller can show part of a line another line continues.
    int drawCount = -1;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int n) { positions.resize(static_cast<size_t>(n < 0 ? 0 : n)); }
    void SetPosition(int i, Vector3 p) { positions.at(static_cast<size_t>(i)) = p; }
    Vector3 GetPosition(int i) const { return positions.at(static_cast<size_t>(i)); }
    void SetPositions(const std::vector<Vector3>& p) { positions = p; }
    // Point i in world space.
    Vector3 WorldPosition(int i) const;
};

// A ribbon behind a moving object: a point is added when the object has moved
// minVertexDistance, and points older than `time` seconds (scaled) fall off.
// Width and colour run from the head (start) to the tail (end). Enabling the
// object clears it, so a pooled ball does not draw a streak from its last
// position.
class TrailRenderer : public Renderer {
public:
    float time = 0.3f;        // seconds a point lives
    float startWidth = 0.3f;  // world units, at the object
    float endWidth = 0;
    Color startColor = Colors::white;
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.05f;  // world units
    bool emitting = true;
    std::shared_ptr<const Image2D> texture;

    struct Point {
        Vector3 position;
        double time;  // scaled world time when laid
    };
    void Clear() { points_.clear(); }
    // Oldest first; the head (the object's current position) is not stored.
    const std::deque<Point>& points() const { return points_; }
    int positionCount() const { return static_cast<int>(points_.size()); }

    void OnEnable() override;
    void LateUpdate() override;

private:
    std::deque<Point> points_;
};

// A colour that varies over a 0..1 parameter: linear between keys (sorted by
// time). With no keys it is white.
struct Gradient {
    struct Key {
        float time;
        Color color;
    };
    std::vector<Key> keys;
    Color Evaluate(float t) const;
    static Gradient TwoColor(Color a, Color b) { return Gradient{{{0, a}, {1, b}}}; }
};

// A float that varies over a 0..1 parameter: linear between keys; empty = 1.
struct Curve {
    struct Key {
        float time;
        float value;
    };
    std::vector<Key> keys;
    float Evaluate(float t) const;
    static Curve Linear(float a, float b) { return Curve{{{0, a}, {1, b}}}; }
};

// A range of floats (min..max, uniform pick) or one value.
struct FloatRange {
    float min = 1, max = 1;
    FloatRange() = default;
    FloatRange(float v) : min(v), max(v) {}
    FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

// CPU particles. Emission: rateOverTime per second while playing plus bursts
// at times into each cycle of `duration`. Each particle: position from the
// shape, velocity startSpeed along the shape's direction, gravity scaled by
// gravityModifier (the physics gravity, 9.81 down), colour = startColor ×
// colorOverLifetime, size = startSize × sizeOverLifetime. Simulated on scaled
// frame time by ParticleSystemUpdater. Randomness has its own generator so
// effects never disturb the game's random sequence.
class ParticleSystem : public Renderer {
public:
    enum class ShapeType { Sphere, Hemisphere, Cone, Circle, Point };
    enum class SimulationSpace { World, Local };
    struct Burst {
        float time = 0;  // seconds into the cycle
        int count = 10;
    };
    struct Particle {
        Vector3 position;  // world space (or local, per simulationSpace)
        Vector3 velocity;  // world units / second
        float age = 0;
        float lifetime = 1;
        float size = 1;
        float rotation = 0;         // degrees
        float angularVelocity = 0;  // degrees / second
        Color color{1};
    };

    // Main.
    float duration = 1;  // seconds per cycle
    bool loop = false;
    bool playOnAwake = true;
    FloatRange startLifetime{1};    // seconds
    FloatRange startSpeed{5};       // world units / second
    FloatRange startSize{0.3f};     // world units
    FloatRange startRotation{0};    // degrees
    FloatRange angularVelocity{0};  // degrees / second
    Color startColor = Colors::white;
    float gravityModifier = 0;
    int maxParticles = 500;
    SimulationSpace simulationSpace = SimulationSpace::World;
    // Emission.
    float rateOverTime = 0;  // particles / second
    std::vector<Burst> bursts;
    // Shape: position and direction of new particles, in the object's frame.
    ShapeType shape = ShapeType::Sphere;
    float shapeRadius = 0.5f;  // world units
    float shapeAngle = 25;     // cone half angle, degrees (cone opens along +y)
    // Over lifetime.
    Gradient colorOverLifetime;
    Curve sizeOverLifetime;
    float drag = 0;  // 1/seconds, velocity damping
    // Look.
    SpritePtr sprite;  // default: a soft dot
    bool additive = false;

    void Play();
    void Stop(bool clear = false);  // stops emitting; live particles finish unless clear
    void Clear();
    void Emit(int count);
    void Simulate(float seconds);  // advance by seconds (what the updater calls)
    // A system enabled with playOnAwake counts as playing from then on; it
    // starts emitting on its first update (so settings made right after
    // AddComponent, playOnAwake included, still apply).
    bool isPlaying() const { return playing_ || (autoPlayPending_ && playOnAwake); }
    bool isEmitting() const { return isPlaying(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Playing or holding particles; withChildren also asks the particle
    // systems of the object's children. (Hides Object::IsAlive(): a particle
    // system asks whether its effect is still running.)
    bool IsAlive(bool withChildren = true) const;
    void SetSeed(uint32_t seed) { rng_ = seed ? seed : 1; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float Random01();
    float Pick(const FloatRange& r) { return r.min + (r.max - r.min) * Random01(); }
    void SpawnOne();
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool autoPlayPending_ = false;
    float cycleTime_ = 0;
    float emitAccumulator_ = 0;
    size_t nextBurst_ = 0;
    uint32_t rng_ = 0;
};

// Steps every playing particle system once per frame on scaled time.
class ParticleSystemUpdater final : public WorldSystem {
public:
    explicit ParticleSystemUpdater(World& world) : world_(world) {}
    void Add(ParticleSystem* ps);
    void AfterUpdate() override;
    int Order() const override { return 20; }  // after tweens

private:
    World& world_;
    std::vector<Ref<ParticleSystem>> systems_;
};

// Text in the world (a score pop-up over a rim, a counter on the board),
// facing -z in the object's x/y plane. characterSize is the height of one
// line in world units (before scale); fontSize is the pixel size the glyphs
// are rasterised at (crispness, not size). Drawn with DejaVu Sans.
class TextMesh : public Renderer {
public:
    enum class Anchor {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };
    enum class Alignment { Left, Center, Right };
    std::string text;
    float characterSize = 1;  // world units per line
    int fontSize = 64;        // pixels
    Color color = Colors::white;
    Anchor anchor = Anchor::MiddleCenter;
    Alignment alignment = Alignment::Center;
    bool bold = false;
    Color outlineColor{0, 0, 0, 0};  // alpha 0: no outline
    float lineSpacing = 1;
};

// Draws the net of an eng::Cloth (engine/cloth) on the same object: its
// lines, widthed in world units, and optionally its triangles faintly filled.
class ClothRenderer : public Renderer {
public:
    Color color{1, 1, 1, 0.95f};
    float lineWidth = 0.05f;          // world units
    Color fillColor{1, 1, 1, 0.08f};  // alpha 0: lines only
};

// ---------------------------------------------------------------- tweens
// Shortcuts on Tweens::To. A material lives outside the scene, so its tweens
// take the world explicitly; the material is their id (Tweens::Kill(world,
// material)) and owner: destroying it ends them silently. Renderer and camera
// tweens use the component as id and owner (Tweens::Kill(component)).
namespace Tweens {
TweenHandle ColorTo(World& world, Material* m, Color end, float seconds);
TweenHandle FadeTo(World& world, Material* m, float endAlpha, float seconds);
TweenHandle ColorTo(SpriteRenderer* r, Color end, float seconds);
TweenHandle FadeTo(SpriteRenderer* r, float endAlpha, float seconds);
TweenHandle ColorTo(TextMesh* t, Color end, float seconds);
TweenHandle FadeTo(TextMesh* t, float endAlpha, float seconds);
// Orthographic size (half height, world units).
TweenHandle OrthoSizeTo(Camera* c, float end, float seconds);
}  // namespace Tweens

}  // namespace eng
