/*
 * Holds the pool work the two emitter classes share: finding a pool's objects, rebuilding it,
 * picking the next particle and disposing of objects. A rebuild collects the old objects, fills
 * the pool anew, then hands both lists to ReplaceObjects, which destroys the old ones and tells
 * the level service unless the owner is deferred. The cursor and its ready flag belong to the
 * caller and keep their values between calls of TakeNext.
 */
#include "particles/ParticlePools.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Locks.h"
#include "core/TraceLog.h"
#include "core/Utilities.h"
#include "particles/EmitterComponent.h"
#include "particles/ObjectEmitterComponent.h"
#include "particles/ParticleServices.h"
#include "serialization/ArchetypeFile.h"

namespace ParticlePools
{
bool IsEmitterClass(const std::string& className)
{
    return className == EmitterComponent::ClassName || className == ObjectEmitterComponent::ClassName;
}

namespace
{
// A null emitter fails both casts and gives null, so ObjectsOf returns an empty list for it.
std::vector<Particle>* PoolOf(Component* emitter)
{
    if (auto* e = dynamic_cast<EmitterComponent*>(emitter))
        return &e->GetParticles();
    if (auto* o = dynamic_cast<ObjectEmitterComponent*>(emitter))
        return &o->GetParticles();
    return nullptr;
}
}

std::vector<GameObject*> ObjectsOf(Component* emitter)
{
    std::vector<GameObject*> objects;
    if (std::vector<Particle>* pool = PoolOf(emitter))
    {
        objects.reserve(pool->size());
        for (const Particle& p : *pool)
        {
            if (p.object)
                objects.push_back(p.object);
        }
    }
    return objects;
}

void ReplaceObjects(const GameObject* owner, const std::vector<GameObject*>& old,
                    const std::vector<GameObject*>& fresh)
{
    for (GameObject* object : old)
        GameObjectFactory::DestroyObject(object);
    // A deferred owner skips only the service call; its old objects have been destroyed above.
    const bool loading = owner && owner->IsDeferred();
    if (loading || (old.empty() && fresh.empty()))
        return;
    if (PoolReplacement* levels = FindService<PoolReplacement>())
        levels->PoolReplaced(owner, old, fresh);
}

void MarkListedObjectsForDestroy(const std::vector<GameObject*>& objects)
{
    if (objects.empty())
        return;
    // The lock is held over both search and marking, so the world list cannot change between them
    // under other holders of the lock.
    SpinLockGuard guard(WorldObjectsLock);
    const auto& world = GameObjectFactory::WorldObjects;
    for (GameObject* object : objects)
    {
        // The search compares pointers only, so an object already freed is not dereferenced.
        if (object && std::find(world.begin(), world.end(), object) != world.end())
            object->MarkForDestroy();
    }
}

bool AcceptPoolSize(int count, int current, const GameObject* owner)
{
    if (count >= 0 && count <= MaxPoolSize)
        return true;
    ReportErrorOnce("\"Max Particles\" " + std::to_string(count) + " refused (0 to " + std::to_string(MaxPoolSize) +
                    ") for " + (owner ? owner->GetArchetypeName() : std::string("?")) + "; the pool keeps " +
                    std::to_string(current));
    return false;
}

Particle* TakeNext(std::vector<Particle>& pool, std::size_t& cursor, bool& cursorReady)
{
    if (!cursorReady)
    {
        auto idle = std::find_if(pool.begin(), pool.end(), [](const Particle& p) { return p.object && !p.IsActive(); });
        if (idle == pool.end())
            return nullptr;
        cursor = static_cast<std::size_t>(idle - pool.begin());
        cursorReady = true;
    }
    // With 3 particles and the cursor at 3, an idle first particle is returned and the cursor
    // becomes 1.
    if (cursor >= pool.size())
    {
        if (pool.empty() || pool.front().IsActive())
            return nullptr;
        cursor = 0;
    }
    return &pool[cursor++];
}

void RebuildPool(std::vector<Particle>& pool, int count, float lifetime, float speed, const std::string& archetype,
                 float startSize, float endSize, const GameObject* owner)
{
    std::vector<GameObject*> old;
    for (Particle& p : pool)
    {
        if (p.object)
            old.push_back(p.object);
    }
    // Clearing drops the records that held the old pointers, so they are gathered first.
    pool.clear();
    const bool deferred = owner && owner->IsDeferred();
    pool.reserve(static_cast<std::size_t>(std::max(count, 0)));
    std::vector<GameObject*> fresh;
    for (int i = 0; i < count; ++i)
    {
        pool.emplace_back(lifetime, speed, archetype, startSize, endSize, deferred);
        if (GameObject* object = pool.back().object)
        {
            // TakeNext's first search needs idle particles, so new objects start inactive.
            object->SetActive(false);
            fresh.push_back(object);
        }
    }
    ReplaceObjects(owner, old, fresh);
}

bool ArchetypeExists(const std::string& name)
{
    // The name is checked first, so an invalid one never becomes part of a path.
    return IsValidArchetypeName(name) && FileExists("GameObjectArchetypes/" + name + ".json");
}
}

std::vector<ServiceNeed> ParticleServiceNeeds()
{
    return {NeedOf<PoolReplacement>()};
}
