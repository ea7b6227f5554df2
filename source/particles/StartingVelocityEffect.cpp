/*
 * Sets a particle's velocity at emission to a base value plus an optional random part on each
 * axis, replacing any velocity it had. A particle without physics is skipped.
 */
#include "particles/StartingVelocityEffect.h"

#include "core/GameObject.h"
#include "core/Utilities.h"
#include "particles/EmitterComponent.h"
#include "physics/PhysicsComponent.h"

StartingVelocityEffect::StartingVelocityEffect(EmitterComponent* owner) : ParticleEffect(owner, "StartingVelocityEffect", true)
{
}

void StartingVelocityEffect::OnEmit(GameObject* particle)
{
    if (!particle)
        return;
    auto* physics = particle->Get<PhysicsComponent>();
    if (!physics)
        return;
    // Working on a copy keeps the random parts from piling up in the stored velocity. A base x of
    // 10 with "Random X" 2 gives 8 to 12 each time.
    glm::vec2 v = velocity;
    if (randomX != 0.0f)
        v.x += RandomFloat(-randomX, randomX);
    if (randomY != 0.0f)
        v.y += RandomFloat(-randomY, randomY);
    physics->SetVelocity(v);
}

void RegisterStartingVelocityEffect()
{
    using namespace rttr;
    RegisterEffectConverters<StartingVelocityEffect>();
    registration::class_<StartingVelocityEffect>("StartingVelocityEffect")
        .constructor<EmitterComponent*>()
        .property("Velocity", &StartingVelocityEffect::velocity)
        .property("Random X", &StartingVelocityEffect::randomX)
        .property("Random Y", &StartingVelocityEffect::randomY);
}
