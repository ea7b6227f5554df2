/*
 * Moves the alpha of a sprite's tint up or down by one step per update until a limit is passed.
 * The start methods set the step and one of two direction flags, Update works on the flagged
 * direction, and clearing the flag is what reports the fade as finished. Init must run before a
 * fade is started, since it fetches the sprite and clears both flags.
 */
#include "ui/FadeBehaviorComponent.h"

#include <glm/glm.hpp>

#include "core/TransformComponent.h"
#include "graphics/SpriteComponent.h"

FadeBehaviorComponent::FadeBehaviorComponent(GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
}

FadeBehaviorComponent::FadeBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<FadeBehaviorComponent*>(prototype))
    {
        raising = source->raising;
        lowering = source->lowering;
        step = source->step;
    }
}

void FadeBehaviorComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
    AddDependency(SpriteComponent::ClassName);
}

void FadeBehaviorComponent::Init()
{
    transform = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    sprite = dynamic_cast<SpriteComponent*>(GetDependency(SpriteComponent::ClassName));
    raising = false;
    lowering = false;
    step = 0.05f;
}

void FadeBehaviorComponent::StartFadeOut(float value)
{
    // The step is added once per update without regard to dt, so the duration depends on the
    // update rate. It has to be positive for the alpha to move towards its limit.
    step = value;
    raising = true;
    lowering = false;
}

void FadeBehaviorComponent::StartFadeIn(float value)
{
    step = value;
    lowering = true;
    raising = false;
}

void FadeBehaviorComponent::Update(float dt)
{
    // The alpha is read back from the sprite every time: it is the fade's only state.
    if (!sprite)
    {
        // Nothing to fade: end at once, so that a caller waiting for the fade is not held forever.
        raising = false;
        lowering = false;
        return;
    }
    if (raising)
    {
        glm::vec4 tint = sprite->GetTint();
        // The limit lies above full opacity, so the fade stays busy for some updates after the
        // alpha has passed 1. From 0 with a step of 0.25, the seventh update reaches 1.75 and the
        // eighth sets 1 and ends the fade.
        if (tint.a > 1.5f)
        {
            tint.a = 1.0f;
            raising = false;
        }
        else
        {
            tint.a += step;
        }
        sprite->SetTint(tint);
    }
    if (lowering)
    {
        glm::vec4 tint = sprite->GetTint();
        // The small margin ends the fade even if repeated subtraction leaves a rounding remainder
        // above zero. The final value is then set to exactly 0.
        if (tint.a < 0.05f)
        {
            tint.a = 0.0f;
            lowering = false;
        }
        else
        {
            tint.a -= step;
        }
        sprite->SetTint(tint);
    }
}

void RegisterFadeBehaviorComponent()
{
    using namespace rttr;
    ComponentClass<FadeBehaviorComponent>(FadeBehaviorComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr);
}
