#include "core/GameObjectFactory.h"

#include <algorithm>
#include <unordered_map>

#include "core/Component.h"
#include "core/EngineGlobals.h"
#include "core/TransformComponent.h"
#include <stdexcept>
#include "core/GameObject.h"
#include "core/GameStateManager.h"
#include "core/Locks.h"
#include "core/TraceLog.h"
#include "core/WorldNames.h"

std::vector<GameObject*> GameObjectFactory::Prototypes;
std::vector<GameObject*> GameObjectFactory::WorldObjects;
std::vector<Component*> GameObjectFactory::DeferredSprites;
bool GameObjectFactory::SingleObjectMode = false;
GameObject* GameObjectFactory::SingleObject = nullptr;
uint32_t GameObjectFactory::ObjectCounter = 0;
void (*GameObjectFactory::ObjectReplaced)(GameObject*, GameObject*) = nullptr;
GameObject* (*GameObjectFactory::ArchetypeReader)(const std::string&, bool, bool) = nullptr;

namespace
{
std::mutex PendingDeletesLock;
std::vector<Component*> PendingComponents;
std::vector<GameObject*> PendingObjects;
// Prototypes replaced by a reload; guarded by PrototypesLock.
std::vector<GameObject*> RetiredPrototypes;

// Position of the update walk in the world list, or -1 outside it. Every removal from the world
// list goes through EraseWorldAt so that the walk neither skips nor repeats an object.
int WalkCursor = -1;

void EraseWorldAt(size_t index)
{
    GameObject* leaving = GameObjectFactory::WorldObjects[index];
    GameObjectFactory::WorldObjects.erase(GameObjectFactory::WorldObjects.begin() + static_cast<long>(index));
    WorldNames::Removed(leaving);
    if (WalkCursor >= 0 && static_cast<int>(index) <= WalkCursor)
        --WalkCursor;
}

// Index of the first world object named objName, or -1. Caller holds WorldObjectsLock.
int FirstIndexNamed(const std::string& objName)
{
    auto& world = GameObjectFactory::WorldObjects;
    for (size_t i = 0; i < world.size(); ++i)
    {
        if (world[i] && world[i]->GetName() == objName)
            return static_cast<int>(i);
    }
    return -1;
}

int IndexOf(GameObject* object)
{
    auto& world = GameObjectFactory::WorldObjects;
    auto it = std::find(world.begin(), world.end(), object);
    return it == world.end() ? -1 : static_cast<int>(it - world.begin());
}

}

bool GameObjectFactory::WorldObjectAt(size_t index, GameObject*& object)
{
    SpinLockGuard guard(WorldObjectsLock);
    if (index >= WorldObjects.size())
        return false;
    object = WorldObjects[index];
    return true;
}

GameObjectFactory::GameObjectFactory()
{
    SingleObjectMode = false;
    ObjectCounter = 0;
}

GameObjectFactory::~GameObjectFactory()
{
    std::vector<GameObject*> world;
    {
        SpinLockGuard guard(WorldObjectsLock);
        world.swap(WorldObjects);
    }
    for (GameObject* object : world)
        delete object;
    FlushDeferredDeletes();
}

void GameObjectFactory::RemovePrototypeFromRenderLists(GameObject* prototype)
{
    if (!prototype)
        return;
    for (Component* c : prototype->GetComponents())
    {
        if (c)
            c->OnObjectBecamePrototype();
    }
}

GameObject* GameObjectFactory::StorePrototype(GameObject* prototype, bool initialise, bool deferred)
{
    prototype->SetDeferred(deferred);
    if (initialise)
    {
        prototype->BuildUpdateList();
        prototype->InitComponents();
    }
    prototype->SetDeferred(false);
    {
        SpinLockGuard guard(PrototypesLock);
        Prototypes.push_back(prototype);
    }
    RemovePrototypeFromRenderLists(prototype);
    return prototype;
}

