/*
 * Adds a random sideways amount to a newly emitted particle's velocity. It builds on the velocity
 * already there, so an effect filed later that sets the velocity outright discards the spread.
 */
#include "particles/ConeEffect.h"

#include "core/GameObject.h"
#include "core/Utilities.h"
#include "particles/EmitterComponent.h"
#include "physics/PhysicsComponent.h"

ConeEffect::ConeEffect(EmitterComponent* owner) : ParticleEffect(owner, "ConeEffect", true)
{
}

void ConeEffect::OnEmit(GameObject* particle)
{
    if (!particle)
        return;
    auto* physics = particle->Get<PhysicsComponent>();
    if (!physics)
        return;
    glm::vec2 v = physics->GetVelocity();
    // With range 50 and an x velocity of 200, the result lies from 150 to 249.
    if (range != 0)
        v.x += static_cast<float>(RandomInt(-range, range));
    physics->SetVelocity(v);
}

void RegisterConeEffect()
{
    using namespace rttr;
    RegisterEffectConverters<ConeEffect>();
    registration::class_<ConeEffect>("ConeEffect")
        .constructor<EmitterComponent*>()
        .property("Range", &ConeEffect::range);
}
