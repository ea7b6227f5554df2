/*
 * Shifts a particle from the position it already has when it is emitted, drawing a separate offset
 * for each axis. The position must therefore be set before this effect runs, or the shift is lost.
 */
#include "particles/RandomPositionEffect.h"

#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "core/Utilities.h"
#include "particles/EmitterComponent.h"

RandomPositionEffect::RandomPositionEffect(EmitterComponent* owner) : ParticleEffect(owner, "RandomPositionEffect", true)
{
}

void RandomPositionEffect::OnEmit(GameObject* particle)
{
    if (!particle)
        return;
    auto* transform = particle->Get<TransformComponent>();
    if (!transform)
        return;
    glm::vec2 p = transform->GetTranslation();
    // A range of 0 draws nothing and keeps the coordinate. With a range of 5, an x of 100 stays
    // within 95 to 105.
    if (xRange != 0)
        p.x += static_cast<float>(RandomInt(-xRange, xRange));
    if (yRange != 0)
        p.y += static_cast<float>(RandomInt(-yRange, yRange));
    transform->SetTranslation(p);
}

void RegisterRandomPositionEffect()
{
    using namespace rttr;
    RegisterEffectConverters<RandomPositionEffect>();
    registration::class_<RandomPositionEffect>("RandomPositionEffect")
        .constructor<EmitterComponent*>()
        .property("X Range", &RandomPositionEffect::xRange)
        .property("Y Range", &RandomPositionEffect::yRange);
}
