// The physics components: colliders and rigid bodies. They register with the
// world's PhysicsWorld while enabled; the world builds the Bullet side lazily
// at the next step or query, so settings made right after AddComponent apply.
#include <cmath>
#include <numbers>

#include "engine/physics/detail/PhysicsImpl.h"

namespace eng {
using namespace detail;

// ---------------------------------------------------------------- RaycastHit
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

// ---------------------------------------------------------------- CollisionMesh
std::shared_ptr<const CollisionMesh> CollisionMesh::Torus(float majorRadius, float tubeRadius, int majorSegments,
                                                          int minorSegments) {
    // The ring lies in the XZ plane around the Y axis, centred on the origin: u runs round the
    // ring, v round the tube. Segment counts below three are raised to three, the fewest that
    // enclose an area.
    auto mesh = std::make_shared<CollisionMesh>();
    int nu = std::max(3, majorSegments), nv = std::max(3, minorSegments);
    constexpr float kTau = 2 * std::numbers::pi_v<float>;
    for (int i = 0; i < nu; ++i) {
        float u = kTau * static_cast<float>(i) / static_cast<float>(nu);
        for (int j = 0; j < nv; ++j) {
            float v = kTau * static_cast<float>(j) / static_cast<float>(nv);
            float ring = majorRadius + tubeRadius * std::cos(v);
            mesh->vertices.emplace_back(ring * std::cos(u), tubeRadius * std::sin(v), ring * std::sin(u));
        }
    }
    // Wrapping both indices closes the seams without duplicate vertices. With nu 16 and nv 8,
    // at(15, 7) is 127 and at(16, 8) is 0 again.
    auto at = [&](int i, int j) { return static_cast<uint32_t>((i % nu) * nv + (j % nv)); };
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            // Each grid cell becomes two triangles sharing the diagonal from a to c, six indices
            // per cell.
            uint32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            mesh->indices.insert(mesh->indices.end(), {a, b, c, a, c, d});
        }
    return mesh;
}

// ---------------------------------------------------------------- Collider
Collider::~Collider() {
    // physics_ is set on enable and not cleared on disable or destroy, so removal can be requested
    // again for a collider already taken out. RemoveCollider has to accept that.
    if (physics_) physics_->impl_->RemoveCollider(this);
}

void Collider::OnEnable() {
    physics_ = &world().System<PhysicsWorld>();
    physics_->impl_->AddCollider(this);
}

void Collider::OnDisable() {
    if (physics_) physics_->impl_->RemoveCollider(this);
}

void Collider::OnDestroy() {
    if (physics_) physics_->impl_->RemoveCollider(this);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    MarkShapeDirty();
}

void Collider::SetMaterial(const PhysicMaterial& m) { material_ = m; }

void Collider::SetCenter(Vector3 c) {
    center_ = c;
    MarkShapeDirty();
}

void Collider::MarkShapeDirty() {
    // Before the first enable there is no physics world to tell; the setters then only store their
    // values.
    if (physics_) physics_->impl_->MarkColliderDirty(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // The search starts at the collider's own object and goes up, so the nearest active body wins.
    // A disabled body is passed over and one further up may take its place.
    for (const Transform* t = transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void SphereCollider::SetRadius(float r) {
    radius_ = r;
    MarkShapeDirty();
}

Vector3 SphereCollider::WorldCenter() const { return transform()->TransformPoint(center()); }

float SphereCollider::WorldRadius() const {
    Vector3 s = transform()->lossyScale();
    // A sphere cannot be stretched, so the largest axis scale counts, with the sign dropped for
    // mirrored objects. Radius 0.5 under scale (1, -3, 2) gives 1.5.
    return radius_ * std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
}

void BoxCollider::SetSize(Vector3 s) {
    size_ = s;
    MarkShapeDirty();
}

void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    MarkShapeDirty();
}
void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    MarkShapeDirty();
}
void CapsuleCollider::SetDirection(int axis) {
    direction_ = axis;
    MarkShapeDirty();
}

void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> mesh) {
    mesh_ = std::move(mesh);
    MarkShapeDirty();
}

