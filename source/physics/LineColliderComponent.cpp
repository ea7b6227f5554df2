/*
 * Keeps a list of wall segments in object-local coordinates and rebuilds a world-space copy of it
 * from the object's translation on each Update. Update has to run after the object moves and
 * before worldSegments is read, or the walls lag behind. OverlapsCircle compares the segment it is
 * given with the circle's world position, so it needs an entry of worldSegments, not of segments.
 */
#include "physics/LineColliderComponent.h"

#include <cmath>

#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "graphics/DebugDraw.h"
#include "graphics/DebugLines.h"
#include "physics/CircleColliderComponent.h"

namespace
{
float Distance(const glm::vec2& a, const glm::vec2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}
}

LineColliderComponent::LineColliderComponent(GameObject* parent) : ColliderComponent(parent, ClassName)
{
    shape = static_cast<int>(ColliderType::Line);
    colliderType = ColliderType::Line;
}

// Clones the segments one by one, because the destructor deletes them: shared pointers would be
// freed twice. transform and position are not copied, so worldSegments keeps the source's places
// until the clone's first Update.
LineColliderComponent::LineColliderComponent(Component* prototype, GameObject* parent)
    : ColliderComponent(parent, ClassName)
{
    shape = static_cast<int>(ColliderType::Line);
    colliderType = ColliderType::Line;
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<LineColliderComponent*>(prototype))
    {
        CopyColliderFields(*source);
        addCount = source->addCount;
        reflect = source->reflect;
        segments.reserve(source->segments.size());
        for (const lineSegment* s : source->segments)
        {
            if (s)
                segments.push_back(new lineSegment(*s));
        }
        worldSegments = source->worldSegments;
    }
}

LineColliderComponent::~LineColliderComponent()
{
    for (lineSegment* s : segments)
        delete s;
    segments.clear();
    worldSegments.clear();
}

void LineColliderComponent::Init()
{
    transform = parent ? parent->Get<TransformComponent>(TransformComponent::ClassName) : nullptr;
}

void LineColliderComponent::Update(float dt)
{
    worldSegments.clear();
    // Looks the transform up when Init has not run or found none; with neither, the last position
    // stays in use.
    TransformComponent* t =
        transform ? transform : static_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    if (t)
        position = t->GetTranslation();
    for (const lineSegment* s : segments)
    {
        if (!s)
            continue;
        worldSegments.push_back(lineSegment{position.x + s->x1, position.y + s->y1, position.x + s->x2, position.y + s->y2});
    }
    if (DebugDrawOn)
        ShowSegments();
}

void LineColliderComponent::ShowEditor()
{
    ShowSegments();
}

// Draws around the position stored by the last Update; before the first one that is the origin.
void LineColliderComponent::ShowSegments()
{
    if (!segmentLines)
        segmentLines = std::make_unique<DebugLines>();
    segmentLines->Clear();
    for (const lineSegment* s : segments)
    {
        if (s)
            segmentLines->AddLine(position + glm::vec2(s->x1, s->y1), position + glm::vec2(s->x2, s->y2));
    }
}

// With three segments and addCount 0, this appends a copy of segment 0 and leaves addCount at 1,
// so the next call copies segment 1. A negative index or a null entry also gives a segment of
// zeros.
void LineColliderComponent::AddSegment()
{
    auto* segment = new lineSegment();
    if (addCount >= 0 && segments.size() > static_cast<size_t>(addCount) && segments[static_cast<size_t>(addCount)])
        *segment = *segments[static_cast<size_t>(addCount)];
    segments.push_back(segment);
    ++addCount;
    ObjectWatch::Changed(parent);
}

bool LineColliderComponent::OverlapsCircle(CircleColliderComponent* circle, const lineSegment& segment)
{
    TransformComponent* t = circle ? circle->GetTransform() : nullptr;
    if (!t)
        return false;
    const glm::vec2 q = t->GetTranslation() + circle->offset;
    const float r = circle->radius;
    const glm::vec2 p1(segment.x1, segment.y1);
    const glm::vec2 p2(segment.x2, segment.y2);

    // Catches a circle that reaches an end point while its foot falls beyond the segment.
    if (Distance(q, p1) <= r || Distance(q, p2) <= r)
        return true;

    const float length = Distance(p2, p1);
    // A segment without length is a point; the end-point test above is all there is to it.
    if (length == 0.0f)
        return false;
    const glm::vec2 d = p2 - p1;
    const float t0 = ((q.x - p1.x) * d.x + (q.y - p1.y) * d.y) / (length * length);
    const glm::vec2 foot(p1.x + t0 * d.x, p1.y + t0 * d.y);
    // Beyond an end the sum grows by twice the overshoot: at length 10, a foot 0.04 past the end
    // gives 10.08 and is accepted, one 0.1 past gives 10.2 and is not.
    const float along = Distance(p1, foot) + Distance(p2, foot);
    // The foot lies on the segment when going to it from both ends adds up to the length.
    if (along >= length - 0.1f && along <= length + 0.1f)
        return Distance(q, foot) <= r;
    return false;
}

void RegisterLineColliderComponent()
{
    using namespace rttr;
    ComponentClass<LineColliderComponent>(LineColliderComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Line Segments", &LineColliderComponent::segments)
        .property("reflect", &LineColliderComponent::GetReflect, &LineColliderComponent::SetReflect);
}
