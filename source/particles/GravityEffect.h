#pragma once
#include "particles/ParticleEffect.h"

// Stops particles that fell below a floor drawn at each emission, "Distance to floor" below the
// emission point with a random spread; the floor is one value shared by every particle of every
// emitter that shares the effect.
class GravityEffect : public ParticleEffect
{
public:
    explicit GravityEffect(EmitterComponent* owner);
    void OnEmit(GameObject* particle) override;
    void UpdateParticle(float dt, Particle& particle, int index) override;

    float distanceToFloor = 0.0f;
    float randomDistance = 0.0f;
    // The height below which particles are stopped; set at every emission.
    float floorLevel = 0.0f;

    RTTR_ENABLE(ParticleEffect)
};

void RegisterGravityEffect();
