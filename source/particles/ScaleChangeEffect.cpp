/*
 * Sets a particle's scale from a keyframe list: the first key at emission, then a value
 * interpolated by the fraction of its life at each update. The editor panel edits the same list,
 * so a change there shows in live particles at their next update.
 */
#include "particles/ScaleChangeEffect.h"

#include <cstdio>
#include <imgui.h>

#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "particles/EmitterComponent.h"
#include "particles/InterpolateKeyframes.h"
#include "particles/Particle.h"

ScaleChangeEffect::ScaleChangeEffect(EmitterComponent* owner) : ParticleEffect(owner, "ScaleChangeEffect", true)
{
}

void ScaleChangeEffect::OnEmit(GameObject* particle)
{
    if (!particle)
        return;
    auto* transform = particle->Get<TransformComponent>();
    if (transform && !scales.empty())
        transform->SetScale(scales.front());
}

void ScaleChangeEffect::UpdateParticle(float dt, Particle& particle, int index)
{
    if (!particle.transform)
        return;
    if (scales.empty())
    {
        // Bit 0 marks this list as reported, so the message is written once per effect object.
        ReportEmptyKeyframes(0, "Scales");
        return;
    }
    particle.transform->SetScale(InterpolateKeyframeValues(scales, particle.LifeFraction()));
}

void ScaleChangeEffect::ShowEditor()
{
    // The effect's address keeps equal labels such as "Scale #0" in other panels from sharing an
    // ImGui id.
    ImGui::PushID(this);
    // This makes the list exactly scaleCount long, which the indexing below relies on.
    MatchKeyframeCount(scaleCount, scales, shownCount, glm::vec2(0.0f));
    char label[32];
    for (int i = 0; i < scaleCount; ++i)
    {
        std::snprintf(label, sizeof label, "Scale #%d", i);
        glm::vec2 edited = scales[static_cast<size_t>(i)];
        if (ImGui::InputFloat2(label, &edited.x, "%.3f"))
            scales[static_cast<size_t>(i)] = edited;
    }
    ImGui::PopID();
}

void RegisterScaleChangeEffect()
{
    using namespace rttr;
    RegisterEffectConverters<ScaleChangeEffect>();
    registration::class_<ScaleChangeEffect>("ScaleChangeEffect")
        .constructor<EmitterComponent*>()
        .property("ScaleCount", &ScaleChangeEffect::scaleCount)
        .property("Scales", &ScaleChangeEffect::scales);
}
