#pragma once
#include <string>

#include "core/Component.h"

class ObjectEmitterComponent;
class SoundComponent;
class TransformComponent;

// A floating gun that keeps a fixed distance from the player on the line toward the mouse and,
// while the left button is held, shoots from its "Gun" object emitter once per cooldown. The
// laser settings are kept for the data; nothing uses them yet.
class GunBotBehaviorComponent : public BehaviorComponent
{
public:
    static inline const std::string ClassName = "GunBotBehaviorComponent";

    explicit GunBotBehaviorComponent(GameObject* parent);
    GunBotBehaviorComponent(Component* prototype, GameObject* parent);
    ~GunBotBehaviorComponent() override = default;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;
    void OnCollision(GameObject*) override {}

    std::string GetLaserObject() const { return laserObject; }
    // Keeps a name that has an archetype file; anything else becomes "Laser".
    void SetLaserObject(std::string value);

    float distanceFromPlayer = 0.0f;
    float cooldownTime = 0.0f;
    float laserDamage = 0.0f;
    float laserDuration = 0.0f;
    float laserChargeUpDuration = 0.0f;
    float laserTimeToDeplete = 0.0f;
    float laserDistance = 0.0f;
    float laserShakeStrength = 0.0f;
    std::string laserObject;
    float shotCooldown = 0.0f;
    TransformComponent* transform = nullptr;
    TransformComponent* playerTransform = nullptr;
    ObjectEmitterComponent* gun = nullptr;
    ObjectEmitterComponent* chargeUp = nullptr;
    SoundComponent* sound = nullptr;
    float aimAngle = 0.0f;

    RTTR_ENABLE(BehaviorComponent)

private:
    void ReportMissing(const char* part) const;
};

void RegisterGunBotBehaviorComponent();
