#include "particles/ParticlePools.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Locks.h"
#include "core/Utilities.h"
#include "particles/EmitterComponent.h"
#include "particles/ObjectEmitterComponent.h"
#include "particles/ParticleClassNames.h"
#include "serialization/ArchetypeFile.h"

namespace ParticlePools
{
void (*PoolReplaced)(const GameObject*, const std::vector<GameObject*>&, const std::vector<GameObject*>&) = nullptr;

bool IsEmitterClass(const std::string& className)
{
    return className == ParticleClassNames::Emitter || className == ParticleClassNames::ObjectEmitter;
}

namespace
{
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

void SetOwnedByLevel(Component* emitter)
{
    if (auto* e = dynamic_cast<EmitterComponent*>(emitter))
        e->SetKeepParticles(true);
    else if (auto* o = dynamic_cast<ObjectEmitterComponent*>(emitter))
        o->SetKeepParticles(true);
}

void ReplaceObjects(const GameObject* owner, const std::vector<GameObject*>& old,
                    const std::vector<GameObject*>& fresh)
{
    for (GameObject* object : old)
        GameObjectFactory::DestroyObject(object);
    const bool loading = owner && owner->IsDeferred();
    if (!loading && PoolReplaced && (!old.empty() || !fresh.empty()))
        PoolReplaced(owner, old, fresh);
}

void MarkListedObjectsForDestroy(const std::vector<GameObject*>& objects)
{
    if (objects.empty())
        return;
    SpinLockGuard guard(WorldObjectsLock);
    const auto& world = GameObjectFactory::WorldObjects;
    for (GameObject* object : objects)
    {
        if (object && std::find(world.begin(), world.end(), object) != world.end())
            object->MarkForDestroy();
    }
}

bool ArchetypeExists(const std::string& name)
{
    return IsValidArchetypeName(name) && FileExists("GameObjectArchetypes/" + name + ".json");
}
}
