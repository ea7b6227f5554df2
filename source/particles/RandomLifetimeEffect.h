#pragma once
#include "particles/ParticleEffect.h"

// Keeps a "Range" in files; changes nothing.
class RandomLifetimeEffect : public ParticleEffect
{
public:
    explicit RandomLifetimeEffect(EmitterComponent* owner);

    int range = 0;

    RTTR_ENABLE(ParticleEffect)
};

void RegisterRandomLifetimeEffect();
