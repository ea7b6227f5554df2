/*
 * Links levels with the particle objects that components keep. The LevelServices functions gather
 * those objects from one component or a whole object list, while PoolReplaced acts when a pool was
 * rebuilt: it copies the level pointers, picks one home level and swaps old objects for fresh ones
 * in that level's list. Ownership is not touched here; objects are only listed or unlisted.
 */
#include "levels/LevelServices.h"

#include <algorithm>
#include <unordered_set>

#include "core/Component.h"
#include "core/Locks.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"

std::vector<ServiceNeed> LevelServiceNeeds()
{
    return {NeedOf<SwitchCarry>(), NeedOf<PooledObjects>()};
}

bool LevelServices::IsEmitter(const Component* component)
{
    return component && component->KeepsParticleObjects();
}

std::vector<GameObject*> LevelServices::ParticlesOf(Component* emitter)
{
    if (!IsEmitter(emitter))
        return {};
    return emitter->ParticleObjects();
}

std::vector<GameObject*> LevelServices::ParticlesOfAll(const std::vector<GameObject*>& objects)
{
    std::vector<GameObject*> particles;
    for (GameObject* object : objects)
    {
        if (!object)
            continue;
        for (Component* c : object->GetComponents())
        {
            // Null components and those that are no emitters give an empty list, so they need no
            // test here.
            for (GameObject* particle : ParticlesOf(c))
                particles.push_back(particle);
        }
    }
    return particles;
}

namespace
{
bool Lists(Level* level, const GameObject* object)
{
    return level && object && level->Contains(object);
}
}

void LevelPoolReplacement::PoolReplaced(const GameObject* owner, const std::vector<GameObject*>& old,
                                         const std::vector<GameObject*>& fresh)
{
    std::vector<Level*> levels;
    if (CurrentLevel)
        levels.push_back(CurrentLevel);
    {
        // The lock covers only the copying of pointers; the search and the edit below run after
        // its release. CurrentLevel is already first in the list and is skipped here so that it is
        // not searched twice.
        SpinLockGuard guard(LoadedLevelsLock);
        for (Level* level : LoadedLevels)
        {
            if (level && level != CurrentLevel)
                levels.push_back(level);
        }
    }
    Level* home = nullptr;
    for (Level* level : levels)
    {
        for (const GameObject* object : old)
        {
            if (Lists(level, object))
            {
                home = level;
                break;
            }
        }
        if (home)
            break;
    }
    // Reached without a home when no level lists an old object, for example when old is empty: the
    // first level listing the owner is taken.
    for (size_t i = 0; !home && i < levels.size(); ++i)
    {
        if (Lists(levels[i], owner))
            home = levels[i];
    }
    if (!home)
        return;
    std::unordered_set<const GameObject*> leaving(old.begin(), old.end());
    std::vector<GameObject*>& objects = home->GetObjects();
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [&](GameObject* o) { return leaving.count(o) != 0; }),
                  objects.end());
    for (GameObject* object : fresh)
    {
        // Contains keeps an object from being listed twice when fresh repeats it or the level
        // already has it.
        if (object && !home->Contains(object))
            home->AddObject(object);
    }
}
