#include "physics/CollisionVectorClear.h"

#include "core/GameObject.h"
#include "physics/ColliderComponent.h"
#include "physics/CollisionObjects.h"

void CollisionVectorClear::Update(float dt)
{
    if (LevelSwitchInProgress())
        return;
    std::vector<GameObject*>* objects = CurrentLevelObjects();
    if (!objects)
        return;
    UpdateObjects(*objects, dt);
}

void CollisionVectorClear::UpdateObjects(const std::vector<GameObject*>& objects, float dt)
{
    if (LevelSwitchInProgress())
        return;
    const std::vector<GameObject*> copy = objects;
    for (GameObject* object : copy)
    {
        if (!object || !object->HasCollider())
            continue;
        ColliderComponent* collider = FindCollider(object);
        if (!collider)
            continue;
        // The tracker's own component reads and empties its contacts.
        if (object->GetName() == "Tracker")
            continue;
        collider->Update(dt);
        collider->contacts.clear();
    }
}
