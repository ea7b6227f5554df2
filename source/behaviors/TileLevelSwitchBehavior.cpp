#include "behaviors/TileLevelSwitchBehavior.h"

TileLevelSwitchBehavior::TileLevelSwitchBehavior(GameObject* parent)
    : BehaviorComponent(parent, "TileLevelSwitchBehavior")
{
}

TileLevelSwitchBehavior::TileLevelSwitchBehavior(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, "TileLevelSwitchBehavior")
{
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<TileLevelSwitchBehavior*>(prototype))
        levelName = source->levelName;
}

void RegisterTileLevelSwitchBehavior()
{
    using namespace rttr;
    registration::class_<TileLevelSwitchBehavior>("TileLevelSwitchBehavior")
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Level Name", &TileLevelSwitchBehavior::levelName);
}
