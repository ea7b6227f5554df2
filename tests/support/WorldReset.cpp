/*
 * Releases the levels first, then what the object factory holds.
 */
#include "support/WorldReset.h"

#include "core/GameObjectFactory.h"
#include "levels/LevelManager.h"

void FreeLevelsWorldAndPrototypes()
{
    ReleaseAllLevels();
    GameObjectFactory::ReleaseAll();
}
