#pragma once
#include "core/Component.h"

class PhysicsComponent;
class TransformComponent;

// The behaviour of the "CameraMain" object: held at the origin during play (each room is one
// screen), flown with W, A, S, D in free-camera mode (the level editor), shaken on request.
class CameraBehaviorComponent : public BehaviorComponent
{
public:
    // The class name it is registered and stored under; GameObject::Get<CameraBehaviorComponent>() finds it by it.
    static inline const std::string ClassName = "CameraBehaviorComponent";

    explicit CameraBehaviorComponent(GameObject* parent);
    CameraBehaviorComponent(Component* prototype, GameObject* parent);
    ~CameraBehaviorComponent() override = default;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;
    void OnCollision(GameObject* other) override {}

    static void Shake(float duration, float intensity);
    static void SetFreeCamera(bool value);

    float GetMoveSpeed() const { return moveSpeed; }
    void SetMoveSpeed(float value);

    float moveSpeed = 0.0f;
    TransformComponent* transform = nullptr;
    PhysicsComponent* physics = nullptr;

    static bool FreeCamera;
    static bool PlayerTransformMissing;
    static bool ShakeActive;
    static float ShakeIntensity;
    static float ShakeTimeRemaining;

    RTTR_ENABLE(BehaviorComponent)
};

void RegisterCameraBehaviorComponent();
