/*
 * Tests pairs of colliders for overlap, pushes bodies apart and keeps track of which colliders
 * hold contacts. A pair goes through TestOverlap first; against walls the push happens inside that
 * test, segment by segment, while two circles or two boxes get theirs from ResolveCollision, which
 * HandleCollisionPair calls after the callbacks and the recording of contacts. Recording a contact
 * puts the collider into the shared Holders list, which ClearSwitchedOffContacts works through and
 * empties. The last part registers the types for reflection and gives the kind and the wall
 * segments their JSON forms.
 */
#include "physics/ColliderComponent.h"

#include <algorithm>
#include <string>

#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "physics/BoxColliderComponent.h"
#include "physics/CircleColliderComponent.h"
#include "physics/CollisionObjects.h"
#include "physics/LineColliderComponent.h"
#include "physics/OverlapTests.h"
#include "physics/PhysicsComponent.h"
#include "serialization/PropertyValue.h"

ColliderComponent::ColliderComponent(GameObject* parent, std::string className)
    : Component(parent, std::move(className))
{
    if (parent)
        parent->SetHasCollider(true);
    // Room for the contacts of a busy frame from the start: the list is emptied every frame but
    // keeps its room, and growing it in the middle of play would allocate. A room's wall meets
    // every shot in flight that reaches it, a few dozen under steady fire.
    contacts.reserve(64);
}

namespace
{
// Colliders that the collision pass gave contacts since the last clear.
std::vector<ColliderComponent*> Holders;
}

ColliderComponent::~ColliderComponent()
{
    // Holders keeps plain pointers, so a collider freed while listed has to leave it first;
    // otherwise the next clear would write through a dead pointer.
    if (holdsRecorded)
    {
        auto it = std::find(Holders.begin(), Holders.end(), this);
        // The order of Holders carries no meaning, so the last entry fills the gap instead of
        // everything behind it moving up: taking B out of [A, B, C] leaves [A, C].
        if (it != Holders.end())
        {
            *it = Holders.back();
            Holders.pop_back();
        }
    }
    contacts.clear();
}

void ColliderComponent::NoteHolder()
{
    // The flag stops RecordContact from listing the collider again for each further contact: three
    // contacts in a pass make one entry.
    holdsRecorded = true;
    Holders.push_back(this);
}

void ColliderComponent::ClearSwitchedOffContacts(const std::vector<GameObject*>& objects, float dt)
{
    for (ColliderComponent* c : Holders)
    {
        // Reset ahead of the skips below, so that a holder whose contacts stay can be listed again
        // too. Were it left true after Holders is emptied, RecordContact would never call
        // NoteHolder for this collider again.
        c->holdsRecorded = false;
        GameObject* o = c->GetParent();
        if (!o || o->IsActive() || !o->HasCollider() || c->contacts.empty() || o->GetName() == "Tracker")
            continue;
        // An object may carry several colliders, and only the one that counts for it is cleared,
        // provided the object is in the given list. Both lookups walk a list, so they come after
        // the cheap tests.
        if (FindCollider(o) != c || std::find(objects.begin(), objects.end(), o) == objects.end())
            continue;
        // The update comes before the clear, so it runs with the contacts still in place.
        c->Update(dt);
        c->contacts.clear();
    }
    Holders.clear();
}

void ColliderComponent::AddDependencies()
{
    // The overlap tests and ResolveCollision fetch these two by the same class names through
    // GetDependency.
    AddDependency(TransformComponent::ClassName);
    AddDependency(PhysicsComponent::ClassName);
}

void ColliderComponent::CopyColliderFields(const ColliderComponent& source)
{
    // Only the pointers to the touched objects are copied. A copy that starts with contacts must
    // be listed as a holder as well, or ClearSwitchedOffContacts would not find it.
    contacts = source.contacts;
    if (!contacts.empty())
        NoteHolder();
    // Written straight to the field, so ObjectWatch is not told as it would be by SetColliderType.
    // The shape is left out on purpose of the check in TestOverlap: it belongs to the object's own
    // class, not to the prototype.
    colliderType = source.colliderType;
    isTrigger = source.isTrigger;
    dodged = source.dodged;
    PlayerCanDodge = source.PlayerCanDodge;
}

