#include "behaviors/CameraBehaviorComponent.h"

#define GLFW_INCLUDE_NONE
#include <imgui.h>
#include <GLFW/glfw3.h>
#include <glm/glm.hpp>

#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Input.h"
#include "core/TransformComponent.h"
#include "core/Utilities.h"
#include "physics/PhysicsComponent.h"

bool CameraBehaviorComponent::FreeCamera = false;
bool CameraBehaviorComponent::PlayerTransformMissing = false;
bool CameraBehaviorComponent::ShakeActive = false;
float CameraBehaviorComponent::ShakeIntensity = 0.0f;
float CameraBehaviorComponent::ShakeTimeRemaining = 0.0f;

CameraBehaviorComponent::CameraBehaviorComponent(GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
}

CameraBehaviorComponent::CameraBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    auto* source = static_cast<CameraBehaviorComponent*>(prototype);
    Component::operator=(*source);
    moveSpeed = source->moveSpeed;
}

void CameraBehaviorComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
    AddDependency(PhysicsComponent::ClassName);
}

void CameraBehaviorComponent::Init()
{
    ShakeActive = false;
    ShakeIntensity = 0.0f;
    ShakeTimeRemaining = 0.0f;
    transform = static_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    physics = static_cast<PhysicsComponent*>(GetDependency(PhysicsComponent::ClassName));
}

void CameraBehaviorComponent::Update(float dt)
{
    if (GameObject* player = GameObjectFactory::FindLastObject("Player"))
    {
        if (!player->GetComponent(TransformComponent::ClassName))
            PlayerTransformMissing = true;
    }
    if (!FreeCamera && !PlayerTransformMissing)
    {
        if (transform)
            transform->SetTranslation(glm::vec2(0.0f, 0.0f));
    }
    else if (physics)
    {
        glm::vec2 velocity = physics->GetVelocity();
        // Letters typed into an editor text field do not steer the camera.
        const bool typing = ImGui::GetCurrentContext() && ImGui::GetIO().WantTextInput;
        auto held = [typing](int key) { return !typing && IsKeyDown(key); };
        if (held(GLFW_KEY_S))
            velocity.y = -1.0f;
        if (held(GLFW_KEY_W))
            velocity.y = 1.0f;
        if (held(GLFW_KEY_A))
            velocity.x = -1.0f;
        if (held(GLFW_KEY_D))
            velocity.x = 1.0f;
        if (!held(GLFW_KEY_S) && !held(GLFW_KEY_W))
            velocity.y = 0.0f;
        if (!held(GLFW_KEY_A) && !held(GLFW_KEY_D))
            velocity.x = 0.0f;
        if (velocity != glm::vec2(0.0f, 0.0f))
            velocity = glm::normalize(velocity) * moveSpeed;
        physics->SetVelocity(velocity);
    }
    if (ShakeActive && transform)
    {
        const glm::vec2 at = transform->GetTranslation();
        const float reach = 10.0f * ShakeIntensity;
        const float dx = RandomFloat(-reach, reach);
        const float dy = RandomFloat(-reach, reach);
        transform->SetTranslation(glm::vec2(at.x + dx, at.y + dy));
        if (ShakeTimeRemaining <= 0.0f)
            ShakeActive = false;
    }
    ShakeTimeRemaining -= dt;
}

void CameraBehaviorComponent::Shake(float duration, float intensity)
{
    ShakeTimeRemaining = duration;
    ShakeIntensity = intensity;
    ShakeActive = true;
}

void CameraBehaviorComponent::SetFreeCamera(bool value)
{
    FreeCamera = value;
}

void CameraBehaviorComponent::SetMoveSpeed(float value)
{
    if (value >= 0.0f)
        moveSpeed = value;
}

void RegisterCameraBehaviorComponent()
{
    using namespace rttr;
    ComponentClass<CameraBehaviorComponent>(CameraBehaviorComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Move Speed", &CameraBehaviorComponent::GetMoveSpeed, &CameraBehaviorComponent::SetMoveSpeed);
}
