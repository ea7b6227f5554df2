#include "behaviors/PlayerBehaviorComponent.h"

PlayerBehaviorComponent::PlayerBehaviorComponent(GameObject* parent)
    : BehaviorComponent(parent, "PlayerBehaviorComponent")
{
}

PlayerBehaviorComponent::PlayerBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, "PlayerBehaviorComponent")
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
    registration::class_<PlayerBehaviorComponent>("PlayerBehaviorComponent")
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr);
}
