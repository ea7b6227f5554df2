#pragma once
#include <string>
#include <cstdint>
#include <vector>

#include "core/Component.h"

class CollisionListComponent;
class PhysicsComponent;
class TransformComponent;

// The kind of fire a fireball leaves; no kinds are named yet.
using FireType = int32_t;

// A fireball: it keeps five "PlacedFire" objects of its own, ready and inactive, and shakes in
// place by reversing its velocity every frame. Its fire settings are kept for the data.
class FireballBehaviorComponent : public BehaviorComponent
{
public:
    static inline const std::string ClassName = "FireballBehaviorComponent";

    explicit FireballBehaviorComponent(GameObject* parent);
    FireballBehaviorComponent(Component* prototype, GameObject* parent);
    // Frees its placed fires.
    ~FireballBehaviorComponent() override;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;
    void OnCollision(GameObject*) override {}

    std::vector<GameObject*> placedFires;
    float distance = 0.0f;
    float speed = 0.0f;
    FireType fireType = 0;
    float cooldownTimer = 0.0f;
    TransformComponent* transform = nullptr;
    PhysicsComponent* physics = nullptr;
    CollisionListComponent* collisionList = nullptr;

    RTTR_ENABLE(BehaviorComponent)
};

void RegisterFireballBehaviorComponent();
