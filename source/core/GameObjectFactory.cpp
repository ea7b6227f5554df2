#include "core/GameObjectFactory.h"

#include <algorithm>
#include <limits>
#include <thread>
#include <unordered_set>
#include <unordered_map>

#include "core/Component.h"
#include "core/CoreServices.h"
#include "core/EngineGlobals.h"
#include "core/GameError.h"
#include "core/TransformComponent.h"
#include <stdexcept>
#include "core/GameObject.h"
#include "core/GameStateManager.h"
#include "core/Locks.h"
#include "core/TraceLog.h"
#include "core/WorldNames.h"

std::vector<GameObject*> GameObjectFactory::Prototypes;
std::vector<GameObject*> GameObjectFactory::WorldObjects;
std::deque<Component*> GameObjectFactory::DeferredSprites;
bool GameObjectFactory::SingleObjectMode = false;
GameObject* GameObjectFactory::SingleObject = nullptr;
std::atomic<uint32_t> GameObjectFactory::ObjectCounter{0};
thread_local GameObjectFactory::SpriteGathering* GameObjectFactory::Gathering = nullptr;

namespace
{
std::mutex PendingDeletesLock;
std::vector<Component*> PendingComponents;
std::vector<GameObject*> PendingObjects;
// Prototypes replaced by a reload; guarded by PrototypesLock.
std::vector<GameObject*> RetiredPrototypes;

// The hooks told about replaced objects, with their handles.
struct ReplacedHooks
{
    std::vector<std::pair<int, GameObjectFactory::ObjectReplacedHook>> hooks;
    int nextHandle = 1;
};

ReplacedHooks& ReplacedObjectHooks()
{
    static ReplacedHooks hooks;
    return hooks;
}

// The prototype is found by the name it was asked for, its file's name: keyed by a "name" that
// says otherwise, the file would be read again (and stored again) for every object.
void KeyByFileName(GameObject* read, const std::string& archetype)
{
    if (read->GetArchetypeName() == archetype)
        return;
    ReportErrorOnce("Archetype file GameObjectArchetypes/" + archetype + ".json is named \"" +
                    read->GetArchetypeName() + "\"; its objects carry the file's name " + archetype);
    read->SetArchetypeName(archetype);
}

// Position of the update walk in the world list, or -1 outside it. Every removal from the world
// list goes through EraseWorldAt so that the walk neither skips nor repeats an object.
int WalkCursor = -1;

// Counts the changes to the world list other than an object joining at its end (a removal, a
// replacement, the list emptied), made under WorldObjectsLock. The update walk copies the list a
// batch at a time and takes a fresh batch when this moved, so what a batch holds is always what
// the list holds at those places.
std::atomic<uint32_t> WorldListReshaped{0};

void NoteWorldReshaped()
{
    WorldListReshaped.fetch_add(1, std::memory_order_relaxed);
}

// The update walk's own copy of the world list, kept from frame to frame by the thread that walks
// it (the main thread) and read without the list's lock: a frame whose loading threads hold the
// lock walks the objects it knew, and those that joined since wait for a frame that gets the
// lock. It stays the list's leading part while WalkShape equals WorldListReshaped: the walking
// thread makes the same removals and replacements in it as in the list, and any other change
// (made by another thread, or the list emptied) moves WorldListReshaped past it, after which
// the walk waits for the lock to copy the list afresh.
std::vector<GameObject*> WalkList;
uint32_t WalkShape = 0;
bool WalkListKept = false;
std::atomic<std::thread::id> Walker{};

bool OnWalker()
{
    return Walker.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

// Under WorldObjectsLock, on the walking thread: whether the copy is the list's leading part.
bool WalkListInStep()
{
    return WalkListKept && WalkShape == WorldListReshaped.load(std::memory_order_relaxed);
}

void EraseWorldAt(size_t index)
{
    GameObject* leaving = GameObjectFactory::WorldObjects[index];
    const bool mirrored = OnWalker() && WalkListInStep();
    GameObjectFactory::WorldObjects.erase(GameObjectFactory::WorldObjects.begin() + static_cast<long>(index));
    NoteWorldReshaped();
    if (mirrored)
    {
        if (index < WalkList.size())
            WalkList.erase(WalkList.begin() + static_cast<long>(index));
        WalkShape = WorldListReshaped.load(std::memory_order_relaxed);
    }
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
        NoteWorldReshaped();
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

GameObject* GameObjectFactory::StorePrototype(GameObject* prototype, bool initialise)
{
    // The reader set the deferred flag before it made the first component, so the sprites of a
    // prototype read on a loading thread were queued for the main thread.
    if (initialise)
    {
        prototype->BuildUpdateList();
        prototype->InitComponents();
    }
    // A prototype is never drawn, so its sprites are never set up: they leave the queue in the
    // same locked step that clears the flag, and the main thread (which picks only sprites of
    // objects no longer deferred) never reaches them while this thread clones the prototype.
    {
        SpinLockGuard guard(DeferredSpritesLock);
        DeferredSprites.erase(std::remove_if(DeferredSprites.begin(), DeferredSprites.end(),
                                             [prototype](const auto* sprite) {
                                                 return sprite->GetParent() == prototype;
                                             }),
                              DeferredSprites.end());
        UngatherSpritesOf(prototype);
        prototype->SetDeferred(false);
    }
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
    ArchetypeSource* reader = FindService<ArchetypeSource>();
    GameObject* read = reader ? reader->ReadArchetype(archetype, uniqueName, deferred) : nullptr;
    if (!read)
    {
        ReportErrorOnce("Archetype not found: " + archetype);
        return nullptr;
    }
    KeyByFileName(read, archetype);
    try
    {
        return StorePrototype(read, initialise);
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
        SetObjectDeferred(clone, deferred);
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

GameObject* GameObjectFactory::LoadPrototype(const std::string& archetype)
{
    return PrototypeFor(archetype, true, false, true);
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
    // A tile is no archetype: the object made by the rule for new objects is only the model of
    // the tile, which is named as a clone joining the world. Nothing is stored, so a tile's name
    // never stands for an (empty) archetype.
    GameObject model(name, GameStateManager::GetCurrentStateName(), uniqueName);
    GameObject* clone = GameObject::CloneUnique(&model);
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

GameObject* GameObjectFactory::FindObject(const std::string& objName, FindHint& hint)
{
    SpinLockGuard guard(WorldObjectsLock);
    // The hint is read only once the list holds it at its place: a deleted object has left it.
    if (hint.object && hint.index < WorldObjects.size() && WorldObjects[hint.index] == hint.object &&
        WorldNames::Number(objName) == 1 && hint.object->GetName() == objName)
        return hint.object;
    int i = WorldNames::Taken(objName) ? FirstIndexNamed(objName) : -1;
    hint.object = i < 0 ? nullptr : WorldObjects[static_cast<size_t>(i)];
    hint.index = i < 0 ? 0 : static_cast<size_t>(i);
    return hint.object;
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
    // Only what was flagged before this step is freed now. Deleting an object flags more (an
    // emitter flags its particle objects), and a level may list those: they wait for the next
    // frame, whose purge of the level's list comes first.
    std::unordered_set<GameObject*> flagged;
    {
        SpinLockGuard guard(WorldObjectsLock);
        for (GameObject* object : WorldObjects)
        {
            if (object && object->IsMarkedForDestroy())
                flagged.insert(object);
        }
    }
    FlushDeferredDeletes();
    for (size_t i = 0;;)
    {
        GameObject* doomed = nullptr;
        {
            SpinLockGuard guard(WorldObjectsLock);
            if (i >= WorldObjects.size())
                break;
            GameObject* object = WorldObjects[i];
            if (object && object->IsMarkedForDestroy() && flagged.count(object))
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
    UngatherSprite(component);
    SpinLockGuard guard(PendingDeletesLock);
    // Room for a busy frame's removals at once (a defeated enemy sheds its parts in play).
    if (PendingComponents.capacity() < 256)
        PendingComponents.reserve(256);
    PendingComponents.push_back(component);
}

void GameObjectFactory::DeferDelete(GameObject* object)
{
    if (!object)
        return;
    // Freed on the main thread, which never saw this thread's gathering.
    UngatherSpritesOf(object);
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
            if (PendingComponents.empty() && PendingObjects.empty())
                return;
            components.swap(PendingComponents);
            objects.swap(PendingObjects);
        }
        for (Component* c : components)
            delete c;
        for (GameObject* o : objects)
            delete o;
        // The lists go back empty with their room, so that the deletions of a frame in play do
        // not make them anew (unless the deletions queued more meanwhile).
        components.clear();
        objects.clear();
        SpinLockGuard guard(PendingDeletesLock);
        if (PendingComponents.empty())
            PendingComponents.swap(components);
        if (PendingObjects.empty())
            PendingObjects.swap(objects);
    }
}

void GameObjectFactory::ReleaseAll()
{
    std::vector<GameObject*> world;
    {
        SpinLockGuard guard(WorldObjectsLock);
        world.swap(WorldObjects);
        NoteWorldReshaped();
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
    if (Gathering)
    {
        if (Gathering->placed)
            Gathering->places.emplace(sprite, Gathering->sprites.size());
        Gathering->sprites.push_back(sprite);
        return;
    }
    SpinLockGuard guard(DeferredSpritesLock);
    DeferredSprites.push_back(sprite);
}

void GameObjectFactory::ForgetDeferredSprite(Component* sprite)
{
    if (UngatherSprite(sprite))
        return;
    SpinLockGuard guard(DeferredSpritesLock);
    DeferredSprites.erase(std::remove(DeferredSprites.begin(), DeferredSprites.end(), sprite), DeferredSprites.end());
}

GameObjectFactory::SpriteGathering::SpriteGathering() : outer(Gathering)
{
    Gathering = this;
}

GameObjectFactory::SpriteGathering::~SpriteGathering()
{
    if (!sprites.empty() && Gathering == this)
    {
        SpinLockGuard guard(DeferredSpritesLock);
        JoinGatheredSprites();
    }
    Gathering = outer;
}

void GameObjectFactory::JoinGatheredSprites()
{
    if (!Gathering)
        return;
    for (Component* sprite : Gathering->sprites)
    {
        if (sprite)
            DeferredSprites.push_back(sprite);
    }
    Gathering->sprites.clear();
    Gathering->places.clear();
    Gathering->placed = false;
}

bool GameObjectFactory::UngatherSprite(const Component* sprite)
{
    if (!Gathering || !sprite)
        return false;
    SpriteGathering& g = *Gathering;
    if (!g.placed)
    {
        for (size_t i = 0; i < g.sprites.size(); ++i)
        {
            if (g.sprites[i])
                g.places.emplace(g.sprites[i], i);
        }
        g.placed = true;
    }
    auto place = g.places.find(sprite);
    if (place == g.places.end())
        return false;
    g.sprites[place->second] = nullptr;
    g.places.erase(place);
    return true;
}

void GameObjectFactory::UngatherSpritesOf(const GameObject* object)
{
    if (!Gathering || !object)
        return;
    for (const Component* c : object->GetComponents())
        UngatherSprite(c);
}

void GameObjectFactory::SetObjectDeferred(GameObject* object, bool value)
{
    if (!object)
        return;
    SpinLockGuard guard(DeferredSpritesLock);
    object->SetDeferred(value);
}

namespace
{
// Sets up the oldest queued sprites whose objects are handed over, at most limit of them, until
// budget is spent (after one sprite at least); the rest stay queued, oldest first. Unless
// waitForQueue is set, a queue that a loading thread holds right now is left for the next call:
// the loaders queue their sprites one by one under its lock, and a frame that waited for one
// that had lost its core waited for milliseconds.
void SetUpQueuedSprites(size_t limit, std::chrono::steady_clock::duration budget, bool waitForQueue)
{
    // A sprite whose object is still deferred belongs to a level that a loading thread is still
    // building (it may be adding components to that very object): it waits. The loader clears
    // the flags of its objects under DeferredSpritesLock once the level is complete.
    // A frame takes its sprites a handful at a time and looks no further into the queue than
    // that handful: its time runs out after a few dozen sprites, while a preloading world hands
    // over thousands, and choosing a whole frame's worth at once read every queued sprite and a
    // thousand objects from memory to put most of them back (a hundred microseconds and more).
    // The waiting sprites close up in place and the batch keeps its room from frame to frame.
    // A level switch's set-up takes everything in one go.
    static std::vector<Component*> batch;
    auto& queue = GameObjectFactory::DeferredSprites;
    const size_t handful = waitForQueue ? limit : GameObjectFactory::SpritesTakenAtOnce;
    // Moves up to want of the oldest handed-over sprites into the batch.
    auto take = [&](size_t want) {
        size_t kept = 0, read = 0;
        for (; read < queue.size() && batch.size() < want; ++read)
        {
            Component* sprite = queue[read];
            GameObject* owner = sprite->GetParent();
            if (!(owner && owner->IsDeferred()))
                batch.push_back(sprite);
            else
                queue[kept++] = sprite;
        }
        queue.erase(queue.begin() + static_cast<long>(kept), queue.begin() + static_cast<long>(read));
    };
    const auto start = std::chrono::steady_clock::now();
    bool spent = false;
    for (size_t total = 0; total < limit && !spent;)
    {
        batch.clear();
        {
            std::unique_lock<std::mutex> held(DeferredSpritesLock, std::try_to_lock);
            if (held.owns_lock())
            {
                take(std::min(handful, limit - total));
            }
            else if (waitForQueue)
            {
                SpinLockGuard guard(DeferredSpritesLock);
                take(std::min(handful, limit - total));
            }
            else
            {
                return;
            }
        }
        if (batch.empty())
            return;
        size_t done = 0;
        while (done < batch.size())
        {
            batch[done++]->FinishOnMainThread();
            if (std::chrono::steady_clock::now() - start >= budget)
            {
                spent = true;
                break;
            }
        }
        total += done;
        if (done < batch.size())
        {
            // The ones the time did not reach go back in front: they are older than the rest.
            // While a loading thread holds the queue (one handing a level's sprites over holds
            // it for a while), the few left are set up now instead: that costs a few
            // microseconds, the wait cost up to hundreds.
            std::unique_lock<std::mutex> held(DeferredSpritesLock, std::try_to_lock);
            if (held.owns_lock())
            {
                queue.insert(queue.begin(), batch.begin() + static_cast<long>(done), batch.end());
            }
            else
            {
                while (done < batch.size())
                    batch[done++]->FinishOnMainThread();
            }
        }
    }
    batch.clear();
}
}

void GameObjectFactory::ProcessDeferredSprites()
{
    SetUpQueuedSprites(MaxSpritesPerFrame, SpriteTimePerFrame, false);
}

void GameObjectFactory::FinishDeferredSprites()
{
    SetUpQueuedSprites(std::numeric_limits<size_t>::max(), std::chrono::steady_clock::duration::max(), true);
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
    ArchetypeSource* reader = FindService<ArchetypeSource>();
    GameObject* fresh = reader ? reader->ReadArchetype(archetype, false, false) : nullptr;
    if (!fresh)
    {
        TraceError("Could not reload archetype " + archetype + "; the old one stays in use");
        return false;
    }
    KeyByFileName(fresh, archetype);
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

int GameObjectFactory::AddObjectReplacedHook(ObjectReplacedHook hook)
{
    ReplacedHooks& registry = ReplacedObjectHooks();
    const int handle = registry.nextHandle++;
    registry.hooks.emplace_back(handle, std::move(hook));
    return handle;
}

void GameObjectFactory::RemoveObjectReplacedHook(int handle)
{
    auto& hooks = ReplacedObjectHooks().hooks;
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [handle](const auto& entry) { return entry.first == handle; }),
                hooks.end());
}

void GameObjectFactory::RefreshArchetypeObjects(std::string archetype)
{
    ReloadPrototype(archetype);
    // The objects to replace are taken first and then found again by themselves: the Init of a
    // fresh clone may create or destroy world objects and so move the others in the list (and
    // what it creates is made from the new prototype already).
    std::vector<GameObject*> targets;
    {
        SpinLockGuard guard(WorldObjectsLock);
        for (GameObject* object : WorldObjects)
        {
            if (object && object->GetArchetypeName() == archetype)
                targets.push_back(object);
        }
    }
    for (GameObject* object : targets)
    {
        {
            SpinLockGuard guard(WorldObjectsLock);
            if (IndexOf(object) < 0)
                continue; // destroyed by an Init before
        }
        RebuildObject(object, archetype);
    }
}

// The fresh clone keeps the object's name, lock, transform and tile, and stands still as the
// object did in the editor.
void GameObjectFactory::RebuildObject(GameObject* object, const std::string& archetype)
{
    GameObject* prototype = FindPrototype(archetype);
    if (!prototype)
        throw GameError("Archetype not found");

    std::string keptName = object->GetName();
    bool keptLocked = object->IsLocked();
    TransformComponent* oldTransform = object->Get<TransformComponent>();
    TransformComponent keptTransform = oldTransform ? *oldTransform : TransformComponent(nullptr);
    bool hadTransform = oldTransform != nullptr;

    GameObject* fresh = GameObject::CloneUnique(prototype);
    if (!FinishClone(fresh))
        return;
    if (TransformComponent* t = fresh->Get<TransformComponent>())
    {
        if (hadTransform)
            t->CopyFrom(keptTransform);
    }
    fresh->SetName(keptName);
    fresh->SetRunning(false);
    fresh->SetLocked(keptLocked);
    // The editor's grid places an object by its tile number: a rebuilt object stays on its tile.
    fresh->SetTile(object->GetTile());
    if (!SwapInWorld(object, fresh))
    {
        // The fresh clone's own Init destroyed the object it was to replace.
        DeferDelete(fresh);
        return;
    }
    // A hook may add or remove hooks: the ones present now are told.
    const auto hooks = ReplacedObjectHooks().hooks;
    for (const auto& entry : hooks)
        entry.second(object, fresh);
    DeferDelete(object);
}

bool GameObjectFactory::SwapInWorld(GameObject* object, GameObject* fresh)
{
    SpinLockGuard guard(WorldObjectsLock);
    const int i = IndexOf(object);
    if (i < 0)
        return false;
    const bool mirrored = OnWalker() && WalkListInStep();
    WorldObjects[static_cast<size_t>(i)] = fresh;
    NoteWorldReshaped();
    if (mirrored)
    {
        if (static_cast<size_t>(i) < WalkList.size())
            WalkList[static_cast<size_t>(i)] = fresh;
        WalkShape = WorldListReshaped.load(std::memory_order_relaxed);
    }
    WorldNames::Replaced(object, fresh);
    return true;
}

bool GameObjectFactory::InWorld(GameObject* object)
{
    SpinLockGuard guard(WorldObjectsLock);
    return IndexOf(object) >= 0;
}

namespace
{
// Under WorldObjectsLock: the walk's copy made equal to the list (in the room it has kept).
void CatchUpWalkList()
{
    const auto& world = GameObjectFactory::WorldObjects;
    WalkList.assign(world.begin(), world.end());
    WalkShape = WorldListReshaped.load(std::memory_order_relaxed);
    WalkListKept = true;
}

// Brings the walk's copy up to the list when the lock is free. When a loading thread holds it,
// a copy still in step is walked as it is (false: the objects that joined since wait); one that
// is not waits for the lock, since objects it holds may have left the list.
bool TryCatchUpWalkList()
{
    std::unique_lock<std::mutex> held(WorldObjectsLock, std::try_to_lock);
    if (held.owns_lock())
    {
        CatchUpWalkList();
        return true;
    }
    if (WalkListKept && WalkShape == WorldListReshaped.load(std::memory_order_relaxed))
        return false;
    held.release();
    SpinLockGuard guard(WorldObjectsLock);
    CatchUpWalkList();
    return true;
}
}

GameObject* GameObjectFactory::UpdateWorld(float step, const std::string& heldBack)
{
    // The walk goes over its own copy of the list (WalkList), which this thread keeps in step
    // with the removals and replacements it makes itself: the loading threads take the list's
    // lock for every object they name, and a frame that waited for one of them (one that had
    // lost its core in the middle, on a busy machine) waited for milliseconds. The copy catches
    // up with the list whenever the lock is free: at the start of the walk and at its end, so
    // that an object joining during the walk is still reached by it (the objects after the walk's
    // place move with a removal, and the place with them).
    if (!OnWalker())
    {
        Walker.store(std::this_thread::get_id(), std::memory_order_relaxed);
        SpinLockGuard guard(WorldObjectsLock);
        CatchUpWalkList();
    }
    else
    {
        TryCatchUpWalkList();
    }
    GameObject* held = nullptr;
    for (WalkCursor = 0;; ++WalkCursor)
    {
        if (WalkShape != WorldListReshaped.load(std::memory_order_relaxed))
        {
            // Another thread took objects out of the list: the copy is made afresh, and the walk
            // goes on from its place.
            SpinLockGuard guard(WorldObjectsLock);
            CatchUpWalkList();
        }
        if (static_cast<size_t>(WalkCursor) >= WalkList.size())
        {
            const size_t known = WalkList.size();
            if (!TryCatchUpWalkList() || WalkList.size() <= known || static_cast<size_t>(WalkCursor) >= WalkList.size())
                break;
        }
        GameObject* object = WalkList[static_cast<size_t>(WalkCursor)];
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
    // The object held back is handed on only while the list still holds it.
    if (held && std::find(WalkList.begin(), WalkList.end(), held) == WalkList.end())
        held = nullptr;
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
