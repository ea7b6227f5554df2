#pragma once
#include "particles/ParticleEffect.h"

// Spreads the x velocity an earlier effect gave the particle by a random whole number from -Range
// to Range - 1.
class ConeEffect : public ParticleEffect
{
public:
    explicit ConeEffect(EmitterComponent* owner);
    void OnEmit(GameObject* particle) override;

    int range = 0;

    RTTR_ENABLE(ParticleEffect)
};

void RegisterConeEffect();
