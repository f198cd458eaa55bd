// The physics world: keeps Bullet objects in step with our components, runs
// one Bullet step per fixed step, finds contact and trigger changes after it
// and delivers them once the step is over.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include "engine/physics/detail/PhysicsImpl.h"

namespace eng {
using namespace detail;

namespace {

// A manifold point closer than this (world units) counts as touching.
constexpr float kContactSlop = 0.01f;
// CCD kicks in when a body moves more than this fraction of its thinnest
// half-thickness in one step; the swept sphere is 0.8 of that half-thickness
// (measured: 0.8 stops every pass-through of a thin rim up to 40 m/s).
constexpr float kCcdThresholdFraction = 0.5f;
// With a board 0.04 thick the half-thickness is 0.02, so continuous collision starts once a step
// moves the body more than 0.01 units and sweeps a sphere of radius 0.016. ConfigureBody applies
// both fractions to the thinnest collider of the body.
constexpr float kCcdSweptFraction = 0.8f;

template <class T>
void EraseValue(std::vector<T>& v, const T& x) {
    // Removes every copy of x and keeps the order of the rest; an absent value changes nothing.
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

Vector3 AbsScale(Vector3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }
float MaxComponent(Vector3 s) { return std::max(s.x, std::max(s.y, s.z)); }
// Compares each component with a tolerance of 1e-5, so rounding in lossyScale does not force a
// shape rebuild at each transform change.
bool SameScale(Vector3 a, Vector3 b) { return glm::all(glm::lessThan(glm::abs(a - b), Vector3(1e-5f))); }

// Friction and bounce of a pair: the average of the two materials (Bullet's
// default is the product, which makes two 0.6 surfaces slide like ice).
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                      const btCollisionObjectWrapper* w1, int, int index1) {
    // Each Bullet object carries its BodySlot as user pointer, set where the object is created.
    // When either side has none, the function leaves Bullet's own combined values in the point.
    auto* s0 = static_cast<BodySlot*>(w0->getCollisionObject()->getUserPointer());
    auto* s1 = static_cast<BodySlot*>(w1->getCollisionObject()->getUserPointer());
    if (!s0 || !s1) return false;
    // For a compound body the index is the child number. For a static mesh it can be a triangle
    // number, which ColliderAt ignores because such a slot has one collider.
    const Collider* c0 = s0->ColliderAt(index0);
    const Collider* c1 = s1->ColliderAt(index1);
    PhysicMaterial m0 = c0 ? c0->material() : PhysicMaterial{};
    PhysicMaterial m1 = c1 ? c1->material() : PhysicMaterial{};
    cp.m_combinedFriction = 0.5f * (m0.dynamicFriction + m1.dynamicFriction);
    cp.m_combinedRestitution = 0.5f * (m0.bounciness + m1.bounciness);
    // The arms are lengths and are added, not averaged. A ball of radius 0.12 with rollingFriction
    // 0.05 has an arm of 0.006; against a body without spheres, whose arm is 0, the sum stays
    // 0.006.
    cp.m_combinedRollingFriction = s0->rollingArm + s1->rollingArm;
    // The same arm brakes spin about the contact normal: without it a ball
    // landing with a twist about the vertical spins on the spot, awake.
    cp.m_combinedSpinningFriction = cp.m_combinedRollingFriction;
    return true;
}

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    bool hit = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // A reported point can still have a positive gap between the shapes. Touching (distance 0)
        // or penetrating points count as overlap, near misses do not.
        if (cp.getDistance() <= 0) hit = true;
        return 0;
    }
};

// Collects ray hits as colliders rather than Bullet objects. CastRay sets the filters, Bullet
// calls needsCollision per object and addSingleResult per hit, and fractions run from 0 at the ray
// start to 1 at its end.
struct RayCallback : btCollisionWorld::RayResultCallback {
    struct Hit {
        Collider* collider;
        float fraction;
        btVector3 normal;
    };
    uint32_t layerMask = kAllLayers;
    bool queryTriggers = true;
    bool closestOnly = true;
    std::vector<Hit> hits;

    // Replaces Bullet's group and mask test. Triggers are in the world with mask 0 and would fail
    // that test, so rays could not find them. Layers are checked later, per collider, because the
    // colliders of one body may lie on different layers.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* slot = obj ? static_cast<BodySlot*>(obj->getUserPointer()) : nullptr;
        if (!slot) return false;
        return queryTriggers || slot->kind != SlotKind::Trigger;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        auto* slot = static_cast<BodySlot*>(r.m_collisionObject->getUserPointer());
        // For a compound body Bullet passes the child number in m_triangleIndex. In the other
        // cases that field may hold a real triangle number or nothing, and index 0 is enough for
        // ColliderAt.
        int index = (slot->kind == SlotKind::Body && slot->compound && r.m_localShapeInfo)
                        ? r.m_localShapeInfo->m_triangleIndex
                        : 0;
        Collider* c = slot->ColliderAt(index);
        // A hit on an unwanted layer hands back the current fraction unchanged, so the ray goes on
        // and can still find something behind that collider.
        if (!c || !((layerMask >> c->gameObject()->layer()) & 1u)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_collisionObject = r.m_collisionObject;
        // In closest mode the new hit replaces the old one and shrinks the fraction, which makes
        // Bullet skip anything farther away. Otherwise the fraction stays as it was, so farther
        // hits keep coming in; CastRay sorts them afterwards.
        if (closestOnly) {
            hits.assign(1, Hit{c, r.m_hitFraction, n});
            m_closestHitFraction = r.m_hitFraction;
            return r.m_hitFraction;
        }
        hits.push_back(Hit{c, r.m_hitFraction, n});
        return m_closestHitFraction;
    }
};

}  // namespace

// ---------------------------------------------------------------- slots
Collider* BodySlot::ColliderAt(int index) const {
    // Trigger and static slots hold one collider whatever the index is. For a compound body the
    // index must match the order in which RebuildBody added the children, which is the order of
    // `colliders`; an index outside it, such as -1, gives nullptr. A body with a single plain
    // shape ignores the index.
    if (kind != SlotKind::Body) return single;
    if (compound) return (index >= 0 && index < static_cast<int>(colliders.size())) ? colliders[index] : nullptr;
    return colliders.empty() ? nullptr : colliders[0];
}

PhysicsImpl::PhysicsImpl(World& w) : world(w) {
    dynamics.setGravity(ToBt(gravity));
    // Each layer starts out colliding with every layer, itself included, until
    // IgnoreLayerCollision clears bits.
    std::fill(std::begin(layerMask), std::end(layerMask), kAllLayers);
    // This hook is one global of Bullet, shared by all physics worlds in the process. Bullet calls
    // it for contacts in which an object has CF_CUSTOM_MATERIAL_CALLBACK set.
    gContactAddedCallback = CombineMaterials;
}