// ---------------------------------------------------------------- Rigidbody
namespace {
// Null until the Bullet body has been built. The methods below use this to choose between the live
// body and the values stored in the component.
btRigidBody* BodyOf(detail::BodySlot* s) { return s && s->object ? s->body() : nullptr; }
}  // namespace

Rigidbody::~Rigidbody() {
    if (physics_) physics_->impl_->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    physics_ = &world().System<PhysicsWorld>();
    physics_->impl_->AddBody(this);
}

void Rigidbody::OnDisable() {
    if (physics_) physics_->impl_->RemoveBody(this);
    // Back in play (a pooled ball) it is drawn where it is put until it steps.
    if (auto* drawing = world().GetSystem<StepInterpolation>()) drawing->Forget(transform());
}

void Rigidbody::OnDestroy() {
    if (physics_) physics_->impl_->RemoveBody(this);
    // GetSystem may return null, so a world without step interpolation works too.
    if (auto* drawing = world().GetSystem<StepInterpolation>()) drawing->Forget(transform());
}

void Rigidbody::SetMass(float kg) {
    def_.mass = kg;
    // For a kinematic body the mass is only stored; SetKinematic(false) configures the body again
    // and picks it up.
    if (btRigidBody* b = BodyOf(slot_); b && !def_.isKinematic) physics_->impl_->ConfigureBody(*slot_);
}

void Rigidbody::SetUseGravity(bool on) {
    def_.useGravity = on;
    if (BodyOf(slot_)) {
        physics_->impl_->ConfigureBody(*slot_);
        // A sleeping body is not moved by the solver, so without this a change of gravity would go
        // unnoticed.
        WakeUp();
    }
}

