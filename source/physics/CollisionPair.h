#pragma once

class ColliderComponent;
class CollisionListComponent;
class GameObject;

// One side of a pair of the collision pass: the object, the collider that counts for it and
// what the pair steps look up of it.
struct CollisionSide
{
    GameObject* object = nullptr;
    ColliderComponent* collider = nullptr;
    CollisionListComponent* list = nullptr;
    bool player = false;
};

enum class PairOutcome
{
    Quiet,  // handled; no behaviour heard of it
    Heard,  // a behaviour heard of a contact, and may have changed anything
    Abort,  // a callback asked to end the pass
};

// Everything the pass does for one pair, first before second in the level list: the dodge
// checks, the filter, the test, the callbacks, the abort, the record and the response.
PairOutcome HandleCollisionPair(const CollisionSide& first, const CollisionSide& second);
