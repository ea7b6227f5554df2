/*
 * Animates the scale of the object's transform from a base value to a pop value and back, by
 * linear interpolation. TriggerPop only resets the clock and sets a flag; Update does the work,
 * and also finds the transform on its first run and keeps the pointer.
 */
#include "ui/UIPopComponent.h"

#include "core/TransformComponent.h"

UIPopComponent::UIPopComponent(GameObject* parent) : Component(parent, ClassName)
{
}

UIPopComponent::UIPopComponent(Component* prototype, GameObject* parent) : Component(parent, ClassName)
{
    // A prototype of another type leaves the defaults. The transform pointer is not copied, so a
    // clone finds its own.
    if (auto* source = dynamic_cast<UIPopComponent*>(prototype))
    {
        Component::operator=(*prototype);
        baseScale = source->baseScale;
        popScale = source->popScale;
        popDuration = source->popDuration;
        popping = source->popping;
        elapsed = source->elapsed;
    }
}

void UIPopComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
}

void UIPopComponent::Init()
{
    popping = false;
}

void UIPopComponent::TriggerPop()
{
    popping = true;
    elapsed = 0.0f;
}

void UIPopComponent::Update(float dt)
{
    if (!transform)
    {
        transform = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
        if (!transform)
            return;
        // Applied once, when the transform is found; a base scale set later shows at the next pop.
        transform->SetScale(baseScale);
    }
    if (!popping)
        return;
    // Keys base, pop, base, evenly spaced over the duration. A pop of no duration stands at its
    // end from the start.
    const float t = popDuration > 0.0f ? elapsed / popDuration : 1.0f;
    glm::vec2 scale = baseScale;
    if (t < 1.0f)
    {
        const float s = t * 2.0f;
        // With duration 0.4 and elapsed 0.3, t is 0.75 and s is 1.5: segment 1, f 0.5, halfway
        // back from pop to base.
        const int segment = static_cast<int>(s);
        const float f = s - static_cast<float>(segment);
        const glm::vec2 from = segment == 0 ? baseScale : popScale;
        const glm::vec2 to = segment == 0 ? popScale : baseScale;
        scale = (1.0f - f) * from + f * to;
    }
    transform->SetScale(scale);
    if (elapsed > popDuration)
    {
        popping = false;
        transform->SetScale(baseScale);
    }
    // Advanced after drawing, so the first update of a pop still shows the base scale.
    elapsed += dt;
}

void RegisterUIPopComponent()
{
    using namespace rttr;
    ComponentClass<UIPopComponent>(UIPopComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Base Scale", &UIPopComponent::GetBaseScale, &UIPopComponent::SetBaseScale)
        .property("Pop Scale", &UIPopComponent::GetPopScale, &UIPopComponent::SetPopScale)
        .property("Pop Duration", &UIPopComponent::GetPopDuration, &UIPopComponent::SetPopDuration);
}
