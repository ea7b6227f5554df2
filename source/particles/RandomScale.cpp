/*
 * Changes a particle's scale at emission by adding one shared amount to both axes, which keeps
 * their difference but not their ratio.
 */
#include "particles/RandomScale.h"

#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "core/Utilities.h"
#include "particles/EmitterComponent.h"

RandomScale::RandomScale(EmitterComponent* owner) : ParticleEffect(owner, "RandomScale", true)
{
}

void RandomScale::OnEmit(GameObject* particle)
{
    if (!particle)
        return;
    auto* transform = particle->Get<TransformComponent>();
    if (!transform)
        return;
    const glm::vec2 s = transform->GetScale();
    // With "Random" at 0, a scale of (2, 3) gets 2 added and becomes (4, 5).
    const float r = random != 0.0f ? RandomFloat(-random, random) : s.x;
    transform->SetScale(glm::vec2(s.x + r, s.y + r));
}

void RegisterRandomScale()
{
    using namespace rttr;
    RegisterEffectConverters<RandomScale>();
    registration::class_<RandomScale>("RandomScale")
        .constructor<EmitterComponent*>()
        .property("Random", &RandomScale::random);
}
