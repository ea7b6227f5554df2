/*
 * Builds box colliders, either fresh or from a prototype, and registers them with RTTR. Both
 * constructors mark the shape as a box first; the copying one then takes over the prototype's
 * values. Registered properties go through the accessors, so a new size is reported to
 * ObjectWatch.
 */
#include "physics/BoxColliderComponent.h"

BoxColliderComponent::BoxColliderComponent(GameObject* parent) : ColliderComponent(parent, ClassName)
{
    shape = static_cast<int>(ColliderType::Box);
    colliderType = ColliderType::Box;
}

// Objects made from an archetype are copies of its prototype; without this constructor they
// would carry no box collider at all.
BoxColliderComponent::BoxColliderComponent(Component* prototype, GameObject* parent)
    : ColliderComponent(parent, ClassName)
{
    shape = static_cast<int>(ColliderType::Box);
    colliderType = ColliderType::Box;
    Component::operator=(*prototype);
    // A prototype of another class gives null here, leaving size at 0 by 0 and reflect false.
    if (auto* source = dynamic_cast<BoxColliderComponent*>(prototype))
    {
        CopyColliderFields(*source);
        size = source->size;
        reflect = source->reflect;
    }
}

void RegisterBoxColliderComponent()
{
    using namespace rttr;
    ComponentClass<BoxColliderComponent>(BoxColliderComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("size", &BoxColliderComponent::GetSize, &BoxColliderComponent::SetSize)
        .property("reflect", &BoxColliderComponent::GetReflect, &BoxColliderComponent::SetReflect);
}
