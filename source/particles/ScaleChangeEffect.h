#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "particles/ParticleEffect.h"

// Runs the scale of a particle through "Scales", keyframes spread evenly over its life.
class ScaleChangeEffect : public ParticleEffect
{
public:
    explicit ScaleChangeEffect(EmitterComponent* owner);
    void OnEmit(GameObject* particle) override;
    void UpdateParticle(float dt, Particle& particle, int index) override;
    void ShowEditor() override;

    int scaleCount = 0;
    std::vector<glm::vec2> scales;
    // The count the editor panel last left, -1 before it was first shown.
    int shownCount = -1;

    RTTR_ENABLE(ParticleEffect)
};

void RegisterScaleChangeEffect();
