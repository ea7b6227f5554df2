/*
 * Rotates a particle once, at emission, to the angle of the line from the emitter's object to the
 * particle. The angle comes from the position the particle has at that moment, so later movement
 * does not change it.
 */
#include "particles/LightRayEffect.h"

#include <cmath>

#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "particles/EmitterComponent.h"

LightRayEffect::LightRayEffect(EmitterComponent* owner) : ParticleEffect(owner, "LightRayEffect", true)
{
}

void LightRayEffect::OnEmit(GameObject* particle)
{
    if (!particle)
        return;
    auto* transform = particle->Get<TransformComponent>();
    GameObject* owner = emitter ? emitter->GetParent() : nullptr;
    auto* origin = owner ? owner->Get<TransformComponent>() : nullptr;
    if (!transform || !origin)
        return;
    const glm::vec2 p = transform->GetTranslation();
    const glm::vec2 e = origin->GetTranslation();
    // A particle straight to the left gets half a turn; one exactly on the emitter gets 0, since
    // atan2(0, 0) is 0.
    transform->SetRotation(std::atan2(p.y - e.y, p.x - e.x));
}

void RegisterLightRayEffect()
{
    using namespace rttr;
    RegisterEffectConverters<LightRayEffect>();
    registration::class_<LightRayEffect>("LightRayEffect")
        .constructor<EmitterComponent*>();
}
