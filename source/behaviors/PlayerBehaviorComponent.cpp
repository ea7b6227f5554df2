#include "behaviors/PlayerBehaviorComponent.h"

PlayerBehaviorComponent::PlayerBehaviorComponent(GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
}

PlayerBehaviorComponent::PlayerBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<PlayerBehaviorComponent*>(prototype))
    {
        checkpointLevel = source->checkpointLevel;
        entryDirection = source->entryDirection;
    }
}

void RegisterPlayerBehaviorComponent()
{
    using namespace rttr;
    registration::class_<PlayerBehaviorComponent>(PlayerBehaviorComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr);
}