bool ColliderComponent::TestOverlap(ColliderComponent* other)
{
    if (!other)
        return false;
    // The kind chooses the test. A collider whose kind names another class than its own (or a
    // kind outside the table) answers no overlap instead of being read as the wrong shape.
    if (static_cast<int>(colliderType) != shape || static_cast<int>(other->colliderType) != other->shape)
        return false;
    // These unchecked casts rely on the comparison with shape just above; without it a wrong kind
    // would be read as another class.
    auto circle = [](ColliderComponent* c) { return static_cast<CircleColliderComponent*>(c); };
    auto box = [](ColliderComponent* c) { return static_cast<BoxColliderComponent*>(c); };

    switch (colliderType)
    {
    case ColliderType::Circle:
        switch (other->colliderType)
        {
        case ColliderType::Circle:
            return circle(this)->OverlapsCircle(circle(other));
        case ColliderType::Line:
            return OverlapsCircleLine(other);
        // Box and circle end in the same function whichever comes first: the box is the first
        // argument here and in the mirrored case below.
        case ColliderType::Box:
            return BoxCircleOverlap(box(other), circle(this));
        default:
            return false;
        }
    // A line hands the test to the other collider with itself as the argument, because the two
    // line tests expect the body that may be pushed as this object.
    case ColliderType::Line:
        switch (other->colliderType)
        {
        case ColliderType::Circle:
            return other->OverlapsCircleLine(this);
        case ColliderType::Box:
            return other->OverlapsBoxLine(this);
        default:
            return false;  // walls never meet walls
        }
    case ColliderType::Box:
        switch (other->colliderType)
        {
        case ColliderType::Circle:
            return BoxCircleOverlap(box(this), circle(other));
        case ColliderType::Line:
            return OverlapsBoxLine(other);
        case ColliderType::Box:
            return BoxBoxOverlap(box(this), box(other));
        default:
            return false;
        }
    default:
        return false;
    }
}

bool ColliderComponent::OverlapsBoxLine(ColliderComponent* lineCollider)
{
    auto* box = dynamic_cast<BoxColliderComponent*>(this);
    auto* line = dynamic_cast<LineColliderComponent*>(lineCollider);
    if (!box || !line)
        return false;
    auto* transform = static_cast<TransformComponent*>(box->GetDependency(TransformComponent::ClassName));
    auto* physics = static_cast<PhysicsComponent*>(box->GetDependency(PhysicsComponent::ClassName));
    if (!transform)
        return false;

    const std::vector<lineSegment>& segments = line->GetWorldSegments();
    // The corners are taken once; a push back for one wall does not move them for the next.
    const glm::vec2 p = transform->GetTranslation();
    const glm::vec2& size = box->GetSize();
    // The translation is the box's centre and y grows upwards: centre (10, 4) with size (6, 2)
    // gives corners from (7, 5) at the top left to (13, 3) at the bottom right. Rotation plays no
    // part here.
    const glm::vec2 topLeft(p.x - size.x / 2, p.y + size.y / 2);
    const glm::vec2 topRight(p.x + size.x / 2, p.y + size.y / 2);
    const glm::vec2 bottomLeft(p.x - size.x / 2, p.y - size.y / 2);
    const glm::vec2 bottomRight(p.x + size.x / 2, p.y - size.y / 2);

    bool result = false;
    for (const lineSegment& segment : segments)
    {
        if (!SegmentBoxOverlap(box, segment, topLeft, topRight, bottomLeft, bottomRight))
            continue;
        result = true;
        // A trigger reports the touch without moving anything, so the first touching segment
        // settles the answer. Otherwise the loop goes on, as the box may touch further walls.
        if (box->IsTrigger() || line->IsTrigger())
            return true;
        RestorePreviousPosition(box, physics, transform);
    }
    return result;
}

