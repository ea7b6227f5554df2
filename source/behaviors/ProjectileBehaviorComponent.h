#pragma once
#include <string>

#include <glm/glm.hpp>

#include "core/Component.h"

class PhysicsComponent;
class SoundComponent;
class TransformComponent;

// Every hostile projectile: the enemies' pooled shots and the dashers' drops. It flies straight
// at "Speed" until "Lifetime" runs out or it meets something solid, then deactivates its object
// (its emitter reuses it). It carries the "Damage" the player takes, and flies on through other
// shots, enemies, pickups, exits, pits and a dodging player.
class ProjectileBehaviorComponent : public BehaviorComponent
{
public:
    static inline const std::string ClassName = "ProjectileBehaviorComponent";

    explicit ProjectileBehaviorComponent(GameObject* parent);
    ProjectileBehaviorComponent(Component* prototype, GameObject* parent);
    ~ProjectileBehaviorComponent() override = default;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;
    void OnCollision(GameObject* other) override;

    // Aims at the world object of that name and launches. Without such an object, or when it
    // sits exactly on the projectile, there is nothing to aim at: the projectile is not fired
    // and goes back to its pool. Returns whether it was fired.
    bool FireAt(const std::string& targetName);
    // Launches along dir (not normalised); the rotation is the caller's.
    void SetDirection(glm::vec2 dir);

    bool GetIsWall() const { return isWall; }
    void SetIsWall(bool value) { isWall = value; }
    float GetDamage() const { return damage; }
    void SetDamage(float value);
    float GetSpeed() const { return speed; }
    void SetSpeed(float value);
    float GetLifetime() const { return lifetime; }
    void SetLifetime(float value) { lifetime = value; }

    float damage = 0.0f;
    float speed = 0.0f;
    float lifetime = 0.0f;
    float lifeTimer = 0.0f;
    bool isWall = false;
    TransformComponent* transform = nullptr;
    PhysicsComponent* physics = nullptr;
    SoundComponent* sound = nullptr;

    RTTR_ENABLE(BehaviorComponent)
};

void RegisterProjectileBehaviorComponent();
