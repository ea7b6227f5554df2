#pragma once
#include <vector>

class ColliderComponent;
class CollisionListComponent;
class GameObject;

// What the collision systems need of one object, found in one walk over its components: the
// collider that counts (a circle before a line before a box, null when none), the first
// collision filter and whether the object is a player.
struct CollisionParts
{
    ColliderComponent* collider = nullptr;
    CollisionListComponent* list = nullptr;
    bool player = false;
};
CollisionParts FindCollisionParts(GameObject* object);

// The collider that counts for an object: a circle before a line before a box; null when none.
ColliderComponent* FindCollider(GameObject* object);
// The current level's object list, or null when no level is current (the CollisionWorld service).
std::vector<GameObject*>* CurrentLevelObjects();
// Whether a level switch is pending (the collision systems then skip their passes).
bool LevelSwitchInProgress();
