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
    // Kept between frames, so that the copy allocates nothing once it has grown.
    // Growing, it takes room for half as many again: a room's list grows and shrinks by the
    // effects and shots that join it in play.
    static std::vector<GameObject*> copy;
    if (copy.capacity() < objects.size())
        copy.reserve(objects.size() + objects.size() / 2 + 64);
    copy.assign(objects.begin(), objects.end());
    for (GameObject* object : copy)
    {
        // A switched-off object (a pool's idle bullet) costs this one test: the pass gives it
        // no contacts, and those it got before it was switched off are emptied below.
        if (!object || !object->HasCollider() || !object->IsActive())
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
    ColliderComponent::ClearSwitchedOffContacts(copy, dt);
}
