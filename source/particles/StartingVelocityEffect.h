#pragma once
#include <glm/glm.hpp>

#include "particles/ParticleEffect.h"

// Gives a particle a velocity, each axis spread by a random amount; the velocity it had is
// discarded.
class StartingVelocityEffect : public ParticleEffect
{
public:
    explicit StartingVelocityEffect(EmitterComponent* owner);
    void OnEmit(GameObject* particle) override;

    glm::vec2 velocity{0.0f, 0.0f};
    float randomX = 0.0f;
    float randomY = 0.0f;

    RTTR_ENABLE(ParticleEffect)
};

void RegisterStartingVelocityEffect();
