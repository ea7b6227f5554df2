/*
 * Turns a touch into an inventory item: OnCollision adds one item of the stored type to the other
 * object's inventory, plays the matching sound and marks the pickup for removal. Init must have
 * loaded the sounds for them to be heard.
 */
#include "behaviors/KeyBehaviorComponent.h"

#include "audio/SoundComponent.h"
#include "behaviors/InventoryComponent.h"
#include "core/TransformComponent.h"

KeyBehaviorComponent::KeyBehaviorComponent(GameObject* parent) : BehaviorComponent(parent, ClassName)
{
}

KeyBehaviorComponent::KeyBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    // The copy carries the prototype's instance name.
    if (prototype)
        Component::operator=(*prototype);
    // A null prototype or one of another type leaves the type at 0, a standard key.
    if (auto* source = dynamic_cast<KeyBehaviorComponent*>(prototype))
        type = source->type;
}

void KeyBehaviorComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
    AddDependency(SoundComponent::ClassName);
}

void KeyBehaviorComponent::Init()
{
    sound = dynamic_cast<SoundComponent*>(GetDependency(SoundComponent::ClassName));
    if (!sound)
        return;
    sound->AddSound("KeyPickupSFX");
    sound->AddSound("StonePickupSFX");
    sound->LoadSounds();
}

void KeyBehaviorComponent::OnCollision(GameObject* other)
{
    // Once marked for removal the pickup ignores further contacts, so it is counted once.
    if (!other || (parent && parent->IsMarkedForDestroy()))
        return;
    auto* inventory = other->Get<InventoryComponent>();
    // An object without an inventory leaves the pickup lying there.
    if (!inventory)
        return;
    inventory->AddOne(type);
    // Type 0 sounds like a key; the fragment types 1 to 3 share the stone sound.
    if (sound)
        sound->PlaySound(type == 0 ? "KeyPickupSFX" : "StonePickupSFX");
    if (parent)
        parent->MarkForDestroy();
}

void RegisterKeyBehaviorComponent()
{
    using namespace rttr;
    ComponentClass<KeyBehaviorComponent>(KeyBehaviorComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Type", &KeyBehaviorComponent::GetType, &KeyBehaviorComponent::SetType);
}
