/*
 * Holds a pickup's archetype name as a reflected property on an object with a transform; it has no
 * update or collision logic of its own.
 */
#include "behaviors/PickUpComponent.h"
#include "core/TransformComponent.h"

PickUpComponent::PickUpComponent(GameObject* parent) : Component(parent, ClassName)
{
}

void PickUpComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
}

void RegisterPickUpComponent()
{
    using namespace rttr;
    registration::class_<PickUpComponent>(PickUpComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .property("PickUp", &PickUpComponent::pickUp);
}
