/*
 * Stops particles that have sunk below a floor level, which is set at emission from the particle's
 * position. It applies no pull itself: the downward motion has to come from another effect or the
 * archetype.
 */
#include "particles/GravityEffect.h"

#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "core/Utilities.h"
#include "particles/EmitterComponent.h"
#include "particles/Particle.h"
#include "physics/PhysicsComponent.h"

GravityEffect::GravityEffect(EmitterComponent* owner) : ParticleEffect(owner, "GravityEffect", true)
{
}

void GravityEffect::OnEmit(GameObject* particle)
{
    if (!particle)
        return;
    auto* transform = particle->Get<TransformComponent>();
    if (!transform)
        return;
    // Emitted at y 300 with a distance of 100 and a random distance of 20, the floor lies between
    // 180 and 220.
    floorLevel = transform->GetTranslation().y - distanceToFloor + RandomFloat(-randomDistance, randomDistance);
}

void GravityEffect::UpdateParticle(float dt, Particle& particle, int index)
{
    if (!particle.transform || !particle.physics)
        return;
    if (floorLevel > particle.transform->GetTranslation().y)
    {
        // Both are cleared, since a remaining acceleration would build up speed again. The
        // position is not corrected, so the particle rests slightly below the level.
        particle.physics->SetAcceleration(glm::vec2(0.0f));
        particle.physics->SetVelocity(glm::vec2(0.0f));
    }
}

void RegisterGravityEffect()
{
    using namespace rttr;
    RegisterEffectConverters<GravityEffect>();
    registration::class_<GravityEffect>("GravityEffect")
        .constructor<EmitterComponent*>()
        .property("Distance to floor", &GravityEffect::distanceToFloor)
        .property("Random Distance", &GravityEffect::randomDistance);
}
