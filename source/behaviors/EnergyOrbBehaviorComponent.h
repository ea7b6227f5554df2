/*
 * Declares a hovering orb whose energy, hover distance and speed are set from data, while
 * hoverPhase and the component pointers are working state that Init prepares for Update.
 */
#pragma once
#include <string>
#include "core/Component.h"

class PhysicsComponent;
class TransformComponent;

// A pickup that bobs up and down; the player adds its "Energy" to its own energy pool.
class EnergyOrbBehaviorComponent : public BehaviorComponent
{
public:
    static inline const std::string ClassName = "EnergyOrbBehaviorComponent";

    explicit EnergyOrbBehaviorComponent(GameObject* parent);
    EnergyOrbBehaviorComponent(Component* prototype, GameObject* parent);
    ~EnergyOrbBehaviorComponent() override = default;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;
    void OnCollision(GameObject*) override {}

    float GetEnergy() const { return energy; }
    void SetEnergy(float value);
    float GetHoverAmount() const { return hoverAmount; }
    void SetHoverAmount(float value);
    float GetSpeed() const { return speed; }
    // Takes any value, unlike the other two setters, which ignore negative ones.
    void SetSpeed(float value) { speed = value; }

    float energy = 0.0f;
    float hoverAmount = 0.0f;
    // In radians; it grows by speed * dt in each Update and is not wrapped.
    float hoverPhase = 0.0f;
    float speed = 0.0f;
    // Borrowed from the parent object, not owned; null until Init.
    TransformComponent* transform = nullptr;
    PhysicsComponent* physics = nullptr;

    RTTR_ENABLE(BehaviorComponent)
};

void RegisterEnergyOrbBehaviorComponent();
