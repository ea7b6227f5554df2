#pragma once
#include <functional>
#include <vector>

#include "core/System.h"

class Component;
class GameObject;

// The sixth system: the collision pass. Tests every pair of colliders of the current level
// once, tells both objects' first behaviours of each contact, records the contact on both
// colliders and pushes bodies apart.
class CollisionUpdate : public System
{
public:
    CollisionUpdate();
    ~CollisionUpdate() override = default;

    // The pass over the current level's objects, while enabled, no level switch is pending and
    // a level is current.
    void Update(float dt) override;
    // The same pass over the given objects (the current level's list, or any other), under the
    // same switches. The list is read through a copy; objects that leave it during the pass take
    // part in no further pair. Candidate pairs come from a grid of the active colliders.
    static void UpdateObjects(std::vector<GameObject*>& objects, float dt);
    // The same pass testing every pair of the list one by one: the plain form the grid must
    // agree with, contact for contact.
    static void UpdateObjectsAllPairs(std::vector<GameObject*>& objects, float dt);

    static void SetEnabled(bool value);
    static bool IsEnabled();
    // Ends the running pass at its next reported contact (after that contact's callbacks). A
    // request made while no pass runs is dropped when the next pass starts.
    static void SetAbort(bool value);
    static bool IsAbortRequested();
    // Whether the latest pass asked for (by Update or UpdateObjects) ran to its end: false after
    // one that was switched off, held by a pending level switch, had no level, or was aborted.
    static bool LastPassCompleted();

private:
    // The all-pairs pass over a copy of live; source gives the list as it stands after a callback (null
    // when there is none any more).
    static void RunPass(const std::vector<GameObject*>& live, const std::function<std::vector<GameObject*>*()>& source,
                        float dt);
};
