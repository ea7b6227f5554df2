/*
 * Tints particle sprites from a list of colours: the first colour goes on at emission, and each
 * later update picks a blend by how much of the particle's life has passed. The editor panel edits
 * the same list, which every emitter sharing this effect object reads.
 */
#include "particles/ColorChangeEffect.h"

#include <cstdio>
#include <imgui.h>

#include "core/GameObject.h"
#include "graphics/SpriteComponent.h"
#include "particles/EmitterComponent.h"
#include "particles/InterpolateKeyframes.h"
#include "particles/Particle.h"

ColorChangeEffect::ColorChangeEffect(EmitterComponent* owner) : ParticleEffect(owner, "ColorChangeEffect", true)
{
}

void ColorChangeEffect::OnEmit(GameObject* particle)
{
    if (!particle)
        return;
    auto* sprite = particle->Get<SpriteComponent>();
    // A reused particle would otherwise show the tint of its former life until its first update.
    if (sprite && !colors.empty())
        sprite->SetTint(colors.front());
}

void ColorChangeEffect::UpdateParticle(float dt, Particle& particle, int index)
{
    if (!particle.sprite)
        return;
    if (colors.empty())
    {
        ReportEmptyKeyframes(0, "Colors");
        return;
    }
    // With three colours, a life fraction of 0.25 falls midway between the first and the second.
    particle.sprite->SetTint(InterpolateKeyframeValues(colors, particle.LifeFraction()));
}

void ColorChangeEffect::ShowEditor()
{
    ImGui::PushID(this);
    // Has to come before the loop, which indexes colors up to colorCount without a check of its
    // own.
    MatchKeyframeCount(colorCount, colors, shownCount, glm::vec4(0.0f));
    char label[32];
    for (int i = 0; i < colorCount; ++i)
    {
        std::snprintf(label, sizeof label, "Color #%d", i);
        glm::vec4 edited = colors[static_cast<size_t>(i)];
        if (ImGui::ColorEdit4(label, &edited.x, 0x50000))
            colors[static_cast<size_t>(i)] = edited;
    }
    ImGui::PopID();
}

void RegisterColorChangeEffect()
{
    using namespace rttr;
    RegisterEffectConverters<ColorChangeEffect>();
    registration::class_<ColorChangeEffect>("ColorChangeEffect")
        .constructor<EmitterComponent*>()
        .property("ColorCount", &ColorChangeEffect::colorCount)
        .property("Colors", &ColorChangeEffect::colors);
}
