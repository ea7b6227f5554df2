#pragma once

class AnimationManagerComponent;
class DodgeRollComponent;
class GameObject;
class InventoryComponent;
class PhysicsComponent;
class PlayerBehaviorComponent;
class PoolComponent;
class TransformComponent;

// The player a test plays with: its object and the parts of it the tests look at, for a test
// fixture to derive from. TakePlayer finds the parts on the object by class, the health pool by
// its instance name "Health" (as the engine finds it) or else as the first pool (as the player's
// behaviour takes it); a part the object lacks stays null.
class PlayerParts
{
protected:
    void TakePlayer(GameObject* object);
    // A world object made from the game's "Player" archetype (the working folder holds the
    // game's archetypes), taken as the player; null when it cannot be made.
    GameObject* MakeGamePlayer();

    GameObject* player = nullptr;
    PlayerBehaviorComponent* behavior = nullptr;
    DodgeRollComponent* roll = nullptr;
    PoolComponent* health = nullptr;
    InventoryComponent* inventory = nullptr;
    PhysicsComponent* physics = nullptr;
    TransformComponent* transform = nullptr;
    AnimationManagerComponent* animator = nullptr;
};
