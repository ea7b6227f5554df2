/*
 * Finds what the collision code needs of an object in a single walk over its components, and
 * reaches the current level through the CollisionWorld service. The level queries look the service
 * up on each call and have an answer ready when there is none.
 */
#include "physics/CollisionObjects.h"

#include "core/GameObject.h"
#include "physics/BoxColliderComponent.h"
#include "physics/CircleColliderComponent.h"
#include "physics/ColliderComponent.h"
#include "physics/CollisionListComponent.h"
#include "physics/LineColliderComponent.h"
#include "physics/PhysicsServices.h"

namespace
{
// Class names of one length often differ in their first letter; that test comes first.
bool Same(const std::string& name, const std::string& className)
{
    // The emptiness test must come before name[0] is compared; two empty names therefore count as
    // different.
    return name.size() == className.size() && !name.empty() && name[0] == className[0] && name == className;
}
}

CollisionParts FindCollisionParts(GameObject* object)
{
    CollisionParts parts;
    if (!object)
        return parts;
    // The first component of each class, as a lookup by class name would find it.
    Component* circle = nullptr;
    Component* line = nullptr;
    Component* box = nullptr;
    Component* list = nullptr;
    for (Component* c : object->GetComponents())
    {
        if (!c)
            continue;
        const std::string& name = c->GetComponentName();
        // Once a slot is taken, a second component of that class falls through to the later tests
        // and cannot replace the first. MarksPlayer is asked only of components that filled no
        // slot.
        if (!circle && Same(name, CircleColliderComponent::ClassName))
            circle = c;
        else if (!line && Same(name, LineColliderComponent::ClassName))
            line = c;
        else if (!box && Same(name, BoxColliderComponent::ClassName))
            box = c;
        else if (!list && Same(name, CollisionListComponent::ClassName))
            list = c;
        else if (!parts.player && c->MarksPlayer())
            parts.player = true;
    }
    // The order of this list is the priority: an object with both a circle and a box gets the
    // circle. A kind that was not found is null, fails the cast and is skipped.
    for (Component* c : {circle, line, box})
    {
        if (auto* collider = dynamic_cast<ColliderComponent*>(c))
        {
            parts.collider = collider;
            break;
        }
    }
    parts.list = list ? dynamic_cast<CollisionListComponent*>(list) : nullptr;
    return parts;
}

ColliderComponent* FindCollider(GameObject* object)
{
    // Makes the full walk on each call, so code that also needs the filter or the player mark
    // should use FindCollisionParts once.
    return FindCollisionParts(object).collider;
}

bool LevelSwitchInProgress()
{
    CollisionWorld* world = FindService<CollisionWorld>();
    // Without the service, no switch counts as pending.
    return world && world->SwitchPending();
}

std::vector<GameObject*>* CurrentLevelObjects()
{
    CollisionWorld* world = FindService<CollisionWorld>();
    return world ? world->Objects() : nullptr;
}

std::vector<ServiceNeed> PhysicsServiceNeeds()
{
    return {NeedOf<CollisionWorld>()};
}
