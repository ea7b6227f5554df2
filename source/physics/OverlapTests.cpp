/*
 * Decides whether shapes touch, and moves or turns a body in response. The tests only read, while
 * a response writes one body's translation or velocity, and returns false with nothing written
 * when that body is static or a participant it checks for is missing. The responses do not test
 * for contact themselves, so the caller must have found it first. RestorePreviousPosition and
 * PushBoxOffBox also rely on the position PhysicsComponent::Update stored before its step.
 */
#include "physics/OverlapTests.h"

#include <cmath>

#include "core/TransformComponent.h"
#include "physics/BoxColliderComponent.h"
#include "physics/CircleColliderComponent.h"
#include "physics/PhysicsComponent.h"

namespace
{
float Length(const glm::vec2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float Cross(const glm::vec2& a, const glm::vec2& b)
{
    return a.x * b.y - a.y * b.x;
}

float Dot(const glm::vec2& a, const glm::vec2& b)
{
    return a.x * b.x + a.y * b.y;
}

TransformComponent* TransformOf(ColliderComponent* collider)
{
    return collider ? static_cast<TransformComponent*>(collider->GetDependency(TransformComponent::ClassName))
                    : nullptr;
}

// The box extent the box-circle test uses: the size scaled by 1.91 in double, then halved.
float HalfExtent(float size)
{
    return static_cast<float>(static_cast<double>(size) * 1.91) * 0.5f;
}
}

bool BoxCircleOverlap(BoxColliderComponent* box, CircleColliderComponent* circle)
{
    TransformComponent* boxTransform = TransformOf(box);
    TransformComponent* circleTransform = circle ? circle->GetTransform() : nullptr;
    if (!boxTransform || !circleTransform)
        return false;
    const float hx = HalfExtent(box->size.x);
    const float hy = HalfExtent(box->size.y);
    const glm::vec2& b = boxTransform->GetTranslation();
    const glm::vec2& c = circleTransform->GetTranslation();
    const float r = circle->radius;
    const float dx = std::fabs(c.x - b.x);
    const float dy = std::fabs(c.y - b.y);
    if (dx > r + hx || dy > r + hy)
        return false;
    // Both axes are within reach here, so a centre level with the box on either axis touches it;
    // only a centre diagonal to a corner needs the distance test.
    if (dx <= hx || dy <= hy)
        return true;
    // With a box of size 10 by 10 the half extents are 9.55. A circle of radius 5 at dx = dy =
    // 13.55 is within the 14.55 limit, but lies 4 and 4 from the corner: 32 > 25, no contact.
    const float cx = dx - hx;
    const float cy = dy - hy;
    return cx * cx + cy * cy <= r * r;
}

bool BoxBoxOverlap(BoxColliderComponent* a, BoxColliderComponent* b)
{
    TransformComponent* ta = TransformOf(a);
    TransformComponent* tb = TransformOf(b);
    if (!ta || !tb)
        return false;
    const glm::vec2& pa = ta->GetTranslation();
    const glm::vec2& pb = tb->GetTranslation();
    // The comparisons are strict: a box 4 wide at x = 0 and another at x = 4 give 4 < 4, so they
    // do not overlap.
    return pa.x < pb.x + b->size.x && pb.x < pa.x + a->size.x && pa.y < pb.y + b->size.y && pb.y < pa.y + a->size.y;
}

// Solves p1 + t * r = p + u * s; the lines meet within both pieces when t and u are both in 0..1.
// For (0,0)-(4,4) against (0,4)-(4,0), d is -32 and both cross products are -16, so t = u = 0.5. A
// zero d means parallel, collinear or without length, and must be ruled out before the division.
bool SegmentsIntersect(const lineSegment& segment, const glm::vec2& p, const glm::vec2& q)
{
    const glm::vec2 p1(segment.x1, segment.y1);
    const glm::vec2 r(segment.x2 - segment.x1, segment.y2 - segment.y1);
    const glm::vec2 s = q - p;
    const float d = Cross(r, s);
    if (d == 0.0f)
        return false;
    const glm::vec2 w = p - p1;
    const float t = Cross(w, s) / d;
    const float u = Cross(w, r) / d;
    return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
}

// Tests the four edges only, so a segment wholly inside the box gives false. One lying along an
// edge is parallel to it and counts only if it reaches a corner, through the edge that meets it
// there.
bool SegmentBoxOverlap(BoxColliderComponent* box, const lineSegment& segment, const glm::vec2& topLeft,
                       const glm::vec2& topRight, const glm::vec2& bottomLeft, const glm::vec2& bottomRight)
{
    return SegmentsIntersect(segment, topLeft, bottomLeft) || SegmentsIntersect(segment, topRight, bottomRight) ||
           SegmentsIntersect(segment, topLeft, topRight) || SegmentsIntersect(segment, bottomLeft, bottomRight);
}

// Undoes the last step's movement but leaves the velocity as it is.
bool RestorePreviousPosition(BoxColliderComponent* box, PhysicsComponent* physics, TransformComponent* transform)
{
    if (!physics || !transform)
        return false;
    if (physics->GetStatic() != 0)
        return false;
    transform->SetTranslation(physics->GetPreviousPosition());
    return true;
}

// Puts the centre one radius from the closest point, on the side it is already on. For the segment
// (0,0)-(10,0) and a circle of radius 5 at (4,2), the foot is (4,0), the distance 2, and the
// centre moves 3 to (4,5). A circle farther off than its radius would be pulled in.
bool PushCircleOutOfSegment(CircleColliderComponent* circle, PhysicsComponent* physics, TransformComponent* transform,
                            const lineSegment& segment)
{
    if (!circle || !physics || !transform)
        return false;
    if (physics->GetStatic() != 0)
        return false;
    const glm::vec2 q = transform->GetTranslation() + circle->offset;
    const glm::vec2 p1(segment.x1, segment.y1);
    const glm::vec2 p2(segment.x2, segment.y2);
    const glm::vec2 d = p2 - p1;
    const float lengthSquared = Dot(d, d);

    glm::vec2 closest = p1;
    // A segment without length is a point: its closest point is that point (the foot of the
    // perpendicular would be 0/0).
    if (lengthSquared != 0.0f)
    {
        const float t = Dot(q - p1, d) / lengthSquared;
        const glm::vec2 foot(p1.x + t * d.x, p1.y + t * d.y);
        // A positive product means the foot lies beyond that end, so the end itself is closest.
        if (Dot(p1 - p2, foot - p1) > 0.0f)
            closest = p1;
        else if (Dot(foot - p2, p2 - p1) > 0.0f)
            closest = p2;
        else
            closest = foot;
    }
    const glm::vec2 away = q - closest;
    const float m = Length(away);
    // With the centre exactly on the segment there is no direction to push in: away is zero, and
    // the circle stays put.
    const float mm = (m == 0.0f) ? 1.0f : m;
    const glm::vec2 centre = q + (away / mm) * (circle->radius - mm);
    transform->SetTranslation(centre - circle->offset);
    return true;
}

// Moves a by the whole overlap and leaves b in place. With b at (0,0), a at (3,0) and radii 4 and
// 2, a goes to (6,0). Equal centres give no direction, so a stays there.
bool PushCircleOffCircle(CircleColliderComponent* a, PhysicsComponent* physicsA, TransformComponent* transformA,
                         CircleColliderComponent* b, PhysicsComponent* physicsB, TransformComponent* transformB)
{
    if (!a || !physicsA || !transformA || !b || !physicsB || !transformB)
        return false;
    if (physicsA->GetStatic() != 0)
        return false;
    const glm::vec2 ca = transformA->GetTranslation() + a->offset;
    const glm::vec2 cb = transformB->GetTranslation() + b->offset;
    const glm::vec2 d = ca - cb;
    float l = Length(d);
    if (l == 0.0f)
        l = 1.0f;
    const glm::vec2 moved = cb + (d / l) * (a->radius + b->radius);
    transformA->SetTranslation(moved - a->offset);
    return true;
}

// Changes A's velocity only, never its position, and returns true even when no edge was crossed.
// The edges are measured from positions taken as box centres.
bool PushBoxOffBox(BoxColliderComponent* a, PhysicsComponent* physicsA, TransformComponent* transformA,
                   BoxColliderComponent* b, PhysicsComponent* physicsB, TransformComponent* transformB)
{
    if (!a || !physicsA || !transformA || !b || !transformB)
        return false;
    if (physicsA->GetStatic() != 0)
        return false;
    const glm::vec2& p = transformA->GetTranslation();
    const glm::vec2& prev = physicsA->GetPreviousPosition();
    const float w = a->size.x;
    const float h = a->size.y;
    const float left = p.x - w / 2;
    const float right = left + w;
    const float top = p.y + h / 2;
    const float bottom = top - h;
    const float prevLeft = prev.x - w / 2;
    const float prevRight = prevLeft + w;
    const float prevTop = prev.y + h / 2;
    const float prevBottom = prevTop - h;
    const glm::vec2& q = transformB->GetTranslation();
    const float bLeft = q.x - b->size.x / 2;
    const float bRight = q.x + b->size.x / 2;
    const float bTop = q.y + b->size.y / 2;
    const float bBottom = q.y - b->size.y / 2;

    // A velocity component turns round only when this step carried A across the facing edge
    // of B on that axis: it was clear of the edge before the step and reaches it now.
    glm::vec2 velocity = physicsA->GetVelocity();
    // With B's left edge at 8, A's right edge going from 7 to 8.5 turns the x velocity round. Had
    // it started at 8 or beyond, it would not, so a lasting overlap does not flip the velocity
    // again each step.
    const bool fromLeft = bLeft > prevRight && right >= bLeft;
    const bool fromRight = prevLeft > bRight && bRight >= left;
    const bool fromAbove = prevBottom > bTop && bTop >= bottom;
    const bool fromBelow = bBottom > prevTop && top >= bBottom;
    if (fromLeft || fromRight)
        velocity.x = -velocity.x;
    if (fromAbove || fromBelow)
        velocity.y = -velocity.y;
    physicsA->SetVelocity(velocity);
    return true;
}