PhysicsImpl::~PhysicsImpl() {
    // All objects leave Bullet first, while their shapes and slots still exist. RemoveFromWorld is
    // not used here because it erases from `slots`, which this loop is walking. Only then are the
    // slots freed, and surviving components are left with no pointers into this world.
    for (BodySlot* s : slots) {
        DetachFromBullet(*s);
        s->inWorld = false;
    }
    slots.clear();
    for (Rigidbody* rb : bodies) {
        delete rb->slot_;
        rb->slot_ = nullptr;
        rb->physics_ = nullptr;
    }
    for (Collider* c : colliders) {
        delete c->slot_;
        c->slot_ = nullptr;
        c->physics_ = nullptr;
    }
}

// The layer for contacts is that of the Rigidbody's object, even for a child collider on another
// layer. Ray casts and trigger tests look at the collider's own layer instead. Values outside
// 0..31 become 0, since the result is used as a shift and as an array index.
int PhysicsImpl::LayerOf(const BodySlot& s) const {
    const Component* owner = s.kind == SlotKind::Body ? static_cast<const Component*>(s.rb) : s.single;
    int layer = owner->gameObject()->layer();
    return (layer >= 0 && layer < 32) ? layer : 0;
}

Rigidbody* PhysicsImpl::FindAttachedBody(const Collider* c) const {
    // Walks up from the collider's own object, so the nearest body wins. A Rigidbody without a
    // slot is not registered here and is passed over, and the search goes on to the parents above
    // it.
    for (const Transform* t = c->transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->slot_) return rb;
    return nullptr;
}

// The pose holds rotation and position only, because Bullet transforms carry no scale. The
// object's scale reaches the centre offset through TransformPoint and the shape itself through
// BuildColliderShape.
btTransform PhysicsImpl::ColliderWorldPose(const Collider* c) const {
    const Transform* t = c->transform();
    return btTransform(ToBt(t->rotation()), ToBt(t->TransformPoint(c->center())));
}

btTransform PhysicsImpl::BodyPoseFromTransform(const Rigidbody* rb) const {
    const Transform* t = rb->transform();
    return btTransform(ToBt(t->rotation()), ToBt(t->position()));
}

// Velocity of a slot as collision events report it. For a dynamic body this is the value saved by
// PreStep, since after the solver the body already moves with its bounce: a ball arriving at 5
// units/s downwards may read 3 upwards by then. Static colliders and triggers count as still.
Vector3 PhysicsImpl::SlotVelocity(const BodySlot* s) const {
    if (s->kind != SlotKind::Body) return Vector3(0);
    if (s->rb->isKinematic()) return FromBt(s->body()->getLinearVelocity());
    return s->preStepVelocity;
}

// ---------------------------------------------------------------- registration
void PhysicsImpl::AddCollider(Collider* c) {
    // Registering twice is harmless. No Bullet object is made here; Sync builds it before the next
    // step or ray cast, so a Rigidbody added to the same object in the meantime is already found.
    if (c->slot_) return;
    auto* cs = new ColliderSlot;
    cs->collider = c;
    c->slot_ = cs;
    colliders.push_back(c);
    dirty = true;
}

void PhysicsImpl::RemoveCollider(Collider* c) {
    ColliderSlot* cs = c->slot_;
    if (!cs) return;
    // The remembered pairs go without an event, so a collider that is removed while inside a
    // trigger produces no TriggerExit.
    PurgePairs(c);
    if (cs->own) {
        RemoveFromWorld(*cs->own);
    } else if (BodySlot* owner = cs->owner) {
        // The body's shape still points at this collider's shape: take the body
        // out until its shape is rebuilt at the next sync.
        EraseValue(owner->colliders, c);
        RemoveFromWorld(*owner);
        owner->needsRebuild = true;
        dirty = true;
    }
    EraseValue(colliders, c);
    delete cs;
    c->slot_ = nullptr;
    c->physics_ = nullptr;
}

void PhysicsImpl::AddBody(Rigidbody* rb) {
    // The slot has no btRigidBody until RebuildBody makes one during a Sync. Until then s->body()
    // is null, which RemoveBody, PreStep and PostStep check for.
    if (rb->slot_) return;
    auto* s = new BodySlot;
    s->kind = SlotKind::Body;
    s->rb = rb;
    rb->slot_ = s;
    bodies.push_back(rb);
    // Colliders below the body join it (they were static or on a parent's body).
    for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>(true))
        if (c->slot_) c->slot_->dirty = true;
    dirty = true;
}

void PhysicsImpl::RemoveBody(Rigidbody* rb) {
    BodySlot* s = rb->slot_;
    if (!s) return;
    // Saves the motion in the component, from where RebuildBody reads it if the body is registered
    // again. A body that is switched off and on thus goes on with the velocity it had.
    if (btRigidBody* b = s->body()) {
        rb->velocity_ = FromBt(b->getLinearVelocity());
        rb->angularVelocity_ = FromBt(b->getAngularVelocity());
    }
    RemoveFromWorld(*s);
    // These colliders outlive the slot. Clearing `owner` keeps Sync from touching freed memory,
    // and the dirty flag makes it look for a body further up or turn them into static colliders.
    for (Collider* c : s->colliders) {
        c->slot_->owner = nullptr;
        c->slot_->dirty = true;
    }
    // Triggers riding on this body are not listed in s->colliders; their own slot names the body
    // in `rb`. They must be rebuilt too, or that pointer would outlast its use.
    for (Collider* c : colliders)
        if (c->slot_->own && c->slot_->own->rb == rb) c->slot_->dirty = true;
    EraseValue(bodies, rb);
    delete s;
    rb->slot_ = nullptr;
    rb->physics_ = nullptr;
    dirty = true;
}

void PhysicsImpl::MarkColliderDirty(Collider* c) {
    if (!c->slot_) return;
    // Rebuilds the collider's shape and looks up its body again at the next Sync. MarkBodyDirty is
    // the lighter request: the body is set up anew from the shapes its colliders already have.
    c->slot_->dirty = true;
    dirty = true;
}

void PhysicsImpl::MarkBodyDirty(Rigidbody* rb) {
    if (!rb->slot_) return;
    rb->slot_->needsRebuild = true;
    dirty = true;
}

void PhysicsImpl::PurgePairs(Collider* c) {
    // Forgets the collider's contacts and trigger overlaps silently. If the collider is still
    // registered and still touches the same things after a rebuild, the next step sees those pairs
    // as new and sends their enter events again.
    contacts.Remove(c);
    triggers.Remove(c);
}

// ---------------------------------------------------------------- world membership
void PhysicsImpl::AddToWorld(BodySlot& s) {
    if (s.inWorld || !s.object) return;
    // The layer is stored so that DetectChanges can notice when the object moves to another one.
    s.layer = LayerOf(s);
    int group = static_cast<int>(1u << s.layer);
    // Bullet pairs two objects only if each one's group is in the other's mask, so mask 0 keeps
    // triggers and bodies without colliders out of all contacts. Layer 3, for example, gives group
    // 8, and with layer 5 ignored its mask is 0xFFFFFFDF.
    bool solid = s.kind != SlotKind::Trigger && !(s.kind == SlotKind::Body && s.colliders.empty());
    int mask = solid ? static_cast<int>(layerMask[s.layer]) : 0;
    if (s.kind == SlotKind::Trigger) {
        dynamics.addCollisionObject(s.object.get(), group, mask);
    } else {
        dynamics.addRigidBody(s.body(), group, mask);
        // Bullet derives a kinematic body's velocity from its moves only while the body is awake,
        // so it must not be allowed to fall asleep. Without this it would stop pushing things
        // properly after a quiet spell.
        if (s.kind == SlotKind::Body && s.rb->isKinematic()) s.body()->forceActivationState(DISABLE_DEACTIVATION);
    }
    s.inWorld = true;
    slots.push_back(&s);
}

