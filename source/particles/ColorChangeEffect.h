#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "particles/ParticleEffect.h"

// Runs the tint of a particle's sprite through "Colors", keyframes spread evenly over its life,
// the first at emission.
class ColorChangeEffect : public ParticleEffect
{
public:
    explicit ColorChangeEffect(EmitterComponent* owner);
    void OnEmit(GameObject* particle) override;
    void UpdateParticle(float dt, Particle& particle, int index) override;
    void ShowEditor() override;

    int colorCount = 0;
    std::vector<glm::vec4> colors;
    // The count the editor panel last left, -1 before it was first shown.
    int shownCount = -1;

    RTTR_ENABLE(ParticleEffect)
};

void RegisterColorChangeEffect();
