/*
 * Sets one fixed velocity on the whole pool through the emitter's physics cache, not just on the
 * particle passed in.
 */
#include "particles/FireEffect.h"

#include "particles/EmitterComponent.h"
#include "physics/PhysicsComponent.h"

FireEffect::FireEffect(EmitterComponent* owner) : ParticleEffect(owner, "FireEffect", true)
{
}

void FireEffect::OnEmit(GameObject* particle)
{
    // Emit sets this pointer just before the call, so the cache is that of the emitting emitter.
    if (!emitter)
        return;
    for (PhysicsComponent* physics : emitter->GetPhysicsCache())
    {
        if (physics)
            physics->SetVelocity(glm::vec2(0.0f, 100.0f));
    }
}

void RegisterFireEffect()
{
    using namespace rttr;
    RegisterEffectConverters<FireEffect>();
    registration::class_<FireEffect>("FireEffect")
        .constructor<EmitterComponent*>();
}
