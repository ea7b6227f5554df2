#pragma once
#include <vector>

class ColliderComponent;
class GameObject;

// The collider that counts for an object: a circle before a line before a box; null when none.
ColliderComponent* FindCollider(GameObject* object);
// The current level's object list, or null when no level is current (or no source is set).
std::vector<GameObject*>* CurrentLevelObjects();
// Whether a level switch is pending (the collision systems then skip their passes); false when
// no source is set.
bool LevelSwitchInProgress();
// What the collision systems need of the level code, set by it at start-up: the objects that
// collide and whether a switch is pending.
extern std::vector<GameObject*>* (*CollisionObjectSource)();
extern bool (*SwitchPendingSource)();
