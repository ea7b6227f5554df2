/*
 * Registers a component that asks only for a transform on its object.
 */
#include "behaviors/ShieldBehaviorComponent.h"
#include "core/TransformComponent.h"

ShieldBehaviorComponent::ShieldBehaviorComponent(GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
}

void ShieldBehaviorComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
}

void RegisterShieldBehaviorComponent()
{
    using namespace rttr;
    // Only the parent constructor is registered, so rttr cannot build one from a prototype.
    registration::class_<ShieldBehaviorComponent>(ShieldBehaviorComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr);
}
