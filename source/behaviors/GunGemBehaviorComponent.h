#pragma once
#include <string>

#include "core/Component.h"

class SimpleAnimationComponent;
class SoundComponent;
class SpriteComponent;
class TransformComponent;

// The gun of the object named "GunGem": it floats beside the player on the line towards the
// mouse and holds one of three gems (0 Normal, 1 Earth, 2 Fire; its sprite shows frame gem + 1).
// The left mouse button fires, held for repeated shots, as fast as the cooldown allows: Normal
// and Earth one bullet from the emitters "Basic" and "Earth", Fire a fan of five from "Fire".
// Keys 1, 2, 3 pick a gem; Earth and Fire start locked.
class GunGemBehaviorComponent : public BehaviorComponent
{
public:
    // The class name it is registered and stored under; GameObject::Get<GunGemBehaviorComponent>() finds it by it.
    static inline const std::string ClassName = "GunGemBehaviorComponent";

    explicit GunGemBehaviorComponent(GameObject* parent);
    GunGemBehaviorComponent(Component* prototype, GameObject* parent);
    ~GunGemBehaviorComponent() override = default;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;
    void OnCollision(GameObject* other) override {}

    // Nothing when gem is already selected; Normal is always allowed, Earth and Fire only while
    // unlocked, any other value never. An accepted gem shows its frame and plays the switch sound.
    void SwitchGem(int gem);
    void SetEarthLocked(bool value) { earthLocked = value; }
    void SetFireLocked(bool value) { fireLocked = value; }
    int GetCurrentGem() const { return currentGem; }
    bool IsEarthLocked() const { return earthLocked; }
    bool IsFireLocked() const { return fireLocked; }

    void ShootNormal();
    void ShootEarth();
    void ShootFire();

    std::string GetBulletObject() const { return bulletObject; }
    void SetBulletObject(std::string value) { bulletObject = std::move(value); }
    std::string GetFireBullet() const { return fireBullet; }
    void SetFireBullet(std::string value) { fireBullet = std::move(value); }
    std::string GetEarthBullet() const { return earthBullet; }
    void SetEarthBullet(std::string value) { earthBullet = std::move(value); }
    float GetCooldownTime() const { return cooldownTime; }
    void SetCooldownTime(float value) { cooldownTime = value; }
    float GetCooldownFire() const { return cooldownFire; }
    void SetCooldownFire(float value) { cooldownFire = value; }
    float GetCooldownEarth() const { return cooldownEarth; }
    void SetCooldownEarth(float value) { cooldownEarth = value; }
    float GetDistanceFromPlayer() const { return distanceFromPlayer; }
    void SetDistanceFromPlayer(float value) { distanceFromPlayer = value; }

    int currentGem = 0;
    std::string bulletObject;
    std::string fireBullet;
    std::string earthBullet;
    float distanceFromPlayer = 0.0f;
    float cooldownTime = 0.0f;
    // Read after an Earth shot (and "Cooldown Earth" after a Fire fan).
    float cooldownFire = 0.1f;
    float cooldownEarth = 1.5f;
    float shotCooldown = 0.0f;
    TransformComponent* transform = nullptr;
    TransformComponent* playerTransform = nullptr;
    float aimAngle = 0.0f;
    SoundComponent* sound = nullptr;
    SpriteComponent* sprite = nullptr;
    SimpleAnimationComponent* animation = nullptr;
    Component* basicEmitter = nullptr;
    Component* earthEmitter = nullptr;
    Component* fireEmitter = nullptr;
    Component* flashEmitter = nullptr;
    bool earthLocked = true;
    bool fireLocked = true;

    RTTR_ENABLE(BehaviorComponent)

private:
    void Aim();
    // One bullet from the emitter at angle a; nothing when the emitter has no free bullet.
    void FireBullet(Component* emitter, float angle);
    void Play(const char* name);
};

void RegisterGunGemBehaviorComponent();
