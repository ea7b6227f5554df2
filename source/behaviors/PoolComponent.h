#pragma once
#include "core/Component.h"

// A bounded value: the health of the player and of the enemies. The current value is kept
// within [min, max]; the empty flag tells that a change had to raise it back to the minimum.
// (The timed drain of the gameplay pools comes with the gameplay behaviours.)
class PoolComponent : public Component
{
public:
    // The class name it is registered and stored under; GameObject::Get<PoolComponent>() finds it by it.
    static inline const std::string ClassName = "PoolComponent";

    explicit PoolComponent(GameObject* parent);
    PoolComponent(Component* prototype, GameObject* parent);
    ~PoolComponent() override = default;

    float GetMax() const { return max; }
    float GetMin() const { return min; }
    float GetCurrent() const { return curr; }
    // Throws "Error PoolComponent SetMax(). The pool's maximum must be greater than it's
    // minimum." when value < min; otherwise stores it and clamps the current value again.
    void SetMax(float value);
    // Throws when value > max; otherwise stores it and clamps the current value again.
    void SetMin(float value);
    // curr := value clamped to [min, max]; empty := value < min.
    void SetCurrent(float value);
    bool GetEmptyFlag() const { return isEmpty; }

    float max = 0.0f;
    float curr = 0.0f;
    float min = 0.0f;
    bool isEmpty = false;

    RTTR_ENABLE(Component)

private:
    void Clamp();
};

void RegisterPoolComponent();
