/*
 * Simulates particle effects: each system holds its own particles, and the updater steps the
 * active systems after each update. Awake seeds a system and hands it to the updater; enabling
 * empties it and leaves a request to play, which the next Simulate takes up, so code can still set
 * fields in between. Simulate ages and moves the living particles first, then, while playing,
 * walks the cycle and emits through SpawnOne. Stopping without clearing ends only the emission;
 * particles already born live out their time.
 */
#include <algorithm>
#include <atomic>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/render/Render.h"

namespace eng {
namespace {
std::atomic<uint32_t> gSeedCounter{0x9E3779B9u};
constexpr Vector3 kGravity{0, -9.81f, 0};  // world units / s², as the physics world's default
}  // namespace

float ParticleSystem::Random01() {
    // xorshift32: cheap, and private to the system.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Awake() {
    // Xorshift never leaves a state of 0, so an unset one gets a seed here; a nonzero state from
    // before Awake is kept.
    if (rng_ == 0) SetSeed(gSeedCounter.fetch_add(0x6D2B79F5u));
    world().System<ParticleSystemUpdater>().Add(this);
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    Clear();
    autoPlayPending_ = true;
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    Stop(true);
}

void ParticleSystem::Play() {
    autoPlayPending_ = false;
    if (playing_) return;
    playing_ = true;
    cycleTime_ = 0;
    emitAccumulator_ = 0;
    nextBurst_ = 0;
    // nextBurst_ walks this list forward, so it must be in time order.
    std::sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
}

void ParticleSystem::Stop(bool clear) {
    autoPlayPending_ = false;
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) SpawnOne();
}

void ParticleSystem::SpawnOne() {
    // When full, new particles are dropped silently; none is removed to make room.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    // A random unit direction.
    const float z = Random01() * 2 - 1, a = Random01() * glm::two_pi<float>();
    // A uniform z with a uniform angle covers the sphere evenly; the max keeps rounding from
    // giving sqrt a negative number.
    const float rxy = std::sqrt(std::max(0.0f, 1 - z * z));
    Vector3 dir(rxy * std::cos(a), rxy * std::sin(a), z);
    Vector3 pos(0);
    switch (shape) {
        // The cube root spreads points evenly through the volume: a draw of 0.125 gives half the
        // radius, which holds an eighth of the ball.
        case ShapeType::Sphere: pos = dir * shapeRadius * std::cbrt(Random01()); break;
        case ShapeType::Hemisphere:
            dir.y = std::fabs(dir.y);
            pos = dir * shapeRadius * std::cbrt(Random01());
            break;
        case ShapeType::Cone: {
            const float spread = std::tan(glm::radians(std::clamp(shapeAngle, 0.0f, 89.0f)));
            const float r = shapeRadius * std::sqrt(Random01()), b = Random01() * glm::two_pi<float>();
            const Vector2 disc(std::cos(b), std::sin(b));
            pos = Vector3(disc.x * r, 0, disc.y * r);
            // Directions fan out in proportion to how far from the axis they start.
            const float k = shapeRadius > 0 ? r / shapeRadius : Random01();
            // At a shapeAngle of 45 degrees spread is 1: a particle born halfway out (k = 0.5)
            // leans about 27 degrees, one at the rim the full 45.
            dir = glm::normalize(Vector3(disc.x * spread * k, 1, disc.y * spread * k));
            break;
        }
        case ShapeType::Circle: {
            const float b = Random01() * glm::two_pi<float>();
            dir = Vector3(std::cos(b), std::sin(b), 0);
            pos = dir * shapeRadius * std::sqrt(Random01());
            break;
        }
        case ShapeType::Point: break;
    }
    Particle p;
    const Transform* t = transform();
    if (simulationSpace == SimulationSpace::World) {
        p.position = t->TransformPoint(pos);
        p.velocity = t->rotation() * dir * Pick(startSpeed);
    } else {
        p.position = pos;
        p.velocity = dir * Pick(startSpeed);
    }
    p.lifetime = std::max(1e-3f, Pick(startLifetime));
    p.size = Pick(startSize);
    p.rotation = Pick(startRotation);
    p.angularVelocity = Pick(angularVelocity);
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    if (autoPlayPending_) {
        autoPlayPending_ = false;
        if (playOnAwake) Play();
    }
    // Age and move what exists first, so particles born this step start at
    // their birth point.
    const Vector3 g = simulationSpace == SimulationSpace::World
                          ? kGravity * gravityModifier
                          : glm::inverse(transform()->rotation()) * kGravity * gravityModifier;
    // Drag 2 over 0.1 s keeps 0.8 of the speed; the floor at 0 stops a long step from reversing
    // it.
    const float damp = drag > 0 ? std::max(0.0f, 1 - drag * dt) : 1.0f;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + g * dt) * damp;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_) return;
    // Bursts may be added after Play (a component set up by code after
    // AddComponent already played on awake).
    if (!std::is_sorted(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; }))
        std::sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
    float remaining = dt;
    // Walk the cycle; a step may cross the end of a looping cycle.
    for (int guard = 0; guard < 64; ++guard) {
        // In a looping cycle of 1 s at 0.9, a dt of 0.25 first runs 0.1 to the end, then 0.15 of
        // the next cycle. With a duration of 0 no time is used up, and the guard ends the loop.
        const float toEnd = duration - cycleTime_;
        const float step = std::min(remaining, std::max(toEnd, 0.0f));
        const float endTime = cycleTime_ + step;
        while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= endTime) Emit(bursts[nextBurst_++].count);
        if (rateOverTime > 0) {
            // At 10 per second a 0.25 s step adds 2.5: two are emitted and 0.5 carries over, so
            // slow rates still emit.
            emitAccumulator_ += rateOverTime * step;
            const int n = static_cast<int>(emitAccumulator_);
            emitAccumulator_ -= static_cast<float>(n);
            Emit(n);
        }
        cycleTime_ = endTime;
        remaining -= step;
        if (cycleTime_ < duration) break;
        if (!loop) {
            playing_ = false;
            break;
        }
        cycleTime_ = 0;
        nextBurst_ = 0;
        if (remaining <= 0) break;
    }
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (isPlaying() || !particles_.empty()) return true;
    if (!withChildren) return false;
    for (Transform* child : transform()->children())
        for (ParticleSystem* ps : child->gameObject()->GetComponentsInChildren<ParticleSystem>())
            if (ps->IsAlive(false)) return true;
    return false;
}

void ParticleSystemUpdater::Add(ParticleSystem* ps) {
    for (const auto& r : systems_)
        if (r.get() == ps) return;
    systems_.emplace_back(ps);
}

void ParticleSystemUpdater::AfterUpdate() {
    // Dropping dead refs first lets the loop below use get() without a null check.
    std::erase_if(systems_, [](const Ref<ParticleSystem>& r) { return !r; });
    const float dt = world_.time().deltaTime;
    for (const auto& r : systems_)
        if (ParticleSystem* ps = r.get(); ps->isActiveAndEnabled()) ps->Simulate(dt);
}

}  // namespace eng