void PhysicsImpl::RemoveFromWorld(BodySlot& s) {
    if (!s.inWorld) return;
    // Whatever rested on it must fall now.
    WakeTouching(s.object.get());
    // Must follow the wake-up above: detaching drops the contact manifolds that WakeTouching reads
    // to find the neighbours.
    DetachFromBullet(s);
    s.inWorld = false;
    EraseValue(slots, &s);
}

// Takes the object out of the dynamics world with everything Bullet holds that
// names it: broadphase pairs and their manifolds go with the removal, contacts
// predicted for a fast body do not. After this the object may be freed.
void PhysicsImpl::DetachFromBullet(BodySlot& s) {
    dynamics.ReleasePredictiveContacts(s.object.get());
    if (s.kind == SlotKind::Trigger) dynamics.removeCollisionObject(s.object.get());
    else dynamics.removeRigidBody(s.body());
}

void DynamicsWorld::ReleasePredictiveContacts(const btCollisionObject* obj) {
    // Runs backwards because removeAtIndex fills the hole with the last element, which has already
    // been checked here.
    for (int i = m_predictiveManifolds.size() - 1; i >= 0; --i) {
        btPersistentManifold* m = m_predictiveManifolds[i];
        if (m->getBody0() != obj && m->getBody1() != obj) continue;
        m_dispatcher1->releaseManifold(m);
        m_predictiveManifolds.removeAtIndex(i);
    }
}

void PhysicsImpl::WakeTouching(const btCollisionObject* obj) {
    // Goes through all manifolds of the world, so the cost grows with the total number of
    // contacts. Manifolds without contact points are not skipped, so a body that is merely close
    // may be woken as well.
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == obj   ? m->getBody1()
                                         : m->getBody1() == obj ? m->getBody0()
                                                                : nullptr;
        if (other && !other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate(true);
    }
}

// ---------------------------------------------------------------- shapes
void PhysicsImpl::BuildColliderShape(ColliderSlot& cs, Rigidbody* rb) {
    Collider* c = cs.collider;
    // Shape sizes must be positive, so a mirrored object (negative scale) gets the same shape as
    // an unmirrored one.
    Vector3 scale = AbsScale(c->transform()->lossyScale());
    // Scale is baked into the shape. DetectChanges compares against this value to see when the
    // shape has to be built again.
    cs.scaleUsed = scale;
    // The order matters: the mesh shape reads the index array, and the array reads the vertices
    // held by meshKeep, so they are released from the outside in. The caller must have taken the
    // old shape out of the world already.
    cs.shape.reset();
    cs.meshArray.reset();
    cs.meshKeep.reset();
    cs.sphereLike = 0;
    cs.innerRadius = 0;
    if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
        // A sphere stays a sphere under uneven scale and grows with the largest axis: radius 0.5
        // at scale (1, 2, 1) becomes 1. The lower limit keeps a zero radius or zero scale from
        // giving an empty shape.
        float r = std::max(1e-4f, sphere->radius() * MaxComponent(scale));
        cs.shape = std::make_unique<btSphereShape>(r);
        cs.innerRadius = r;
        cs.sphereLike = 1;
    } else if (auto* box = dynamic_cast<BoxCollider*>(c)) {
        Vector3 half = glm::max(box->size() * scale * 0.5f, Vector3(1e-4f));
        auto shape = std::make_unique<btBoxShape>(ToBt(half));
        // A solid board with half extents (0.9, 0.5, 0.02) has minHalf 0.02 and gets a margin of
        // 0.01. A cube of edge 1 has minHalf 0.5 and gets the upper limit of 0.04.
        float minHalf = std::min(half.x, std::min(half.y, half.z));
        // Bullet's margin sits inside the box and rounds its edges: a thin board
        // needs a thin one, and a trigger volume none, so that its overlap test
        // is exact at edges and corners (triggers never enter the solver).
        shape->setMargin(c->isTrigger() ? 0.0f : std::min(0.04f, 0.5f * minHalf));
        cs.shape = std::move(shape);
        cs.innerRadius = minHalf;
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
        // The axis is used to index the scale below, so a value out of range is forced to 0..2.
        int dir = std::clamp(cap->direction(), 0, 2);
        float radial = dir == 0   ? std::max(scale.y, scale.z)
                       : dir == 1 ? std::max(scale.x, scale.z)
                                  : std::max(scale.x, scale.y);
        float r = std::max(1e-4f, cap->radius() * radial);
        // Our height includes both caps, Bullet's is the cylinder between them. Radius 0.5 and
        // height 2 give a cylinder of 1. A height below twice the radius gives 0, which leaves a
        // plain ball shape, though without the rolling arm of a SphereCollider.
        float cylinder = std::max(0.0f, cap->height() * scale[dir] - 2 * r);
        if (dir == 0) cs.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
        else if (dir == 1) cs.shape = std::make_unique<btCapsuleShape>(r, cylinder);
        else cs.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
        cs.innerRadius = r;
    } else if (auto* meshCol = dynamic_cast<MeshCollider*>(c)) {
        const auto& mesh = meshCol->mesh();
        // This only warns, and the shape is built all the same. Sync gives a mesh its own slot
        // with no body attached, so it follows its transform through DetectChanges like other
        // static colliders.
        if (rb)
            Log::Warning("physics",
                         "MeshCollider on '" + c->name() + "' under a Rigidbody: meshes are static only, ignored");
        if (!mesh || mesh->indices.size() < 3 || mesh->vertices.empty()) {
            if (!rb) Log::Warning("physics", "MeshCollider on '" + c->name() + "' has no triangles");
            // An empty shape stands in, so the rest of the code can rely on cs.shape being set. It
            // touches nothing.
            cs.shape = std::make_unique<btEmptyShape>();
        } else {
            // Bullet reads the vertices and indices in place without copying them. This shared
            // pointer keeps the mesh alive even if the collider is given another one before the
            // next rebuild.
            cs.meshKeep = mesh;
            // Handing over the vertices as btScalar works because both sides store floats; the
            // strides give the byte distance between triangles and between vertices. Indices left
            // over after the last full triangle are ignored by the division.
            cs.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(mesh->indices.size() / 3),
                reinterpret_cast<int*>(const_cast<uint32_t*>(mesh->indices.data())),
                3 * static_cast<int>(sizeof(uint32_t)), static_cast<int>(mesh->vertices.size()),
                reinterpret_cast<btScalar*>(const_cast<Vector3*>(mesh->vertices.data())),
                static_cast<int>(sizeof(Vector3)));
            auto shape = std::make_unique<btBvhTriangleMeshShape>(cs.meshArray.get(), true);
            // Bullet builds the tree again for a changed scale, so near scale 1 the call is left
            // out to save the second build.
            if (!SameScale(scale, Vector3(1))) shape->setLocalScaling(ToBt(scale));
            cs.shape = std::move(shape);
        }
    } else {
        cs.shape = std::make_unique<btEmptyShape>();
    }
    // The query object shares the collider's shape and serves the pair tests in Overlaps. It has
    // to be pointed at the new shape here, since the old one has just been freed.
    cs.query.setCollisionShape(cs.shape.get());
}

