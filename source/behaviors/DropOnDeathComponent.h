#pragma once
#include <string>

#include "core/Component.h"

// A marker: its "Object To Drop" holds nothing (it reads "hue" whatever was written).
class DropOnDeathComponent : public BehaviorComponent
{
public:
    static inline const std::string ClassName = "DropOnDeathComponent";
    explicit DropOnDeathComponent(GameObject* parent);
    DropOnDeathComponent(Component* prototype, GameObject* parent);
    ~DropOnDeathComponent() override = default;

    void OnCollision(GameObject*) override {}

    std::string GetObjectToDrop() const { return "hue"; }
    void SetObjectToDrop(std::string) {}

    RTTR_ENABLE(BehaviorComponent)
};

void RegisterDropOnDeathComponent();