GameObject* GameObjectFactory::PrototypeFor(const std::string& archetype, bool uniqueName, bool deferred, bool initialise)
{
    GameObject* prototype = FindPrototype(archetype);
    if (prototype)
        return prototype;
    GameObject* read = ArchetypeReader ? ArchetypeReader(archetype, uniqueName, deferred) : nullptr;
    if (!read)
    {
        ReportErrorOnce("Archetype not found: " + archetype);
        return nullptr;
    }
    try
    {
        return StorePrototype(read, initialise, deferred);
    }
    catch (const std::exception& error)
    {
        // A component that misses what it needs throws at Init: the archetype is unusable.
        ReportErrorOnce("Archetype " + archetype + " failed to initialise: " + error.what());
        delete read;
        return nullptr;
    }
}

bool GameObjectFactory::FinishClone(GameObject* clone)
{
    try
    {
        clone->BuildUpdateList();
        clone->InitComponents();
        return true;
    }
    catch (const std::exception& error)
    {
        ReportErrorOnce("Object " + clone->GetArchetypeName() + " failed to initialise: " + error.what());
        delete clone;
        return false;
    }
}

GameObject* GameObjectFactory::CreateObject(std::string archetype, bool uniqueName, bool deferred)
{
    GameObject* prototype = PrototypeFor(archetype, uniqueName, deferred, true);
    if (!prototype)
        return nullptr;
    GameObject* clone = deferred ? GameObject::CloneUniqueDeferred(prototype) : GameObject::CloneUnique(prototype);
    // A deferred clone has its flag from the start, and its sprites are queued already: the main
    // thread reads the flag from now on, so it is not written again.
    if (clone->IsDeferred() != deferred)
        clone->SetDeferred(deferred);
    if (!FinishClone(clone))
        return nullptr;
    if (!deferred)
    {
        SpinLockGuard guard(WorldObjectsLock);
        WorldObjects.push_back(clone);
        WorldNames::Added(clone);
    }
    return clone;
}

GameObject* GameObjectFactory::CreateDetachedObject(std::string archetype, bool uniqueName)
{
    return CreateObject(std::move(archetype), uniqueName, true);
}

GameObject* GameObjectFactory::CreateNumberedObject(const std::string& archetype)
{
    GameObject* prototype = PrototypeFor(archetype, true, false, false);
    if (!prototype)
        return nullptr;
    GameObject* clone = GameObject::CloneSameName(prototype);
    if (!FinishClone(clone))
        return nullptr;
    clone->SetName(clone->GetArchetypeName() + std::to_string(ObjectCounter++));
    SpinLockGuard guard(WorldObjectsLock);
    WorldObjects.push_back(clone);
    WorldNames::Added(clone);
    return clone;
}

GameObject* GameObjectFactory::CreateNumberedDetachedObject(const std::string& archetype)
{
    GameObject* prototype = PrototypeFor(archetype, false, true, false);
    if (!prototype)
        return nullptr;
    GameObject* clone = GameObject::CloneSameNameDeferred(prototype);
    if (!FinishClone(clone))
        return nullptr;
    clone->SetName(clone->GetArchetypeName() + std::to_string(ObjectCounter++));
    return clone;
}

GameObject* GameObjectFactory::CreateTileObject(std::string name, bool uniqueName)
{
    GameObject* prototype = new GameObject(name, GameStateManager::GetCurrentStateName(), uniqueName);
    {
        SpinLockGuard guard(PrototypesLock);
        Prototypes.push_back(prototype);
    }
    RemovePrototypeFromRenderLists(prototype);
    GameObject* clone = GameObject::CloneUnique(prototype);
    SpinLockGuard guard(WorldObjectsLock);
    WorldObjects.push_back(clone);
    WorldNames::Added(clone);
    return clone;
}

GameObject* GameObjectFactory::NewObject(std::string name, bool uniqueName)
{
    return new GameObject(std::move(name), GameStateManager::GetCurrentStateName(), uniqueName);
}

GameObject* GameObjectFactory::AddObject(GameObject* object)
{
    SpinLockGuard guard(WorldObjectsLock);
    WorldObjects.push_back(object);
    WorldNames::Added(object);
    return object;
}

