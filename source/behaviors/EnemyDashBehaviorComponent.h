#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/Component.h"

class PhysicsComponent;
class SoundComponent;
class SpriteComponent;
class TransformComponent;

// An enemy that charges up in place, wobbling, then dashes across the room (at the player or in
// a random direction), dropping projectiles along its path. It speeds up over the first half of
// a dash and brakes over the second, bounces off what it runs into, keeps apart from other
// dashers, flashes red when hit, and on death darkens, fades out and is destroyed.
class EnemyDashBehaviorComponent : public BehaviorComponent
{
public:
    static inline const std::string ClassName = "EnemyDashBehaviorComponent";

    explicit EnemyDashBehaviorComponent(GameObject* parent);
    EnemyDashBehaviorComponent(Component* prototype, GameObject* parent);
    ~EnemyDashBehaviorComponent() override;

    void Update(float dt) override;
    void AddDependencies() override;
    void OnCollision(GameObject* other) override;

    void Push(glm::vec2 direction);
    void Die();
    void FireProjectile();
    void Wobble();

    float GetHealth() const { return Health; }
    void SetHealth(float value) { Health = value; }
    float GetDashAcceleration() const { return DashAcceleration; }
    void SetDashAcceleration(float value) { DashAcceleration = value; }
    float GetDashDuration() const { return DashDuration; }
    void SetDashDuration(float value) { DashDuration = value; }
    float GetChanceToPlayer() const { return ChanceToPlayer; }
    // Refuses values outside [0, 100].
    void SetChanceToPlayer(float value);
    std::string GetProjectileType() const { return ProjectileType; }
    // Keeps a name that has an archetype file; anything else becomes "Bullet_Enemy_Dash".
    void SetProjectileType(std::string value);
    int GetBulletsToDrop() const { return BulletsToDrop; }
    void SetBulletsToDrop(int value);
    float GetDeathEffectDuration() const { return DeathEffectDuration; }
    void SetDeathEffectDuration(float value) { DeathEffectDuration = value; }

    PhysicsComponent* physics = nullptr;
    TransformComponent* transform = nullptr;
    TransformComponent* playerTransform = nullptr;
    SpriteComponent* sprite = nullptr;
    SoundComponent* sound = nullptr;
    glm::vec4 tint{0.0f};
    glm::vec4 baseTint{0.0f};
    glm::vec2 dashDirection{0.0f};
    int dashState = 0;
    float currentHealth = 0.0f;
    float dashTimer = 0.0f;
    float colourRate = 0.0f;
    float fadeRate = 0.0f;
    bool alive = true;
    float dropInterval = 0.0f;
    float nextDrop = 0.0f;
    float fadeTimer = 0.0f;
    float hitFlashTimer = 0.0f;
    bool hitFlashing = false;
    bool initialised = false;
    float Health = 0.0f;
    float DashAcceleration = 0.0f;
    float DashDuration = 0.0f;
    float ChanceToPlayer = 0.0f;
    float chargeTimer = 0.0f;
    std::string ProjectileType;
    int BulletsToDrop = 0;
    float DeathEffectDuration = 0.0f;
    // The projectiles this dasher dropped; an inactive one is dropped again before a new one is
    // made. They belong to the level that lists them.
    std::vector<GameObject*> dropped;

    // Shared by every dasher: set once from the first dasher that wobbles.
    static bool wobbleSet;
    static float wobbleAngle;
    static glm::vec2 wobbleScale;

    RTTR_ENABLE(BehaviorComponent)

private:
    void SetUp();
    // The steps of Update: the hit flash, then the state's own step.
    void UpdateHitFlash(float dt);
    void UpdateCharge(float dt, const glm::vec2& own);
    void UpdateDash(float dt);
    void UpdateDeathFade(float dt);
    GameObject* FreeProjectile();
};

void RegisterEnemyDashBehaviorComponent();
