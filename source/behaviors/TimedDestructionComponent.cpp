/*
 * Gives an object a limited lifetime. Init starts the countdown from maxTime, and Update takes dt
 * off it until the object is due to go. A cloned component stays idle at -1 until Init or a setter
 * gives it a time.
 */
#include "behaviors/TimedDestructionComponent.h"

TimedDestructionComponent::TimedDestructionComponent(GameObject* parent)
    : Component(parent, ClassName)
{
}

TimedDestructionComponent::TimedDestructionComponent(Component* prototype, GameObject* parent)
    : Component(parent, ClassName)
{
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<TimedDestructionComponent*>(prototype))
    {
        maxTime = source->maxTime;
        currTime = source->currTime;
    }
    // A copy waits for Init or the pool's hand-out to start it.
    currTime = -1.0f;
}

void TimedDestructionComponent::Init()
{
    currTime = maxTime;
}

void TimedDestructionComponent::Update(float dt)
{
    if (currTime == -1.0f)
        return;
    // Tested before the subtraction, so expiry is acted on one update late: with maxTime 1 and dt
    // 0.5, two updates bring currTime to 0 and the third retires the object.
    if (currTime <= 0.0f)
    {
        const std::string& archetype = parent->GetArchetypeName();
        if (archetype == "ImpactFX" || archetype == "Explosion" || archetype == "ImpactFireFX")
            parent->SetActive(false);
        else
            parent->MarkForDestroy();
    }
    currTime -= dt;
}

void RegisterTimedDestructionComponent()
{
    using namespace rttr;
    ComponentClass<TimedDestructionComponent>(TimedDestructionComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("MaxTime", &TimedDestructionComponent::GetMaxTime, &TimedDestructionComponent::SetMaxTime)
        .property("CurrTime", &TimedDestructionComponent::GetCurrTime, &TimedDestructionComponent::SetCurrTime);
}
