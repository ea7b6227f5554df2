/*
 * Shifts a particle once, at emission, by adding the offset to the position it already has. It
 * therefore builds on any move made before it: a particle at (10, 5) with offset (2, -1) ends at
 * (12, 4).
 */
#include "particles/OffsetEffect.h"

#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "particles/EmitterComponent.h"

OffsetEffect::OffsetEffect(EmitterComponent* owner) : ParticleEffect(owner, "OffsetEffect", true)
{
}

void OffsetEffect::OnEmit(GameObject* particle)
{
    if (!particle)
        return;
    auto* transform = particle->Get<TransformComponent>();
    if (!transform)
        return;
    transform->SetTranslation(transform->GetTranslation() + offset);
}

void RegisterOffsetEffect()
{
    using namespace rttr;
    RegisterEffectConverters<OffsetEffect>();
    registration::class_<OffsetEffect>("OffsetEffect")
        .constructor<EmitterComponent*>()
        .property("Offset", &OffsetEffect::offset);
}
