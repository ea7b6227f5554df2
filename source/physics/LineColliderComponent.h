#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "physics/ColliderComponent.h"

class CircleColliderComponent;
class DebugLines;
class TransformComponent;

// A chain of wall segments in object-local coordinates; only the object's translation moves
// them. Owns every segment of its list.
class LineColliderComponent : public ColliderComponent
{
public:
    // The class name it is registered and stored under; GameObject::Get<LineColliderComponent>() finds it by it.
    static inline const std::string ClassName = "LineColliderComponent";

    explicit LineColliderComponent(GameObject* parent);
    LineColliderComponent(Component* prototype, GameObject* parent);
    ~LineColliderComponent() override;
    LineColliderComponent(const LineColliderComponent&) = delete;
    LineColliderComponent& operator=(const LineColliderComponent&) = delete;

    void Init() override;
    // Rebuilds the world segments from the object's position.
    void Update(float dt) override;
    // Shows the segments (while debug drawing is on).
    void ShowEditor() override;

    // Appends a copy of the segment at the edit index (all zeros past the end of the list) and
    // advances the index.
    void AddSegment();
    // Whether the circle touches the segment (end points, or the foot of the perpendicular).
    bool OverlapsCircle(CircleColliderComponent* circle, const lineSegment& segment);

    std::vector<lineSegment>& GetWorldSegments() { return worldSegments; }
    bool GetReflect() const { return reflect; }
    void SetReflect(bool value) { reflect = value; }

    int addCount = 0;
    bool reflect = false;
    std::vector<lineSegment*> segments;
    std::vector<lineSegment> worldSegments;
    TransformComponent* transform = nullptr;
    glm::vec2 position{0.0f, 0.0f};
    // Made the first time the segments are shown (it needs OpenGL).
    std::unique_ptr<DebugLines> segmentLines;

    RTTR_ENABLE(ColliderComponent)

private:
    void ShowSegments();
};

void RegisterLineColliderComponent();
