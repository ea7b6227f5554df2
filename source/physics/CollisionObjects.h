#pragma once
#include <vector>

class ColliderComponent;
class GameObject;

// The collider that counts for an object: a circle before a line before a box; null when none.
ColliderComponent* FindCollider(GameObject* object);
// The current level's object list, or null when no level is current.
std::vector<GameObject*>* CurrentLevelObjects();
