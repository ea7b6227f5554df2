/*
 * Constructs and registers an effect with no properties of its own, so a file entry for it carries
 * just its name.
 */
#include "particles/SmokeTrailEffect.h"
#include "particles/EmitterComponent.h"


SmokeTrailEffect::SmokeTrailEffect(EmitterComponent* owner) : ParticleEffect(owner, "SmokeTrailEffect", true)
{
}

void RegisterSmokeTrailEffect()
{
    using namespace rttr;
    RegisterEffectConverters<SmokeTrailEffect>();
    registration::class_<SmokeTrailEffect>("SmokeTrailEffect")
        .constructor<EmitterComponent*>();
}
