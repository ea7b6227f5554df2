#pragma once
#include "core/Component.h"

// The gun that floats beside the player, as far as level switching carries it: the selected gem
// (0 Normal, 1 Earth, 2 Fire) and the two locks. Earth and Fire start locked. (Shooting, the
// gem's animation frame and the switch sound come with the gameplay behaviours.)
class GunGemBehaviorComponent : public BehaviorComponent
{
public:
    // The class name it is registered and stored under; GameObject::Get<GunGemBehaviorComponent>() finds it by it.
    static inline const std::string ClassName = "GunGemBehaviorComponent";

    explicit GunGemBehaviorComponent(GameObject* parent);
    GunGemBehaviorComponent(Component* prototype, GameObject* parent);
    ~GunGemBehaviorComponent() override = default;

    void OnCollision(GameObject* other) override {}

    // Nothing when gem is already selected; Normal is always allowed, Earth and Fire only while
    // unlocked, any other value never.
    void SwitchGem(int gem);
    void SetEarthLocked(bool value) { earthLocked = value; }
    void SetFireLocked(bool value) { fireLocked = value; }
    int GetCurrentGem() const { return currentGem; }
    bool IsEarthLocked() const { return earthLocked; }
    bool IsFireLocked() const { return fireLocked; }

    int currentGem = 0;
    bool earthLocked = true;
    bool fireLocked = true;

    RTTR_ENABLE(BehaviorComponent)
};

void RegisterGunGemBehaviorComponent();