GameObject* GameObjectFactory::FindObject(const std::string& objName)
{
    SpinLockGuard guard(WorldObjectsLock);
    if (!WorldNames::Taken(objName))
        return nullptr;
    int i = FirstIndexNamed(objName);
    return i < 0 ? nullptr : WorldObjects[static_cast<size_t>(i)];
}

bool GameObjectFactory::NameTaken(const std::string& objName)
{
    SpinLockGuard guard(WorldObjectsLock);
    return WorldNames::Taken(objName);
}

std::string GameObjectFactory::UniqueName(const std::string& base, bool wholeNumber)
{
    SpinLockGuard guard(WorldObjectsLock);
    return WorldNames::Unique(base, wholeNumber ? WorldNames::Rule::WholeNumber : WorldNames::Rule::FirstDigit);
}

void GameObjectFactory::NoteRenamed(GameObject* object, const std::string& old)
{
    SpinLockGuard guard(WorldObjectsLock);
    WorldNames::Renamed(object, old);
}

GameObject* GameObjectFactory::FindLastObject(const std::string& objName)
{
    SpinLockGuard guard(WorldObjectsLock);
    for (auto it = WorldObjects.rbegin(); it != WorldObjects.rend(); ++it)
    {
        if (*it && (*it)->GetName() == objName)
            return *it;
    }
    return nullptr;
}

GameObject* GameObjectFactory::FindObjectByArchetype(const std::string& archetype)
{
    SpinLockGuard guard(WorldObjectsLock);
    for (GameObject* object : WorldObjects)
    {
        if (object && object->GetArchetypeName() == archetype)
            return object;
    }
    return nullptr;
}

namespace
{
// Where the first prototype of each archetype stands, so that a level with thousands of tile
// objects (each an entry of the list) does not walk them for every object it makes. The list
// only grows at its end, so entries are taken in as they come; a hit is checked against the
// list, and a miss is confirmed by a walk, so a list changed behind the index stays right.
// Guarded by PrototypesLock.
std::unordered_map<std::string, size_t> PrototypeIndex;
size_t PrototypesIndexed = 0;

void IndexPrototypes(size_t from)
{
    auto& list = GameObjectFactory::Prototypes;
    for (size_t k = from; k < list.size(); ++k)
    {
        if (list[k])
            PrototypeIndex.emplace(list[k]->GetArchetypeName(), k);
    }
    PrototypesIndexed = list.size();
}
}

GameObject* GameObjectFactory::FindPrototype(const std::string& archetype)
{
    SpinLockGuard guard(PrototypesLock);
    if (Prototypes.size() < PrototypesIndexed)
    {
        PrototypeIndex.clear();
        PrototypesIndexed = 0;
    }
    IndexPrototypes(PrototypesIndexed);
    auto known = PrototypeIndex.find(archetype);
    if (known != PrototypeIndex.end() && known->second < Prototypes.size())
    {
        GameObject* prototype = Prototypes[known->second];
        if (prototype && prototype->GetArchetypeName() == archetype)
            return prototype;
    }
    for (size_t k = 0; k < Prototypes.size(); ++k)
    {
        GameObject* prototype = Prototypes[k];
        if (prototype && prototype->GetArchetypeName() == archetype)
        {
            // The index was out of step with the list: it is made again.
            PrototypeIndex.clear();
            IndexPrototypes(0);
            return prototype;
        }
    }
    return nullptr;
}

void GameObjectFactory::RemoveObject(const std::string& objName)
{
    SpinLockGuard guard(WorldObjectsLock);
    int i = FirstIndexNamed(objName);
    if (i >= 0)
        EraseWorldAt(static_cast<size_t>(i));
}

void GameObjectFactory::RemoveObject(GameObject* object)
{
    SpinLockGuard guard(WorldObjectsLock);
    int i = IndexOf(object);
    if (i >= 0)
        EraseWorldAt(static_cast<size_t>(i));
}

void GameObjectFactory::DestroyObject(std::string objName)
{
    GameObject* found = nullptr;
    {
        SpinLockGuard guard(WorldObjectsLock);
        int i = FirstIndexNamed(objName);
        if (i < 0)
            return;
        found = WorldObjects[static_cast<size_t>(i)];
        EraseWorldAt(static_cast<size_t>(i));
    }
    DeferDelete(found);
}