void PhysicsImpl::ConfigureBody(BodySlot& s) {
    btRigidBody* body = s.body();
    const RigidbodyDef& def = s.rb->def_;
    // Without this flag Bullet would not call CombineMaterials for the body and would mix friction
    // and bounce by its own rule.
    int flags = body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (def.isKinematic) {
        // Mass 0 makes Bullet mark the body as static. The flags are therefore written after this
        // call, with the static bit cleared and the kinematic one set.
        body->setMassProps(0, btVector3(0, 0, 0));
        flags = (flags | btCollisionObject::CF_KINEMATIC_OBJECT) & ~btCollisionObject::CF_STATIC_OBJECT;
        body->setCollisionFlags(flags);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        // A mass of 0 means immovable to Bullet, so a dynamic body keeps at least this little.
        float mass = std::max(1e-4f, def.mass);
        btVector3 inertia(0, 0, 0);
        // A body without colliders has no shape to take its inertia from. A tenth of the mass on
        // each axis, 0.2 for 2 kg, lets torques still turn it.
        if (s.colliders.empty()) inertia = btVector3(1, 1, 1) * (0.1f * mass);
        else body->getCollisionShape()->calculateLocalInertia(mass, inertia);
        body->setMassProps(mass, inertia);
        flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        body->setCollisionFlags(flags);
        // A body that was kinematic until now may sleep again. The forced call is needed because
        // Bullet's normal setter refuses to leave DISABLE_DEACTIVATION.
        if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
    }
    body->updateInertiaTensor();
    body->setDamping(0, 0);  // our own drag rule runs before each step

    // Gives the factor for one axis: 0 when frozen, 1 when free. Bullet scales the solver's
    // changes by it, and PreStep multiplies the velocities with it as well.
    auto frozen = [&](RigidbodyConstraints f) { return HasFlag(def.constraints, f) ? 0.0f : 1.0f; };
    body->setLinearFactor(btVector3(frozen(RigidbodyConstraints::FreezePositionX),
                                    frozen(RigidbodyConstraints::FreezePositionY),
                                    frozen(RigidbodyConstraints::FreezePositionZ)));
    body->setAngularFactor(btVector3(frozen(RigidbodyConstraints::FreezeRotationX),
                                     frozen(RigidbodyConstraints::FreezeRotationY),
                                     frozen(RigidbodyConstraints::FreezeRotationZ)));
    // Bullet stores gravity on a body as a force worked out from its mass, so this has to come
    // after setMassProps. The disable flag keeps the world's gravity from being put back when the
    // body is added to the world.
    if (def.useGravity) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(ToBt(gravity));
    } else {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }

    // `inner` becomes the thinnest collider and sphereRadius the largest sphere. A ball of radius
    // 0.12 joined with a box of half-thickness 0.02 gives 0.02 for continuous collision and 0.12
    // for rolling. An `inner` of 0 means that no value has been taken yet.
    float inner = 0, sphereRadius = 0;
    for (Collider* c : s.colliders) {
        float r = c->slot_->innerRadius;
        inner = inner == 0 ? r : std::min(inner, r);
        if (c->slot_->sphereLike) sphereRadius = std::max(sphereRadius, r);
    }
    s.innerRadius = inner;
    if (def.continuousCollision && inner > 0) {
        body->setCcdMotionThreshold(kCcdThresholdFraction * inner);
        body->setCcdSweptSphereRadius(kCcdSweptFraction * inner);
    } else {
        // A threshold of 0 turns Bullet's continuous collision off for this body.
        body->setCcdMotionThreshold(0);
    }
    s.rollingArm = def.rollingFriction * sphereRadius;
    body->setSleepingThresholds(def.sleepLinearSpeed, def.sleepAngularSpeed);
}

void PhysicsImpl::RebuildBody(BodySlot& s) {
    Rigidbody* rb = s.rb;
    // Shape, mass and flags are changed while the body is outside the world. AddToWorld at the end
    // then makes Bullet compute fresh bounds and pairs for it.
    RemoveFromWorld(s);
    btTransform pose = BodyPoseFromTransform(rb);
    btTransform inv = pose.inverse();
    // Stores each collider's pose relative to the body. With an unrotated body at (0, 2, 0) and a
    // collider at (0, 3, 0) the local origin is (0, 1, 0). Scale is not part of it, so a rescale
    // needs a new rebuild.
    for (Collider* c : s.colliders) c->slot_->local = inv * ColliderWorldPose(c);

    btCollisionShape* shape = nullptr;
    s.compound = false;
    auto oldCompound = std::move(s.compoundShape);  // freed after the body points elsewhere
    // A single collider sitting exactly on the body can use its shape directly, without the cost
    // of a compound. A quaternion with w near 1 or near -1 means no rotation, hence the fabs.
    if (s.colliders.size() == 1 && s.colliders[0]->slot_->local.getOrigin().length2() < 1e-10f &&
        std::fabs(s.colliders[0]->slot_->local.getRotation().getW()) > 1.0f - 1e-7f) {
        s.colliders[0]->slot_->local.setIdentity();
        shape = s.colliders[0]->slot_->shape.get();
    } else if (!s.colliders.empty()) {
        s.compoundShape = std::make_unique<btCompoundShape>(true, static_cast<int>(s.colliders.size()));
        // Children go in following the order of s.colliders, because ColliderAt turns Bullet's
        // child number straight into an index of that list.
        for (Collider* c : s.colliders) s.compoundShape->addChildShape(c->slot_->local, c->slot_->shape.get());
        shape = s.compoundShape.get();
        s.compound = true;
    } else {
        if (!s.emptyShape) s.emptyShape = std::make_unique<btEmptyShape>();
        shape = s.emptyShape.get();
    }

    if (!s.object) {
        // The mass of 1 is a placeholder until ConfigureBody sets the real one below. There is no
        // motion state; PostStep copies the pose to the transform itself.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
        auto body = std::make_unique<btRigidBody>(info);
        body->setUserPointer(&s);
        body->setCenterOfMassTransform(pose);
        // The first build takes the velocities held by the component. A later rebuild goes through
        // the other branch, which leaves the Bullet body's current velocities alone.
        body->setLinearVelocity(ToBt(rb->velocity_));
        body->setAngularVelocity(ToBt(rb->angularVelocity_));
        s.object = std::move(body);
    } else {
        s.body()->setCollisionShape(shape);
        s.body()->setCenterOfMassTransform(pose);
    }
    // The pose was just read from the transform, so its version counts as seen and DetectChanges
    // does not treat it as a teleport.
    s.seenVersion = rb->transform()->version();
    s.scaleUsed = AbsScale(rb->transform()->lossyScale());
    // Must run before AddToWorld, because Bullet looks at the static and gravity flags when the
    // body is added.
    ConfigureBody(s);
    AddToWorld(s);
    // A requested sleep is used up once the body is in the world. For a kinematic body the request
    // is not consumed here.
    if (rb->sleepRequested_ && !rb->isKinematic()) {
        s.body()->setActivationState(ISLAND_SLEEPING);
        rb->sleepRequested_ = false;
    }
    s.needsRebuild = false;
    oldCompound.reset();
}

