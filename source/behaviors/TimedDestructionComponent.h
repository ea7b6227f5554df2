#pragma once
#include <string>
#include "core/Component.h"

// A lifetime: when "CurrTime" has run down to 0 the pooled impact effects ("ImpactFX",
// "ImpactFireFX", "Explosion") are switched off, back to their pool, and any other object is
// destroyed at the end of the frame. "CurrTime" -1 means never.
class TimedDestructionComponent : public Component
{
public:
    static inline const std::string ClassName = "TimedDestructionComponent";
    explicit TimedDestructionComponent(GameObject* parent);
    TimedDestructionComponent(Component* prototype, GameObject* parent);
    ~TimedDestructionComponent() override = default;

    void Update(float dt) override;
    void Init() override;

    float GetMaxTime() const { return maxTime; }
    void SetMaxTime(float value) { maxTime = value; }
    float GetCurrTime() const { return currTime; }
    void SetCurrTime(float value) { currTime = value; }

    float maxTime = 0.0f;
    float currTime = 0.0f;

    RTTR_ENABLE(Component)
};

void RegisterTimedDestructionComponent();
