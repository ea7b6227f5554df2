#include "behaviors/DropOnDeathComponent.h"

DropOnDeathComponent::DropOnDeathComponent(GameObject* parent) : BehaviorComponent(parent, ClassName)
{
}

DropOnDeathComponent::DropOnDeathComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    // The copy carries the prototype's instance name.
    if (prototype)
        Component::operator=(*prototype);
}

void RegisterDropOnDeathComponent()
{
    using namespace rttr;
    ComponentClass<DropOnDeathComponent>(DropOnDeathComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Object To Drop", &DropOnDeathComponent::GetObjectToDrop, &DropOnDeathComponent::SetObjectToDrop);
}
