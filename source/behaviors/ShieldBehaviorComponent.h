#pragma once
#include <string>
#include "core/Component.h"

// A marker without properties or behaviour; it has no clone form.
class ShieldBehaviorComponent : public BehaviorComponent
{
public:
    static inline const std::string ClassName = "ShieldBehaviorComponent";
    explicit ShieldBehaviorComponent(GameObject* parent);
    ~ShieldBehaviorComponent() override = default;

    void AddDependencies() override;
    void OnCollision(GameObject*) override {}

    RTTR_ENABLE(BehaviorComponent)
};

void RegisterShieldBehaviorComponent();
