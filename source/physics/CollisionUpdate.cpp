#include "physics/CollisionUpdate.h"

#include <functional>
#include <string>
#include <unordered_set>

#include "core/Component.h"
#include "core/GameObject.h"
#include "physics/BroadPhasePass.h"
#include "physics/ColliderComponent.h"
#include "physics/CollisionListComponent.h"
#include "physics/CollisionObjects.h"
#include "physics/CollisionPair.h"

namespace
{
bool CollisionEnabled = false;
bool CollisionAbort = false;
bool PassCompleted = false;

// Keeps track of which objects have left the live list during a pass. The list is looked at
// again only after behaviour callbacks ran, the only code that can change it mid-pass. It is
// asked for afresh each time: a callback may even have replaced the current level, and then no
// object of the old list takes part any more.
class Membership
{
public:
    using Source = std::function<std::vector<GameObject*>*()>;

    explicit Membership(const std::vector<GameObject*>& start, Source source)
        : source(std::move(source)), seen(start)
    {
    }

    void AfterCallbacks()
    {
        ++epoch;
        const std::vector<GameObject*>* live = source();
        if (live && *live == seen)
            return;
        changed = true;
        seen = live ? *live : std::vector<GameObject*>();
        members.clear();
        members.insert(seen.begin(), seen.end());
    }

    bool Listed(GameObject* object) const { return !changed || members.count(object) != 0; }
    // Counts the callback rounds so far; objects need looking at again only when it moved.
    unsigned long Epoch() const { return epoch; }

private:
    Source source;
    std::vector<GameObject*> seen;
    std::unordered_set<GameObject*> members;
    bool changed = false;
    unsigned long epoch = 0;
};

// What the pass looks up of one object of its copy. Only a behaviour callback can change an
// object's flags or components during the pass, so nothing is looked at again until one ran.
// Then the flags are read again, and the lookups by class name are made again only when the
// object's component list changed: a component taken out is freed only at the end of the frame,
// so no new one can take its address, and an unchanged list means unchanged answers.
struct Lookup
{
    unsigned long epoch = ~0ul;  // the callback round the entry was last checked in
    bool takesPart = false;      // the flag tests, as of that round
    bool filled = false;
    std::vector<Component*> components;
    ColliderComponent* collider = nullptr;
    CollisionListComponent* list = nullptr;
    bool player = false;
};

class Lookups
{
public:
    Lookups(const std::vector<GameObject*>& objects, const Membership& membership)
        : objects(objects), membership(membership), entries(objects.size())
    {
    }

    // The object's collider when it takes part in pairs now, else null.
    ColliderComponent* Participant(size_t index) { return Get(index).collider; }
    const Lookup& Get(size_t index)
    {
        static const Lookup none;
        Lookup& e = entries[index];
        if (e.epoch == membership.Epoch())
            return e.takesPart ? e : none;
        e.epoch = membership.Epoch();
        GameObject* object = objects[index];
        e.takesPart = MayTakePart(object);
        if (!e.takesPart)
            return none;
        const std::vector<Component*>& now = object->GetComponents();
        if (e.filled && e.components == now)
            return e;
        e.filled = true;
        e.components = now;
        const CollisionParts parts = FindCollisionParts(object);
        e.collider = parts.collider;
        e.list = parts.list;
        e.player = parts.player;
        return e;
    }

    // The first index from `from` on whose object passes the flag tests (count when none). The
    // walk steps over switched-off objects (pools) through this table instead of one by one.
    size_t Next(size_t from)
    {
        if (nextEpoch != membership.Epoch())
        {
            nextEpoch = membership.Epoch();
            next.resize(objects.size() + 1);
            next[objects.size()] = objects.size();
            for (size_t k = objects.size(); k-- > 0;)
                next[k] = MayTakePart(objects[k]) ? k : next[k + 1];
        }
        return from < next.size() ? next[from] : objects.size();
    }

private:
    bool MayTakePart(GameObject* object) const
    {
        return object && object->IsActive() && !object->IsMarkedForDestroy() && object->HasCollider() &&
               membership.Listed(object);
    }

