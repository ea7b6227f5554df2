#include "levels/Level.h"

#include <atomic>

#include <algorithm>
#include <unordered_set>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "levels/LevelServices.h"
#include "core/Locks.h"
#include "levels/TileMap.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightManager.h"
#include "graphics/Tileset.h"

namespace
{
bool HasEmitter(const GameObject* object)
{
    for (const Component* c : object->GetComponents())
    {
        if (LevelServices::IsEmitter(c))
            return true;
    }
    return false;
}

std::vector<GameObject*> ParticlesOf(Component* emitter)
{
    return LevelServices::ParticlesOf(emitter);
}

bool IsPooled(const GameObject* object)
{
    if (!object)
        return false;
    PooledObjects* pools = FindService<PooledObjects>();
    return pools && pools->IsPooled(object);
}

// Pooled objects leave the list and go back to their pool (switched off, still in the world).
void ReturnPooledObjects(std::vector<GameObject*>& objects)
{
    for (auto it = objects.begin(); it != objects.end();)
    {
        if (IsPooled(*it))
        {
            (*it)->SetActive(false);
            it = objects.erase(it);
        }
        else
            ++it;
    }
}

std::unordered_set<GameObject*> WorldSnapshot()
{
    SpinLockGuard guard(WorldObjectsLock);
    return std::unordered_set<GameObject*>(GameObjectFactory::WorldObjects.begin(),
                                           GameObjectFactory::WorldObjects.end());
}

// Takes the objects out of the world list (those that are in it) and hands them to the
// factory's end-of-frame deletion: objects with an emitter last, their particle objects marked
// as the level's so that the emitters leave them alone. The level frees those particle objects
// itself, whether it lists them or not (a level that was left took them out of the world, so
// nobody else would).
void ReleaseObjects(std::vector<GameObject*>& objects)
{
    ReturnPooledObjects(objects);
    std::vector<GameObject*> first;
    std::vector<GameObject*> emitters;
    std::unordered_set<GameObject*> seen;
    for (GameObject* object : objects)
    {
        if (!object || !seen.insert(object).second)
            continue;
        if (HasEmitter(object))
        {
            for (Component* c : object->GetComponents())
            {
                if (LevelServices::IsEmitter(c))
                    c->HandParticleObjectsToLevel();
            }
            emitters.push_back(object);
        }
        else
        {
            first.push_back(object);
        }
    }
    for (GameObject* particle : LevelServices::ParticlesOfAll(emitters))
    {
        if (particle && seen.insert(particle).second)
            first.push_back(particle);
    }
    objects.clear();
    std::unordered_set<GameObject*> world = WorldSnapshot();
    for (std::vector<GameObject*>* group : {&first, &emitters})
    {
        for (GameObject* object : *group)
        {
            if (world.count(object))
                GameObjectFactory::RemoveObject(object);
            GameObjectFactory::DeferDelete(object);
        }
    }
}

void JoinWorld(GameObject* object, std::unordered_set<GameObject*>& world)
{
    if (world.insert(object).second)
        GameObjectFactory::AddObject(object);
    GameObjectFactory::SetObjectDeferred(object, false);
    // Only what was visible when the level was left comes back.
    if (object->IsActive())
        object->SetActive(true);
}

void LeaveWorld(GameObject* object)
{
    GameObjectFactory::RemoveObject(object);
    LightManager::RemoveLight(object);
    GraphicsEngine::RemoveSprite(object);
}
}

namespace
{
unsigned NextLevelSerial()
{
    static std::atomic<unsigned> next{1};
    return next++;
}
}

Level::Level(const std::string& levelName, const std::string& tilesetPath)
    : tileMap(new TileMap(tilesetPath)), name(levelName), serial(NextLevelSerial())
{
    tileMap->SetTilesRunning(false);
}

Level::Level(const std::string& levelName, const std::string& tilesetPath, int mapWidth, int mapHeight,
             int tileWidth, int tileHeight)
    : tileMap(new TileMap(tilesetPath, mapWidth, mapHeight, tileWidth, tileHeight)), name(levelName),
      serial(NextLevelSerial())
{
}

Level::~Level()
{
    ReleaseObjects(objects);
    if (!tileMap)
        return;
    // The tiles go like the objects (out of the world list when the level is still active),
    // then the map with its tileset.
    std::vector<GameObject*> tiles;
    tiles.swap(tileMap->GetTiles());
    ReleaseObjects(tiles);
    delete tileMap;
    tileMap = nullptr;
}

