#pragma once
#include "core/Component.h"

// A bounded meter: the health of the player and of the enemies, the player's energy, and the
// enemies' countdown timer. The current value is kept within [min, max]. The empty flag has two
// rules: a change sets it when the value had to be raised back to the minimum (and clears it
// otherwise); IsEmpty recomputes it as "not above the minimum". One timed drain at a time takes
// the whole maximum away in equal steps, at most one step per update.
class PoolComponent : public Component
{
public:
    // The class name it is registered and stored under; GameObject::Get<PoolComponent>() finds it by it.
    static inline const std::string ClassName = "PoolComponent";

    explicit PoolComponent(GameObject* parent);
    PoolComponent(Component* prototype, GameObject* parent);
    ~PoolComponent() override = default;

    void Update(float dt) override;

    float GetMax() const { return max; }
    float GetMin() const { return min; }
    float GetCurrent() const { return curr; }
    // Throws "Error PoolComponent SetMax(). The pool's maximum must be greater than it's
    // minimum." when value < min (nothing changes); otherwise stores it and clamps again.
    void SetMax(float value);
    // Throws when value > max (nothing changes); otherwise stores it and clamps again.
    void SetMin(float value);
    void SetCurrent(float value);
    void Increase(float amount);
    void Decrease(float amount);
    // The query rule: empty when the current value is not above the minimum; stored.
    bool IsEmpty();
    // Stores the flag exactly; the value goes to min (true) or max (false).
    void SetEmpty(bool empty);
    bool GetEmptyFlag() const { return isEmpty; }
    int GetState() const { return State; }

    // Only while idle: takes max away in duration * stepsPerSecond equal steps. A duration or a
    // step rate of 0 or less empties the pool at once.
    void StartTimedDrain(float duration, float stepsPerSecond);

    float max = 0.0f;
    float curr = 0.0f;
    float min = 0.0f;
    int State = 0;
    float stepTimer = 0.0f;
    float interval = 1.0f;
    float duration = 0.0f;
    float stepAmount = 0.0f;
    bool isEmpty = false;
    float drainedTotal = 0.0f;

    RTTR_ENABLE(Component)

private:
    // The change rule: raise to min (flag = had to), then lower to max.
    void Clamp();
    void EndDrain();
};

void RegisterPoolComponent();
