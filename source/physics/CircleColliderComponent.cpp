/*
 * Implements a circle collider that tests itself against other circles and can draw its outline
 * for debugging. Init caches the object's transform, and both the overlap test and the drawing
 * reach it through GetTransform. The centre is worked out from the transform on each call, so
 * movement needs no update here.
 */
#include "physics/CircleColliderComponent.h"

#include <cmath>

#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "graphics/DebugCircle.h"
#include "graphics/DebugDraw.h"

CircleColliderComponent::CircleColliderComponent(GameObject* parent)
    : ColliderComponent(parent, ClassName)
{
    shape = static_cast<int>(ColliderType::Circle);
    colliderType = ColliderType::Circle;
}

CircleColliderComponent::CircleColliderComponent(Component* prototype, GameObject* parent)
    : ColliderComponent(parent, ClassName)
{
    shape = static_cast<int>(ColliderType::Circle);
    Component::operator=(*prototype);
    // The cached transform is not copied: it belongs to the prototype's object, and this one stays
    // null until Init.
    if (auto* source = dynamic_cast<CircleColliderComponent*>(prototype))
    {
        CopyColliderFields(*source);
        radius = source->radius;
        offset = source->offset;
        reflect = source->reflect;
    }
}

CircleColliderComponent::~CircleColliderComponent() = default;

void CircleColliderComponent::Update(float dt)
{
    if (!DebugDrawOn)
        return;
    TransformComponent* t = GetTransform();
    if (!t)
        return;
    if (!outline)
        outline = std::make_unique<DebugCircle>();
    const glm::vec2 centre = t->GetTranslation() + offset;
    outline->SetCircle(centre.x, centre.y, radius);
}

void CircleColliderComponent::Init()
{
    // Without a parent the cache is null, and GetTransform asks for the linked dependency on each
    // call.
    transform = parent ? parent->Get<TransformComponent>(TransformComponent::ClassName) : nullptr;
}

TransformComponent* CircleColliderComponent::GetTransform() const
{
    // The cached pointer is returned unchecked, so it must stay valid while this collider is in
    // use.
    if (transform)
        return transform;
    return static_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
}

bool CircleColliderComponent::OverlapsCircle(CircleColliderComponent* other)
{
    TransformComponent* mine = GetTransform();
    TransformComponent* theirs = other ? other->GetTransform() : nullptr;
    // A null other or a missing transform on either side counts as no overlap.
    if (!mine || !theirs)
        return false;
    const glm::vec2 a = mine->GetTranslation() + offset;
    const glm::vec2 b = theirs->GetTranslation() + other->offset;
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    // With centres 3 apart in x and 4 in y the distance is 5, so radii 2 and 3 just touch and give
    // true.
    return std::sqrt(dx * dx + dy * dy) <= radius + other->radius;
}

void RegisterCircleColliderComponent()
{
    using namespace rttr;
    ComponentClass<CircleColliderComponent>(CircleColliderComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("radius", &CircleColliderComponent::GetRadius, &CircleColliderComponent::SetRadius)
        .property("offset", &CircleColliderComponent::GetOffset, &CircleColliderComponent::SetOffset)
        .property("reflect", &CircleColliderComponent::GetReflect, &CircleColliderComponent::SetReflect);
}
