#pragma once
#include "particles/ParticleEffect.h"

// An effect type without behaviour of its own.
class SmokeTrailEffect : public ParticleEffect
{
public:
    explicit SmokeTrailEffect(EmitterComponent* owner);

    RTTR_ENABLE(ParticleEffect)
};

void RegisterSmokeTrailEffect();
