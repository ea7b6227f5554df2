#include "support/WorldReset.h"

#include <unordered_set>
#include <vector>

#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Locks.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"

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
    GameObjectFactory::FlushDeferredDeletes();
    {
        SpinLockGuard guard(DeferredSpritesLock);
        GameObjectFactory::DeferredSprites.clear();
    }
}

void FreeLevelsWorldAndPrototypes()
{
    std::unordered_set<Level*> levels;
    {
        SpinLockGuard guard(LoadedLevelsLock);
        levels.insert(LoadedLevels.begin(), LoadedLevels.end());
        LoadedLevels.clear();
    }
    if (CurrentLevel)
        levels.insert(CurrentLevel);
    CurrentLevel = nullptr;
    for (Level* level : levels)
        delete level;
    FreeWorldObjectsAndPrototypes();
}
