#include "physics/CollisionUpdate.h"

#include <functional>
#include <string>
#include <unordered_set>

#include "core/Component.h"
#include "core/GameObject.h"
#include "physics/ClassNames.h"
#include "physics/ColliderComponent.h"
#include "physics/CollisionListComponent.h"
#include "physics/CollisionObjects.h"

namespace
{
bool CollisionEnabled = false;
bool CollisionAbort = false;
bool PassCompleted = false;

// The object's first component whose class name contains "Behavior", if that one can hear of
// contacts. Some editor components carry the word without being behaviours; then nobody hears.
BehaviorComponent* FirstBehavior(GameObject* object)
{
    for (Component* c : object->GetComponents())
    {
        if (c && c->GetComponentName().find("Behavior") != std::string::npos)
            return dynamic_cast<BehaviorComponent*>(c);
    }
    return nullptr;
}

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
        e.collider = FindCollider(object);
        e.list = dynamic_cast<CollisionListComponent*>(object->GetComponent(ClassNames::CollisionList));
        e.player = object->GetComponent(ClassNames::PlayerBehavior) != nullptr;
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

bool (*CollisionUpdate::DodgeQuery)(Component* dodgeRoll) = nullptr;

namespace
{
bool IsDodging(GameObject* object)
{
    Component* roll = object->GetComponent(ClassNames::DodgeRoll);
    return roll && CollisionUpdate::DodgeQuery && CollisionUpdate::DodgeQuery(roll);
}

// The dodge roll exists and is not dodging.
bool HasIdleDodgeRoll(GameObject* object)
{
    Component* roll = object->GetComponent(ClassNames::DodgeRoll);
    return roll && !(CollisionUpdate::DodgeQuery && CollisionUpdate::DodgeQuery(roll));
}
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

void CollisionUpdate::Update(float dt)
{
    PassCompleted = false;
    if (LevelSwitchInProgress() || !CollisionEnabled)
        return;
    std::vector<GameObject*>* objects = CurrentLevelObjects();
    if (!objects)
        return;
    RunPass(*objects, CurrentLevelObjects, dt);
}

void CollisionUpdate::UpdateObjects(std::vector<GameObject*>& objects, float dt)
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
            const bool playerI = lookupI.player;
            CollisionListComponent* listI = lookupI.list;

            GameObject* J = objects[j];
            const Lookup& lookupJ = lookups.Get(j);
            ColliderComponent* B = lookupJ.collider;
            if (!B)
                continue;
            B->Update(dt);
            const bool playerJ = lookupJ.player;
            CollisionListComponent* listJ = lookupJ.list;

            // Dodge pre-check: a dodging player passes through colliders it may dodge.
            if (playerI && B->GetPlayerCanDodge())
            {
                if (IsDodging(I) && A->GetPlayerCanDodge())
                {
                    B->SetDodged(true);
                    continue;
                }
            }
            else if (playerJ && A->GetPlayerCanDodge() && IsDodging(J) && B->GetPlayerCanDodge())
            {
                A->SetDodged(true);
                continue;
            }

            // Filter.
            if ((listI || listJ) && !CollisionListComponent::MayCollide(I, J, listI, listJ))
                continue;

            // Test (against walls this also pushes the body out).
            if (!A->TestOverlap(B))
                continue;

            // Callbacks: the earlier object of the list hears first.
            if (I->GetName() != "Tracker" && J->GetName() != "Tracker")
            {
                BehaviorComponent* hearerI = FirstBehavior(I);
                if (hearerI)
                    hearerI->OnCollision(J);
                BehaviorComponent* hearerJ = FirstBehavior(J);
                if (hearerJ)
                    hearerJ->OnCollision(I);

                // A level switch or load made by a callback asks for the abort; the old
                // level's list may be gone already, so nothing else is looked at.
                if (CollisionAbort)
                {
                    CollisionAbort = false;
                    return;
                }
                if (hearerI || hearerJ)
                    membership.AfterCallbacks();
            }

            if (I->IsMarkedForDestroy() || J->IsMarkedForDestroy())
                continue;

            // Both colliders stay valid here even when a callback removed them: freeing is
            // deferred to the end of the frame.
            A->contacts.push_back(J);
            B->contacts.push_back(I);

            // Dodge post-check: the player and what it may dodge are never pushed apart.
            if (playerI && B->GetPlayerCanDodge())
            {
                if (HasIdleDodgeRoll(I) && A->GetPlayerCanDodge())
                {
                    B->SetDodged(false);
                    continue;
                }
            }
            else if (playerJ && A->GetPlayerCanDodge() && HasIdleDodgeRoll(J) && B->GetPlayerCanDodge())
            {
                A->SetDodged(false);
                continue;
            }

            if (A->GetColliderType() != ColliderType::Line && B->GetColliderType() != ColliderType::Line)
                A->ResolveCollision(B);
        }
    }
    CollisionAbort = false;
    PassCompleted = true;
}
