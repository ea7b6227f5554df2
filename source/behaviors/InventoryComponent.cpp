/*
 * Keeps four item counters in one array indexed by item type. The methods that take an item type
 * check it with ValidItem before touching the array, so a wrong type cannot reach past its ends.
 */
#include "behaviors/InventoryComponent.h"

namespace
{
bool ValidItem(int itemType)
{
    // The limit 4 must match the size of counts and the number of ItemType values; a new item type
    // needs all of them changed, along with the copy loop below.
    return itemType >= 0 && itemType < 4;
}
}

InventoryComponent::InventoryComponent(GameObject* parent) : Component(parent, ClassName)
{
}

InventoryComponent::InventoryComponent(Component* prototype, GameObject* parent)
    : Component(parent, ClassName)
{
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<InventoryComponent*>(prototype))
    {
        for (int i = 0; i < 4; ++i)
            counts[i] = source->counts[i];
    }
}

void InventoryComponent::AddOne(int itemType)
{
    if (ValidItem(itemType))
        ++counts[itemType];
}

void InventoryComponent::RemoveOne(int itemType)
{
    if (ValidItem(itemType))
        --counts[itemType];
}

int InventoryComponent::GetCount(int itemType) const
{
    return ValidItem(itemType) ? counts[itemType] : 0;
}

void InventoryComponent::SetCount(int value, int itemType)
{
    // Stores negative values as given, unlike the named setters.
    if (ValidItem(itemType))
        counts[itemType] = value;
}

void RegisterInventoryComponent()
{
    using namespace rttr;
    // Reflected writes go through the named setters, so a value of -2 arrives as 0.
    ComponentClass<InventoryComponent>(InventoryComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Standard Keys:", &InventoryComponent::GetStandardKeys, &InventoryComponent::SetStandardKeys)
        .property("Earth Fragments:", &InventoryComponent::GetEarthFragments, &InventoryComponent::SetEarthFragments)
        .property("Fire Fragments:", &InventoryComponent::GetFireFragments, &InventoryComponent::SetFireFragments)
        .property("Normal Fragments:", &InventoryComponent::GetNormalFragments, &InventoryComponent::SetNormalFragments);
}
