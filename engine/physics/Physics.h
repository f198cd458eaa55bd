// Rigid-body physics: bodies, colliders, triggers, contacts, ray casts and the
// layer collision matrix, on Bullet (which never shows through this header).
//
// What the game relies on:
//  - One fixed step of 0.02 s per FixedStep, gravity (0, -9.81, 0) by default.
//  - Trigger enter/exit and first-contact events are collected during the step
//    and delivered after it (AfterFixedStep), once per collider pair, to the
//    components of both objects. Changing the world from a callback is safe.
//  - Colliders without a Rigidbody in their parents are static; they follow
//    their transform when code moves it. Colliders on a Rigidbody's object and
//    its children form one body.
//  - A dynamic body that stays nearly still for `sleepDelay` seconds is put to
//    sleep by our own rest test (Bullet's deactivation may never fire for a
//    rolling sphere); spheres get rolling friction so that rolling ends.
//  - Fast bodies use continuous collision (swept sphere of 0.8 x their
//    thinnest collider), so a ball does not tunnel through a thin rim or board.
//
// Units: world units (metres), seconds, radians for angular quantities.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/scene/Scene.h"

namespace eng {

class Rigidbody;
class PhysicsWorld;
namespace detail {
struct PhysicsImpl;
struct ColliderSlot;
struct BodySlot;
}  // namespace detail

// Every layer bit set.
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

// ---------------------------------------------------------------- settings
// How AddForce / AddTorque values are read.
enum class ForceMode {
    Force,           // N (N·m): spread over the next step, Δv = F/m·dt
    Impulse,         // N·s: Δv = F/m (Δω = I⁻¹τ)
    VelocityChange,  // units/s (rad/s) added directly, mass ignored
    Acceleration,    // units/s² over the next step, mass ignored
};

// Frozen axes, in world axes. Bit flags.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

// Surface response. Two touching colliders use the average of their values.
struct PhysicMaterial {
    float bounciness = 0;          // 0 = no bounce, 1 = no energy lost
    float dynamicFriction = 0.6f;  // Coulomb coefficient while sliding
    float staticFriction = 0.6f;   // kept for content; the solver uses one coefficient (dynamic)
};

struct RigidbodyDef {
    float mass = 1;             // kg
    float drag = 0;             // per second: v *= 1 / (1 + drag * dt) each step
    float angularDrag = 0.05f;  // per second, same rule for the angular velocity
    bool useGravity = true;
    bool isKinematic = false;  // moved by code only; waits in place otherwise
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    float maxAngularVelocity = 7;  // rad/s cap, applied after forces and after the solver
    bool continuousCollision = true;
    // Rolling resistance lever arm as a fraction of the sphere's radius. Without
    // it a sphere on a surface rolls for ever and never rests.
    float rollingFriction = 0.05f;
    // Rest test: below both speeds for sleepDelay seconds -> asleep.
    float sleepLinearSpeed = 0.12f;  // units/s
    float sleepAngularSpeed = 0.6f;  // rad/s
    float sleepDelay = 0.4f;         // seconds
};

// ---------------------------------------------------------------- events
// Sent to OnCollisionEnter of both objects when two colliders first touch.
// collider/gameObject/transform/rigidbody describe the OTHER side.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;  // the other side's body; nullptr when static
    Vector3 relativeVelocity{0};     // other's velocity minus ours, before the impact (units/s)
    Vector3 point{0};                // world contact point
    Vector3 normal{0};               // unit, pointing from the other collider towards us
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0};
    Vector3 normal{0};
    float distance = 0;  // world units from the ray origin
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

// A triangle mesh for MeshCollider, shared between the colliders made from it.
struct CollisionMesh {
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;  // three per triangle

    // A ring in the XZ plane around the local origin: majorRadius to the centre
    // of the tube, tubeRadius of the tube (world units before scaling).
    static std::shared_ptr<const CollisionMesh> Torus(float majorRadius, float tubeRadius, int majorSegments = 32,
                                                      int minorSegments = 12);
};

// ---------------------------------------------------------------- colliders
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    const PhysicMaterial& material() const { return material_; }
    void SetMaterial(const PhysicMaterial& m);
    // The Rigidbody this collider moves with (on its object or a parent), or nullptr.
    Rigidbody* attachedRigidbody() const;
    // Local-space centre offset, in the object's units (scaled by lossyScale).
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 c);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider() = default;
    explicit Collider(Vector3 center) : center_(center) {}
    void MarkShapeDirty();

private:
    friend struct detail::PhysicsImpl;
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    PhysicMaterial material_{};
    Vector3 center_{0};
    PhysicsWorld* physics_ = nullptr;  // set while registered
    detail::ColliderSlot* slot_ = nullptr;
};

class SphereCollider final : public Collider {
public:
    explicit SphereCollider(float radius = 0.5f, Vector3 center = Vector3(0)) : Collider(center), radius_(radius) {}
    float radius() const { return radius_; }
    void SetRadius(float r);
    // World-space centre and radius (radius scaled by the largest lossyScale component).
    Vector3 WorldCenter() const;
    float WorldRadius() const;

private:
    float radius_;
};

