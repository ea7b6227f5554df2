/*
 * Holds a value between two limits and can run it down in timed steps. The change methods write
 * the value and then call Clamp, which pulls it back into range and records whether it had fallen
 * below the minimum. StartTimedDrain works out the step plan and moves State from 0 to Draining,
 * Update spends one step when its timer allows, and EndDrain returns to idle. The drain and
 * outside changes work on the same value, so a hit during a drain can end it early.
 */
#include "behaviors/PoolComponent.h"

#include <stdexcept>

#include "core/GameError.h"

namespace
{
constexpr int Draining = 3;
}

PoolComponent::PoolComponent(GameObject* parent) : Component(parent, ClassName)
{
}

PoolComponent::PoolComponent(Component* prototype, GameObject* parent) : Component(parent, ClassName)
{
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<PoolComponent*>(prototype))
    {
        // Copied field by field, not through the setters, so no limit check can throw halfway. A
        // drain in progress is copied too and goes on from the same step.
        max = source->max;
        curr = source->curr;
        min = source->min;
        State = source->State;
        stepTimer = source->stepTimer;
        interval = source->interval;
        duration = source->duration;
        stepAmount = source->stepAmount;
        isEmpty = source->isEmpty;
        drainedTotal = source->drainedTotal;
    }
}

void PoolComponent::Clamp()
{
    // Read before the raise, because afterwards the value can no longer be below the minimum. With
    // min 0 and curr 5, Decrease(6) sets the flag, while Decrease(5) lands on 0 and leaves it
    // false.
    isEmpty = curr < min;
    if (curr < min)
        curr = min;
    if (curr > max)
        curr = max;
}

void PoolComponent::SetMax(float value)
{
    // Equal limits pass. The test comes before the store, so a throw leaves the pool as it was.
    if (min > value)
        throw GameError("Error PoolComponent SetMax(). The pool's maximum must be greater than it's minimum.");
    max = value;
    Clamp();
}

void PoolComponent::SetMin(float value)
{
    if (value > max)
        throw GameError("Error in PoolComponent SetMin(). The pool's minimum must be less than it's maximum.");
    min = value;
    Clamp();
}

void PoolComponent::SetCurrent(float value)
{
    curr = value;
    Clamp();
}

void PoolComponent::Increase(float amount)
{
    curr = curr + amount;
    Clamp();
}

void PoolComponent::Decrease(float amount)
{
    curr = curr - amount;
    Clamp();
}

bool PoolComponent::IsEmpty()
{
    // The answer replaces the flag Clamp stored, so asking during a drain can make the next Update
    // end it. The negated test also counts NaN as empty.
    isEmpty = !(curr > min);
    return isEmpty;
}

void PoolComponent::SetEmpty(bool empty)
{
    isEmpty = empty;
    // Clamp is not called here: it would clear the flag again, since a value equal to min is not
    // below it.
    curr = empty ? min : max;
}

void PoolComponent::StartTimedDrain(float length, float stepsPerSecond)
{
    if (State != 0)
        return;
    // Written as negations so that NaN also takes this branch instead of reaching the divisions
    // below.
    if (!(length > 0.0f) || !(stepsPerSecond > 0.0f))
    {
        // Nothing to spread the steps over: the time is up at once.
        curr = min;
        isEmpty = true;
        return;
    }
    duration = length;
    stepTimer = 0.0f;
    drainedTotal = 0.0f;
    State = Draining;
    interval = 1.0f / stepsPerSecond;
    // Sized from max, not from the current value. With max 10, length 5 and 2 steps per second,
    // interval is 0.5 and each step takes 10 / 10 = 1. A pool that starts half full reaches its
    // minimum halfway.
    stepAmount = max / (length * stepsPerSecond);
}

void PoolComponent::EndDrain()
{
    // Only the plan is reset; the value and the empty flag keep what the drain left.
    State = 0;
    stepTimer = 0.0f;
    interval = 1.0f;
    duration = 0.0f;
    stepAmount = 0.0f;
    drainedTotal = 0.0f;
}

void PoolComponent::Update(float dt)
{
    if (State == Draining)
    {
        stepTimer += dt;
        if (stepTimer >= interval)
        {
            curr = curr - stepAmount;
            Clamp();
            drainedTotal += stepAmount;
            // Subtracting keeps the time left over. With interval 0.5 and dt 1.2 one step is taken
            // and 0.7 stays, so the next update steps again.
            stepTimer -= interval;
        }
        // Rebuilt from the stored plan, so a change of max during the drain does not move its end:
        // (1 / 0.5) * 5 * 1 = 10.
        const float total = ((1.0f / interval) * duration) * stepAmount;
        if (drainedTotal >= total)
        {
            // The steps have taken the whole maximum; rounding may leave the value a hair above
            // the minimum, and a countdown must still read as run out.
            if (curr > min)
                curr = min;
            EndDrain();
        }
    }
    // Ends the drain early once the value fell below the minimum. After a normal finish State is
    // already 0 here.
    if (State != 0 && isEmpty)
        EndDrain();
}

void RegisterPoolComponent()
{
    using namespace rttr;
    // The setters clamp, so the order of writes matters: on a fresh pool, curr 5 written before
    // max is cut to 0. Writing isEmpty also moves curr.
    ComponentClass<PoolComponent>(PoolComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("max", &PoolComponent::GetMax, &PoolComponent::SetMax)
        .property("min", &PoolComponent::GetMin, &PoolComponent::SetMin)
        .property("curr", &PoolComponent::GetCurrent, &PoolComponent::SetCurrent)
        .property("isEmpty", &PoolComponent::IsEmpty, &PoolComponent::SetEmpty)
        .property_readonly("State", &PoolComponent::GetState);
}
