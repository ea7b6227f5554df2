#pragma once
#include <string>
#include "core/Component.h"

class SoundComponent;

// A health pack: the player ("Player") who touches it below full health is healed by
// "Health Value" and the pack goes; at full health it stays for later.
class HealthPackBehaviorComponent : public BehaviorComponent
{
public:
    static inline const std::string ClassName = "HealthPackBehaviorComponent";
    explicit HealthPackBehaviorComponent(GameObject* parent);
    HealthPackBehaviorComponent(Component* prototype, GameObject* parent);
    ~HealthPackBehaviorComponent() override = default;

    void Init() override;
    void AddDependencies() override;
    void OnCollision(GameObject* other) override;

    float healthValue = 0.0f;
    SoundComponent* sound = nullptr;

    RTTR_ENABLE(BehaviorComponent)
};

void RegisterHealthPackBehaviorComponent();
