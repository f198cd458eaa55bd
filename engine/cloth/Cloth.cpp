/*
 * Simulates a hanging net as a Verlet mesh, where a vertex's velocity is the difference between
 * its current and previous position. Build lays out the vertices in world space and derives the
 * constraints and the drawing indices from them; Step then places the pinned ring, moves the free
 * vertices, and alternates constraint passes with collision passes. Because velocity is implied,
 * whatever moves a position without its previous one also adds speed to the next step. Sleep ties
 * the parts together: the transform version, the bounds and the quiet counter left by one step
 * decide whether a later one does any work.
 */
#include "engine/cloth/Cloth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

namespace {
const Vector3 kDefaultGravity{0, -9.81f, 0};
}

Cloth::Cloth(const ClothDef& def) : def_(def) {
    // RestLocal divides by rings - 1, so one ring would divide by zero; with fewer than three
    // segments the wrapped neighbours would enclose no tube.
    def_.rings = std::max(2, def_.rings);
    def_.segments = std::max(3, def_.segments);
    def_.iterations = std::max(1, def_.iterations);
    def_.stiffness = std::clamp(def_.stiffness, 0.0f, 1.0f);
    def_.shearStiffness = std::clamp(def_.shearStiffness, 0.0f, 1.0f);
    def_.damping = std::clamp(def_.damping, 0.0f, 1.0f);
}

Vector3 Cloth::RestLocal(int ring, int segment) const {
    // Runs from 0 at the top ring to 1 at the bottom. With the default shape, ring 3 of 6 gives f
    // = 0.6, so a radius of 0.45 - 0.17 * 0.6 = 0.348 at y = -0.45.
    float f = static_cast<float>(ring) / static_cast<float>(def_.rings - 1);
    float r = def_.topRadius + (def_.bottomRadius - def_.topRadius) * f;
    float a = 2 * std::numbers::pi_v<float> * static_cast<float>(segment) / static_cast<float>(def_.segments);
    return {r * std::cos(a), -def_.height * f, r * std::sin(a)};
}

void Cloth::Build() {
    const int R = def_.rings, S = def_.segments;
    const Transform* t = transform();
    pos_.resize(static_cast<size_t>(R * S));
    pinnedLocal_.resize(static_cast<size_t>(S));
    for (int r = 0; r < R; ++r)
        for (int s = 0; s < S; ++s) pos_[static_cast<size_t>(VertexIndex(r, s))] = t->TransformPoint(RestLocal(r, s));
    for (int s = 0; s < S; ++s) pinnedLocal_[static_cast<size_t>(s)] = RestLocal(0, s);
    // Equal positions mean zero velocity, so the net starts still.
    prev_ = pos_;
    pinnedVersion_ = t->version();

    // Wraps the segment, so that the last one joins up with segment 0 and closes the tube.
    auto idx = [&](int r, int s) { return static_cast<uint32_t>(VertexIndex(r, (s + S) % S)); };
    // The pinned ring has no inverse mass: its side of a constraint does not move.
    auto link = [&](uint32_t a, uint32_t b, float k) {
        float wa = VertexPinned(a) ? 0.0f : 1.0f, wb = VertexPinned(b) ? 0.0f : 1.0f;
        if (wa + wb == 0) return;
        // The rest length is a world distance, so the object's scale at this moment is baked in.
        // The shares add up to k: two free ends at k = 1 take 0.5 each, while a free end tied to
        // the pinned ring takes all of it.
        constraints_.push_back({a, b, glm::length(pos_[b] - pos_[a]), k * wa / (wa + wb), k * wb / (wa + wb)});
    };
    // The code below appends, so without clearing, a second Build would double every constraint
    // and index.
    constraints_.clear();
    lines_.clear();
    triangles_.clear();
    // Constraints in groups whose members share no vertex (around: even then
    // odd segments; down and diagonals: even then odd rings). Solved in this
    // order, consecutive corrections do not wait on each other, which makes
    // the pass several times faster than cell-by-cell order; the result is
    // the same kind of Gauss-Seidel sweep.
    for (int parity = 0; parity < 2; ++parity)
        for (int r = 1; r < R; ++r)  // around (the top ring is pinned)
            for (int s = parity; s < S; s += 2) link(idx(r, s), idx(r, s + 1), def_.stiffness);
    for (int kind = 0; kind < 3; ++kind)
        for (int parity = 0; parity < 2; ++parity)
            for (int r = parity; r + 1 < R; r += 2)
                for (int s = 0; s < S; ++s) {
                    if (kind == 0) link(idx(r, s), idx(r + 1, s), def_.stiffness);  // down
                    if (kind == 1) link(idx(r, s), idx(r + 1, s + 1), def_.shearStiffness);
                    if (kind == 2) link(idx(r, s + 1), idx(r + 1, s), def_.shearStiffness);
                }
    for (int r = 0; r + 1 < R; ++r) {
        for (int s = 0; s < S; ++s) {
            // The diamond pattern of a net.
            lines_.insert(lines_.end(), {idx(r, s), idx(r + 1, s + 1), idx(r, s + 1), idx(r + 1, s)});
            // Outward-facing triangles of the cell a b / c d.
            uint32_t a = idx(r, s), b = idx(r, s + 1), c = idx(r + 1, s), d = idx(r + 1, s + 1);
            triangles_.insert(triangles_.end(), {a, b, c, b, d, c});
        }
    }
    for (int s = 0; s < S; ++s) lines_.insert(lines_.end(), {idx(R - 1, s), idx(R - 1, s + 1)});
    built_ = true;
    ++version_;
}

