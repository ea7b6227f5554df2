#include "behaviors/GunGemBehaviorComponent.h"

GunGemBehaviorComponent::GunGemBehaviorComponent(GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
}

GunGemBehaviorComponent::GunGemBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<GunGemBehaviorComponent*>(prototype))
    {
        currentGem = source->currentGem;
        earthLocked = source->earthLocked;
        fireLocked = source->fireLocked;
    }
}

void GunGemBehaviorComponent::SwitchGem(int gem)
{
    if (gem == currentGem)
        return;
    bool allowed = gem == 0 || (gem == 1 && !earthLocked) || (gem == 2 && !fireLocked);
    if (allowed)
        currentGem = gem;
}

void RegisterGunGemBehaviorComponent()
{
    using namespace rttr;
    registration::class_<GunGemBehaviorComponent>(GunGemBehaviorComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr);
}
