/*
 * Constructs and registers an effect that overrides no particle hook, so its "Range" is only
 * stored and emitted particles stay as they are.
 */
#include "particles/RandomLifetimeEffect.h"
#include "particles/EmitterComponent.h"


RandomLifetimeEffect::RandomLifetimeEffect(EmitterComponent* owner) : ParticleEffect(owner, "RandomLifetimeEffect", true)
{
}

void RegisterRandomLifetimeEffect()
{
    using namespace rttr;
    RegisterEffectConverters<RandomLifetimeEffect>();
    registration::class_<RandomLifetimeEffect>("RandomLifetimeEffect")
        .constructor<EmitterComponent*>()
        .property("Range", &RandomLifetimeEffect::range);
}
