#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "particles/ParticleEffect.h"

// Drives the light of a particle (radius, luminosity, flicker, colour) through keyframe lists
// spread evenly over its life.
class LightChangeEffect : public ParticleEffect
{
public:
    explicit LightChangeEffect(EmitterComponent* owner);
    void OnEmit(GameObject* particle) override;
    void UpdateParticle(float dt, Particle& particle, int index) override;
    void ShowEditor() override;

    int radiusCount = 0;
    std::vector<float> radii;
    int luminosityCount = 0;
    std::vector<float> luminosities;
    int flickerCount = 0;
    std::vector<float> flickers;
    int tintCount = 0;
    std::vector<glm::vec4> tints;
    // The counts the editor panel last left, -1 before it was first shown.
    int shownRadii = -1;
    int shownLuminosities = -1;
    int shownFlickers = -1;
    int shownTints = -1;

    RTTR_ENABLE(ParticleEffect)
};

void RegisterLightChangeEffect();
