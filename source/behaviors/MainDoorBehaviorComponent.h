#pragma once
#include <string>
#include <glm/glm.hpp>

#include "core/Component.h"

class PhysicsComponent;
class SoundComponent;
class EmitterComponent;

// A room door. It is placed open; it slides shut (by "distance", against its opening direction)
// while the room's tracker counts enemies or while it is key-locked, and slides open again, once
// and for good, when no enemy is counted, it is unlocked and "Open Timer" has run out. A door
// whose reason to close goes away before it has shut slides back and stands open as placed.
class MainDoorBehaviorComponent : public BehaviorComponent
{
public:
    static inline const std::string ClassName = "MainDoorBehaviorComponent";
    explicit MainDoorBehaviorComponent(GameObject* parent);
    MainDoorBehaviorComponent(Component* prototype, GameObject* parent);
    ~MainDoorBehaviorComponent() override = default;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;
    // The key check: an object carrying enough items of Key Type unlocks the door.
    void OnCollision(GameObject* other) override;

    bool IsOpen() const { return open; }
    bool IsArmed() const { return armed; }
    bool IsUnlocked() const { return unlocked; }
    bool IsMoving() const { return moving; }
    float GetDelay() const { return delay; }
    const glm::vec2& GetOrigin() const { return origin; }

    float GetOpenTimer() const { return openTimer; }
    void SetOpenTimer(float value)
    {
        openTimer = value;
        delay = value;
    }

    bool Upward = false;
    bool Right = false;
    bool Left = false;
    bool Downward = false;
    float distance = 0.0f;
    float openSpeed = 0.0f;
    bool armed = false;
    bool open = false;
    bool recapture = false;
    float openTimer = 0.0f;
    float delay = 0.0f;
    bool unlocked = false;
    bool keyRequired = false;
    int numberNeeded = 0;
    bool moving = false;
    int keyType = 0;
    SoundComponent* sound = nullptr;
    EmitterComponent* dustLeft = nullptr;
    EmitterComponent* dustRight = nullptr;
    glm::vec2 origin{0.0f, 0.0f};

    RTTR_ENABLE(BehaviorComponent)

private:
    void Arrive(bool nowOpen);
    void PlayOpenSound();
    // Each sets the velocity of every direction the door slides in whose end is not reached yet;
    // true while one is not.
    bool SlideOpen(PhysicsComponent* physics, const glm::vec2& p);
    bool SlideClosed(PhysicsComponent* physics, const glm::vec2& p);
    bool SlideBack(PhysicsComponent* physics, const glm::vec2& p);
    void KeepSliding(PhysicsComponent* physics);
};

void RegisterMainDoorBehaviorComponent();
