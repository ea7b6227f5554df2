#pragma once
#include "particles/ParticleEffect.h"

// At every emission sends every particle of the emitter's pool, live or idle, straight up at 100
// pixels per second.
class FireEffect : public ParticleEffect
{
public:
    explicit FireEffect(EmitterComponent* owner);
    void OnEmit(GameObject* particle) override;

    RTTR_ENABLE(ParticleEffect)
};

void RegisterFireEffect();
