/*
 * Registers the swirl turret with RTTR and asks for a circle collider on its object; there is no
 * per-frame work here.
 */
#include "behaviors/EnemySwirlTurretBehaviorComponent.h"
#include "physics/CircleColliderComponent.h"

EnemySwirlTurretBehaviorComponent::EnemySwirlTurretBehaviorComponent(GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
}

EnemySwirlTurretBehaviorComponent::EnemySwirlTurretBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    // The base assignment is the whole copy, as this class adds no data fields of its own.
    Component::operator=(*prototype);
}

void EnemySwirlTurretBehaviorComponent::AddDependencies()
{
    AddDependency(CircleColliderComponent::ClassName);
}

void RegisterEnemySwirlTurretBehaviorComponent()
{
    using namespace rttr;
    ComponentClass<EnemySwirlTurretBehaviorComponent>(EnemySwirlTurretBehaviorComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr);
}
