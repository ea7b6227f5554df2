#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "physics/ColliderComponent.h"

class DebugCircle;
class TransformComponent;

// A circle collider: a radius around the object's position plus an offset.
class CircleColliderComponent : public ColliderComponent
{
public:
    // The class name it is registered and stored under; GameObject::Get<CircleColliderComponent>() finds it by it.
    static inline const std::string ClassName = "CircleColliderComponent";

    explicit CircleColliderComponent(GameObject* parent);
    CircleColliderComponent(Component* prototype, GameObject* parent);
    ~CircleColliderComponent() override;

    void Init() override;
    // Only the outline drawn while debug drawing is on.
    void Update(float dt) override;

    // Circle against circle: touching counts.
    bool OverlapsCircle(CircleColliderComponent* other);

    float GetRadius() const { return radius; }
    void SetRadius(float value)
    {
        radius = value;
        ObjectWatch::Changed(parent);
    }
    glm::vec2 GetOffset() const { return offset; }
    void SetOffset(glm::vec2 value)
    {
        offset = value;
        ObjectWatch::Changed(parent);
    }
    bool GetReflect() const { return reflect; }
    void SetReflect(bool value) { reflect = value; }
    // The object's transform (cached by Init, else its linked sibling), or null.
    TransformComponent* GetTransform() const;

    float radius = 0.0f;
    glm::vec2 offset{0.0f, 0.0f};
    bool reflect = false;
    TransformComponent* transform = nullptr;
    // Made the first time debug drawing shows it (it needs OpenGL).
    std::unique_ptr<DebugCircle> outline;

    RTTR_ENABLE(ColliderComponent)
};

void RegisterCircleColliderComponent();
