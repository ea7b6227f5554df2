/*
 * Caches the player's parts as raw pointers that the fixture's tests read directly. MakeGamePlayer
 * builds the object and passes it to TakePlayer, which overwrites every pointer, so parts of an
 * earlier player never linger; nothing here deletes the object.
 */
#include "support/PlayerParts.h"

#include "behaviors/DodgeRollComponent.h"
#include "behaviors/InventoryComponent.h"
#include "behaviors/PlayerBehaviorComponent.h"
#include "behaviors/PoolComponent.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "graphics/AnimationManagerComponent.h"
#include "physics/PhysicsComponent.h"

void PlayerParts::TakePlayer(GameObject* object)
{
    player = object;
    behavior = object ? object->Get<PlayerBehaviorComponent>() : nullptr;
    roll = object ? object->Get<DodgeRollComponent>("DodgeRollComponent") : nullptr;
    health = object ? dynamic_cast<PoolComponent*>(object->GetComponentByName("Health")) : nullptr;
    // Reached when nothing is named "Health" and also when the component so named is not a
    // PoolComponent, as the cast then gives null.
    if (object && !health)
        health = object->Get<PoolComponent>();
    inventory = object ? object->Get<InventoryComponent>() : nullptr;
    physics = object ? object->Get<PhysicsComponent>() : nullptr;
    transform = object ? object->Get<TransformComponent>() : nullptr;
    animator = object ? object->Get<AnimationManagerComponent>() : nullptr;
}

GameObject* PlayerParts::MakeGamePlayer()
{
    TakePlayer(GameObjectFactory::CreateObject("Player", false, false));
    return player;
}
