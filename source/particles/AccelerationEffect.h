#pragma once
#include <glm/glm.hpp>

#include "particles/ParticleEffect.h"

// Gives a particle an acceleration, each axis spread by a random amount; the velocity is not
// touched. "Stop at X" and "Stop at Y" are kept in files and read by nothing.
class AccelerationEffect : public ParticleEffect
{
public:
    explicit AccelerationEffect(EmitterComponent* owner);
    void OnEmit(GameObject* particle) override;

    glm::vec2 acceleration{0.0f, 0.0f};
    float randomX = 0.0f;
    float randomY = 0.0f;
    float stopAtX = 0.0f;
    float stopAtY = 0.0f;

    RTTR_ENABLE(ParticleEffect)
};

void RegisterAccelerationEffect();
