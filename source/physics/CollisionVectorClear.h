#pragma once
#include <vector>

#include "core/System.h"

class GameObject;

// The fifth system: empties every collider's contact list before the collision pass. Colliders
// of switched-off objects are not visited one by one: only those the last pass gave contacts
// can hold any, and those are emptied from the colliders' own record.
class CollisionVectorClear : public System
{
public:
    CollisionVectorClear() = default;
    ~CollisionVectorClear() override = default;

    // Over the current level's objects; nothing while a level switch is pending or no level is
    // current.
    void Update(float dt) override;
    // The same over the given objects (the list of the current level, or any other list).
    static void UpdateObjects(const std::vector<GameObject*>& objects, float dt);
};
