// Internals of the physics module: the Bullet world and the records that tie
// our components to Bullet objects. Only the physics .cpp files include this.
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/physics/Physics.h"

namespace eng::detail {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

enum class SlotKind { Static, Trigger, Body };

// One Bullet collision object: a Rigidbody's body, a static collider, or a trigger.
struct BodySlot {
    SlotKind kind = SlotKind::Static;
    Rigidbody* rb = nullptr;           // Body: its Rigidbody; Trigger: the body it rides on (or null)
    Collider* single = nullptr;        // Static / Trigger: the collider
    std::vector<Collider*> colliders;  // Body: solid colliders, in compound child order
    bool compound = false;             // Body: shape is a btCompoundShape of the colliders
    std::unique_ptr<btCompoundShape> compoundShape;
    std::unique_ptr<btCollisionShape> emptyShape;  // Body with no collider
    std::unique_ptr<btCollisionObject> object;     // btRigidBody for Static and Body
    bool inWorld = false;
    bool needsRebuild = true;  // Body: rebuild the shape at the next sync
    int layer = 0;
    uint64_t seenVersion = 0;  // transform version last read or written
    float innerRadius = 0;     // thinnest collider half-thickness (CCD)
    float rollingArm = 0;      // rolling resistance lever arm (world units)
    Vector3 preStepVelocity{0};
    float restTime = 0;
    bool hasMoveTarget = false;
    bool targetApplied = false;
    Vector3 scaleUsed{1};
    btTransform moveTarget;
    uint64_t shapeStamp = 0;

    btRigidBody* body() const { return kind == SlotKind::Trigger ? nullptr : static_cast<btRigidBody*>(object.get()); }
    Collider* ColliderAt(int index) const;
};

// Per-collider data: its own scaled shape, its pose relative to its body, and
// an object used for exact overlap queries.
struct ColliderSlot {
    Collider* collider = nullptr;
    BodySlot* owner = nullptr;      // Body slot it is a child of, or its own Static/Trigger slot
    std::unique_ptr<BodySlot> own;  // Static / Trigger: the slot it owns
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::shared_ptr<const CollisionMesh> meshKeep;
    btTransform local = btTransform::getIdentity();  // relative to the owner body origin
    btCollisionObject query;                         // shape + current world pose, for trigger tests
    Vector3 scaleUsed{1};
    bool dirty = true;  // owner / shape must be recomputed at the next sync
    float innerRadius = 0;
    int sphereLike = 0;  // 1 when a sphere (rolling friction)
    uint64_t stamp = 0;  // step counter of the last query pose update
};

struct PairKey {
    Collider* a;
    Collider* b;
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
};
inline PairKey MakePair(Collider* x, Collider* y) { return x < y ? PairKey{x, y} : PairKey{y, x}; }

// The pairs touching (or overlapping) after a step: kept in the order they were
// found, so that events go out in the same order on every run, plus a sorted
// copy for lookups. Vectors keep their capacity from step to step.
struct PairList {
    std::vector<PairKey> ordered;
    std::vector<PairKey> sorted;
    void Clear() { ordered.clear(), sorted.clear(); }
    void Add(PairKey k) {
        if (std::find(ordered.begin(), ordered.end(), k) == ordered.end()) ordered.push_back(k);
    }
    void Seal() {
        sorted.assign(ordered.begin(), ordered.end());
        std::sort(sorted.begin(), sorted.end());
    }
    bool Contains(PairKey k) const { return std::binary_search(sorted.begin(), sorted.end(), k); }
    void Remove(const Collider* c) {
        auto has = [c](const PairKey& k) { return k.a == c || k.b == c; };
        std::erase_if(ordered, has);
        std::erase_if(sorted, has);
    }
    bool empty() const { return ordered.empty(); }
};

// Bullet's dynamics world, able to drop the contacts it predicted for a fast
// (continuous collision) body. Bullet keeps those manifolds in the dispatcher
// after a step and releases them only when the next step starts; taking either
// body out of the world does not touch them, so they would go on naming a
// freed object.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void ReleasePredictiveContacts(const btCollisionObject* obj);
};

struct PhysicsImpl {
    explicit PhysicsImpl(World& w);
    ~PhysicsImpl();

    World& world;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    Vector3 gravity{0, -9.81f, 0};
    uint32_t layerMask[32];

    std::vector<Collider*> colliders;  // registered (enabled) colliders
    std::vector<Rigidbody*> bodies;    // registered (enabled) rigidbodies
    std::vector<BodySlot*> slots;      // every slot with a Bullet object in the world
    bool dirty = false;
    bool aabbsStale = false;
    uint64_t stepCount = 0;

    PairList contacts, triggers, nextContacts, nextTriggers;
    std::vector<BodySlot*> triggerSlots, bodySlots, staticSlots, relayered;  // scratch
    struct PoseBefore {
        Rigidbody* rb;
        Vector3 p;
        Quaternion q;
    };
    std::vector<PoseBefore> posesBefore;  // scratch: each body's pose as a step begins

    enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter };
    struct Event {
        EventKind kind;
        Ref<Collider> a, b;
        Vector3 point{0}, normal{0};  // normal points from b towards a
        Vector3 velocityA{0}, velocityB{0};
    };
    std::vector<Event> pending;

    // Registration (called by the components).
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void MarkColliderDirty(Collider* c);
    void MarkBodyDirty(Rigidbody* rb);

    // Frame work.
    void DetectChanges();
    void Sync();
    void PreStep(float dt);
    void PostStep(float dt);
    void FindContacts();
    void FindTriggers();
    void Deliver();

    // Helpers.
    Rigidbody* FindAttachedBody(const Collider* c) const;
    void BuildColliderShape(ColliderSlot& cs, Rigidbody* rb);
    void RebuildBody(BodySlot& slot);
    void ConfigureBody(BodySlot& slot);
    void AddToWorld(BodySlot& slot);
    void RemoveFromWorld(BodySlot& slot);
    void DetachFromBullet(BodySlot& slot);
    void ReAdd(BodySlot& slot) { RemoveFromWorld(slot), AddToWorld(slot); }
    btTransform ColliderWorldPose(const Collider* c) const;
    btTransform BodyPoseFromTransform(const Rigidbody* rb) const;
    void UpdateQueryPose(ColliderSlot& cs);
    bool Overlaps(ColliderSlot& a, ColliderSlot& b);
    void WakeTouching(const btCollisionObject* obj);
    void PurgePairs(Collider* c);
    Vector3 SlotVelocity(const BodySlot* s) const;
    int LayerOf(const BodySlot& s) const;
};

}  // namespace eng::detail
