#include "physics/CollisionObjects.h"

#include "core/GameObject.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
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

std::vector<GameObject*>* CurrentLevelObjects()
{
    Level* level = GetCurrentLevel();
    return level ? &level->GetObjects() : nullptr;
}
