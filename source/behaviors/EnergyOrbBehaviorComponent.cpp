/*
 * Makes the orb hover by giving its PhysicsComponent a vertical velocity that follows a sine wave.
 * Init fetches that component and restarts the wave, then Update advances the phase and sets the
 * velocity afresh in each frame.
 */
#include "behaviors/EnergyOrbBehaviorComponent.h"

#include <cmath>

#include "core/TransformComponent.h"
#include "physics/PhysicsComponent.h"

EnergyOrbBehaviorComponent::EnergyOrbBehaviorComponent(GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
}

EnergyOrbBehaviorComponent::EnergyOrbBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<EnergyOrbBehaviorComponent*>(prototype))
    {
        energy = source->energy;
        hoverAmount = source->hoverAmount;
        hoverPhase = source->hoverPhase;
        speed = source->speed;
    }
}

void EnergyOrbBehaviorComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
    AddDependency(PhysicsComponent::ClassName);
}

void EnergyOrbBehaviorComponent::Init()
{
    physics = dynamic_cast<PhysicsComponent*>(GetDependency(PhysicsComponent::ClassName));
    transform = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    hoverPhase = 0.0f;
}

void EnergyOrbBehaviorComponent::SetEnergy(float value)
{
    if (value >= 0.0f)
        energy = value;
}

void EnergyOrbBehaviorComponent::SetHoverAmount(float value)
{
    // NaN fails this comparison just as negative values do, so this setter lets neither through to
    // the velocity worked out in Update.
    if (value >= 0.0f)
        hoverAmount = value;
}

void EnergyOrbBehaviorComponent::Update(float dt)
{
    hoverPhase += speed * dt;
    // Speed sets both the rate and the velocity, so it cancels out of the distance: with
    // hoverAmount 10 and speed 2 the velocity peaks at 10, and summed over time it carries the orb
    // 10 units to one side and back.
    const float h = std::sin(hoverPhase) * 0.5f * hoverAmount;
    if (physics)
        physics->SetVelocity(glm::vec2(0.0f, h * speed));
}

void RegisterEnergyOrbBehaviorComponent()
{
    using namespace rttr;
    using C = EnergyOrbBehaviorComponent;
    ComponentClass<C>(C::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Energy", &C::GetEnergy, &C::SetEnergy)
        .property("HoverAmount", &C::GetHoverAmount, &C::SetHoverAmount)
        .property("Speed", &C::GetSpeed, &C::SetSpeed);
}
