/*
 * Sets a particle's light from four independent keyframe lists. At emission the light takes the
 * first key of each filled list, and each update then interpolates by how much of the particle's
 * life has passed. The editor panel matches the lists to their counts before it edits single keys
 * in place.
 */
#include "particles/LightChangeEffect.h"

#include <cstdio>
#include <imgui.h>

#include "core/GameObject.h"
#include "graphics/LightSourceComponent.h"
#include "particles/EmitterComponent.h"
#include "particles/InterpolateKeyframes.h"
#include "particles/Particle.h"

LightChangeEffect::LightChangeEffect(EmitterComponent* owner) : ParticleEffect(owner, "LightChangeEffect", true)
{
}

// Only the object is passed in, so the light is looked up here, while UpdateParticle uses the
// pointer kept in the record. An empty list leaves that value of the light as it was.
void LightChangeEffect::OnEmit(GameObject* particle)
{
    if (!particle)
        return;
    auto* light = particle->Get<LightSourceComponent>();
    if (!light)
        return;
    if (!radii.empty())
        light->radius = radii.front();
    if (!luminosities.empty())
        light->luminosity = luminosities.front();
    if (!flickers.empty())
        light->flicker = flickers.front();
    if (!tints.empty())
        light->color = tints.front();
}

void LightChangeEffect::UpdateParticle(float dt, Particle& particle, int index)
{
    LightSourceComponent* light = particle.light;
    if (!light)
        return;
    // With radii 0, 10, 4 and three quarters of the life gone, the position is 2 * 0.75 = 1.5,
    // halfway between the second and third key, so the radius is 7.
    const float t = particle.LifeFraction();
    // Each list is tested by itself because InterpolateKeyframes throws on an empty one; the other
    // values still change.
    if (radii.empty())
        ReportEmptyKeyframes(0, "Radii:");
    else
        light->radius = InterpolateKeyframes(radii, t);
    if (luminosities.empty())
        ReportEmptyKeyframes(1, "Luminosities:");
    else
        light->luminosity = InterpolateKeyframes(luminosities, t);
    if (flickers.empty())
        ReportEmptyKeyframes(2, "Flickers:");
    else
        light->flicker = InterpolateKeyframes(flickers, t);
    // Colours go straight to the template, which has no check of its own, so this test must stay.
    if (tints.empty())
        ReportEmptyKeyframes(3, "Tints:");
    else
        light->color = InterpolateKeyframeValues(tints, t);
}

void LightChangeEffect::ShowEditor()
{
    // Scopes the labels to this effect, so that two effects with a "Radius #0" field do not share
    // one ImGui id.
    ImGui::PushID(this);
    // The lists are matched to their counts before the loops below read their sizes.
    MatchKeyframeCount(radiusCount, radii, shownRadii, 0.0f);
    MatchKeyframeCount(luminosityCount, luminosities, shownLuminosities, 0.0f);
    MatchKeyframeCount(flickerCount, flickers, shownFlickers, 0.0f);
    MatchKeyframeCount(tintCount, tints, shownTints, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
    char label[32];
    const struct
    {
        const char* label;
        std::vector<float>* keys;
    } lists[] = {{"Radius #%d", &radii}, {"Luminosity #%d", &luminosities}, {"Flicker #%d", &flickers}};
    for (const auto& list : lists)
    {
        for (size_t i = 0; i < list.keys->size(); ++i)
        {
            std::snprintf(label, sizeof label, list.label, static_cast<int>(i));
            float edited = (*list.keys)[i];
            if (ImGui::InputFloat(label, &edited, 0.0f, 0.0f, "%.3f"))
                (*list.keys)[i] = edited;
        }
    }
    for (size_t i = 0; i < tints.size(); ++i)
    {
        std::snprintf(label, sizeof label, "Tint #%d", static_cast<int>(i));
        glm::vec4 edited = tints[i];
        if (ImGui::ColorEdit4(label, &edited.x, 0x50000))
            tints[i] = edited;
    }
    ImGui::PopID();
}

void RegisterLightChangeEffect()
{
    using namespace rttr;
    RegisterEffectConverters<LightChangeEffect>();
    registration::class_<LightChangeEffect>("LightChangeEffect")
        .constructor<EmitterComponent*>()
        .property("Radius Count:", &LightChangeEffect::radiusCount)
        .property("Radii:", &LightChangeEffect::radii)
        .property("Luminosity Count:", &LightChangeEffect::luminosityCount)
        .property("Luminosities:", &LightChangeEffect::luminosities)
        .property("Flicker Count:", &LightChangeEffect::flickerCount)
        .property("Flickers:", &LightChangeEffect::flickers)
        .property("Tint Count:", &LightChangeEffect::tintCount)
        .property("Tints:", &LightChangeEffect::tints);
}
