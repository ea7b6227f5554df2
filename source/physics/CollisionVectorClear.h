#pragma once
#include <vector>

#include "core/System.h"

class GameObject;

// The fifth system: empties every collider's contact list before the collision pass.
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
