/*
 * Keeps an object emitter's angle window aligned with its object's rotation. The emitter is linked
 * by name, once, when the property is set or the component is cloned; Update then writes both
 * angle limits from the current rotation, replacing whatever was set on the emitter before.
 */
#include "particles/EmitterManagerComponent.h"

#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "particles/ObjectEmitterComponent.h"

EmitterManagerComponent::EmitterManagerComponent(GameObject* parent) : Component(parent, ClassName)
{
}

EmitterManagerComponent::EmitterManagerComponent(Component* prototype, GameObject* parent)
    : Component(parent, ClassName)
{
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<EmitterManagerComponent*>(prototype))
    {
        maxRelativeAngle = source->maxRelativeAngle;
        minRelativeAngle = source->minRelativeAngle;
        // Goes by name because the source's pointer leads to the emitter on the prototype's
        // object, not to the clone's own.
        SetEmitterName(source->GetEmitterName());
    }
}

EmitterManagerComponent::~EmitterManagerComponent() = default;

void EmitterManagerComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
    AddDependency(ObjectEmitterComponent::ClassName);
}

std::string EmitterManagerComponent::GetEmitterName() const
{
    return emitter ? emitter->GetName() : std::string();
}

void EmitterManagerComponent::SetEmitterName(std::string instanceName)
{
    // Replaces any earlier link, also when nothing is found. Update does nothing while the link is
    // null.
    emitter = ObjectEmitterComponent::FindByName(parent, instanceName);
}

void EmitterManagerComponent::Update(float dt)
{
    if (!emitter)
        return;
    auto* transform = static_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    if (!transform)
        return;
    // Converts the rotation from radians to degrees and turns it back a quarter. Rotation 0 with
    // relative angles of -10 and 10 gives a window from -100 to -80; a rotation of 1.5708 gives
    // -10 to 10.
    const float base = transform->GetRotation() * 57.29578f - 90.0f;
    emitter->SetMaxAngle(base + maxRelativeAngle);
    emitter->SetMinAngle(base + minRelativeAngle);
}

void RegisterEmitterManagerComponent()
{
    using namespace rttr;
    ComponentClass<EmitterManagerComponent>(EmitterManagerComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Emitter", &EmitterManagerComponent::GetEmitterName, &EmitterManagerComponent::SetEmitterName)
        .property("Max. Relative Angle", &EmitterManagerComponent::maxRelativeAngle)
        .property("Min. Relative Angle", &EmitterManagerComponent::minRelativeAngle);
}
