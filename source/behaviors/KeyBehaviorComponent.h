#pragma once
#include <string>
#include "core/Component.h"

class SoundComponent;

// A key or gem fragment: whatever touches it carrying an inventory gets one item of its "Type"
// (0 standard key, 1 Earth, 2 Fire, 3 Normal fragment); the key is heard and goes.
class KeyBehaviorComponent : public BehaviorComponent
{
public:
    static inline const std::string ClassName = "KeyBehaviorComponent";
    explicit KeyBehaviorComponent(GameObject* parent);
    KeyBehaviorComponent(Component* prototype, GameObject* parent);
    ~KeyBehaviorComponent() override = default;

    void Init() override;
    void AddDependencies() override;
    void OnCollision(GameObject* other) override;

    int GetType() const { return type; }
    // Values outside 0..3 are stored as 0.
    void SetType(int value) { type = (value >= 0 && value <= 3) ? value : 0; }

    int type = 0;
    SoundComponent* sound = nullptr;

    RTTR_ENABLE(BehaviorComponent)
};

void RegisterKeyBehaviorComponent();
