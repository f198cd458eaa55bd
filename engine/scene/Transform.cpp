/*
 * Keeps each transform's local position, rotation and scale as the source and derives world values
 * through the parent chain. The world matrix is cached: a change marks the whole subtree dirty,
 * and the next read rebuilds what it needs from the parent down. World-space setters convert into
 * the parent's space and end in the local setters. Reparenting also tells the world when the
 * object becomes active or inactive by it.
 */
#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Scene.h"

namespace eng {

// Goes on through children that are already dirty, because their version must move with each
// change too.
void Transform::MarkDirty() {
    dirty_ = true;
    ++version_;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    MarkDirty();
}

// A clean matrix implies clean ancestors, so dirty_ alone decides. Code that writes the local
// fields directly must dirty the subtree itself.
const Matrix4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        // Scale applies first, then rotation, then translation: (1,0,0) with scale 2, a quarter
        // turn about z and a move of 5 along x ends at (5,2,0).
        Matrix4 local = glm::translate(Matrix4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                        glm::scale(Matrix4(1), localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

// Multiplied up the chain instead of taken from the matrix, which also carries scale.
Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

// A product per axis that leaves rotation out, so it is only approximate under a rotated parent
// with uneven scale.
Vector3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(parent_ ? Vector3(glm::inverse(parent_->localToWorldMatrix()) * Vector4(p, 1)) : p);
}

void Transform::SetRotation(Quaternion q) { SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q); }

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetRotation(q);
    SetPosition(p);
}

Vector3 Transform::TransformPoint(Vector3 local) const { return Vector3(localToWorldMatrix() * Vector4(local, 1)); }

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(world, 1));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    for (Transform* t = newParent; t; t = t->parent_)
        if (t == this) return;  // would make a cycle
    // World values depend on parent_, so they must be read before the link changes.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    const bool wasActive = gameObject_->activeInHierarchy();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * wr : wr;
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
        // World scale 6 under a parent scale of 2 gives local 3. An axis where the parent has
        // scale 0 keeps the world value, avoiding a division by zero.
        localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                              ps.z != 0 ? ws.z / ps.z : ws.z);
        MarkDirty();
        SetPosition(wp);
    } else {
        // The local values stay, so the object may jump in world space.
        MarkDirty();
    }
    // Moving under an inactive (or active) parent changes activeInHierarchy.
    gameObject_->RefreshActiveInHierarchy();
    const bool nowActive = gameObject_->activeInHierarchy();
    if (wasActive != nowActive) {
        if (nowActive) gameObject_->world().Activate(gameObject_);
        else gameObject_->world().Deactivate(gameObject_);
    }
}

// In "Arm/Hand", Arm must be a direct child, but Hand may lie at any depth below it, as the rest
// is then a plain name. If one Arm has no Hand, the next sibling of that name is tried. Direct
// children win over deeper matches.
Transform* Transform::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject_->name() == head) {
            if (slash == std::string_view::npos) return c;
            if (Transform* r = c->Find(path.substr(slash + 1))) return r;
        }
    }
    if (slash == std::string_view::npos) {
        // A plain name searches the whole subtree, depth first.
        for (Transform* c : children_)
            if (Transform* r = c->Find(path)) return r;
    }
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

}  // namespace eng
