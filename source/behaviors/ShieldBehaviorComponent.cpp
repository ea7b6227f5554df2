#include "behaviors/ShieldBehaviorComponent.h"

ShieldBehaviorComponent::ShieldBehaviorComponent(GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
}

void ShieldBehaviorComponent::AddDependencies()
{
    AddDependency("TransformComponent");
}

void RegisterShieldBehaviorComponent()
{
    using namespace rttr;
    registration::class_<ShieldBehaviorComponent>(ShieldBehaviorComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr);
}
