#pragma once
#include <glm/glm.hpp>

#include "physics/ColliderComponent.h"

class BoxColliderComponent;
class CircleColliderComponent;
class PhysicsComponent;
class TransformComponent;

// Shape tests and pushes used by the collision pass. All arithmetic is in float, except the box
// extent of the box-circle test, which is scaled in double.

// Box (centred on its position, half extents size * 1.91 / 2) against a circle (its position,
// without offset).
bool BoxCircleOverlap(BoxColliderComponent* box, CircleColliderComponent* circle);
// Two boxes whose positions are their lower-left corners; sharing an edge is no overlap.
bool BoxBoxOverlap(BoxColliderComponent* a, BoxColliderComponent* b);
// Whether the segment crosses any edge of the box given by its corners.
bool SegmentBoxOverlap(BoxColliderComponent* box, const lineSegment& segment, const glm::vec2& topLeft,
                       const glm::vec2& topRight, const glm::vec2& bottomLeft, const glm::vec2& bottomRight);
// Whether the segment crosses the edge from p to q, ends included; parallel never.
bool SegmentsIntersect(const lineSegment& segment, const glm::vec2& p, const glm::vec2& q);

// Line responses: false when the body is static and nothing moved.
bool RestorePreviousPosition(BoxColliderComponent* box, PhysicsComponent* physics, TransformComponent* transform);
bool PushCircleOutOfSegment(CircleColliderComponent* circle, PhysicsComponent* physics, TransformComponent* transform,
                            const lineSegment& segment);

// Pair responses; each changes only a. False when nothing changed because a is static (or,
// for circles, a participant is missing).
bool PushCircleOffCircle(CircleColliderComponent* a, PhysicsComponent* physicsA, TransformComponent* transformA,
                         CircleColliderComponent* b, PhysicsComponent* physicsB, TransformComponent* transformB);
bool PushBoxOffBox(BoxColliderComponent* a, PhysicsComponent* physicsA, TransformComponent* transformA,
                   BoxColliderComponent* b, PhysicsComponent* physicsB, TransformComponent* transformB);