void PhysicsImpl::UpdateQueryPose(ColliderSlot& cs) {
    // The pose is worked out at most once per step for each collider, however many triggers are
    // tested against it. PostStep raises stepCount, which makes the stored poses out of date.
    if (cs.stamp == stepCount + 1) return;
    cs.stamp = stepCount + 1;
    BodySlot* owner = cs.owner;
    if (owner && owner->kind == SlotKind::Body)
        cs.query.setWorldTransform(owner->object->getWorldTransform() * cs.local);
    else if (owner) cs.query.setWorldTransform(owner->object->getWorldTransform());
}

// ---------------------------------------------------------------- the step
void PhysicsImpl::Sync() {
    // Applies all queued changes to Bullet. It runs before each step and before each ray cast, so
    // a ray already sees colliders added since the last step.
    if (!dirty) return;
    dirty = false;
    for (Collider* c : std::vector<Collider*>(colliders)) {
        ColliderSlot* cs = c->slot_;
        if (!cs || !cs->dirty) continue;
        cs->dirty = false;
        PurgePairs(c);
        // The old Bullet object still points at the collider's old shape, so it has to be gone, or
        // out of the world, before BuildColliderShape frees that shape.
        if (cs->own) {
            RemoveFromWorld(*cs->own);
            cs->own.reset();
        } else if (cs->owner) {
            EraseValue(cs->owner->colliders, c);
            RemoveFromWorld(*cs->owner);
            cs->owner->needsRebuild = true;
        }
        cs->owner = nullptr;
        Rigidbody* rb = FindAttachedBody(c);
        BuildColliderShape(*cs, rb);
        bool isMesh = dynamic_cast<MeshCollider*>(c) != nullptr;
        // A trigger gets an object of its own even under a Rigidbody. It therefore adds nothing to
        // the body's shape, inertia or continuous collision size, and `rb` records which body it
        // has to follow.
        if (c->isTrigger()) {
            auto own = std::make_unique<BodySlot>();
            own->kind = SlotKind::Trigger;
            own->rb = isMesh ? nullptr : rb;
            own->single = c;
            own->object = std::make_unique<btCollisionObject>();
            own->object->setCollisionShape(cs->shape.get());
            own->object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                           btCollisionObject::CF_STATIC_OBJECT);
            // The slot lives on the heap, so this address stays valid when ownership moves into
            // cs->own below.
            own->object->setUserPointer(own.get());
            btTransform pose = ColliderWorldPose(c);
            // Offset from the body to the trigger, which FindTriggers uses to carry the trigger
            // along after each step.
            if (own->rb) cs->local = BodyPoseFromTransform(own->rb).inverse() * pose;
            own->object->setWorldTransform(pose);
            cs->query.setWorldTransform(pose);
            own->seenVersion = c->transform()->version();
            cs->owner = own.get();
            cs->own = std::move(own);
            AddToWorld(*cs->own);
        } else if (rb && !isMesh) {
            // The collider only joins the list here. The body is rebuilt after the loop, once,
            // however many of its colliders have changed.
            rb->slot_->colliders.push_back(c);
            rb->slot_->needsRebuild = true;
            cs->owner = rb->slot_;
        } else {
            auto own = std::make_unique<BodySlot>();
            own->kind = SlotKind::Static;
            own->single = c;
            // Mass 0 makes this a static body in Bullet: it takes part in contacts but is not
            // moved by them.
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, cs->shape.get());
            auto body = std::make_unique<btRigidBody>(info);
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
            body->setUserPointer(own.get());
            btTransform pose = ColliderWorldPose(c);
            body->setWorldTransform(pose);
            body->setInterpolationWorldTransform(pose);
            cs->query.setWorldTransform(pose);
            own->object = std::move(body);
            own->seenVersion = c->transform()->version();
            cs->owner = own.get();
            cs->own = std::move(own);
            AddToWorld(*cs->own);
        }
    }
    // Runs after all colliders have their new shapes and owners, because RebuildBody puts those
    // shapes together.
    for (Rigidbody* rb : bodies)
        if (rb->slot_->needsRebuild) RebuildBody(*rb->slot_);
}

// Picks up what game code changed since the last step: layers, moved static
// colliders and triggers, teleported or animated bodies, rescaled objects.
void PhysicsImpl::DetectChanges() {
    // Slots on a new layer are only noted during the loop, since adding them again changes `slots`
    // while it is being walked.
    relayered.clear();
    for (BodySlot* s : slots) {
        if (LayerOf(*s) != s->layer) relayered.push_back(s);
        if (s->kind == SlotKind::Body) {
            Rigidbody* rb = s->rb;
            Transform* t = rb->transform();
            // PostStep stores the version after its own writes, so a difference here means that
            // something else changed the transform.
            if (t->version() == s->seenVersion) continue;
            s->seenVersion = t->version();
            // Scale is part of the shapes, so they have to be built again. The Sync that follows
            // in FixedStep does this and also takes the new pose from the transform.
            if (!SameScale(AbsScale(t->lossyScale()), s->scaleUsed)) {
                for (Collider* c : s->colliders) MarkColliderDirty(c);
                s->scaleUsed = AbsScale(t->lossyScale());
                continue;
            }
            btTransform pose = BodyPoseFromTransform(rb);
            btRigidBody* body = s->body();
            if (rb->isKinematic()) {
                body->setWorldTransform(pose);  // Bullet derives the velocity from the move
                WakeTouching(body);
            } else {
                // Code has moved a dynamic body: it jumps to the new pose, keeps its velocity and
                // wakes up. Setting the interpolation pose as well leaves Bullet no trace of the
                // old place.
                body->setCenterOfMassTransform(pose);
                body->setInterpolationWorldTransform(pose);
                body->activate(true);
                s->restTime = 0;
            }
        } else if (!s->rb) {
            // Static colliders and triggers without a body. Triggers that ride on a body are not
            // handled here, since FindTriggers places them from the body's pose.
            Collider* c = s->single;
            Transform* t = c->transform();
            if (t->version() == s->seenVersion) continue;
            s->seenVersion = t->version();
            if (!SameScale(AbsScale(t->lossyScale()), c->slot_->scaleUsed)) {
                MarkColliderDirty(c);
                continue;
            }
            btTransform pose = ColliderWorldPose(c);
            s->object->setWorldTransform(pose);
            s->object->setInterpolationWorldTransform(pose);
            c->slot_->query.setWorldTransform(pose);
            dynamics.updateSingleAabb(s->object.get());
            // Moving a floor away must wake what rested on it. Triggers carry nothing, so they
            // wake nobody.
            if (s->kind == SlotKind::Static) WakeTouching(s->object.get());
        }
    }
    for (BodySlot* s : relayered) ReAdd(*s);
}

