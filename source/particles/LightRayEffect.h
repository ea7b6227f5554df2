#pragma once
#include "particles/ParticleEffect.h"

// Turns each emitted particle to face away from its emitter's object: a particle to the right of
// it gets 0, one above it a quarter turn.
class LightRayEffect : public ParticleEffect
{
public:
    explicit LightRayEffect(EmitterComponent* owner);
    void OnEmit(GameObject* particle) override;

    RTTR_ENABLE(ParticleEffect)
};

void RegisterLightRayEffect();
