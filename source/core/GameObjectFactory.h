#pragma once
#include <chrono>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/System.h"

class Component;
class GameObject;

// Makes, finds, updates and destroys game objects. All of its state is class-wide.
class GameObjectFactory : public System
{
public:
    GameObjectFactory();
    ~GameObjectFactory() override;
    // One step of the world: the single object in single-object mode, otherwise every world
    // object (UpdateWorld); a zero time step while the game is paused. The game's frame adds
    // its own passes around it (the program shell's WorldUpdate).
    void Update(float dt) override;

    // Updates every world object once, in list order, following removals and additions made
    // during the walk (an object appended meanwhile is updated in the same walk). Objects named
    // heldBack (when not empty) are left out; the last of them met is returned, else null (also
    // when it left the list during the walk). The walk never waits for a loading thread that
    // holds the list's lock, unless that thread took objects out of the list: it walks the
    // objects it knew, and those that joined meanwhile are updated from the next frame that
    // finds the lock free.
    static GameObject* UpdateWorld(float step, const std::string& heldBack);
    // In single-object mode updates only the single object (when there is one) and returns true;
    // otherwise does nothing and returns false.
    static bool UpdateSingleObject(float step);
    // Whether the object is in the world list (by identity).
    static bool InWorld(GameObject* object);

    static GameObject* CreateObject(std::string archetype, bool uniqueName = true, bool deferred = false);
    static GameObject* CreateDetachedObject(std::string archetype, bool uniqueName = true);
    static GameObject* CreateNumberedObject(const std::string& archetype);
    static GameObject* CreateNumberedDetachedObject(const std::string& archetype);
    static GameObject* CreateTileObject(std::string name, bool uniqueName);
    static GameObject* NewObject(std::string name, bool uniqueName);
    static GameObject* AddObject(GameObject* object);

    static GameObject* FindObject(const std::string& objName);
    // The same for callers that look the same name up every frame: hint is the object found
    // last time with its place in the list, and is answered again, without a walk over the
    // list, while it still stands there under that name as the only world object of that name;
    // otherwise the list is walked and hint set to what was found (null for none). The hinted
    // object is only compared as a pointer until it is found in the list: it may have been freed.
    struct FindHint
    {
        GameObject* object = nullptr;
        size_t index = 0;
    };
    static GameObject* FindObject(const std::string& objName, FindHint& hint);
    // Whether a world object has that name, without a walk over the list.
    static bool NameTaken(const std::string& objName);
    // The unique name for a new object called base against the world list: by the clone rule
    // (wholeNumber) or by the named-constructor rule.
    static std::string UniqueName(const std::string& base, bool wholeNumber);
    // Keeps the name count right when a world object is renamed (GameObject::SetName).
    static void NoteRenamed(GameObject* object, const std::string& old);
    static GameObject* FindLastObject(const std::string& objName);
    static GameObject* FindObjectByArchetype(const std::string& archetype);
    static GameObject* FindPrototype(const std::string& archetype);
    // The archetype's prototype, read from its file (and initialised) when it is not kept yet;
    // no object is made. Null when the archetype cannot be had.
    static GameObject* LoadPrototype(const std::string& archetype);
    // Reads one entry of the world list under its lock (a loading thread may extend the list
    // meanwhile); false past the end. Walks that change objects use it so that no lock is held
    // while an object is touched.
    static bool WorldObjectAt(size_t index, GameObject*& object);

    // Takes the first world object of that name out of the world list (not deleted).
    static void RemoveObject(const std::string& objName);
    // The same for this very object (names repeat; removal works on the object itself).
    static void RemoveObject(GameObject* object);
    // Takes the first world object of that name out of the world list and frees it at the end of
    // the frame. Names repeat and a level lists its objects as well: game code destroys an
    // object through the pointer form (or MarkForDestroy), never by name.
    static void DestroyObject(std::string objName);
    static void DestroyObject(GameObject* object);
    static void DeleteObject(GameObject* object);
    static void DestroyMarkedObjects();

    // Components and objects taken out during a frame are freed here at its end, never while a
    // pass may still hold them.
    static void DeferDelete(Component* component);
    static void DeferDelete(GameObject* object);
    static void FlushDeferredDeletes();

