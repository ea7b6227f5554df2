#pragma once
#include <string>
#include <glm/glm.hpp>

#include "core/Component.h"

class FollowComponent;
class PhysicsComponent;
class TransformComponent;

// A piece of an enemy that rides on it through its FollowComponent and moves on its own once
// the follow name is empty: it circles in place or wanders with a randomly turning heading.
class EnemyModuleBehaviorComponent : public BehaviorComponent
{
public:
    static inline const std::string ClassName = "EnemyModuleBehaviorComponent";

    explicit EnemyModuleBehaviorComponent(GameObject* parent);
    EnemyModuleBehaviorComponent(Component* prototype, GameObject* parent);
    ~EnemyModuleBehaviorComponent() override = default;

    void Update(float dt) override;
    void Init() override;
    void OnCollision(GameObject*) override {}

    void Circle(float dt);
    void Wander(float dt);
    void ChooseMovement(float dt);

    float GetMoveSpeed() const { return moveSpeed; }
    void SetMoveSpeed(float value) { moveSpeed = value; }
    // Degrees outside, radians inside.
    float GetMaxRotationChange() const;
    void SetMaxRotationChange(float degrees);

    float moveSpeed = 0.0f;
    float maxRotationChange = 0.0f;
    TransformComponent* transform = nullptr;
    PhysicsComponent* physics = nullptr;
    FollowComponent* follow = nullptr;
    int moduleState = 0;
    float moduleTimer = 0.0f;
    // The missing-component message is made once, not in every frame the module stands still.
    bool reportedMissing = false;
    glm::vec2 keptScale{0.0f};
    float heading = 0.0f;

    // Shared by every module: the heading change of a wandering frame and the time until it is
    // drawn again.
    static float wanderTurn;
    static float wanderTurnTimer;

    RTTR_ENABLE(BehaviorComponent)
};

void RegisterEnemyModuleBehaviorComponent();
