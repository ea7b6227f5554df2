#pragma once
#include "particles/ParticleEffect.h"

// Turns a particle to a random angle around a middle angle (radians).
class RandAngleEffect : public ParticleEffect
{
public:
    explicit RandAngleEffect(EmitterComponent* owner);
    void OnEmit(GameObject* particle) override;

    float middleAngle = 0.0f;
    float angleRange = 0.0f;

    RTTR_ENABLE(ParticleEffect)
};

void RegisterRandAngleEffect();
