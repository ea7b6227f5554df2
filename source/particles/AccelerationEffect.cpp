/*
 * Sets the acceleration of a particle when it is emitted: a base value plus an optional random
 * offset for each axis. Particles without a physics component are left alone. The registration
 * function exposes the fields by name to reflection.
 */
#include "particles/AccelerationEffect.h"

#include "core/GameObject.h"
#include "core/Utilities.h"
#include "particles/EmitterComponent.h"
#include "physics/PhysicsComponent.h"

AccelerationEffect::AccelerationEffect(EmitterComponent* owner) : ParticleEffect(owner, "AccelerationEffect", true)
{
}

void AccelerationEffect::OnEmit(GameObject* particle)
{
    if (!particle)
        return;
    auto* physics = particle->Get<PhysicsComponent>();
    if (!physics)
        return;
    // Offsets go to a copy, so they do not pile up in the base value from particle to particle.
    // With a base x of 10 and randomX 3, the result lies between 7 and 13.
    glm::vec2 a = acceleration;
    if (randomX != 0.0f)
        a.x += RandomFloat(-randomX, randomX);
    if (randomY != 0.0f)
        a.y += RandomFloat(-randomY, randomY);
    physics->SetAcceleration(a);
}

void RegisterAccelerationEffect()
{
    using namespace rttr;
    RegisterEffectConverters<AccelerationEffect>();
    registration::class_<AccelerationEffect>("AccelerationEffect")
        .constructor<EmitterComponent*>()
        .property("Acceleration", &AccelerationEffect::acceleration)
        .property("Random X", &AccelerationEffect::randomX)
        .property("Random Y", &AccelerationEffect::randomY)
        .property("Stop at X", &AccelerationEffect::stopAtX)
        .property("Stop at Y", &AccelerationEffect::stopAtY);
}