class BoxCollider final : public Collider {
public:
    explicit BoxCollider(Vector3 size = Vector3(1), Vector3 center = Vector3(0)) : Collider(center), size_(size) {}
    Vector3 size() const { return size_; }  // full edge lengths, local units
    void SetSize(Vector3 s);

private:
    Vector3 size_;
};

class CapsuleCollider final : public Collider {
public:
    // height: full length including both caps; direction 0/1/2 = local x/y/z axis.
    explicit CapsuleCollider(float radius = 0.5f, float height = 2, int direction = 1, Vector3 center = Vector3(0))
        : Collider(center), radius_(radius), height_(height), direction_(direction) {}
    float radius() const { return radius_; }
    float height() const { return height_; }
    int direction() const { return direction_; }
    void SetRadius(float r);
    void SetHeight(float h);
    void SetDirection(int axis);

private:
    float radius_, height_;
    int direction_;
};

// Static triangle meshes (rims). On a Rigidbody it is ignored with a log line.
class MeshCollider final : public Collider {
public:
    explicit MeshCollider(std::shared_ptr<const CollisionMesh> mesh) : mesh_(std::move(mesh)) {}
    const std::shared_ptr<const CollisionMesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const CollisionMesh> mesh);

private:
    std::shared_ptr<const CollisionMesh> mesh_;
};

// ---------------------------------------------------------------- Rigidbody
class Rigidbody final : public Component {
public:
    explicit Rigidbody(const RigidbodyDef& def = {}) : def_(def) {}
    ~Rigidbody() override;

    const RigidbodyDef& def() const { return def_; }
    float mass() const { return def_.mass; }
    void SetMass(float kg);
    float drag() const { return def_.drag; }
    void SetDrag(float perSecond) { def_.drag = perSecond; }
    float angularDrag() const { return def_.angularDrag; }
    void SetAngularDrag(float perSecond) { def_.angularDrag = perSecond; }
    bool useGravity() const { return def_.useGravity; }
    void SetUseGravity(bool on);
    float maxAngularVelocity() const { return def_.maxAngularVelocity; }
    void SetMaxAngularVelocity(float radPerSecond) { def_.maxAngularVelocity = radPerSecond; }

    Vector3 velocity() const;         // units/s
    void SetVelocity(Vector3 v);      // wakes the body
    Vector3 angularVelocity() const;  // rad/s, world axes
    void SetAngularVelocity(Vector3 w);
    // Body position as the physics sees it (the transform's, between steps).
    Vector3 position() const;

    // Applied at the next step (the velocity reads unchanged until then). Wakes the body.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    bool isKinematic() const { return def_.isKinematic; }
    void SetKinematic(bool kinematic);
    RigidbodyConstraints constraints() const { return def_.constraints; }
    void SetConstraints(RigidbodyConstraints c);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // Kinematic: moves there during the next step, pushing what is in the way.
    // Dynamic: teleports at the next step.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend struct detail::PhysicsImpl;
    friend class PhysicsWorld;
    RigidbodyDef def_;
    // Held while the body is not in the physics world (or before the next step).
    Vector3 velocity_{0}, angularVelocity_{0};
    Vector3 pendingLinear_{0};          // Δv to add at the next step
    Vector3 pendingAngularImpulse_{0};  // world τ·dt (or τ for impulses), turned into Δω by I⁻¹
    Vector3 pendingAngularDelta_{0};    // Δω to add at the next step
    bool sleepRequested_ = false;
    PhysicsWorld* physics_ = nullptr;
    detail::BodySlot* slot_ = nullptr;
};

// ---------------------------------------------------------------- PhysicsWorld
// The physics system of one World: world.System<PhysicsWorld>().
class PhysicsWorld final : public WorldSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    Vector3 gravity() const;
    void SetGravity(Vector3 g);  // units/s²

    // Layer collision matrix over the World's named layers (0..31). Symmetric.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    // Bit mask of the layers that layer collides with.
    uint32_t CollisionMask(int layer) const;

    // Ray casts. direction need not be unit length. maxDistance in world units
    // (infinity allowed). layerMask: bits of the colliders' layers to consider.
    // queryTriggers defaults to true: the game's taps on trigger volumes rely on it.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, RaycastHit* hit,
                 bool queryTriggers = true);
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction,
                                       float maxDistance = std::numeric_limits<float>::infinity(),
                                       uint32_t layerMask = kAllLayers, bool queryTriggers = true);

    // Number of Bullet objects (bodies, static colliders, triggers) after the last sync.
    int objectCount() const;
    // Rigidbodies in the world now (enabled ones), and the wall-clock
    // seconds the last physics step took (the debug overlay shows both).
    int bodyCount() const;
    double lastStepSeconds() const { return lastStepSeconds_; }

    // WorldSystem hooks.
    void FixedStep(float dt) override;
    void AfterFixedStep() override;
    void OnObjectDestroyed(GameObject* obj) override;
    int Order() const override { return -100; }  // before cloth and other step consumers

private:
    friend class Collider;
    friend class Rigidbody;
    World& world_;
    std::unique_ptr<detail::PhysicsImpl> impl_;
    double lastStepSeconds_ = 0;
};

}  // namespace eng