GameObject* Level::CreateObject(const std::string& archetype)
{
    GameObject* object = GameObjectFactory::CreateObject(archetype, true, false);
    if (object)
        objects.push_back(object);
    return object;
}

GameObject* Level::CreateDetachedObject(const std::string& archetype)
{
    GameObject* object = GameObjectFactory::CreateDetachedObject(archetype, true);
    if (object)
        objects.push_back(object);
    return object;
}

GameObject* Level::AddObject(GameObject* object)
{
    objects.push_back(object);
    return object;
}

GameObject* Level::CreateTileObject(const std::string& tileName)
{
    GameObject* object = GameObjectFactory::CreateTileObject(tileName, true);
    if (object)
        objects.push_back(object);
    return object;
}

void Level::RemoveObject(const std::string& objName)
{
    for (size_t i = 0; i < objects.size(); ++i)
    {
        GameObject* object = objects[i];
        if (object && object->GetName() == objName)
        {
            objects.erase(objects.begin() + static_cast<long>(i));
            GameObjectFactory::DestroyObject(object);
            return;
        }
    }
}

void Level::RemoveObjectAt(GameObject* object, int index)
{
    GameObjectFactory::DestroyObject(object);
    if (index >= 0 && index < static_cast<int>(objects.size()))
        objects.erase(objects.begin() + index);
}

GameObject* Level::FindObject(const std::string& objName)
{
    GameObject** slot = FindObjectSlot(objName);
    return slot ? *slot : nullptr;
}

GameObject** Level::FindObjectSlot(const std::string& objName)
{
    for (GameObject*& object : objects)
    {
        if (object && object->GetName() == objName)
            return &object;
    }
    return nullptr;
}

bool Level::Contains(const GameObject* object) const
{
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

void Level::Activate()
{
    std::unordered_set<GameObject*> world = WorldSnapshot();
    for (GameObject* object : objects)
    {
        if (object)
            JoinWorld(object, world);
    }
    for (GameObject* tile : tileMap->GetTiles())
    {
        if (tile)
            JoinWorld(tile, world);
    }
    for (GameObject* object : objects)
    {
        if (!object)
            continue;
        for (Component* c : object->GetComponents())
        {
            if (LevelServices::IsEmitter(c))
            {
                for (GameObject* particle : ParticlesOf(c))
                {
                    if (particle)
                        particle->SetActive(false);
                }
            }
            else
            {
                c->OnLevelEntered();
            }
        }
    }
}

void Level::Deactivate()
{
    ReturnPooledObjects(objects);
    std::vector<GameObject*> doomed;
    std::vector<GameObject*> walk = objects;
    for (GameObject* object : walk)
    {
        if (!object)
            continue;
        bool dead = false;
        for (Component* c : object->GetComponents())
        {
            if (LevelServices::IsEmitter(c))
            {
                for (GameObject* particle : ParticlesOf(c))
                {
                    if (particle)
                        LeaveWorld(particle);
                }
            }
            else if (c->IsDefeated())
            {
                dead = true;
            }
        }
        // An object flagged for destruction would otherwise come back flagged and be deleted
        // while the level still lists it.
        if (dead || object->IsMarkedForDestroy())
            doomed.push_back(object);
        else
            GameObjectFactory::RemoveObject(object);
        LightManager::RemoveLight(object);
        GraphicsEngine::RemoveSprite(object);
    }
    // A doomed object's particle objects go with it: they left the world above, so its
    // emitters' destructors would no longer find them, and listed on they would come back with
    // the level, flying with no emitter left to end them.
    for (GameObject* object : doomed)
    {
        const std::vector<GameObject*> particles = LevelServices::ParticlesOfAll({object});
        const std::unordered_set<GameObject*> leaving(particles.begin(), particles.end());
        objects.erase(std::remove_if(objects.begin(), objects.end(),
                                     [&](GameObject* o) { return o == object || leaving.count(o) != 0; }),
                      objects.end());
        for (GameObject* particle : particles)
            GameObjectFactory::DestroyObject(particle);
        GameObjectFactory::DestroyObject(object);
    }
    for (GameObject* tile : tileMap->GetTiles())
    {
        if (tile)
            LeaveWorld(tile);
    }
}

void Level::DiscardUnfinished(Level* level)
{
    // Nothing of it is drawn or listed by the main thread yet: deleting it hands everything to
    // the factory's end-of-frame deletion.
    delete level;
}