// Moves the vertices only; the constraints keep the rest lengths measured by Build.
void Cloth::Reset() {
    if (!built_) {
        Build();
        return;
    }
    const Transform* t = transform();
    for (int r = 0; r < def_.rings; ++r)
        for (int s = 0; s < def_.segments; ++s)
            pos_[static_cast<size_t>(VertexIndex(r, s))] = t->TransformPoint(RestLocal(r, s));
    prev_ = pos_;
    // Marks the ring as already placed, so PinTopRing has nothing to do until the transform
    // changes again.
    pinnedVersion_ = t->version();
    Wake();
    ++version_;
}

void Cloth::SetSphereColliders(std::vector<ClothColliderPair> pairs) {
    Wake();
    pairs_ = std::move(pairs);
    pairHadFirst_.resize(pairs_.size());
    pairHadSecond_.resize(pairs_.size());
    for (size_t i = 0; i < pairs_.size(); ++i) {
        pairHadFirst_[i] = pairs_[i].first ? 1 : 0;
        pairHadSecond_[i] = pairs_[i].second ? 1 : 0;
    }
}

void Cloth::PinTopRing() {
    const Transform* t = transform();
    if (t->version() == pinnedVersion_) return;
    const Matrix4& m = t->localToWorldMatrix();
    Vector3 first = Vector3(m * Vector4(pinnedLocal_[0], 1));
    // A jump of more than the net's length in one step is a teleport (a rim
    // placed by code), not a motion to swing after: start again at rest.
    float span = glm::length(pos_[static_cast<size_t>(VertexIndex(def_.rings - 1, 0))] - pos_[0]);
    // Vertex 0 stands for the whole ring. The default net at rest and unit scale spans about 0.77
    // units, so a larger jump resets it; the floor keeps a collapsed net from resetting on a tiny
    // motion.
    if (glm::length(first - pos_[0]) > std::max(span, 1e-3f)) {
        Reset();
        return;
    }
    for (size_t s = 0; s < pinnedLocal_.size(); ++s) {
        pos_[s] = Vector3(m * Vector4(pinnedLocal_[s], 1));
        // The pinned ring carries no velocity and counts as still in Step's sleep test.
        prev_[s] = pos_[s];
    }
    pinnedVersion_ = t->version();
}

void Cloth::GatherColliders(std::vector<Capsule>& out) const {
    out.clear();
    for (size_t i = 0; i < pairs_.size(); ++i) {
        SphereCollider* f = pairs_[i].first.get();
        SphereCollider* s = pairs_[i].second.get();
        // A pair that lost one side is dropped whole, not shrunk to a single sphere; a side that
        // was never set does not count as lost.
        if ((pairHadFirst_[i] && !f) || (pairHadSecond_[i] && !s)) continue;  // destroyed
        if ((f && !f->isActiveAndEnabled()) || (s && !s->isActiveAndEnabled())) continue;
        if (!f && !s) continue;
        if (!f) std::swap(f, s);
        Capsule c;
        c.a = f->WorldCenter();
        c.ra = f->WorldRadius();
        // A single sphere becomes a capsule of zero length, which Collide handles by taking t = 0.
        c.b = s ? s->WorldCenter() : c.a;
        c.rb = s ? s->WorldRadius() : c.ra;
        out.push_back(c);
    }
}

void Cloth::Collide(const std::vector<Capsule>& caps) {
    const size_t first = static_cast<size_t>(def_.segments);  // the pinned ring does not move
    const float margin = def_.collisionMargin;
    for (const Capsule& c : caps) {
        Vector3 ab = c.b - c.a;
        float abLen2 = glm::dot(ab, ab);
        float rMax = std::max(c.ra, c.rb) + margin;
        Vector3 lo = glm::min(c.a, c.b) - Vector3(rMax), hi = glm::max(c.a, c.b) + Vector3(rMax);
        for (size_t i = first; i < pos_.size(); ++i) {
            Vector3& p = pos_[i];
            if (p.x < lo.x || p.y < lo.y || p.z < lo.z || p.x > hi.x || p.y > hi.y || p.z > hi.z) continue;
            float t = abLen2 > 1e-12f ? std::clamp(glm::dot(p - c.a, ab) / abLen2, 0.0f, 1.0f) : 0.0f;
            Vector3 centre = c.a + ab * t;
            // The radius is interpolated at the nearest point of the axis: radii 0.1 and 0.2 at t
            // = 0.5 with a margin of 0.01 give 0.16.
            float r = c.ra + (c.rb - c.ra) * t + margin;
            Vector3 d = p - centre;
            float dist2 = glm::dot(d, d);
            if (dist2 >= r * r) continue;
            float dist = std::sqrt(dist2);
            if (dist < 1e-6f) {
                // Dead centre: out sideways, away from the net's axis.
                Vector3 out = p - transform()->position();
                out.y = 0;
                float len = glm::length(out);
                d = len > 1e-6f ? out / len : Vector3(1, 0, 0);
                // The direction is already of unit length here, so a distance of 1 makes the push
                // below exactly r.
                dist = 1;
            }
            p = centre + d * (r / dist);
        }
    }
}