    const std::vector<GameObject*>& objects;
    const Membership& membership;
    std::vector<Lookup> entries;
    std::vector<size_t> next;
    unsigned long nextEpoch = ~0ul;
};
}


CollisionUpdate::CollisionUpdate()
{
    CollisionEnabled = false;
    CollisionAbort = false;
}

void CollisionUpdate::SetEnabled(bool value)
{
    CollisionEnabled = value;
}

bool CollisionUpdate::IsEnabled()
{
    return CollisionEnabled;
}

void CollisionUpdate::SetAbort(bool value)
{
    CollisionAbort = value;
}

bool CollisionUpdate::IsAbortRequested()
{
    return CollisionAbort;
}

bool CollisionUpdate::LastPassCompleted()
{
    return PassCompleted;
}

namespace
{
std::vector<GameObject*>* CurrentLevelSource(void*)
{
    return CurrentLevelObjects();
}

std::vector<GameObject*>* SameListSource(void* list)
{
    return static_cast<std::vector<GameObject*>*>(list);
}

BroadPhasePass& Pass()
{
    static BroadPhasePass pass;
    return pass;
}
}

void CollisionUpdate::Update(float dt)
{
    PassCompleted = false;
    if (LevelSwitchInProgress() || !CollisionEnabled)
        return;
    std::vector<GameObject*>* objects = CurrentLevelObjects();
    if (!objects)
        return;
    CollisionAbort = false;
    PassCompleted = Pass().Run(*objects, &CurrentLevelSource, nullptr, dt);
    CollisionAbort = false;
}

void CollisionUpdate::UpdateObjects(std::vector<GameObject*>& objects, float dt)
{
    PassCompleted = false;
    if (LevelSwitchInProgress() || !CollisionEnabled)
        return;
    CollisionAbort = false;
    PassCompleted = Pass().Run(objects, &SameListSource, &objects, dt);
    CollisionAbort = false;
}

void CollisionUpdate::UpdateObjectsAllPairs(std::vector<GameObject*>& objects, float dt)
{
    PassCompleted = false;
    if (LevelSwitchInProgress() || !CollisionEnabled)
        return;
    RunPass(objects, [&objects]() { return &objects; }, dt);
}

void CollisionUpdate::RunPass(const std::vector<GameObject*>& live,
                              const std::function<std::vector<GameObject*>*()>& source, float dt)
{
    // An abort ends the pass during which it was asked for. One asked for between passes has
    // nothing left to cut short: this pass works on the list as it stands now.
    CollisionAbort = false;

    const std::vector<GameObject*> objects = live;
    Membership membership(objects, source);
    Lookups lookups(objects, membership);
    const size_t count = objects.size();

    for (size_t i = lookups.Next(0); i < count; i = lookups.Next(i + 1))
    {
        GameObject* I = objects[i];
        ColliderComponent* A = lookups.Participant(i);
        if (!A)
            continue;
        A->Update(dt);

        for (size_t j = lookups.Next(i + 1); j < count; j = lookups.Next(j + 1))
        {
            // A callback of an earlier pair may have switched I off, taken it out of the list
            // or taken its collider away: then it takes part in no further pair.
            const Lookup& lookupI = lookups.Get(i);
            if (!lookupI.collider)
                break;
            if (lookupI.collider != A)
            {
                A = lookupI.collider;
                A->Update(dt);
            }
            GameObject* J = objects[j];
            const Lookup& lookupJ = lookups.Get(j);
            ColliderComponent* B = lookupJ.collider;
            if (!B)
                continue;
            B->Update(dt);
            const PairOutcome outcome = HandleCollisionPair(CollisionSide{I, A, lookupI.list, lookupI.player},
                                                            CollisionSide{J, B, lookupJ.list, lookupJ.player});
            if (outcome == PairOutcome::Abort)
                return;
            if (outcome == PairOutcome::Heard)
                membership.AfterCallbacks();
        }
    }
    CollisionAbort = false;
    PassCompleted = true;
}
