/*
 * Turns the player's count of one item type into one of two animation frames, with a pop when the
 * choice changes. Update first drops an inventory found in an earlier level. If it then has none,
 * it does a lookup and returns, so the icon is set from the update after a successful lookup.
 */
#include "ui/KeyDisplayComponent.h"

#include "behaviors/InventoryComponent.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "graphics/SimpleAnimationComponent.h"
#include "graphics/SpriteComponent.h"
#include "ui/UIPopComponent.h"

KeyDisplayComponent::KeyDisplayComponent(GameObject* parent) : Component(parent, ClassName)
{
}

KeyDisplayComponent::KeyDisplayComponent(Component* prototype, GameObject* parent)
    : Component(parent, ClassName)
{
    if (auto* source = dynamic_cast<KeyDisplayComponent*>(prototype))
    {
        Component::operator=(*prototype);
        SetPlayerName(source->playerName);
        SetType(source->type);
        // shownIndex is not copied but starts at -1, so the copy pops when it first shows an index
        // of 0 or more.
        frameCount = source->frameCount;
        baseScale = source->baseScale;
        index0 = source->index0;
        index1 = source->index1;
    }
}

void KeyDisplayComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
    AddDependency(SpriteComponent::ClassName);
    AddDependency(SimpleAnimationComponent::ClassName);
    AddDependency(UIPopComponent::ClassName);
}

void KeyDisplayComponent::SetPlayerName(const std::string& value)
{
    // The inventory is looked up by the next update, on the main thread.
    playerName = value;
    inventory = nullptr;
}

void KeyDisplayComponent::SetType(int value)
{
    // The cast turns negative values into large ones, so one comparison covers both ends of the
    // range: -1 becomes 4294967295 and is stored as 0, as is 4, while 3 stays 3.
    type = static_cast<unsigned>(value) > 3u ? 0 : value;
}

void KeyDisplayComponent::Init()
{
    // LimitFrame needs this count: with 4 frames, an index of 6 is stored as 3, while a count of 0
    // leaves it at 6.
    if (auto* animation = dynamic_cast<SimpleAnimationComponent*>(GetDependency(SimpleAnimationComponent::ClassName)))
        frameCount = animation->GetFrameCount();
}

void KeyDisplayComponent::Update(float dt)
{
    if (level.Changed())
        inventory = nullptr;
    if (!inventory)
    {
        // The player's inventory, whatever "Player Name" says.
        if (GameObject* player = GameObjectFactory::FindObjectByArchetype("Player"))
            inventory = player->Get<InventoryComponent>();
        return;
    }
    auto* animation = dynamic_cast<SimpleAnimationComponent*>(GetDependency(SimpleAnimationComponent::ClassName));
    if (!animation)
        return;
    frameCount = animation->GetFrameCount();
    const int index = inventory->GetCount(type) == 0 ? index0 : index1;
    if (index != shownIndex)
    {
        if (auto* pop = dynamic_cast<UIPopComponent*>(GetDependency(UIPopComponent::ClassName)))
            pop->TriggerPop();
        shownIndex = index;
    }
    // The stored indexes count from 0 and the animation's frames from 1, so index 2 shows frame 3.
    animation->SetCurrentFrame(index + 1);
}

void RegisterKeyDisplayComponent()
{
    using namespace rttr;
    using C = KeyDisplayComponent;
    ComponentClass<C>(C::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Player Name", &C::GetPlayerName, &C::SetPlayerName)
        .property("Type", &C::GetType, &C::SetType)
        .property("Base Scale", &C::GetBaseScale, &C::SetBaseScale)
        .property("Index 0", &C::GetIndex0, &C::SetIndex0)
        .property("Index 1", &C::GetIndex1, &C::SetIndex1);
}
