/*
 * Moves an enemy module that no longer follows anything, by choosing between circling and
 * wandering and setting the velocity of its PhysicsComponent. Init must run first, since it looks
 * up the three components Update needs and starts the module circling. While moduleTimer is above
 * zero, Update repeats the current movement; once it has run out, ChooseMovement picks the next
 * one and carries out its first step in the same frame. Circle and Wander turn the same heading,
 * so a new movement continues from the last direction.
 */
#include "behaviors/EnemyModuleBehaviorComponent.h"

#include <cmath>

#include "behaviors/Direction.h"
#include "behaviors/FollowComponent.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "core/Utilities.h"
#include "physics/PhysicsComponent.h"

float EnemyModuleBehaviorComponent::wanderTurn = 0.0f;
float EnemyModuleBehaviorComponent::wanderTurnTimer = 0.5f;

namespace
{
glm::vec2 Heading(float angle)
{
    return Direction(glm::vec2(std::cos(angle), std::sin(angle)));
}
}

EnemyModuleBehaviorComponent::EnemyModuleBehaviorComponent(GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
}

EnemyModuleBehaviorComponent::EnemyModuleBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<EnemyModuleBehaviorComponent*>(prototype))
    {
        // The component pointers are not copied, because they belong to the prototype's object;
        // Init finds the clone's own.
        moveSpeed = source->moveSpeed;
        maxRotationChange = source->maxRotationChange;
        moduleState = source->moduleState;
        moduleTimer = source->moduleTimer;
        keptScale = source->keptScale;
        heading = source->heading;
    }
}

float EnemyModuleBehaviorComponent::GetMaxRotationChange() const
{
    return static_cast<float>(static_cast<double>(maxRotationChange) * 57.29577951308232);
}

void EnemyModuleBehaviorComponent::SetMaxRotationChange(float degrees)
{
    maxRotationChange = degrees * 0.017453292f;
}

void EnemyModuleBehaviorComponent::Init()
{
    moduleState = 1;
    moduleTimer = RandomFloat(0.1f, 2.0f);
    transform = parent->Get<TransformComponent>();
    physics = parent->Get<PhysicsComponent>();
    follow = parent->Get<FollowComponent>();
    if (transform)
        keptScale = transform->GetScale();
}

void EnemyModuleBehaviorComponent::Update(float dt)
{
    if (!transform || !physics || !follow)
    {
        if (!reportedMissing)
            ReportErrorOnce("Module \"" + parent->GetArchetypeName() +
                            "\" needs a TransformComponent, a PhysicsComponent and a FollowComponent: it stays still");
        reportedMissing = true;
        return;
    }
    if (follow->Follows())
        return;
    if (moduleTimer > 0.0f)
    {
        moduleTimer -= dt;
        if (moduleState == 1)
            Circle(dt);
        else
            Wander(dt);
    }
    else
    {
        ChooseMovement(dt);
    }
}

void EnemyModuleBehaviorComponent::ChooseMovement(float dt)
{
    // 1 is circling, 3 is wandering and 0 means a choice is due; any other state leaves here
    // without a movement.
    if (moduleState == 1 || moduleState == 3)
        moduleState = 0;
    if (moduleState != 0)
        return;
    if (RandomInt(1, 101) <= 30)
    {
        moduleState = 1;
        moduleTimer = RandomFloat(1.0f, 2.0f);
        Circle(dt);
    }
    else
    {
        moduleState = 3;
        moduleTimer = 2.0f;
        Wander(dt);
    }
}

void EnemyModuleBehaviorComponent::Circle(float)
{
    // The step is 4.5 degrees per call and ignores dt, so a full circle takes 80 frames at any
    // frame rate.
    heading += 0.07853982f;
    transform->SetScale(keptScale);
    physics->SetVelocity(20.0f * Heading(heading));
}

void EnemyModuleBehaviorComponent::Wander(float dt)
{
    if (wanderTurnTimer <= 0.0f)
    {
        // The range is this module's own, but the turn drawn from it steers every wandering module
        // until the next draw.
        wanderTurn = RandomFloat(-maxRotationChange, maxRotationChange);
        wanderTurnTimer = 0.5f;
    }
    else
    {
        // Each wandering module takes its dt off the shared timer, so with two of them wandering
        // the 0.5 seconds run out in about 0.25.
        wanderTurnTimer -= dt;
    }
    heading += wanderTurn;
    transform->SetScale(keptScale);
    physics->SetVelocity(moveSpeed * Heading(heading));
}

void RegisterEnemyModuleBehaviorComponent()
{
    using namespace rttr;
    using C = EnemyModuleBehaviorComponent;
    ComponentClass<C>(C::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Move Speed", &C::GetMoveSpeed, &C::SetMoveSpeed)
        .property("Max Rotation Change", &C::GetMaxRotationChange, &C::SetMaxRotationChange);
}