// A collider whose capsule's box (with its radius and the margin) meets the
// box of the vertices may touch the net.
bool Cloth::AnyCapsuleNear(const std::vector<Capsule>& caps) const {
    for (const Capsule& c : caps) {
        const float r = std::max(c.ra, c.rb) + def_.collisionMargin;
        const Vector3 lo = glm::min(c.a, c.b) - Vector3(r), hi = glm::max(c.a, c.b) + Vector3(r);
        if (lo.x <= boundsHi_.x && lo.y <= boundsHi_.y && lo.z <= boundsHi_.z && hi.x >= boundsLo_.x &&
            hi.y >= boundsLo_.y && hi.z >= boundsLo_.z)
            return true;
    }
    return false;
}

void Cloth::Step(float dt, Vector3 gravity) {
    if (!built_) Build();
    if (asleep_) {
        // The cheap version test comes first; colliders are gathered only if the transform is
        // unchanged. A net that wakes goes on to simulate in this same call.
        if (transform()->version() == pinnedVersion_) {
            GatherColliders(scratch_);
            if (!AnyCapsuleNear(scratch_)) return;
        }
        Wake();
    }
    PinTopRing();
    const size_t first = static_cast<size_t>(def_.segments);
    // Velocities here are distances per step, hence dt squared: 9.81 at dt = 0.02 adds about
    // 0.0039 units per step.
    const Vector3 accel = gravity * def_.gravityScale * (dt * dt);
    const float keep = 1 - def_.damping;
    for (size_t i = first; i < pos_.size(); ++i) {
        Vector3 v = (pos_[i] - prev_[i]) * keep;
        prev_[i] = pos_[i];
        pos_[i] += v + accel;
    }
    GatherColliders(scratch_);
    for (int it = 0; it < def_.iterations; ++it) {
        for (const Constraint& c : constraints_) {
            Vector3 d = pos_[c.b] - pos_[c.a];
            float len2 = glm::dot(d, d);
            // Coincident ends give no direction to correct along, and the division below would
            // fail.
            if (len2 < 1e-18f) continue;
            // Negative when the link is too short, so it pushes as well as pulls. A length of 0.12
            // against a rest of 0.1 gives a correction 0.02 long, of which two free ends at full
            // stiffness take 0.01 each.
            Vector3 corr = d * (1 - c.rest / std::sqrt(len2));
            pos_[c.a] += corr * c.ka;
            pos_[c.b] -= corr * c.kb;
        }
        // Colliding after the constraints in each pass gives the collider surfaces the last word
        // over the link lengths.
        if (!scratch_.empty()) Collide(scratch_);
    }
    float maxMove2 = 0;
    boundsLo_ = boundsHi_ = pos_[0];
    for (size_t i = 0; i < pos_.size(); ++i) {
        // Measured after the solver, so a vertex that gravity pulls down and its links pull back
        // counts as still.
        const Vector3 d = pos_[i] - prev_[i];
        maxMove2 = std::max(maxMove2, glm::dot(d, d));
        boundsLo_ = glm::min(boundsLo_, pos_[i]), boundsHi_ = glm::max(boundsHi_, pos_[i]);
    }
    // A single larger move or a nearby capsule restarts the count, so a ball resting against the
    // net keeps it awake.
    quietSteps_ = maxMove2 < kSleepMove * kSleepMove && !AnyCapsuleNear(scratch_) ? quietSteps_ + 1 : 0;
    if (quietSteps_ >= kSleepSteps) {
        asleep_ = true;
        prev_ = pos_;  // wakes from rest
    }
    ++version_;
}

void Cloth::Awake() { Build(); }

void Cloth::OnEnable() {
    world().System<ClothSystem>().cloths_.push_back(this);
    // A net that was switched off starts again at rest where its rim is now.
    if (enabledBefore_) Reset();
    // Set after the test, so the first enabling skips the reset.
    enabledBefore_ = true;
}

void Cloth::OnDisable() {
    // The system's list holds raw pointers, and this is where a cloth's entry is taken out.
    if (ClothSystem* sys = world().GetSystem<ClothSystem>()) std::erase(sys->cloths_, this);
}

void ClothSystem::FixedStep(float dt) {
    if (!simulated_) return;
    Vector3 g = kDefaultGravity;
    if (auto* physics = world_.GetSystem<PhysicsWorld>()) g = physics->gravity();
    for (size_t i = 0; i < cloths_.size(); ++i) cloths_[i]->Step(dt, g);
}

}  // namespace eng