void PhysicsImpl::PreStep(float dt) {
    for (Rigidbody* rb : bodies) {
        BodySlot* s = rb->slot_;
        btRigidBody* body = s->body();
        if (!body || !s->inWorld) continue;
        const RigidbodyDef& def = rb->def_;
        // A target is used for one step and then dropped. A kinematic body gets its velocity from
        // the distance moved, and targetApplied tells PostStep to write the new pose to the
        // transform; a dynamic body simply jumps.
        if (s->hasMoveTarget) {
            s->hasMoveTarget = false;
            if (def.isKinematic) {
                body->setWorldTransform(s->moveTarget);
                s->targetApplied = true;
                WakeTouching(body);
            } else {
                body->setCenterOfMassTransform(s->moveTarget);
                body->setInterpolationWorldTransform(s->moveTarget);
                body->activate(true);
            }
        }
        if (def.isKinematic) continue;
        btVector3 v = body->getLinearVelocity();
        btVector3 w = body->getAngularVelocity();
        bool pushed = rb->pendingLinear_ != Vector3(0) || rb->pendingAngularImpulse_ != Vector3(0) ||
                      rb->pendingAngularDelta_ != Vector3(0);
        if (pushed) {
            // The inverse inertia in world axes depends on the rotation, which a move target may
            // just have changed.
            body->updateInertiaTensor();
            v += ToBt(rb->pendingLinear_);
            // Example: a solid ball of 2 kg and radius 0.5 has inertia 0.2, so an angular impulse
            // of 0.1 adds 0.5 rad/s. Deltas in pendingAngularDelta_ are added as they are, without
            // regard to inertia.
            w += body->getInvInertiaTensorWorld() * ToBt(rb->pendingAngularImpulse_) + ToBt(rb->pendingAngularDelta_);
            rb->pendingLinear_ = rb->pendingAngularImpulse_ = rb->pendingAngularDelta_ = Vector3(0);
            // Waking comes before the sleep check below; otherwise the push, already cleared from
            // the pending fields, would be lost on a sleeping body.
            body->activate(true);
            s->restTime = 0;
        }
        if (!body->isActive()) {
            s->preStepVelocity = Vector3(0);
            continue;
        }
        // With drag 0.5 and a step of 0.02 the factor is 1 / 1.01, about 0.99. In this form even a
        // very large drag only brings the velocity near zero and does not reverse it.
        v *= 1.0f / (1.0f + def.drag * dt);
        w *= 1.0f / (1.0f + def.angularDrag * dt);
        v *= body->getLinearFactor();
        w *= body->getAngularFactor();
        float speed = w.length();
        // Scales the whole vector, so the spin keeps its axis: 14 rad/s under a cap of 7 is
        // halved.
        if (speed > def.maxAngularVelocity && speed > 0) w *= def.maxAngularVelocity / speed;
        body->setLinearVelocity(v);
        body->setAngularVelocity(w);
        s->preStepVelocity = FromBt(v);
    }
}

void PhysicsImpl::PostStep(float dt) {
    ++stepCount;
    // Tells the next ray cast to refresh the bounding boxes once; further rays before the next
    // step reuse them.
    aabbsStale = true;
    for (Rigidbody* rb : bodies) {
        BodySlot* s = rb->slot_;
        btRigidBody* body = s->body();
        if (!body || !s->inWorld) continue;
        const RigidbodyDef& def = rb->def_;
        Transform* t = rb->transform();
        if (def.isKinematic) {
            // Moved by MovePosition: the transform follows the body.
            if (s->targetApplied) {
                s->targetApplied = false;
                const btTransform& tr = body->getWorldTransform();
                t->SetPositionAndRotation(FromBt(tr.getOrigin()), FromBt(tr.getRotation()));
                // Marks our own write as seen, or DetectChanges would take it for a move made by
                // game code.
                s->seenVersion = t->version();
            }
            continue;
        }
        // A sleeping body's transform already holds its last pose, because falling asleep below
        // happens after the transform has been written.
        if (!body->isActive()) {
            s->restTime = 0;
            continue;
        }
        btVector3 w = body->getAngularVelocity();
        float speed = w.length();
        if (speed > def.maxAngularVelocity && speed > 0) body->setAngularVelocity(w * (def.maxAngularVelocity / speed));
        const btTransform& tr = body->getWorldTransform();
        t->SetPositionAndRotation(FromBt(tr.getOrigin()), FromBt(tr.getRotation()));
        s->seenVersion = t->version();

        // Our rest test: Bullet's own (2 s, island-wide) is too slow and may
        // never fire for a sphere that keeps rolling a little.
        if (body->getLinearVelocity().length() < def.sleepLinearSpeed &&
            body->getAngularVelocity().length() < def.sleepAngularSpeed) {
            s->restTime += dt;
            // The small tolerance absorbs float rounding in the sum. With 0.4 s and steps of 0.02
            // the body sleeps at the 20th quiet step, even if the sum is slightly below 0.4.
            if (s->restTime >= def.sleepDelay - 1e-4f) {
                body->setActivationState(ISLAND_SLEEPING);
                // Clearing what is left of the motion makes the body read as still, and it does
                // not creep on when something wakes it.
                body->setLinearVelocity(btVector3(0, 0, 0));
                body->setAngularVelocity(btVector3(0, 0, 0));
                s->restTime = 0;
            }
        } else {
            s->restTime = 0;
        }
    }
}

void PhysicsImpl::FindContacts() {
    nextContacts.Clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        // Bullet keeps manifolds for pairs that are merely close, and those can be without points.
        if (points == 0) continue;
        auto* sa = static_cast<BodySlot*>(m->getBody0()->getUserPointer());
        auto* sb = static_cast<BodySlot*>(m->getBody1()->getUserPointer());
        if (!sa || !sb) continue;
        bool dynA = sa->kind == SlotKind::Body && !sa->rb->isKinematic();
        bool dynB = sb->kind == SlotKind::Body && !sb->rb->isKinematic();
        // At least one side has to be a dynamic body. A kinematic platform sliding into a wall or
        // another platform reports nothing.
        if (!dynA && !dynB) continue;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kContactSlop) continue;
            // Colliders are looked up for each point, so contacts between bodies with several
            // colliders are told apart by collider pair.
            Collider* ca = sa->ColliderAt(pt.m_index0);
            Collider* cb = sb->ColliderAt(pt.m_index1);
            if (!ca || !cb) continue;
            PairKey key = MakePair(ca, cb);
            size_t before = nextContacts.ordered.size();
            nextContacts.Add(key);
            // An unchanged size means that an earlier point already gave this pair in this step,
            // and a pair in `contacts` was touching after the previous step. The event thus comes
            // from the first point of a new pair.
            if (nextContacts.ordered.size() == before || contacts.Contains(key)) continue;
            Event e{EventKind::CollisionEnter, ca, cb};
            // Takes the middle between the two surface points, which can lie apart when the shapes
            // overlap or have a small gap.
            e.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            e.normal = FromBt(pt.m_normalWorldOnB);  // from B towards A
            e.velocityA = SlotVelocity(sa);
            e.velocityB = SlotVelocity(sb);
            pending.push_back(std::move(e));
        }
    }
    nextContacts.Seal();
    // This step's pairs become the ones the next step compares with; the other set is cleared and
    // reused then.
    std::swap(contacts, nextContacts);
}

