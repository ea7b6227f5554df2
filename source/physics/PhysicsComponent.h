#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "core/Component.h"

class DebugLines;

// The moving body of an object: integrates acceleration and velocity into the object's
// transform once per object update and remembers where the object stood before the step.
// "static" tells the collision responses to leave the body where it is; it does not stop the
// body's own motion.
class PhysicsComponent : public Component
{
public:
    // The class name it is registered and stored under; GameObject::Get<PhysicsComponent>() finds it by it.
    static inline const std::string ClassName = "PhysicsComponent";

    explicit PhysicsComponent(GameObject* parent);
    PhysicsComponent(Component* prototype, GameObject* parent);
    ~PhysicsComponent() override;

    void Update(float dt) override;
    void AddDependencies() override;

    const glm::vec2& GetAcceleration() const { return acceleration; }
    void SetAcceleration(const glm::vec2& value) { acceleration = value; }
    const glm::vec2& GetVelocity() const { return velocity; }
    void SetVelocity(const glm::vec2& value) { velocity = value; }
    float GetRotVelocity() const { return rotVelocity; }
    void SetRotVelocity(float value) { rotVelocity = value; }
    int GetStatic() const { return isStatic; }
    void SetStatic(int value) { isStatic = value; }
    const glm::vec2& GetPreviousPosition() const { return previousPosition; }

    // Steps longer than this are dropped (the object stays where it is for that frame).
    static constexpr float MaxStep = 0.1f;

    glm::vec2 previousPosition{0.0f, 0.0f};
    glm::vec2 acceleration{0.0f, 0.0f};
    glm::vec2 velocity{0.0f, 0.0f};
    float rotVelocity = 0.0f;
    int isStatic = 0;
    // The velocity arrow, made the first time it is drawn (debug drawing needs OpenGL, which a
    // body built on a level-loading thread or in a headless tool does not have).
    std::unique_ptr<DebugLines> velocityLines;

    RTTR_ENABLE(Component)
};

void RegisterPhysicsComponent();
