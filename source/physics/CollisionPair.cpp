#include "physics/CollisionPair.h"

#include <string>

#include "core/Component.h"
#include "core/GameObject.h"
#include "physics/ColliderComponent.h"
#include "physics/CollisionListComponent.h"
#include "physics/CollisionUpdate.h"

namespace
{
// The dodge roll is a class of the game above physics, known here by the name it registers; made
// once, as a std::string of this length built per lookup would allocate for every pair.
const std::string DodgeRollClassName = "DodgeRollComponent";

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

bool IsDodging(GameObject* object)
{
    Component* roll = object->GetComponent(DodgeRollClassName);
    return roll && CollisionUpdate::DodgeQuery && CollisionUpdate::DodgeQuery(roll);
}

// The dodge roll exists and is not dodging.
bool HasIdleDodgeRoll(GameObject* object)
{
    Component* roll = object->GetComponent(DodgeRollClassName);
    return roll && !(CollisionUpdate::DodgeQuery && CollisionUpdate::DodgeQuery(roll));
}
}

namespace
{
// A pair of a player and a collider that both may dodge: when the player's roll is in the state
// asked for (rollState), the other side is marked dodged (or not), and true.
bool DodgeCheck(const CollisionSide& first, const CollisionSide& second, bool (*rollState)(GameObject*), bool dodged)
{
    ColliderComponent* A = first.collider;
    ColliderComponent* B = second.collider;
    if (first.player && B->GetPlayerCanDodge())
    {
        if (rollState(first.object) && A->GetPlayerCanDodge())
        {
            B->SetDodged(dodged);
            return true;
        }
    }
    else if (second.player && A->GetPlayerCanDodge() && rollState(second.object) && B->GetPlayerCanDodge())
    {
        A->SetDodged(dodged);
        return true;
    }
    return false;
}
}

PairOutcome HandleCollisionPair(const CollisionSide& first, const CollisionSide& second)
{
    GameObject* I = first.object;
    GameObject* J = second.object;
    ColliderComponent* A = first.collider;
    ColliderComponent* B = second.collider;

    // Dodge pre-check: a dodging player passes through colliders it may dodge.
    if (DodgeCheck(first, second, &IsDodging, true))
        return PairOutcome::Quiet;

    // Filter.
    if ((first.list || second.list) && !CollisionListComponent::MayCollide(I, J, first.list, second.list))
        return PairOutcome::Quiet;

    // Test (against walls this also pushes the body out).
    if (!A->TestOverlap(B))
        return PairOutcome::Quiet;

    // Callbacks: the earlier object of the list hears first.
    PairOutcome outcome = PairOutcome::Quiet;
    if (I->GetName() != "Tracker" && J->GetName() != "Tracker")
    {
        BehaviorComponent* hearerI = FirstBehavior(I);
        if (hearerI)
            hearerI->OnCollision(J);
        BehaviorComponent* hearerJ = FirstBehavior(J);
        if (hearerJ)
            hearerJ->OnCollision(I);

        // A level switch or load made by a callback asks for the abort; the old level's list
        // may be gone already, so nothing else is looked at.
        if (CollisionUpdate::IsAbortRequested())
        {
            CollisionUpdate::SetAbort(false);
            return PairOutcome::Abort;
        }
        if (hearerI || hearerJ)
            outcome = PairOutcome::Heard;
    }

    if (I->IsMarkedForDestroy() || J->IsMarkedForDestroy())
        return outcome;

    // Both colliders stay valid here even when a callback removed them: freeing is deferred to
    // the end of the frame.
    A->RecordContact(J);
    B->RecordContact(I);

    // Dodge post-check: the player and what it may dodge are never pushed apart.
    if (DodgeCheck(first, second, &HasIdleDodgeRoll, false))
        return outcome;

    if (A->GetColliderType() != ColliderType::Line && B->GetColliderType() != ColliderType::Line)
        A->ResolveCollision(B);
    return outcome;
}