void GameObjectFactory::DestroyObject(GameObject* object)
{
    if (!object)
        return;
    RemoveObject(object);
    DeferDelete(object);
}

void GameObjectFactory::DeleteObject(GameObject* object)
{
    delete object;
}

void GameObjectFactory::DestroyMarkedObjects()
{
    FlushDeferredDeletes();
    for (size_t i = 0;;)
    {
        GameObject* doomed = nullptr;
        {
            SpinLockGuard guard(WorldObjectsLock);
            if (i >= WorldObjects.size())
                break;
            GameObject* object = WorldObjects[i];
            if (object && object->IsMarkedForDestroy())
            {
                doomed = object;
                EraseWorldAt(i);
            }
            else
            {
                ++i;
            }
        }
        delete doomed;
    }
    FlushDeferredDeletes();
}

void GameObjectFactory::DeferDelete(Component* component)
{
    if (!component)
        return;
    SpinLockGuard guard(PendingDeletesLock);
    PendingComponents.push_back(component);
}

void GameObjectFactory::DeferDelete(GameObject* object)
{
    if (!object)
        return;
    SpinLockGuard guard(PendingDeletesLock);
    if (std::find(PendingObjects.begin(), PendingObjects.end(), object) == PendingObjects.end())
        PendingObjects.push_back(object);
}

void GameObjectFactory::FlushDeferredDeletes()
{
    for (;;)
    {
        std::vector<Component*> components;
        std::vector<GameObject*> objects;
        {
            SpinLockGuard guard(PendingDeletesLock);
            components.swap(PendingComponents);
            objects.swap(PendingObjects);
        }
        if (components.empty() && objects.empty())
            return;
        for (Component* c : components)
            delete c;
        for (GameObject* o : objects)
            delete o;
    }
}

void GameObjectFactory::ReleaseAll()
{
    std::vector<GameObject*> world;
    {
        SpinLockGuard guard(WorldObjectsLock);
        world.swap(WorldObjects);
    }
    for (GameObject* object : world)
        DeferDelete(object);
    FlushDeferredDeletes();
    std::vector<GameObject*> prototypes;
    {
        SpinLockGuard guard(PrototypesLock);
        prototypes.swap(Prototypes);
        prototypes.insert(prototypes.end(), RetiredPrototypes.begin(), RetiredPrototypes.end());
        RetiredPrototypes.clear();
    }
    for (GameObject* prototype : prototypes)
        delete prototype;
    FlushDeferredDeletes();
    SingleObjectMode = false;
    SingleObject = nullptr;
    SpinLockGuard guard(DeferredSpritesLock);
    DeferredSprites.clear();
}

void GameObjectFactory::QueueDeferredSprite(Component* sprite)
{
    SpinLockGuard guard(DeferredSpritesLock);
    DeferredSprites.push_back(sprite);
}

void GameObjectFactory::ForgetDeferredSprite(Component* sprite)
{
    SpinLockGuard guard(DeferredSpritesLock);
    DeferredSprites.erase(std::remove(DeferredSprites.begin(), DeferredSprites.end(), sprite), DeferredSprites.end());
}

void GameObjectFactory::ProcessDeferredSprites()
{
    // A sprite whose object is still deferred belongs to a level that a loading thread is still
    // building (it may be adding components to that very object): it waits. The loader clears
    // the flags of its objects under DeferredSpritesLock once the level is complete.
    std::vector<Component*> batch;
    {
        SpinLockGuard guard(DeferredSpritesLock);
        std::vector<Component*> waiting;
        for (Component* sprite : DeferredSprites)
        {
            GameObject* owner = sprite->GetParent();
            if (batch.size() < 1001 && !(owner && owner->IsDeferred()))
                batch.push_back(sprite);
            else
                waiting.push_back(sprite);
        }
        DeferredSprites.swap(waiting);
    }
    for (Component* sprite : batch)
        sprite->FinishOnMainThread();
}

