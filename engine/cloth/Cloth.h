// Cloth: a basketball net as a one-way Verlet mesh.
//
// A Cloth hangs a tube of vertices below its object: the top ring is pinned to
// the transform (it follows the rim when the rim moves), the other rings fall
// under gravity and are held by distance constraints (around, down and
// diagonal). It collides only with the sphere colliders it has been handed,
// in pairs (a pair is the capsule swept between its two spheres; a pair with
// one empty side is a single sphere), and pushes nothing: the colliders and
// their bodies never feel the net. The pair list can be replaced at any time.
//
// Stepping: the world's ClothSystem steps every enabled cloth in FixedStep,
// after the physics step (its Order is above PhysicsWorld's), so the nets see
// where the balls are after that step. Gravity is the PhysicsWorld's when the
// world has one, (0, -9.81, 0) otherwise.
//
// Sleeping: a net whose vertices have all moved less than kSleepMove per step
// for kSleepSteps steps, with no collider near it, stops stepping (its
// vertices and version() stay as they are, so a still picture can hold it);
// it wakes when its transform moves, when a collider comes near its bounds
// or when its pair list is replaced. The net pushes nothing, so sleeping
// changes nothing else in the world.
//
// For the renderer: vertices() are world-space positions, rewritten each
// step; version() changes whenever they do. lineIndices() draw the net's
// diamond pattern (the diagonals of each cell, plus the bottom ring);
// triangleIndices() cover the tube for a thin mesh.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"

namespace eng {

struct ClothDef {
    // Shape at rest, in the object's local units (scaled by its scale when the
    // cloth is built). The top ring lies in the local XZ plane around the origin.
    float topRadius = 0.45f;     // radius of the pinned ring
    float bottomRadius = 0.28f;  // radius of the lowest ring
    float height = 0.75f;        // drop from the top ring to the bottom ring
    int rings = 6;               // rings of vertices, the pinned top ring included (>= 2)
    int segments = 12;           // vertices around each ring (>= 3)
    // Solver.
    int iterations = 6;      // constraint passes per step
    float stiffness = 1.0f;  // 0..1: share of an around/down constraint's error corrected per pass
    // The same for the diagonals. Below 1 the tube bends and squashes like a
    // net instead of holding its shape like a lampshade.
    float shearStiffness = 0.1f;
    float damping = 0.03f;  // 0..1: share of each vertex's velocity lost per step
    float gravityScale = 1.0f;
    // Vertices are kept this far (world units) outside every collider surface.
    float collisionMargin = 0.01f;
};

// Two sphere colliders whose centres bound a capsule (radii interpolated along
// it). Leave one side empty for a single sphere. A pair whose collider has been
// destroyed, or is disabled or on an inactive object, is skipped.
struct ClothColliderPair {
    Ref<SphereCollider> first;
    Ref<SphereCollider> second;
};

class Cloth final : public Component {
public:
    explicit Cloth(const ClothDef& def = {});

    const ClothDef& def() const { return def_; }
    float topRadius() const { return def_.topRadius; }
    float bottomRadius() const { return def_.bottomRadius; }
    float height() const { return def_.height; }
    int ringCount() const { return def_.rings; }
    int segmentCount() const { return def_.segments; }
    // Index in vertices() of the vertex at ring (0 = pinned top) and segment.
    int VertexIndex(int ring, int segment) const { return ring * def_.segments + segment; }

    void SetSphereColliders(std::vector<ClothColliderPair> pairs);
    const std::vector<ClothColliderPair>& sphereColliders() const { return pairs_; }

    // World-space vertex positions: ring by ring, segment by segment.
    const std::vector<Vector3>& vertices() const { return pos_; }
    // Pairs of indices into vertices().
    const std::vector<uint32_t>& lineIndices() const { return lines_; }
    // Triples of indices into vertices(), counter-clockwise seen from outside.
    const std::vector<uint32_t>& triangleIndices() const { return triangles_; }
    uint64_t version() const { return version_; }
    bool asleep() const { return asleep_; }
    static constexpr float kSleepMove = 1e-4f;  // world units per step
    static constexpr int kSleepSteps = 25;

    // Puts every vertex back at rest below the current transform, still.
    void Reset();
    // One step of dt seconds (the ClothSystem calls it; tests may too).
    void Step(float dt, Vector3 gravity);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Constraint {
        uint32_t a, b;
        float rest;    // world units
        float ka, kb;  // share of the correction each end takes (stiffness and inverse mass)
    };
    bool VertexPinned(uint32_t i) const { return i < static_cast<uint32_t>(def_.segments); }
    struct Capsule {
        Vector3 a, b;
        float ra, rb;
    };
    void Build();
    Vector3 RestLocal(int ring, int segment) const;
    void PinTopRing();
    void GatherColliders(std::vector<Capsule>& out) const;
    void Collide(const std::vector<Capsule>& caps);
    bool AnyCapsuleNear(const std::vector<Capsule>& caps) const;
    void Wake() { asleep_ = false, quietSteps_ = 0; }

    ClothDef def_;
    std::vector<Vector3> pos_, prev_;
    std::vector<Vector3> pinnedLocal_;
    std::vector<Constraint> constraints_;
    std::vector<uint32_t> lines_, triangles_;
    std::vector<ClothColliderPair> pairs_;
    std::vector<uint8_t> pairHadFirst_, pairHadSecond_;  // which sides were set (an empty Ref then means destroyed)
    mutable std::vector<Capsule> scratch_;
    uint64_t version_ = 0;
    uint64_t pinnedVersion_ = 0;  // transform version the pinned ring was placed at
    bool built_ = false;
    bool enabledBefore_ = false;
    bool asleep_ = false;
    int quietSteps_ = 0;
    Vector3 boundsLo_{0}, boundsHi_{0};  // of the vertices after the last step
};

// Steps every enabled Cloth of a world after the physics step.
class ClothSystem final : public WorldSystem {
public:
    explicit ClothSystem(World& world) : world_(world) {}
    void FixedStep(float dt) override;
    int Order() const override { return 100; }  // after PhysicsWorld (-100)
    size_t clothCount() const { return cloths_.size(); }
    // Off where nothing is drawn (headless runs): nets push nothing, so only
    // their picture would move. Their vertices and versions then stay put.
    void SetSimulated(bool on) { simulated_ = on; }
    bool simulated() const { return simulated_; }

private:
    friend class Cloth;
    World& world_;
    std::vector<Cloth*> cloths_;
    bool simulated_ = true;
};

}  // namespace eng