bool PhysicsImpl::Overlaps(ColliderSlot& a, ColliderSlot& b) {
    UpdateQueryPose(a);
    UpdateQueryPose(b);
    btVector3 amin, amax, bmin, bmax;
    a.shape->getAabb(a.query.getWorldTransform(), amin, amax);
    b.shape->getAabb(b.query.getWorldTransform(), bmin, bmax);
    // The cheap box test rejects most distant pairs before the exact shape test.
    if (!TestAabbAgainstAabb2(amin, amax, bmin, bmax)) return false;
    OverlapCallback cb;
    // Tests the two shapes directly, without needing the query objects in the world and without
    // regard to groups and masks. The caller has to check the layers itself.
    dynamics.contactPairTest(&a.query, &b.query, cb);
    return cb.hit;
}

void PhysicsImpl::FindTriggers() {
    nextTriggers.Clear();
    // Triggers have mask 0 and get no pairs from Bullet, so their overlaps are worked out here by
    // going through the slots by kind.
    triggerSlots.clear(), bodySlots.clear(), staticSlots.clear();
    for (BodySlot* s : slots) {
        if (s->kind == SlotKind::Trigger) triggerSlots.push_back(s);
        else if (s->kind == SlotKind::Body) bodySlots.push_back(s);
        else staticSlots.push_back(s);
    }
    if (triggerSlots.empty()) {
        triggers.Clear();  // pairs of removed triggers were dropped with them
        return;
    }
    // Triggers riding on bodies follow them.
    for (BodySlot* t : triggerSlots) {
        if (!t->rb || !t->rb->slot_ || !t->rb->slot_->object) continue;
        ColliderSlot* cs = t->single->slot_;
        btTransform pose = t->rb->slot_->object->getWorldTransform() * cs->local;
        t->object->setWorldTransform(pose);
        cs->query.setWorldTransform(pose);
        // The pose was just set from the body, so UpdateQueryPose need not compute it again in
        // this step.
        cs->stamp = stepCount + 1;
        dynamics.updateSingleAabb(t->object.get());
    }
    auto collide = [&](Collider* x, Collider* y) {
        int lx = std::clamp(x->gameObject()->layer(), 0, 31), ly = std::clamp(y->gameObject()->layer(), 0, 31);
        // Looking in one direction is enough, because IgnoreLayerCollision changes both halves of
        // the matrix together.
        return ((layerMask[lx] >> ly) & 1u) != 0;
    };
    auto test = [&](BodySlot* t, Collider* other) {
        Collider* tc = t->single;
        if (!collide(tc, other) || !Overlaps(*tc->slot_, *other->slot_)) return;
        nextTriggers.Add(MakePair(tc, other));
    };
    for (size_t i = 0; i < triggerSlots.size(); ++i) {
        BodySlot* t = triggerSlots[i];
        btVector3 tmin, tmax;
        // The trigger's box is first compared with the box around a whole body, so most bodies are
        // dismissed without looking at their single colliders.
        t->object->getCollisionShape()->getAabb(t->object->getWorldTransform(), tmin, tmax);
        for (BodySlot* b : bodySlots) {
            // A trigger does not react to the colliders of the body it rides on.
            if (b->rb == t->rb || b->colliders.empty()) continue;
            btVector3 bmin, bmax;
            b->object->getCollisionShape()->getAabb(b->object->getWorldTransform(), bmin, bmax);
            if (!TestAabbAgainstAabb2(tmin, tmax, bmin, bmax)) continue;
            for (Collider* c : b->colliders) test(t, c);
        }
        // Static colliders are tested only against triggers that ride on a body. A trigger without
        // a body reports no overlap with them, even if code moves it.
        if (t->rb) {
            for (BodySlot* s : staticSlots) test(t, s->single);
        }
        // Starting at i + 1 tests each pair of triggers once. At least one of them must ride on a
        // body, and not both on the same one.
        for (size_t j = i + 1; j < triggerSlots.size(); ++j) {
            BodySlot* u = triggerSlots[j];
            if ((t->rb || u->rb) && t->rb != u->rb) test(t, u->single);
        }
    }
    nextTriggers.Seal();
    // Exits are queued before enters, so an object that goes from one trigger straight into
    // another leaves the first before it enters the second. Contact events of the step stand in
    // front of both, since FindContacts has already run.
    for (const PairKey& k : triggers.ordered)
        if (!nextTriggers.Contains(k)) {
            // Puts the trigger first in the event, so Deliver calls the trigger's side before the
            // other one.
            bool aIsTrigger = k.a->isTrigger();
            pending.push_back(Event{EventKind::TriggerExit, aIsTrigger ? k.a : k.b, aIsTrigger ? k.b : k.a});
        }
    for (const PairKey& k : nextTriggers.ordered)
        if (!triggers.Contains(k)) {
            bool aIsTrigger = k.a->isTrigger();
            pending.push_back(Event{EventKind::TriggerEnter, aIsTrigger ? k.a : k.b, aIsTrigger ? k.b : k.a});
        }
    std::swap(triggers, nextTriggers);
}

// Calls fn on every active and enabled component of the collider's object and,
// when the collider rides on a body of another object, on that object's too.
template <class F>
static void ForEachReceiver(Collider* c, F&& fn) {
    GameObject* objs[2] = {c->gameObject(), nullptr};
    if (Rigidbody* rb = c->attachedRigidbody(); rb && rb->gameObject() != objs[0]) objs[1] = rb->gameObject();
    // The components are gathered before the first call, because a callback may add or remove some
    // and upset the list being walked. Each reference is checked again just before its call, so a
    // component that was destroyed or disabled meanwhile is left out.
    std::vector<Ref<Component>> receivers;
    for (GameObject* g : objs)
        if (g)
            for (const auto& comp : g->components()) receivers.emplace_back(comp.get());
    for (Ref<Component>& r : receivers)
        if (Component* comp = r.get(); comp && comp->isActiveAndEnabled()) fn(comp);
}

