#pragma once
#include <string>
#include <glm/glm.hpp>

#include "core/Component.h"

class PlayerBehaviorComponent;
class SoundComponent;
class SpriteComponent;
class TransformComponent;

// The player's dodge roll on Space: a short, fast roll in one of eight directions, with a
// cooldown between rolls. While it runs the player's own movement is off (the player keeps the
// velocity it had when the roll began, at the roll speed) and the sprite is half transparent.
// The roll timing is shared by every instance and taken once per run from the first one that
// updates.
class DodgeRollComponent : public Component
{
public:
    static inline const std::string ClassName = "DodgeRollComponent";
    explicit DodgeRollComponent(GameObject* parent);
    DodgeRollComponent(Component* prototype, GameObject* parent);
    ~DodgeRollComponent() override = default;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;

    bool IsDodging() const { return isDodging; }
    // Ends a running roll at once (the player's colour, speed and the cooldown restart as after
    // any roll); nothing when none runs.
    void StopRoll();

    bool GetEnable() const { return enable; }
    void SetEnable(bool value) { enable = value; }
    float GetCooldownTimer() const { return cooldownTimer; }
    void SetCooldownTimer(float value) { cooldownTimer = value; }
    float GetSpeed() const { return speed; }
    void SetSpeed(float value) { speed = value; }
    float GetDistance() const { return distance; }
    void SetDistance(float value) { distance = value; }

    // Forgets the shared timing, so that the next update takes it again (a new run).
    static void ResetSharedTiming();

    bool enable = false;
    float distance = 0.0f;
    float speed = 0.0f;
    bool isDodging = false;
    int rollDirection = 0;
    float cooldownTimer = 0.0f;
    SoundComponent* sound = nullptr;
    SpriteComponent* sprite = nullptr;
    PlayerBehaviorComponent* player = nullptr;
    TransformComponent* transform = nullptr;

    static bool rollSettingsTaken;
    static float rollTimeMax;
    static float rollTimeLeft;
    static float rollCooldownLeft;
    static glm::vec2 rollStart;

    RTTR_ENABLE(Component)

private:
    void Stop(PlayerBehaviorComponent* player);
    // A press of Space: the roll goes the way of the movement keys held. False when opposite
    // keys are held (no roll, and nothing else this frame).
    bool StartRoll();
    // A roll under way: the player half seen, rolling until the distance or the time is used.
    void Roll(float dt);
};

void RegisterDodgeRollComponent();
