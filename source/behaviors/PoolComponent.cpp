#include "behaviors/PoolComponent.h"

#include <stdexcept>

PoolComponent::PoolComponent(GameObject* parent) : Component(parent, ClassName)
{
}

PoolComponent::PoolComponent(Component* prototype, GameObject* parent) : Component(parent, ClassName)
{
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<PoolComponent*>(prototype))
    {
        max = source->max;
        curr = source->curr;
        min = source->min;
        isEmpty = source->isEmpty;
    }
}

void PoolComponent::Clamp()
{
    isEmpty = curr < min;
    if (curr < min)
        curr = min;
    if (curr > max)
        curr = max;
}

void PoolComponent::SetMax(float value)
{
    if (min > value)
        throw std::runtime_error("Error PoolComponent SetMax(). The pool's maximum must be greater than it's minimum.");
    max = value;
    Clamp();
}

void PoolComponent::SetMin(float value)
{
    if (value > max)
        throw std::runtime_error("Error in PoolComponent SetMin(). The pool's minimum must be less than it's maximum.");
    min = value;
    Clamp();
}

void PoolComponent::SetCurrent(float value)
{
    curr = value;
    Clamp();
}

void RegisterPoolComponent()
{
    using namespace rttr;
    registration::class_<PoolComponent>(PoolComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("max", &PoolComponent::GetMax, &PoolComponent::SetMax)
        .property("min", &PoolComponent::GetMin, &PoolComponent::SetMin)
        .property("curr", &PoolComponent::GetCurrent, &PoolComponent::SetCurrent);
}
