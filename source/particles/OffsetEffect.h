#pragma once
#include <glm/glm.hpp>

#include "particles/ParticleEffect.h"

// Moves a particle by a fixed offset from where it is emitted.
class OffsetEffect : public ParticleEffect
{
public:
    explicit OffsetEffect(EmitterComponent* owner);
    void OnEmit(GameObject* particle) override;

    glm::vec2 offset{0.0f, 0.0f};

    RTTR_ENABLE(ParticleEffect)
};

void RegisterOffsetEffect();
