#include "physics/CollisionObjects.h"

#include "core/GameObject.h"
#include "physics/ClassNames.h"
#include "physics/ColliderComponent.h"

ColliderComponent* FindCollider(GameObject* object)
{
    if (!object)
        return nullptr;
    for (const std::string* className : {&ClassNames::CircleCollider, &ClassNames::LineCollider, &ClassNames::BoxCollider})
    {
        if (auto* collider = dynamic_cast<ColliderComponent*>(object->GetComponent(*className)))
            return collider;
    }
    return nullptr;
}

std::vector<GameObject*>* (*CollisionObjectSource)() = nullptr;
bool (*SwitchPendingSource)() = nullptr;

bool LevelSwitchInProgress()
{
    return SwitchPendingSource && SwitchPendingSource();
}

std::vector<GameObject*>* CurrentLevelObjects()
{
    return CollisionObjectSource ? CollisionObjectSource() : nullptr;
}
