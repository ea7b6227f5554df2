/*
 * Watches the object's velocity and toggles the linked emitter whenever it changes between zero
 * and not zero. The emitter offers a toggle here, not an on or off, so the moving flag has to stay
 * in step with the emitter's real state.
 */
#include "particles/FootstepControllerComponent.h"

#include <cstdint>
#include <cstring>

#include "core/GameObject.h"
#include "particles/ObjectEmitterComponent.h"
#include "physics/PhysicsComponent.h"

namespace
{
// Bit for bit: -0.0 is not zero here.
bool IsExactlyZero(float value)
{
    uint32_t bits = 0;
    // Copying the bytes reads the bits without breaking the aliasing rules, as a pointer cast
    // would.
    std::memcpy(&bits, &value, sizeof bits);
    return bits == 0;
}
}

FootstepControllerComponent::FootstepControllerComponent(GameObject* parent)
    : Component(parent, ClassName)
{
}

FootstepControllerComponent::FootstepControllerComponent(Component* prototype, GameObject* parent)
    : Component(parent, ClassName)
{
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<FootstepControllerComponent*>(prototype))
    {
        // Copied so that the clone's first comparison starts from the same state as the
        // prototype's.
        moving = source->moving;
        SetEmitterName(source->GetEmitterName());
    }
}

FootstepControllerComponent::~FootstepControllerComponent() = default;

void FootstepControllerComponent::AddDependencies()
{
    AddDependency(PhysicsComponent::ClassName);
}

std::string FootstepControllerComponent::GetEmitterName() const
{
    return emitter ? emitter->GetName() : std::string();
}

void FootstepControllerComponent::SetEmitterName(std::string instanceName)
{
    emitter = ObjectEmitterComponent::FindByName(parent, instanceName);
}

void FootstepControllerComponent::Update(float dt)
{
    if (!emitter)
        return;
    auto* physics = static_cast<PhysicsComponent*>(GetDependency(PhysicsComponent::ClassName));
    if (physics)
    {
        const glm::vec2& v = physics->GetVelocity();
        const bool movingNow = !(IsExactlyZero(v.x) && IsExactlyZero(v.y));
        // Toggles only on a change. Starting as moving, an object at rest switches the emitter off
        // once; a velocity of (50, 0) later switches it on, and further frames at that speed do
        // nothing.
        if (movingNow != moving)
        {
            emitter->ToggleEmitting();
            moving = movingNow;
        }
    }
    // Written at every update, with or without physics, so other values set on the emitter do not
    // last.
    emitter->SetMaxAngle(100.0f);
    emitter->SetMinAngle(80.0f);
}

void RegisterFootstepControllerComponent()
{
    using namespace rttr;
    ComponentClass<FootstepControllerComponent>(FootstepControllerComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Emitter", &FootstepControllerComponent::GetEmitterName,
                  &FootstepControllerComponent::SetEmitterName);
}