void GameObjectFactory::EnterSingleObjectMode(GameObject* object)
{
    SingleObject = object;
    SingleObjectMode = true;
}

bool GameObjectFactory::ReloadPrototype(std::string archetype)
{
    // The new archetype is read first; the old prototype is replaced only when that worked, so
    // a broken file never leaves an empty slot behind.
    if (!FindPrototype(archetype))
        return false;
    GameObject* fresh = ArchetypeReader ? ArchetypeReader(archetype, false, false) : nullptr;
    if (!fresh)
    {
        ErrorTrace.Text(1, "Could not reload archetype " + archetype + "; the old one stays in use");
        return false;
    }
    GameObject* old = nullptr;
    {
        SpinLockGuard guard(PrototypesLock);
        for (GameObject*& slot : Prototypes)
        {
            if (slot && slot->GetArchetypeName() == archetype)
            {
                old = slot;
                slot = fresh;
                // The fresh prototype may carry another name: the index is made again.
                PrototypeIndex.clear();
                PrototypesIndexed = 0;
                break;
            }
        }
    }
    RemovePrototypeFromRenderLists(fresh);
    // A loading thread may be cloning the old prototype right now (clones are built without a
    // lock), so it is retired rather than freed; prototypes live for the whole run anyway.
    {
        SpinLockGuard guard(PrototypesLock);
        RetiredPrototypes.push_back(old);
    }
    return true;
}

void GameObjectFactory::RefreshArchetypeObjects(std::string archetype)
{
    ReloadPrototype(archetype);
    for (size_t i = 0;; ++i)
    {
        GameObject* object = nullptr;
        if (!WorldObjectAt(i, object))
            break;
        if (!object || object->GetArchetypeName() != archetype)
            continue;
        GameObject* prototype = FindPrototype(archetype);
        if (!prototype)
            throw std::runtime_error("Archetype not found");

        std::string keptName = object->GetName();
        bool keptLocked = object->IsLocked();
        TransformComponent* oldTransform = object->Get<TransformComponent>();
        TransformComponent keptTransform = oldTransform ? *oldTransform : TransformComponent(nullptr);
        bool hadTransform = oldTransform != nullptr;

        GameObject* fresh = GameObject::CloneUnique(prototype);
        if (!FinishClone(fresh))
            continue;
        if (TransformComponent* t = fresh->Get<TransformComponent>())
        {
            if (hadTransform)
                t->CopyFrom(keptTransform);
        }
        fresh->SetName(keptName);
        fresh->SetRunning(false);
        fresh->SetLocked(keptLocked);
        {
            SpinLockGuard guard(WorldObjectsLock);
            if (i < WorldObjects.size() && WorldObjects[i] == object)
            {
                WorldObjects[i] = fresh;
                WorldNames::Replaced(object, fresh);
            }
        }
        if (ObjectReplaced)
            ObjectReplaced(object, fresh);
        DeferDelete(object);
    }
}

bool GameObjectFactory::InWorld(GameObject* object)
{
    SpinLockGuard guard(WorldObjectsLock);
    return IndexOf(object) >= 0;
}

GameObject* GameObjectFactory::UpdateWorld(float step, const std::string& heldBack)
{
    GameObject* held = nullptr;
    for (WalkCursor = 0;; ++WalkCursor)
    {
        GameObject* object = nullptr;
        {
            SpinLockGuard guard(WorldObjectsLock);
            if (WalkCursor >= static_cast<int>(WorldObjects.size()))
                break;
            object = WorldObjects[static_cast<size_t>(WalkCursor)];
        }
        if (!object)
            continue;
        if (!heldBack.empty() && object->GetName() == heldBack)
        {
            held = object;
            continue;
        }
        object->Update(step);
    }
    WalkCursor = -1;
    return held;
}

bool GameObjectFactory::UpdateSingleObject(float step)
{
    if (!SingleObjectMode)
        return false;
    if (SingleObject)
        SingleObject->Update(step);
    return true;
}

void GameObjectFactory::Update(float dt)
{
    float step = GamePaused ? 0.0f : dt;
    if (!UpdateSingleObject(step))
        UpdateWorld(step, std::string());
}
