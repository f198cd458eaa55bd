/*
 * Assembles a ball as one object carrying its mesh, collider, body, audio source and trail, with
 * two groups of particle systems as children. The returned struct points at the pieces, so a
 * caller can launch the body or light a group by activating its parent object. Some sizes follow
 * def.radius and others are fixed, so a radius far from the default 0.5 needs the fixed ones
 * checked.
 */
#include "content/shared/BallParts.h"

#include "content/shared/CourtArt.h"

using namespace eng;

namespace content {

BallParts BuildBallParts(World& world, const BallPartsDef& def) {
    BallParts p;
    p.root = world.CreateGameObject(def.name);
    p.root->SetLayer(world.DefineLayer("Ball"));
    auto* mr = p.root->AddComponent<MeshRenderer>();
    mr->mesh = Meshes::Sphere(def.radius, 32, 16);
    mr->sharedMaterial = def.material ? def.material : art::BallMaterial();

    p.sphere = p.root->AddComponent<SphereCollider>(def.radius);
    p.sphere->SetMaterial(PhysicMaterial{def.bounciness, def.friction, def.friction});
    RigidbodyDef rb;
    rb.mass = def.mass;
    rb.isKinematic = true;
    rb.constraints = RigidbodyConstraints::FreezeRotation;  // still while it waits; the launch clears it
    rb.maxAngularVelocity = 7;
    p.body = p.root->AddComponent<Rigidbody>(rb);

    p.audio = p.root->AddComponent<AudioSource>();

    p.trail = p.root->AddComponent<TrailRenderer>();
    p.trail->time = 0.2f;
    // The trail starts at three quarters of the ball's width, 0.75 for a radius of 0.5, and
    // narrows to a fixed 0.04.
    p.trail->startWidth = def.radius * 1.5f;
    p.trail->endWidth = 0.04f;
    p.trail->startColor = Color(1, 0.88f, 0.62f, 0.5647f);
    p.trail->endColor = Color(1, 0.7f, 0.4f, 0);
    p.trail->minVertexDistance = 0.08f;
    p.trail->sortingOrder = -1;

    // Flames of the fire ball: additive tongues rising off the ball.
    p.fireParent = world.CreateGameObject("FireParticles", p.root->transform());
    const Color fireColours[2] = {Color(1, 0.55f, 0.1f, 1), Color(1, 0.85f, 0.3f, 1)};
    // The first pass makes the large, dense flames and the second the small, sparser sparks; i
    // also picks the colour.
    for (int i = 0; i < 2; ++i) {
        GameObject* g = world.CreateGameObject(i == 0 ? "Flames" : "Sparks", p.fireParent->transform());
        auto* ps = g->AddComponent<ParticleSystem>();
        ps->loop = true;
        ps->duration = 1;
        // With lives of at most 0.5 s, these rates keep up to about 30 flames and 13 sparks alive
        // at once.
        ps->rateOverTime = i == 0 ? 60.0f : 25.0f;
        ps->startLifetime = FloatRange(0.25f, 0.5f);
        ps->startSpeed = FloatRange(0.6f, 1.6f);
        ps->startSize = i == 0 ? FloatRange(0.45f, 0.8f) : FloatRange(0.12f, 0.22f);
        ps->shape = ParticleSystem::ShapeType::Sphere;
        ps->shapeRadius = def.radius * 0.9f;
        ps->gravityModifier = -0.25f;  // flames rise
        ps->colorOverLifetime = Gradient{
            {{0, fireColours[i]}, {0.6f, {1, 0.3f, 0.05f, 0.7f}}, {1, {0.6f, 0.1f, 0, 0}}}};
        ps->sizeOverLifetime = Curve::Linear(1, 0.2f);
        ps->sprite = i == 0 ? Sprites::Glow(64) : Sprites::Star(32);
        ps->additive = true;
        ps->sortingOrder = 4;
        p.firePs.push_back(ps);
    }
    p.fireParent->SetActive(false);

    // The advert ball's soft glow.
    p.advertParent = world.CreateGameObject("AdsParticles", p.root->transform());
    {
        GameObject* g = world.CreateGameObject("Glow", p.advertParent->transform());
        auto* ps = g->AddComponent<ParticleSystem>();
        ps->loop = true;
        ps->rateOverTime = 30;
        ps->startLifetime = FloatRange(0.4f, 0.7f);
        ps->startSpeed = FloatRange(0.1f, 0.5f);
        // The glow has to be wider than the ball to show around it: 1.2 against a default diameter
        // of 1. This range does not grow with def.radius, though the emitting sphere does.
        ps->startSize = FloatRange(1.2f, 1.7f);
        ps->shape = ParticleSystem::ShapeType::Sphere;
        ps->shapeRadius = def.radius * 0.3f;
        ps->colorOverLifetime = Gradient{{{0, {0.3f, 0.65f, 1, 0.55f}}, {1, {0.1f, 0.4f, 1, 0}}}};
        ps->sprite = Sprites::Glow(64);
        ps->additive = true;
        // Sorts below the trail at -1, while the flames at 4 sort above both.
        ps->sortingOrder = -2;
        p.advertPs.push_back(ps);
    }
    p.advertParent->SetActive(false);
    return p;
}

}  // namespace content
