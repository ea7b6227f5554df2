/*
 * Registers the effect with RTTR so it can be built from an emitter; all its behaviour comes from
 * ParticleEffect.
 */
#include "particles/StubEffect.h"
#include "particles/EmitterComponent.h"


StubEffect::StubEffect(EmitterComponent* owner) : ParticleEffect(owner, "StubEffect", true)
{
}

void RegisterStubEffect()
{
    using namespace rttr;
    RegisterEffectConverters<StubEffect>();
    registration::class_<StubEffect>("StubEffect")
        .constructor<EmitterComponent*>();
}