Vector3 Rigidbody::velocity() const {
    if (btRigidBody* b = BodyOf(slot_)) return FromBt(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    velocity_ = v;
    if (btRigidBody* b = BodyOf(slot_); b && !def_.isKinematic) {
        // The linear factor removes motion along locked axes. Bullet does not wake a body when its
        // velocity is set, hence the activate below.
        b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
        b->activate(true);
        slot_->restTime = 0;
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = BodyOf(slot_)) return FromBt(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    float speed = glm::length(w);
    // Shortens the vector to the limit but keeps its direction: speed 20 with a limit of 7 is
    // scaled by 0.35.
    if (speed > def_.maxAngularVelocity && speed > 0) w *= def_.maxAngularVelocity / speed;
    angularVelocity_ = w;
    if (btRigidBody* b = BodyOf(slot_); b && !def_.isKinematic) {
        b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
        b->activate(true);
        slot_->restTime = 0;
    }
}

Vector3 Rigidbody::position() const {
    if (btRigidBody* b = BodyOf(slot_)) return FromBt(b->getWorldTransform().getOrigin());
    return transform()->position();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (def_.isKinematic) return;
    float dt = gameObject()->world().time().fixedDeltaTime;
    // The floor on the mass keeps a zero mass from dividing by zero.
    float invMass = 1.0f / std::max(1e-4f, def_.mass);
    switch (mode) {
        // Every mode is reduced to a change of velocity, so calls simply add up. A force of 10 on
        // 2 kg with a step of 0.02 s adds 0.1; as an impulse it adds 5.
        case ForceMode::Force: pendingLinear_ += force * invMass * dt; break;
        case ForceMode::Acceleration: pendingLinear_ += force * dt; break;
        case ForceMode::Impulse: pendingLinear_ += force * invMass; break;
        case ForceMode::VelocityChange: pendingLinear_ += force; break;
    }
    WakeUp();
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (def_.isKinematic) return;
    float dt = gameObject()->world().time().fixedDeltaTime;
    // Two sums are kept because the first two modes still have to be divided by the body's
    // inertia, while the last two are already changes of angular velocity.
    switch (mode) {
        case ForceMode::Force: pendingAngularImpulse_ += torque * dt; break;
        case ForceMode::Impulse: pendingAngularImpulse_ += torque; break;
        case ForceMode::Acceleration: pendingAngularDelta_ += torque * dt; break;
        case ForceMode::VelocityChange: pendingAngularDelta_ += torque; break;
    }
    WakeUp();
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == def_.isKinematic) return;
    def_.isKinematic = kinematic;
    velocity_ = angularVelocity_ = Vector3(0);
    // Motion and forces gathered under the old mode must not carry over into the new one.
    pendingLinear_ = pendingAngularImpulse_ = pendingAngularDelta_ = Vector3(0);
    if (BodyOf(slot_)) {
        PhysicsImpl& p = *physics_->impl_;
        bool wasIn = slot_->inWorld;
        // Bullet sorts a body into its lists and collision groups when it is added, so the body is
        // taken out before the switch and added again afterwards.
        p.RemoveFromWorld(*slot_);
        slot_->body()->setLinearVelocity(btVector3(0, 0, 0));
        slot_->body()->setAngularVelocity(btVector3(0, 0, 0));
        // Start from where the transform is (a kinematic body follows it).
        btTransform pose = p.BodyPoseFromTransform(this);
        slot_->body()->setCenterOfMassTransform(pose);
        // Bullet keeps a separate pose for interpolation; left alone, it would still hold the old
        // place.
        slot_->body()->setInterpolationWorldTransform(pose);
        // Records which transform version the new pose was taken from.
        slot_->seenVersion = transform()->version();
        p.ConfigureBody(*slot_);
        if (wasIn) p.AddToWorld(*slot_);
        if (!kinematic) slot_->body()->activate(true);
    }
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    def_.constraints = c;
    if (btRigidBody* b = BodyOf(slot_)) {
        physics_->impl_->ConfigureBody(*slot_);
        // Runs after ConfigureBody so that the factors match the new constraints; speed along an
        // axis just locked is then removed at once.
        b->setLinearVelocity(b->getLinearVelocity() * b->getLinearFactor());
        b->setAngularVelocity(b->getAngularVelocity() * b->getAngularFactor());
        if (c == RigidbodyConstraints::None) b->activate(true);
    }
}

bool Rigidbody::IsSleeping() const {
    if (btRigidBody* b = BodyOf(slot_)) return b->getActivationState() == ISLAND_SLEEPING;
    // Without a body the answer is the stored request, which Sleep sets and WakeUp clears.
    return sleepRequested_;
}

void Rigidbody::Sleep() {
    if (def_.isKinematic) return;
    if (btRigidBody* b = BodyOf(slot_)) {
        b->setActivationState(ISLAND_SLEEPING);
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        slot_->restTime = 0;
    } else {
        sleepRequested_ = true;
        velocity_ = angularVelocity_ = Vector3(0);
    }
}

void Rigidbody::WakeUp() {
    sleepRequested_ = false;
    if (btRigidBody* b = BodyOf(slot_)) {
        if (!def_.isKinematic) b->activate(true);
        slot_->restTime = 0;
    }
}

void Rigidbody::MovePosition(Vector3 p) {
    if (BodySlot* s = slot_; s && s->object) {
        // The target starts from the current pose, so moving alone keeps the rotation. If
        // MoveRotation has already set a target, only its origin is replaced and both requests
        // hold.
        if (!s->hasMoveTarget) s->moveTarget = s->object->getWorldTransform();
        s->moveTarget.setOrigin(ToBt(p));
        s->hasMoveTarget = true;
    } else {
        transform()->SetPosition(p);
    }
}

void Rigidbody::MoveRotation(Quaternion q) {
    if (BodySlot* s = slot_; s && s->object) {
        if (!s->hasMoveTarget) s->moveTarget = s->object->getWorldTransform();
        s->moveTarget.setRotation(ToBt(q));
        s->hasMoveTarget = true;
    } else {
        // With no Bullet object yet there is no step to wait for, so the transform is turned
        // directly.
        transform()->SetRotation(q);
    }
}

}  // namespace eng