void PhysicsImpl::Deliver() {
    if (pending.empty()) return;
    std::vector<Event> events;
    // Takes the events out first, so anything queued while callbacks run lands in a fresh list and
    // waits for a later delivery.
    events.swap(pending);
    auto live = [](Collider* c) { return c && c->isActiveAndEnabled(); };
    for (Event& e : events) {
        // A collider switched off by an earlier callback sends and receives nothing more.
        if (!live(e.a.get()) || !live(e.b.get())) continue;
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? e.a.get() : e.b.get();
            Collider* other = side == 0 ? e.b.get() : e.a.get();
            // The callback of the first side may have disabled or destroyed either collider, in
            // which case the second side is not told.
            if (!live(self) || !live(other)) break;
            switch (e.kind) {
                case EventKind::TriggerEnter:
                    ForEachReceiver(self, [&](Component* comp) { comp->OnTriggerEnter(other); });
                    break;
                case EventKind::TriggerExit:
                    ForEachReceiver(self, [&](Component* comp) { comp->OnTriggerExit(other); });
                    break;
                case EventKind::CollisionEnter: {
                    Collision col;
                    col.collider = other;
                    col.gameObject = other->gameObject();
                    col.transform = other->transform();
                    col.rigidbody = other->attachedRigidbody();
                    Vector3 vSelf = side == 0 ? e.velocityA : e.velocityB;
                    Vector3 vOther = side == 0 ? e.velocityB : e.velocityA;
                    // For a ball falling at (0, -5, 0) onto a static floor the ball's side gets
                    // (0, 5, 0) and the floor's side (0, -5, 0).
                    col.relativeVelocity = vOther - vSelf;
                    col.point = e.point;
                    // The stored normal points from b towards a. It is turned round for b, so each
                    // receiver sees it pointing at itself.
                    col.normal = side == 0 ? e.normal : -e.normal;
                    ForEachReceiver(self, [&](Component* comp) { comp->OnCollisionEnter(col); });
                    break;
                }
            }
        }
    }
    // Hand the buffer back for the next step's events, keeping its capacity.
    events.clear();
    if (pending.empty()) pending.swap(events);
}

// ---------------------------------------------------------------- PhysicsWorld
PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<PhysicsImpl>(world)) {}
// Defined here and not in the header, because unique_ptr needs the full PhysicsImpl type to delete
// it.
PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(Vector3 g) {
    // Kept on our side as well, since ConfigureBody hands this value to bodies that are built or
    // rebuilt later.
    impl_->gravity = g;
    impl_->dynamics.setGravity(ToBt(g));
    // Bodies resting under the old gravity would hang in the air.
    for (Rigidbody* rb : impl_->bodies) rb->WakeUp();
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("physics",
                   "IgnoreLayerCollision: layer out of range (" + std::to_string(a) + ", " + std::to_string(b) + ")");
        return;
    }
    // Both directions change together to keep the matrix symmetric. Ignoring layers 3 and 5 clears
    // bit 5 in the mask of layer 3 and bit 3 in the mask of layer 5.
    if (ignore) {
        impl_->layerMask[a] &= ~(1u << b);
        impl_->layerMask[b] &= ~(1u << a);
    } else {
        impl_->layerMask[a] |= 1u << b;
        impl_->layerMask[b] |= 1u << a;
    }
    // Re-adding refreshes every broadphase pair under the new filter.
    for (BodySlot* s : std::vector<BodySlot*>(impl_->slots)) impl_->ReAdd(*s);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    // A layer out of range counts as not ignored here, while CollisionMask gives 0 for it.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return ((impl_->layerMask[a] >> b) & 1u) == 0;
}

uint32_t PhysicsWorld::CollisionMask(int layer) const {
    return (layer >= 0 && layer < 32) ? impl_->layerMask[layer] : 0;
}

static std::vector<RaycastHit> CastRay(PhysicsImpl& p, Vector3 origin, Vector3 direction, float maxDistance,
                                       uint32_t layerMask, bool queryTriggers, bool closestOnly) {
    // Brings in new, removed and changed colliders before casting. Transforms moved by code since
    // the last step are picked up by DetectChanges, which runs at the start of the next step and
    // not here.
    p.Sync();
    if (p.aabbsStale) {
        p.dynamics.updateAabbs();
        p.aabbsStale = false;
    }
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN fails them too and gives no hits, like a zero
    // direction or a distance of 0 or less.
    if (!(len > 1e-8f) || !(maxDistance > 0)) return {};
    Vector3 d = direction / len;
    // Bullet needs a finite end point, so an infinite distance is cut to a million units.
    float dist = std::min(maxDistance, 1e6f);
    btVector3 from = ToBt(origin), to = ToBt(origin + d * dist);
    RayCallback cb;
    cb.layerMask = layerMask;
    cb.queryTriggers = queryTriggers;
    cb.closestOnly = closestOnly;
    p.dynamics.rayTest(from, to, cb);
    std::vector<RaycastHit> out;
    for (const auto& h : cb.hits) {
        RaycastHit hit;
        hit.collider = h.collider;
        // Bullet returns a fraction of the ray: 0.25 on a ray of 20 units is a distance of 5. The
        // point is then computed from that distance, so the two agree.
        hit.distance = h.fraction * dist;
        hit.point = origin + d * hit.distance;
        btVector3 n = h.normal;
        if (n.length2() > 0) n.normalize();
        hit.normal = FromBt(n);
        out.push_back(hit);
    }
    // Bullet reports hits in the order it visits the objects, not by distance.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, RaycastHit* hit,
                           bool queryTriggers) {
    auto hits = CastRay(*impl_, origin, direction, maxDistance, layerMask, queryTriggers, true);
    if (hits.empty()) return false;
    // The caller may pass nullptr to ask only whether something is hit. Without a hit the output
    // is left untouched.
    if (hit) *hit = hits.front();
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 uint32_t layerMask, bool queryTriggers) {
    return CastRay(*impl_, origin, direction, maxDistance, layerMask, queryTriggers, false);
}

int PhysicsWorld::objectCount() const { return static_cast<int>(impl_->slots.size()); }
int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }

void PhysicsWorld::FixedStep(float dt) {
    const auto started = std::chrono::steady_clock::now();
    PhysicsImpl& p = *impl_;
    // Every body's pose before the step (after whatever the game did to it)
    // and after it: drawing interpolates between the two.
    p.posesBefore.clear();
    for (Rigidbody* rb : p.bodies)
        p.posesBefore.push_back({rb, rb->transform()->position(), rb->transform()->rotation()});
    // Comes before Sync because it marks rescaled colliders for rebuilding. PreStep follows Sync,
    // so that forces given to a new body find its Bullet object in place.
    p.DetectChanges();
    p.Sync();
    p.PreStep(dt);
    // Allows one substep of exactly dt, so each call advances the simulation by one fixed step.
    p.dynamics.stepSimulation(dt, 1, dt);
    p.PostStep(dt);
    auto& drawing = world_.System<StepInterpolation>();
    // Recorded after PostStep, when the transforms already hold the new poses; the old ones come
    // from the list filled above.
    for (const auto& b : p.posesBefore) drawing.Record(b.rb->transform(), b.p, b.q);
    p.FindContacts();
    p.FindTriggers();
    // Covers everything from reading the poses to finding the triggers. The callbacks run later,
    // from AfterFixedStep, and are not counted.
    lastStepSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void PhysicsWorld::AfterFixedStep() { impl_->Deliver(); }

void PhysicsWorld::OnObjectDestroyed(GameObject*) {
    // Colliders and bodies leave in their OnDisable / OnDestroy hooks.
}

}  // namespace eng
