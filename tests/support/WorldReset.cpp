#include "support/WorldReset.h"

#include <vector>

#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Locks.h"

void FreeWorldObjectsAndPrototypes()
{
    std::vector<GameObject*> world;
    {
        SpinLockGuard guard(WorldObjectsLock);
        world.swap(GameObjectFactory::WorldObjects);
    }
    for (GameObject* object : world)
        GameObjectFactory::DeferDelete(object);
    GameObjectFactory::FlushDeferredDeletes();
    std::vector<GameObject*> prototypes;
    {
        SpinLockGuard guard(PrototypesLock);
        prototypes.swap(GameObjectFactory::Prototypes);
    }
    for (GameObject* prototype : prototypes)
        delete prototype;
    {
        SpinLockGuard guard(DeferredSpritesLock);
        GameObjectFactory::DeferredSprites.clear();
    }
}
