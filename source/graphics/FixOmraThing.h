#pragma once
#include "core/Component.h"

class TransformComponent;

// The class name is the one the game's data uses.
// Holds its object at the depth "The Fix", written anew every frame.
class FixOmraThing : public Component
{
public:
    // The class name it is registered and stored under; GameObject::Get<FixOmraThing>() finds it by it.
    static inline const std::string ClassName = "FixOmraThing";

    explicit FixOmraThing(GameObject* parent);
    FixOmraThing(Component* prototype, GameObject* parent);
    ~FixOmraThing() override = default;

    void Update(float dt) override;
    void Init() override;

    TransformComponent* transform = nullptr;
    int theFix = 0;

    RTTR_ENABLE(Component)
};

void RegisterFixOmraThing();
