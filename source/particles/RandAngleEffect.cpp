/*
 * Gives a particle a random rotation when it is emitted, replacing the rotation it had rather than
 * adding to it. A particle without a transform is left alone.
 */
#include "particles/RandAngleEffect.h"

#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "core/Utilities.h"
#include "particles/EmitterComponent.h"

RandAngleEffect::RandAngleEffect(EmitterComponent* owner) : ParticleEffect(owner, "RandAngleEffect", true)
{
}

void RandAngleEffect::OnEmit(GameObject* particle)
{
    if (!particle)
        return;
    auto* transform = particle->Get<TransformComponent>();
    if (!transform)
        return;
    // A middle angle of 1.0 with a range of 0.5 gives rotations from 0.5 to 1.5.
    transform->SetRotation(middleAngle + RandomFloat(-angleRange, angleRange));
}

void RegisterRandAngleEffect()
{
    using namespace rttr;
    RegisterEffectConverters<RandAngleEffect>();
    registration::class_<RandAngleEffect>("RandAngleEffect")
        .constructor<EmitterComponent*>()
        .property("'Middle' Angle", &RandAngleEffect::middleAngle)
        .property("Angle Range", &RandAngleEffect::angleRange);
}