    // The deferred-sprite queue: components (sprites) built on a loading thread whose set-up
    // needs the main thread. ProcessDeferredSprites runs FinishOnMainThread on the oldest of
    // them, at most MaxSpritesPerFrame, and stops once SpriteTimePerFrame is spent (after one
    // sprite at least): a frame is only a few dozen microseconds of world update, and a level's
    // worth of sprites at once held it for many times that. FinishDeferredSprites sets up every
    // sprite that is handed over, for a level switch (behind the black screen).
    static void ProcessDeferredSprites();
    static void FinishDeferredSprites();
    static constexpr size_t MaxSpritesPerFrame = 1001;
    static constexpr std::chrono::microseconds SpriteTimePerFrame{30};
    // How many a frame takes out of the queue at a time while its time lasts.
    static constexpr size_t SpritesTakenAtOnce = 32;
    // Changes an object's deferred flag under the deferred-sprite queue's lock: the main thread
    // reads the flags of the queued sprites' objects while it picks its batch, and a loading
    // thread hands its objects over by clearing them.
    static void SetObjectDeferred(GameObject* object, bool value);
    static void QueueDeferredSprite(Component* sprite);
    // A sprite destroyed before the main thread set it up leaves the queue.
    static void ForgetDeferredSprite(Component* sprite);
    // While a loading thread builds a level, the sprites it queues gather in a list of its own
    // (no lock) instead of the shared queue: the main thread would leave them waiting anyway
    // until the level is handed over, and a room's thousand sprites queued one by one under the
    // shared lock had fourteen loaders and the frame taking turns at it. The gathered sprites join
    // the queue in one step (JoinGatheredSprites, under DeferredSpritesLock, as the level's
    // objects are handed over), and whatever is still gathered when the scope ends joins it then.
    // A sprite destroyed meanwhile, or whose object is given to the end-of-frame deletion, leaves
    // the list. The objects must stay the thread's own until they join. A gathering made inside
    // another one gathers for itself until it ends.
    class SpriteGathering
    {
    public:
        SpriteGathering();
        ~SpriteGathering();
        SpriteGathering(const SpriteGathering&) = delete;
        SpriteGathering& operator=(const SpriteGathering&) = delete;

    private:
        // In the order they were queued; null where one left.
        std::vector<Component*> sprites;
        // Where each sprite stands, made when the first one leaves: a level that fails hands
        // thousands of objects to the deletion, and a search for each would cost their square.
        std::unordered_map<const Component*, size_t> places;
        bool placed = false;
        SpriteGathering* outer = nullptr;
        friend class GameObjectFactory;
    };
    // Appends this thread's gathered sprites to the queue; the caller holds DeferredSpritesLock.
    static void JoinGatheredSprites();

    // Frees every world object, prototype (retired ones too) and pending deletion and empties
    // the deferred-sprite queue: the end of the program, and a clean start in tests. No
    // loading thread may be running.
    static void ReleaseAll();

    static void EnterSingleObjectMode(GameObject* object);
    static bool ReloadPrototype(std::string archetype);
    static void RefreshArchetypeObjects(std::string archetype);

    static std::vector<GameObject*> Prototypes;
    static std::vector<GameObject*> WorldObjects;
    // Oldest first. A deque: a frame takes its handful from the front and puts back what its time
    // did not reach, and neither moves the thousands waiting behind them.
    static std::deque<Component*> DeferredSprites;
    static bool SingleObjectMode;
    static GameObject* SingleObject;
    // Numbered objects are made on loading threads and on the main thread at once.
    static std::atomic<uint32_t> ObjectCounter;

    // Told when RefreshArchetypeObjects replaced an object by a fresh clone (old, fresh), so that
    // the current level's list and the editor's handle can follow; the old object is freed at
    // the end of the frame. Hooks are told in the order they were added. Main thread only.
    using ObjectReplacedHook = std::function<void(GameObject* old, GameObject* fresh)>;
    // Returns the handle that removes the hook again.
    static int AddObjectReplacedHook(ObjectReplacedHook hook);
    static void RemoveObjectReplacedHook(int handle);
    // Archetype files are read through the ArchetypeSource service (core/CoreServices.h).

private:
    static GameObject* StorePrototype(GameObject* prototype, bool initialise);
    static GameObject* PrototypeFor(const std::string& archetype, bool uniqueName, bool deferred, bool initialise);
    // Builds the update list and runs Init; a clone whose Init throws is reported and freed.
    static bool FinishClone(GameObject* clone);
    // The steps of RefreshArchetypeObjects: one object rebuilt from its archetype's prototype,
    // and the fresh clone put in its place in the world.
    static void RebuildObject(GameObject* object, const std::string& archetype);
    static bool SwapInWorld(GameObject* object, GameObject* fresh);
    static void RemovePrototypeFromRenderLists(GameObject* prototype);
    // Takes a sprite out of this thread's gathering; false when it was not gathered here.
    static bool UngatherSprite(const Component* sprite);
    // The same for every component of an object.
    static void UngatherSpritesOf(const GameObject* object);
    static thread_local SpriteGathering* Gathering;
};
