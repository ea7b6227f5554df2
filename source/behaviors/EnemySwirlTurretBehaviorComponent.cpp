#include "behaviors/EnemySwirlTurretBehaviorComponent.h"

EnemySwirlTurretBehaviorComponent::EnemySwirlTurretBehaviorComponent(GameObject* parent)
    : BehaviorComponent(parent, "EnemySwirlTurretBehaviorComponent")
{
}

EnemySwirlTurretBehaviorComponent::EnemySwirlTurretBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, "EnemySwirlTurretBehaviorComponent")
{
    Component::operator=(*prototype);
}

void EnemySwirlTurretBehaviorComponent::AddDependencies()
{
    AddDependency("CircleColliderComponent");
}

void RegisterEnemySwirlTurretBehaviorComponent()
{
    using namespace rttr;
    registration::class_<EnemySwirlTurretBehaviorComponent>("EnemySwirlTurretBehaviorComponent")
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr);
}
