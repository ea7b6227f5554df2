#include "behaviors/DropOnDeathComponent.h"

DropOnDeathComponent::DropOnDeathComponent(GameObject* parent) : BehaviorComponent(parent, "DropOnDeathComponent")
{
}

DropOnDeathComponent::DropOnDeathComponent(Component*, GameObject* parent)
    : BehaviorComponent(parent, "DropOnDeathComponent")
{
}

void RegisterDropOnDeathComponent()
{
    using namespace rttr;
    ComponentClass<DropOnDeathComponent>("DropOnDeathComponent")
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Object To Drop", &DropOnDeathComponent::GetObjectToDrop, &DropOnDeathComponent::SetObjectToDrop);
}
