#pragma once
#include <atomic>
#include <string>

#include <glm/glm.hpp>

#include "core/Component.h"

class AnimationManagerComponent;
class DodgeRollComponent;
class PhysicsComponent;
class PoolComponent;
class SoundComponent;
class SpriteComponent;
class TransformComponent;

// The behaviour of the object named "Player": walking on W, A, S, D with walk and idle
// animations and footsteps; damage with a cooldown, a blink and a red flash; pits that swallow
// the player and put it back where it entered the room; death with its animation, after which
// every update tells the engine to respawn; the heal and dash particle bursts; energy orbs; the
// cheat window (Left Control + grave accent); and the checkpoint level the respawn starts from.
class PlayerBehaviorComponent : public BehaviorComponent
{
public:
    // The class name it is registered and stored under; GameObject::Get<PlayerBehaviorComponent>() finds it by it.
    static inline const std::string ClassName = "PlayerBehaviorComponent";
    bool MarksPlayer() const override { return true; }

    explicit PlayerBehaviorComponent(GameObject* parent);
    PlayerBehaviorComponent(Component* prototype, GameObject* parent);
    ~PlayerBehaviorComponent() override = default;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;
    void OnCollision(GameObject* other) override;

    // Ignored while the damage cooldown runs; otherwise lowers the health and starts the
    // cooldown, the blink and the red flash together.
    void TakeDamage(float amount);
    // Switches the animation unless it is current already or an unfinished roll animation plays.
    void PlayPlayerAnimation(const std::string& name);
    void SetMovementEnabled(bool value) { movementEnabled = value; }
    void SetColourResetDisabled(bool value) { colourResetDisabled = value; }
    void SetEntryDirection(int side) { entryDirection = side; }
    int GetEntryDirection() const { return entryDirection; }
    void ToggleFrozen() { isFrozen = !isFrozen; }
    // Back on its feet after a respawn: alive, not falling or frozen, no timers running, movement
    // and rolls on, plain tint, standing still facing down.
    void Revive();

    float GetMoveSpeed() const { return moveSpeed; }
    void SetMoveSpeed(float value) { moveSpeed = value; }
    float GetInvincibilityLength() const { return invincibilityLength; }
    void SetInvincibilityLength(float value) { invincibilityLength = value; }
    float GetRedFlashTime() const { return redFlashTime; }
    // Clamped to [0, invincibility length].
    void SetRedFlashTime(float value);
    float GetFlashSpeed() const { return flashSpeed; }
    void SetFlashSpeed(float value) { flashSpeed = value; }

    // Where the player stands after entering through side 0..3; throws for any other side.
    static glm::vec2 EntryPosition(int side);

    float moveSpeed = 0.0f;
    float invincibilityLength = 0.0f;
    float knockbackSpeed = 0.0f;
    float redFlashTime = 0.0f;
    float flashSpeed = 0.0f;
    bool colourResetDisabled = false;
    bool isFalling = false;
    bool movementEnabled = true;
    bool isFrozen = false;
    bool isAlive = true;
    float invincibilityTimer = 0.0f;
    float redFlashTimer = 0.0f;
    float damageCooldown = 0.0f;
    int entryDirection = 0;
    TransformComponent* transform = nullptr;
    PhysicsComponent* physics = nullptr;
    AnimationManagerComponent* animator = nullptr;
    PoolComponent* healthPool = nullptr;
    PoolComponent* energyPool = nullptr;
    SpriteComponent* sprite = nullptr;
    SoundComponent* sounds = nullptr;
    Component* healEmitter = nullptr;
    Component* dashEmitter = nullptr;
    DodgeRollComponent* roll = nullptr; // found on the object by Init
    bool dashBurstRequested = false;
    int dashBurstsLeft = 0;
    float dashBurstTimer = 0.0f;
    bool healBurstRequested = false;
    float healBurstTimer = 0.0f;
    int healBurstsLeft = 0;
    std::string checkpointLevel = "OrganicZone_A1";

    // Shared by every player object; Init restarts it on loading threads too (each preloaded
    // room has a player), beside the main thread's blinking.
    static std::atomic<float> invincibilityFlashPhase;
    static bool cheatMenuOpen;

    RTTR_ENABLE(BehaviorComponent)

private:
    // The steps of Update, in its order.
    void UpdateHitBlink(float dt);
    void UpdateBursts(float dt);
    void UpdateFall();
    void UpdateDeath();
    void Move();
    void StopMoving();
    void Fall(GameObject* pit);
    void EndFall();
    void Knockback(GameObject* source);
    void ShowCheatMenu();
    void SetRollEnabled(bool value);
    bool IsRolling() const;
};

void RegisterPlayerBehaviorComponent();
