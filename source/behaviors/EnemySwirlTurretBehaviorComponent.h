#pragma once
#include <string>
#include "core/Component.h"

// The swirl turret: a circle collider and no behaviour of its own.
class EnemySwirlTurretBehaviorComponent : public BehaviorComponent
{
public:
    static inline const std::string ClassName = "EnemySwirlTurretBehaviorComponent";

    explicit EnemySwirlTurretBehaviorComponent(GameObject* parent);
    EnemySwirlTurretBehaviorComponent(Component* prototype, GameObject* parent);
    ~EnemySwirlTurretBehaviorComponent() override = default;

    void AddDependencies() override;
    void OnCollision(GameObject*) override {}

    RTTR_ENABLE(BehaviorComponent)
};

void RegisterEnemySwirlTurretBehaviorComponent();
