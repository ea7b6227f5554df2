#pragma once
#include <string>

#include <glm/glm.hpp>

#include "core/Component.h"

class EmitterComponent;
class PhysicsComponent;
class PoolComponent;
class SoundComponent;
class SpriteComponent;
class TransformComponent;

// The main enemy kind, from the rooms' small shooters to the boss. A "Timer" pool paces a small
// random state machine (stand, wander, chase); the enemy turns hostile for good when its target
// comes within its aggro range or when it is first hit, shoots the projectiles of its "Bullets"
// emitter at the target (one, or a fan of five for a burst enemy), flashes red when a player
// bullet takes from its "Health" pool, and dies either at once or through timed death stages.
class EnemyBehaviorComponent : public BehaviorComponent
{
public:
    static inline const std::string ClassName = "EnemyBehaviorComponent";

    explicit EnemyBehaviorComponent(GameObject* parent);
    EnemyBehaviorComponent(Component* prototype, GameObject* parent);
    ~EnemyBehaviorComponent() override;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;
    void OnCollision(GameObject* other) override;

    void Shoot(glm::vec2 own, glm::vec2 target);
    void ShootBurst(glm::vec2 own, glm::vec2 target);
    void TakeDamage(float amount);
    // The final burst of "FX_Death"; the enemy is hidden at once and its object destroyed when
    // that burst has played out.
    void Die();

    bool IsDead() const { return dead; }
    // Levels drop the objects of dead enemies when they are left.
    bool IsDefeated() const override { return dead; }

    bool GetIsBurstEnemy() const { return IsBurstEnemy; }
    void SetIsBurstEnemy(bool value) { IsBurstEnemy = value; }
    float GetWalkSpeed() const { return WalkSpeed; }
    void SetWalkSpeed(float value);
    float GetChaseSpeed() const { return ChaseSpeed; }
    void SetChaseSpeed(float value);
    float GetAggroRange() const { return AggroRange; }
    void SetAggroRange(float value);
    float GetAttackRange() const { return AttackRange; }
    void SetAttackRange(float value);
    float GetAttackTimerMin() const { return AttackTimerMin; }
    void SetAttackTimerMin(float value);
    float GetAttackTimerMax() const { return AttackTimerMax; }
    // Refuses negative values and values below AttackTimerMin.
    void SetAttackTimerMax(float value);
    std::string GetProjectileToFire() const { return ProjectileToFire; }
    void SetProjectileToFire(std::string value) { ProjectileToFire = std::move(value); }
    float GetFlashTimer() const { return FlashTimer; }
    void SetFlashTimer(float value);
    int GetState() const { return State; }
    float GetDistanceFromPlayer() const { return DistanceFromPlayer; }
    bool GetHostile() const { return Hostile; }
    bool GetDeathAnimation() const { return DeathAnimation; }
    void SetDeathAnimation(bool value) { DeathAnimation = value; }
    std::string GetTargetObject() const { return TargetObject; }
    void SetTargetObject(std::string value);

    int State = 1;
    bool Hostile = false;
    bool inAttackRange = false;
    float DistanceFromPlayer = 0.0f;
    float FlashTimer = 0.0f;
    float attackTimer = 0.0f;
    float AttackTimerMin = 0.0f;
    float AttackTimerMax = 0.0f;
    float AggroRange = 0.0f;
    float AttackRange = 0.0f;
    float WalkSpeed = 0.0f;
    float ChaseSpeed = 0.0f;
    std::string ProjectileToFire;
    bool IsBurstEnemy = false;
    bool holdFire = false;
    bool DeathAnimation = false;
    bool dead = false;
    bool dying = false;
    float deathTimer = 0.0f;
    int deathStage = 0;
    std::string TargetObject = "Player";
    int deathStageCount = 0;
    // Set by Die: the object waits for its "FX_Death" burst before it is destroyed.
    bool vanishing = false;
    float vanishTimer = 0.0f;
    // A staged death stopped the music; it plays again when that death ends.
    bool stoppedMusic = false;

    TransformComponent* targetTransform = nullptr;
    TransformComponent* transform = nullptr;
    PhysicsComponent* physics = nullptr;
    PoolComponent* timer = nullptr;
    PoolComponent* health = nullptr;
    SpriteComponent* sprite = nullptr;
    SoundComponent* sound = nullptr;
    EmitterComponent* shotFlash = nullptr;
    EmitterComponent* spark = nullptr;
    EmitterComponent* deathBurst = nullptr;
    EmitterComponent* bullets = nullptr;
    EmitterComponent* lightRays = nullptr;
    EmitterComponent* leftLightRays = nullptr;
    EmitterComponent* shards = nullptr;

    // Shared by every enemy: each flashing enemy advances it in its own update.
    static float flashPhase;

    RTTR_ENABLE(BehaviorComponent)

private:
    void Live(float dt);
    void StagedDeath(float dt);
    void ChooseState();
    void Act();
    void DeathStage();
    void LastStage();
    // Sprite, light and collider leave the frame.
    void Hide();
    void RestoreMusic();
    void Play(const char* name);
    EmitterComponent* Emitter(const char* instanceName) const;
    // A part the enemy needs is missing: said once per archetype and part.
    void ReportMissing(const char* part) const;
};

void RegisterEnemyBehaviorComponent();
