#pragma once
#include <vector>

#include "core/Component.h"
#include "core/ObjectWatch.h"

class GameObject;

// The shape kind of a collider; it chooses the overlap test.
enum class ColliderType : int
{
    Circle = 0,
    Line = 1,
    Box = 2,
};

// One wall segment: start (x1, y1) to end (x2, y2).
struct lineSegment
{
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
};

// What every collider shape shares: its kind, the trigger and dodge settings and the objects it
// touched in the current collision pass.
class ColliderComponent : public Component
{
public:
    ColliderComponent(GameObject* parent, std::string className);
    ColliderComponent(const ColliderComponent& other) = default;
    ~ColliderComponent() override;

    void AddDependencies() override;

    ColliderType GetColliderType() const { return colliderType; }
    void SetColliderType(ColliderType value)
    {
        colliderType = value;
        ObjectWatch::Changed(parent);
    }
    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool value) { isTrigger = value; }
    bool IsDodged() const { return dodged; }
    void SetDodged(bool value) { dodged = value; }
    bool GetPlayerCanDodge() const { return PlayerCanDodge; }
    void SetPlayerCanDodge(bool value) { PlayerCanDodge = value; }

    // Whether this collider and other touch (dispatch on the two kinds). Against a line collider
    // the test also pushes the other body out of the walls, unless a trigger is involved.
    bool TestOverlap(ColliderComponent* other);
    // The response to a reported pair without a line collider.
    void ResolveCollision(ColliderComponent* other);
    // This collider (a box) against a line collider; pushes the box back on every touching wall.
    bool OverlapsBoxLine(ColliderComponent* line);
    // This collider (a circle) against a line collider; pushes the circle out of every wall hit.
    bool OverlapsCircleLine(ColliderComponent* line);

    // Appends a contact found by the collision pass and remembers that this collider holds some.
    void RecordContact(GameObject* other)
    {
        contacts.push_back(other);
        if (!holdsRecorded)
            NoteHolder();
    }
    // Empties the contacts that the last passes gave to colliders of switched-off objects of the
    // list (the clear's walk skips those objects), then forgets every holder.
    static void ClearSwitchedOffContacts(const std::vector<GameObject*>& objects, float dt);

    // The shape this object's class really is; no shape for the base class.
    ColliderType GetShape() const { return static_cast<ColliderType>(shape); }

    std::vector<GameObject*> contacts;
    ColliderType colliderType = ColliderType::Circle;
    bool isTrigger = false;
    bool dodged = false;
    bool PlayerCanDodge = false;

    RTTR_ENABLE(Component)

protected:
    // The kind this object's class really is, set by each shape's constructor; the base class
    // alone is no shape. The tests trust colliderType only when it agrees.
    int shape = -1;

    bool holdsRecorded = false;
    void NoteHolder();

    // Copies the collider settings (contacts, kind, trigger, dodge marks) of a prototype.
    void CopyColliderFields(const ColliderComponent& source);
};

void RegisterColliderComponent();