bool ColliderComponent::OverlapsCircleLine(ColliderComponent* lineCollider)
{
    auto* circle = dynamic_cast<CircleColliderComponent*>(this);
    auto* line = dynamic_cast<LineColliderComponent*>(lineCollider);
    if (!circle || !line)
        return false;
    auto* transform = static_cast<TransformComponent*>(circle->GetDependency(TransformComponent::ClassName));
    auto* physics = static_cast<PhysicsComponent*>(circle->GetDependency(PhysicsComponent::ClassName));

    const std::vector<lineSegment>& segments = line->GetWorldSegments();
    bool result = false;
    for (const lineSegment& segment : segments)
    {
        // The centre is read afresh for each wall, so a push out of one is seen by the next.
        if (!line->OverlapsCircle(circle, segment))
            continue;
        if (circle->IsTrigger() || line->IsTrigger())
            return true;
        PushCircleOutOfSegment(circle, physics, transform, segment);
        // Stays true once set, so the answer means that some wall was touched during the loop,
        // even if the push has since freed the circle.
        result = true;
    }
    return result;
}

// Does not ask whether the two overlap: HandleCollisionPair calls it only after TestOverlap said
// yes and when neither side is a line.
void ColliderComponent::ResolveCollision(ColliderComponent* other)
{
    if (!other)
        return;
    auto* physicsA = static_cast<PhysicsComponent*>(GetDependency(PhysicsComponent::ClassName));
    auto* transformA = static_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    auto* physicsB = static_cast<PhysicsComponent*>(other->GetDependency(PhysicsComponent::ClassName));
    auto* transformB = static_cast<TransformComponent*>(other->GetDependency(TransformComponent::ClassName));

    if (isTrigger || other->isTrigger)
        return;
    GameObject* objectA = GetParent();
    GameObject* objectB = other->GetParent();
    // The dodge mark sits on the collider being dodged, not on the player's, so each check reads
    // the flag of the opposite side. The player is known here by the object name, not by the
    // player flag of CollisionParts.
    if (objectA && objectA->GetName() == "Player" && other->dodged)
        return;
    if (objectB && objectB->GetName() == "Player" && dodged)
        return;

    // Only pairs of one kind are answered; a circle with a box matches neither branch and gets no
    // push from this method.
    if (colliderType == ColliderType::Circle && other->colliderType == ColliderType::Circle)
    {
        auto* circleA = dynamic_cast<CircleColliderComponent*>(this);
        auto* circleB = dynamic_cast<CircleColliderComponent*>(other);
        // The word may stand anywhere in the name, so "EnemyFast" and "BigEnemy" both count. Two
        // such circles are not pushed apart, though their contacts are already recorded; two boxes
        // get no such exception.
        const bool bothEnemies = objectA && objectB && objectA->GetName().find("Enemy") != std::string::npos &&
                                 objectB->GetName().find("Enemy") != std::string::npos;
        if (bothEnemies)
            return;
        // Called in both orders, so each body takes its turn as the first argument. The same holds
        // for boxes below.
        PushCircleOffCircle(circleA, physicsA, transformA, circleB, physicsB, transformB);
        PushCircleOffCircle(circleB, physicsB, transformB, circleA, physicsA, transformA);
    }
    else if (colliderType == ColliderType::Box && other->colliderType == ColliderType::Box)
    {
        auto* boxA = dynamic_cast<BoxColliderComponent*>(this);
        auto* boxB = dynamic_cast<BoxColliderComponent*>(other);
        PushBoxOffBox(boxA, physicsA, transformA, boxB, physicsB, transformB);
        PushBoxOffBox(boxB, physicsB, transformB, boxA, physicsA, transformA);
    }
}

