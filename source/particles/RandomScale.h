#pragma once
#include "particles/ParticleEffect.h"

// Adds one random amount to both scale axes of a particle; with "Random" at 0 the amount is the
// particle's x scale.
class RandomScale : public ParticleEffect
{
public:
    explicit RandomScale(EmitterComponent* owner);
    void OnEmit(GameObject* particle) override;

    float random = 0.0f;

    RTTR_ENABLE(ParticleEffect)
};

void RegisterRandomScale();
