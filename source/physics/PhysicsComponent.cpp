/*
 * Advances a body by one time step: acceleration changes the velocity, and the velocity then moves
 * the transform. The position before the move is kept for the collision responses, so they must
 * run after this Update and before the next. The static flag is not looked at here.
 */
#include "physics/PhysicsComponent.h"

#include "core/TransformComponent.h"
#include "graphics/DebugDraw.h"
#include "graphics/DebugLines.h"

PhysicsComponent::PhysicsComponent(GameObject* parent) : Component(parent, ClassName)
{
}

PhysicsComponent::PhysicsComponent(Component* prototype, GameObject* parent) : Component(parent, ClassName)
{
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<PhysicsComponent*>(prototype))
    {
        previousPosition = source->previousPosition;
        acceleration = source->acceleration;
        velocity = source->velocity;
        rotVelocity = source->rotVelocity;
        isStatic = source->isStatic;
    }
}

// Defined here, where DebugLines is a complete type, as the unique_ptr needs it to delete the
// lines.
PhysicsComponent::~PhysicsComponent() = default;

void PhysicsComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
}

void PhysicsComponent::Update(float dt)
{
    // A frame that took too long (a hitch, a breakpoint, a level load) is not integrated, so
    // nothing tunnels through a wall; exactly MaxStep still counts.
    if (dt > MaxStep)
        dt = 0.0f;
    auto* transform = static_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    if (!transform)
        return;
    // Must come before SetTranslation, or the step could not be undone. A dropped step still
    // stores it, making previous and current position equal.
    previousPosition = transform->GetTranslation();
    // Velocity goes first, so the move uses the new value: from rest, with acceleration 10 and dt
    // 0.1, velocity becomes 1 and the body moves 0.1 in the same step.
    velocity.x += acceleration.x * dt;
    velocity.y += acceleration.y * dt;
    const glm::vec2& old = transform->GetTranslation();
    transform->SetTranslation(glm::vec2(old.x + velocity.x * dt, old.y + velocity.y * dt));
    transform->SetRotation(transform->GetRotation() + rotVelocity * dt);

    if (DebugDrawOn)
    {
        if (!velocityLines)
            velocityLines = std::make_unique<DebugLines>();
        const glm::vec2& p = transform->GetTranslation();
        velocityLines->Clear();
        velocityLines->AddLine(p, p + velocity);
        velocityLines->Draw(true);
    }
}

void RegisterPhysicsComponent()
{
    using namespace rttr;
    ComponentClass<PhysicsComponent>(PhysicsComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("acceleration", &PhysicsComponent::GetAcceleration, &PhysicsComponent::SetAcceleration)
        .property("velocity", &PhysicsComponent::GetVelocity, &PhysicsComponent::SetVelocity)
        .property("rotVelocity", &PhysicsComponent::GetRotVelocity, &PhysicsComponent::SetRotVelocity)
        .property("static", &PhysicsComponent::GetStatic, &PhysicsComponent::SetStatic);
}
