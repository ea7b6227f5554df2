#pragma once
#include "particles/ParticleEffect.h"

// An effect type without behaviour of its own.
class StubEffect : public ParticleEffect
{
public:
    explicit StubEffect(EmitterComponent* owner);

    RTTR_ENABLE(ParticleEffect)
};

void RegisterStubEffect();