namespace
{
// "ColliderType" is written as its integer value; reading leaves it to the class.
ValueForm WriteColliderType(const rttr::variant& var, JsonValue& out, JsonAllocator& a)
{
    // A box is stored as 2, so renumbering the enum would change the meaning of data already
    // written.
    out.SetInt(static_cast<int>(var.get_value<ColliderType>()));
    return ValueForm::Written;
}

bool ReadColliderType(const rttr::property&, const JsonValue&, Component*, std::string*)
{
    return true;
}

// Line segments: [[x1, y1, x2, y2], ...].
ValueForm WriteLineSegments(const rttr::variant& var, JsonValue& out, JsonAllocator& a)
{
    out.SetArray();
    for (const lineSegment* s : var.get_value<std::vector<lineSegment*>>())
    {
        // Null entries are left out, so the array can be shorter than the list.
        if (!s)
            continue;
        JsonValue inner;
        // One segment that cannot be written fails the whole list, not just its own entry.
        if (!WriteVec4(glm::vec4(s->x1, s->y1, s->x2, s->y2), inner, a))
            return ValueForm::NotFinite;
        out.PushBack(inner, a);
    }
    return ValueForm::Written;
}

bool ReadLineSegments(const rttr::property& property, const JsonValue& value, Component* component, std::string* problem)
{
    // A value that is no array is passed over without a problem report, and the collider keeps its
    // segments.
    if (!value.IsArray())
        return true;
    rttr::instance instance(component);
    std::vector<lineSegment*> list;
    auto discard = [&list]() {
        for (lineSegment* s : list)
            delete s;
    };
    // The new list is built completely before the component is touched. If the third element is
    // malformed, the two segments already made are freed and the old walls stay.
    for (const JsonValue& element : value.GetArray())
    {
        glm::vec4 v(0.0f);
        if (!ReadVec4(element, v))
        {
            discard();
            return FormProblem(problem, PropertyKey(property) + " needs a list of [x1, y1, x2, y2] of numbers");
        }
        list.push_back(new lineSegment{v.x, v.y, v.z, v.w});
    }
    // The collider owns its segments: the ones it held before are freed once the new list is in.
    rttr::variant held = property.get_value(instance);
    // Taken before set_value replaces the list, since afterwards these pointers could no longer be
    // read from the property.
    std::vector<lineSegment*> old;
    if (held.is_type<std::vector<lineSegment*>>())
        old = held.get_value<std::vector<lineSegment*>>();
    // A refused assignment leaves the new segments with this function, so it frees them and not
    // the old ones; the read still counts as done.
    if (!property.set_value(instance, list))
    {
        discard();
        return true;
    }
    for (lineSegment* s : old)
        delete s;
    return true;
}
}

void RegisterColliderComponent()
{
    using namespace rttr;
    registration::enumeration<ColliderType>("ColliderType")(value("Circle", ColliderType::Circle), value("Line", ColliderType::Line),
                                                            value("Box", ColliderType::Box));
    registration::class_<ColliderComponent>("ColliderComponent")
        .constructor<GameObject*, std::string>()(policy::ctor::as_raw_ptr)
        .property("ColliderType", &ColliderComponent::GetColliderType, &ColliderComponent::SetColliderType)
        .property("isTrigger", &ColliderComponent::IsTrigger, &ColliderComponent::SetTrigger)
        .property("PlayerCanDodge", &ColliderComponent::GetPlayerCanDodge, &ColliderComponent::SetPlayerCanDodge);
    // Forms are registered per type, not per property, so the segment form serves a property that
    // another class declares.
    RegisterPropertyForm(type::get<ColliderType>(), {&WriteColliderType, &ReadColliderType});
    RegisterPropertyForm(type::get<std::vector<lineSegment*>>(), {&WriteLineSegments, &ReadLineSegments});
}
