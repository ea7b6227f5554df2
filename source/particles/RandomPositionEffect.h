#pragma once
#include "particles/ParticleEffect.h"

// Moves a particle by a random whole number of pixels on each axis.
class RandomPositionEffect : public ParticleEffect
{
public:
    explicit RandomPositionEffect(EmitterComponent* owner);
    void OnEmit(GameObject* particle) override;

    int xRange = 0;
    int yRange = 0;

    RTTR_ENABLE(ParticleEffect)
};

void RegisterRandomPositionEffect();
